#pragma once
// A DOS-era design file in memory, record by record as the file holds them.
// Coordinates of the design's own records are 13-bit values in the low bits
// of a 16-bit word whose top bits carry other fields; the definitions hold
// signed 16-bit coordinates.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace relicon {

class TInput;

// Error codes of the reading, as they reach the log.
enum TReadError : int {
    kReadOk = 0,
    kErrorMagicUnreadable = 1010,
    kErrorTransferNotWritten = 1020,
    kErrorInputNotOpened = 1030,
    kErrorUnknownMagic = 1040,
    kErrorHeaderUnreadable = 1050,
    kErrorTrackNodeCountsShort = 1060,
    kErrorFreePadsShort = 1075,
    kErrorTrackNodesShort = 1130,
    kErrorTextStringShort = 1140,
    kErrorReferencesShort = 1160,
    kErrorReferenceNameShort = 1170,
    kErrorDefaultTablesUnreadable = 1180,
};

struct TFileHeader {
    std::array<std::uint8_t, 4> magic{};
    int version = 0;
    std::uint16_t trackCount = 0;
    std::uint16_t padCount = 0;
    std::uint16_t textCount = 0;
    std::uint16_t refCount = 0;
    std::uint8_t defCount = 0;
    std::uint8_t headerSeedLow = 0;
    std::uint8_t headerSeedHigh = 0;
    std::uint16_t bodyWord = 0;

    // Reads and deciphers the header: 0, 1010, 1040 or 1050.
    int Read(TInput& input);
    bool Enciphered() const { return version != 0; }
};

struct TTrackNode {
    std::uint16_t xWord = 0;
    std::uint16_t yWord = 0;
    std::uint8_t flags = 0;  // bits 0-2 width code, bits 4-7 layer
};

struct TTrack {
    std::uint8_t nodeCount = 0;
    std::vector<TTrackNode> nodes;
};

struct TPad {
    std::uint16_t xWord = 0;  // bits 13-15: layer minus 1
    std::uint16_t yWord = 0;  // bits 13-15: high bits of the size code
    std::uint8_t flags = 0;   // bits 0-3 pad code, bit 6 single-layer, bit 7 low bit of the size code
};

struct TText {
    std::uint16_t xWord = 0;  // bits 13-15: high bits of the layer
    std::uint16_t yWord = 0;  // bit 15: low bit of the layer
    std::uint8_t length = 0;
    std::uint8_t flags = 0;  // bits 0-2 width code, 3-4 quarter turns, 5 mirrored, 6-7 height code
    std::string string;
};

struct TRef {
    std::uint16_t xWord = 0;  // bit 15: mirrored
    std::uint16_t yWord = 0;
    std::uint8_t partIndex = 0;  // bits 0-6: 1-based definition
    std::uint8_t flags = 0;      // bits 0-1 quarter turns, bit 2 flipped
    std::uint8_t nameLength = 0;
    std::string name;
};

struct TDefTNode {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t width = 0;
};

struct TDefTrack {
    std::uint8_t count = 0;  // nodes minus one
    std::uint8_t unused = 0;
    std::vector<TDefTNode> nodes;
};

struct TDefText {
    std::uint8_t length = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t style = 0;  // bits 0-2 width code (bit 2 also mirrored), 3-4 quarter turns, 6-7 height code
    std::uint8_t unused = 0;
    std::string string;
};

struct TDefPad {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t code = 0;  // bits 0-3 pad code, bit 6 single-layer
    std::uint8_t size = 0;
    std::uint8_t drill = 0;
};

struct TDef {
    std::string name;
    std::uint16_t unused1 = 0;
    std::uint16_t trackCount = 0;
    std::uint16_t textCount = 0;
    std::uint16_t padCount = 0;
    std::uint16_t unused2 = 0;
    std::vector<TDefTrack> tracks;
    std::vector<TDefText> texts;
    std::vector<TDefPad> pads;
};

// The track width, pad size and drill size tables at the end of the file.
struct TDefaults {
    std::array<std::uint8_t, 8> trackWidths{};
    std::array<std::uint8_t, 16> padSizes{};
    std::array<std::uint8_t, 16> drillSizes{};

    // An entry v stands for 2v + 1; an index beyond the table gives 1.
    template <std::size_t N>
    static int Length(const std::array<std::uint8_t, N>& table, unsigned index) {
        return index < N ? 2 * table[index] + 1 : 1;
    }
};

struct TDosDesign {
    TFileHeader header;
    std::vector<TTrack> tracks;
    std::vector<TPad> pads;
    std::vector<TText> texts;
    std::vector<TRef> refs;
    std::vector<TDef> defs;
    TDefaults defaults;
};

// Reads a whole DOS-era file; 0 or the error code of the first section that failed.
int ReadDosFile(const std::string& path, TDosDesign& design);
int ReadDosBytes(std::vector<std::uint8_t> bytes, TDosDesign& design);

}  // namespace relicon

#pragma once
// The container shared by the professional design files and the old
// component libraries: a plain-numbered header, a chained directory and
// enciphered symbol records with their text, pad, info and track tables.
// The whole file is read into memory first, so every count and offset is
// checked against the bytes that are really there.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvfile {

// A file the reader cannot take; the message says what and where.
class ContainerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kHeaderSize = 1812;
inline constexpr std::size_t kMagicSize = 9;
inline constexpr std::size_t kPlainHeaderSize = 17;
inline constexpr std::size_t kEntriesPerBlock = 8;
inline constexpr std::size_t kIndexEntrySize = 8;
inline constexpr std::size_t kSymbolRecordSize = 195;
inline constexpr std::size_t kTextRecordSize = 13;
inline constexpr std::size_t kPadRecordSize = 28;
inline constexpr std::size_t kInfoRecordSize = 15;
inline constexpr std::size_t kTrackRecordSize = 31;
inline constexpr std::size_t kNodeRecordSize = 14;
inline constexpr std::size_t kArcNodeRecordSize = 26;
inline constexpr std::size_t kLayerCount = 17;

using Table16 = std::array<std::uint16_t, 16>;

struct TLayerEntry {
    std::uint8_t first = 0;
    std::uint8_t colour = 0;
    std::uint8_t third = 0;
};

struct TFileHeader {
    bool second = false;  // the second magic of the pair (schematic kinds)
    std::uint16_t seed = 0;
    std::uint16_t count = 0;
    std::uint32_t length = 0;
    Table16 textHeights{};
    Table16 textWidths{};
    std::array<TLayerEntry, kLayerCount> layers{};
};

struct TIndexBlock {
    std::uint32_t offset = 0;
    std::int32_t key = 0;
};

struct TTextItem {
    std::int16_t x = 0;  // stored with the origin; the writer subtracts it
    std::int16_t y = 0;
    std::uint8_t kind = 0;
    std::uint8_t heightCode = 0;
    std::uint8_t layerCode = 0;
    std::uint8_t widthCode = 0;
    int quarterTurns = 0;
    bool mirrored = false;
    std::string text;

    bool IsNetLabel() const { return kind == 1 && x == -1000 && y == -1000; }
};

struct TPadItem {
    int x = 0;  // relative to the owning symbol's origin
    int y = 0;
    std::uint8_t nameAlign = 0;
    std::int16_t nameDx = 0;
    std::int16_t nameDy = 0;
    std::int8_t valueAlign = 0;
    std::int16_t valueDx = 0;
    std::int16_t valueDy = 0;
    std::uint8_t shapeCode = 0;
    std::uint8_t sizeCode = 0;
    std::uint8_t secondSizeCode = 0;
    std::uint8_t drillCode = 0;
    std::uint8_t layerCode = 0;
    bool allLayers = false;
    int quarterTurns = 0;
    bool via = false;
};

struct TSymbolInfo {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t attributeText = 0;
    std::uint16_t definition = 0;
    std::uint16_t pinNameText = 0;
    std::uint8_t placement = 0;
    int quarterTurns = 0;
    bool mirrored = false;
};

struct TTrackNode {
    int x = 0;  // relative to the owning symbol's origin
    int y = 0;
    std::uint16_t owner = 0;
    std::uint16_t pin = 0;
    std::uint16_t flags = 0;
    std::uint16_t arcFirst = 0;
    std::uint16_t arcSecond = 0;

    unsigned WidthCode() const { return flags & 0x0F; }
    unsigned LayerCode() const { return (flags >> 4) & 0x0F; }
    bool Routed() const { return (flags & 0x100) != 0; }
    bool Arc() const { return (flags & 0x200) != 0; }
    bool Fixed() const { return (flags & 0x400) != 0; }
    int ArcValue() const { return Arc() ? (arcFirst & 0xFFF) - (arcSecond & 0xFFF) : 0; }
};

struct TTrackHeader {
    std::uint16_t netOwner = 0;
    std::uint16_t labelText = 0;
    std::uint8_t flags = 0;
    std::vector<TTrackNode> nodes;
    std::string netName;  // filled by the translator's naming step
    bool netNameMadeUp = false;  // the name is the design's counter's, not a label

    unsigned Kind() const { return flags >> 4; }
    bool Unrouted() const { return (flags & 0x02) != 0; }
};

struct TSymbolHeader {
    std::string name;  // up to its first zero byte
    std::uint32_t textOffset = 0;
    std::uint16_t textCount = 0;
    std::uint32_t padOffset = 0;
    std::uint16_t padCount = 0;
    std::uint32_t infoOffset = 0;
    std::uint16_t infoCount = 0;
    std::uint32_t trackOffset = 0;
    std::uint16_t trackCount = 0;
    Table16 padSizes{};
    Table16 padSecondSizes{};
    Table16 drills{};
    Table16 trackWidths{};
    std::int16_t originX = 0;
    std::int16_t originY = 0;
    int valueX = 0;  // relative to the origin
    int valueY = 0;
    std::uint16_t symbolNumber = 0;

    std::vector<TTextItem> texts;
    std::vector<TPadItem> pads;
    std::vector<TSymbolInfo> infos;
    std::vector<TTrackHeader> tracks;
};

struct TContainer {
    TFileHeader header;
    std::vector<TIndexBlock> index;
    std::vector<TSymbolHeader> symbols;
};

struct ReadOptions {
    const char* firstMagic = "";   // compared as zero-terminated strings
    const char* secondMagic = "";
    bool readInfos = true;  // the library index reads through no info table
};

// Whole file contents; throws ContainerError when it cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// Throws ContainerError for a wrong magic, a length field other than the
// size, and any record, count or offset that the bytes do not hold.
TContainer ReadContainer(std::span<const std::uint8_t> bytes, const ReadOptions& options);

// Writes through a temporary name beside the target and renames it when
// complete, so a failed run leaves no partial file; false on any failure.
bool WriteFileWhole(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kvfile

#pragma once
// A generator of DOS-era design files for tests and benchmarks. A design is
// given in plain values (coordinates, layers, codes); the builder packs them
// into the file's bit fields, writes every section field by field from the
// tables below, and enciphers the header and the body with the same rolling
// key that the reader deciphers with, run forwards.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace relicon::testing {

// One field of a record: its name and its width in bytes (little-endian).
struct TField {
    const char* name;
    int bytes;
};

inline constexpr TField kHeaderFields[] = {{"magic", 4},      {"track count", 2},     {"free pad count", 2},
                                           {"text count", 2}, {"reference count", 2}, {"definition count", 1},
                                           {"not used", 1},   {"not used", 2}};
inline constexpr TField kHeaderCipherFields[] = {
    {"body cipher word", 2}, {"header seed low", 1}, {"header seed high", 1}, {"not used", 2}, {"not used", 2}};
inline constexpr TField kFreePadFields[] = {{"x word", 2}, {"y word", 2}, {"flags", 1}};
inline constexpr TField kTextFields[] = {{"x word", 2}, {"y word", 2}, {"length", 1}, {"style", 1}};
inline constexpr TField kReferenceFields[] = {{"x word", 2},   {"y word", 2},      {"part index", 1},
                                              {"not used", 1}, {"name length", 1}, {"flags", 1}};
inline constexpr TField kTrackNodeFields[] = {{"x word", 2}, {"y word", 2}, {"flags", 1}};
inline constexpr TField kDefinitionHeadFields[] = {
    {"not used", 2}, {"track count", 2}, {"text count", 2}, {"pad count", 2}, {"not used", 2}};
inline constexpr TField kDefinitionTrackFields[] = {{"count", 1}, {"not used", 1}};
inline constexpr TField kDefinitionNodeFields[] = {{"x", 2}, {"y", 2}, {"width", 1}};
inline constexpr TField kDefinitionTextFields[] = {{"length", 1}, {"x", 2}, {"y", 2}, {"style", 1}, {"not used", 1}};
inline constexpr TField kDefinitionPadFields[] = {{"x", 2}, {"y", 2}, {"code", 1}, {"size", 1}, {"drill", 1}};

struct DosFreePad {
    int x = 0, y = 0;
    int layer = 1;  // 1 to 8
    int padCode = 0;
    int sizeCode = 0;  // 0 to 15
    bool singleLayer = false;
};

struct DosText {
    int x = 0, y = 0;
    int layer = 0;  // 0 to 15
    int widthCode = 0, quarterTurns = 0, heightCode = 0;
    bool mirrored = false;
    std::string string{};
    std::optional<int> length{};  // stored length when it should differ; the string is stored as it is
};

struct DosReference {
    int x = 0, y = 0;
    bool mirrored = false;
    int partIndex = 1;
    int quarterTurns = 0;
    bool flipped = false;
    std::string name{};
    std::optional<int> nameLength{};  // likewise; a stored length of 0 takes one byte
};

struct DosNode {
    int x = 0, y = 0;
    int widthCode = 0;
    int layer = 1;
};

struct DosTrack {
    std::vector<DosNode> nodes{};
    std::optional<int> countByte{};  // stored node count when it should differ
};

struct DosDefNode {
    int x = 0, y = 0;
    int width = 0;
};

struct DosDefText {
    int x = 0, y = 0;
    int widthCode = 0, quarterTurns = 0, heightCode = 0;
    std::string string{};
};

struct DosDefPad {
    int x = 0, y = 0;
    int padCode = 0;
    bool singleLayer = false;
    int size = 0, drill = 0;
};

struct DosDefinition {
    std::string name;  // up to 11 bytes; longer is cut by the twelfth byte
    std::vector<std::vector<DosDefNode>> tracks;
    std::vector<DosDefText> texts;
    std::vector<DosDefPad> pads;
};

struct DosPlan {
    std::array<std::uint8_t, 4> magic = {'K', 'v', '.', '3'};
    std::uint16_t headerSeed = 0x3A71;  // bytes 18 (low) and 19 (high)
    std::uint16_t bodyWord = 0x2D5C;
    std::vector<DosTrack> tracks;
    std::vector<DosFreePad> pads;
    std::vector<DosText> texts;
    std::vector<DosReference> refs;
    std::vector<DosDefinition> defs;
    std::array<std::uint8_t, 8> trackWidths = {4, 6, 8, 10, 12, 16, 20, 25};
    std::array<std::uint8_t, 16> padSizes = {20, 24, 28, 30, 32, 36, 40, 44, 48, 50, 55, 60, 65, 70, 75, 80};
    std::array<std::uint8_t, 16> drillSizes = {8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38};
    // Header counts when they should differ from the lists.
    std::optional<unsigned> trackCount, padCount, textCount, refCount, defCount;
};

// Section numbers of the file, 1 (header) to 10 (default tables).
enum DosSection {
    Header = 1,
    NodeCounts,
    FreePads,
    Texts,
    References,
    TrackNodes,
    TextStrings,
    ReferenceNames,
    Definitions,
    DefaultTables
};

struct DosFile {
    std::vector<std::uint8_t> bytes;
    std::array<std::size_t, 12> sectionStart{};  // by section number; [11] is the end
};

DosFile BuildDosFile(const DosPlan& plan);

// Whether the magic makes the body enciphered (every magic but "Kv.4" and 0x1A "LPR").
bool IsEnciphered(const std::array<std::uint8_t, 4>& magic);

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace relicon::testing

#pragma once
// Writes BoardMaker 2 files field by field for the tests, block after block
// in the order the importer reads them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace carvelin::testing {

// Little-endian byte output.
struct Bytes {
    std::string data{};
    Bytes& U8(int v) { data += static_cast<char>(v & 0xFF); return *this; }
    Bytes& U16(int v) { return U8(v).U8(v >> 8); }
    Bytes& Raw(const std::string& s) { data += s; return *this; }
    // A fixed-width field, padded with zero bytes.
    Bytes& Fixed(const std::string& s, std::size_t width) {
        std::string f = s.substr(0, width);
        f.resize(width, '\0');
        return Raw(f);
    }
};

struct NodeSpec {
    int x = 0;
    int y = 0;
    int widthCode = 0;
    int layer = 1;
};

struct PadSpec {
    int x = 0;
    int y = 0;
    int layerBits = 0;  // top three bits of x: layer number - 1
    int styleIndex = 0; // 0-15
    int type = 0;       // 0-15
    bool surface = false;
    bool deleted = false;
};

struct TextSpec {
    int x = 0;
    int y = 0;
    int attribute = 0;
    std::string text{};
    int xTopBits = 0;  // layer = 2 * xTopBits + (y >> 15)
    bool yHigh = false;
};

struct RefSpec {
    int x = 0;
    int y = 0;
    int definition = 1;
    int placement = 0;
    std::string name{};
    int dx = 0;
    int dy = 0;
    int attribute = 0x100;  // name shown
    std::string value{};
    bool leadingHighByte = false;
    bool emptyBlock = false;
    std::string rawBlock{};  // used instead of the fields when not empty
};

struct DefPadSpec {
    int x = 0;
    int y = 0;
    int d = 0;  // layer number - 1 in the low four bits
    int p = 0;  // type, 0x40 surface
    int o = 10;
    int i = 5;
};

struct DefTrackSpec {
    std::vector<std::array<int, 4>> nodes{};  // x, y, width byte, layer byte
};

struct DefSpec {
    std::string name = "DIP8";
    std::vector<DefTrackSpec> tracks{};
    std::vector<std::string> texts{};  // encoded with the helpers below
    std::vector<DefPadSpec> pads{};
    std::string gap{};                 // bytes between the texts and the pads
    int sizeOverride = -1;           // SZ as written, when not computed
    int trkOverride = -1;
};

// A plain definition text (any layer byte but 0x0E and 0x0F).
std::string PlainDefText(const std::string& text, int x, int y, int attribute, int layer);
// A pin-name text at (x, y) whose pin point is (px, py); a second name gives
// the pin name (terminator 0xFE).
std::string PinNameDefText(const std::string& text, int px, int py, const std::string& secondName = "");

struct NetNodeSpec {
    int reference = 1;  // from 1
    int pin = 1;
};

struct NetSpec {
    std::string name{};
    int par = 0x0A;  // signal
    int par2 = 0;
    std::vector<NetNodeSpec> nodes{};
    int nodeCountOverride = -1;
};

struct BmFile {
    std::string magic = "IEN";
    int byte13 = 0;
    int definitionByte = -1;  // written instead of the definition count when set
    std::vector<std::vector<NodeSpec>> tracks{};
    std::vector<PadSpec> pads{};
    std::vector<TextSpec> texts{};
    std::vector<RefSpec> refs{};
    std::vector<DefSpec> defs{};
    std::array<int, 40> sizes{};
    bool withNetBlock = true;
    std::vector<NetSpec> nets{};
    int netCountOverride = -1;

    BmFile();
    std::string Build() const;
};

std::string DefinitionRecord(const DefSpec& def);

}  // namespace carvelin::testing

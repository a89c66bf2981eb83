// Reading step 8: the symbol definitions, their texts and pads, and the pin
// numbering of each definition.
#include <cmath>
#include <cstring>

#include "bm_bytes.h"
#include "bm_design.h"
#include "minor/general_preferences.h"

namespace carvelin {

namespace {

constexpr int kLongNameLimit = 9999;
// A pin text must lie nearer to a pad than this to name it.
constexpr int kPinPointDistance = 15;

bool Printable(int b) { return b >= 0x20 && b <= 0x7F; }

// Characters a definition name may not hold become '-'.
std::string DefinitionName(const std::string& bytes) {
    // Cuts at the first zero byte; a name that fills its whole field has none and is kept entire.
    // No zero then reaches strchr, which would match it.
    std::string name = bytes.substr(0, bytes.find('\0'));
    for (char& c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || std::strchr("\\|/\"*^:", c)) c = '-';
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

}  // namespace

// Skips unprintable bytes before the name; after it, the first one ends the name and is consumed.
// So 00 41 42 FE gives "AB" with terminator 0xFE. The end of the file ends the name without an
// error, and a name stopped by the limit leaves the next byte unread with terminator 0.
std::string TBMakerDesign::ReadName(TBytes& bytes, int limit, int& terminator) {
    std::string name;
    terminator = 0;
    while (static_cast<int>(name.size()) < limit) {
        const int b = bytes.TryByte();
        if (b < 0) break;
        if (Printable(b)) {
            name += static_cast<char>(b);
        } else if (!name.empty()) {
            if (b & 0x80) terminator = b;
            break;
        }
    }
    return name;
}

TDefText TBMakerDesign::ReadDefinitionText(TBytes& bytes) {
    TDefText text;
    text.length = bytes.Byte();
    text.x = bytes.Short();
    text.y = bytes.Short();
    text.attribute = bytes.Byte();
    text.layerByte = bytes.Byte();
    int terminator = 0;
    if (text.layerByte == 0x0F) {
        text.kind = DefTextPinName;
        bytes.Skip(1);
        text.text = ReadName(bytes, kLongNameLimit, terminator);
        // Without a separate name in the tail, the pin's name is its number.
        text.pinName = text.text;
        // Each marked byte announces another part, and the first byte without the high bit is
        // given back. For "1" FE "VCC" FD, two coordinates and 05, the number is "1", the name
        // "VCC", the point is read in the same pass because ReadName updates terminator, and 05 is
        // left for the next read.
        while (terminator != 0) {
            if (terminator == 0xFE || terminator == 0xFF) text.pinName = ReadName(bytes, kLongNameLimit, terminator);
            if (terminator == 0xFD) {
                text.px = bytes.Short();
                text.py = bytes.Short();
            } else if (terminator == 0xFB || terminator == 0xFC) {
                bytes.Skip(1);
            }
            const int b = bytes.Byte();
            if (b & 0x80) {
                terminator = b;
            } else {
                bytes.Back();
                break;
            }
        }
    } else if (text.layerByte == 0x0E) {
        text.kind = DefTextPinPoint;
        bytes.Skip(1);
        text.text = ReadName(bytes, kLongNameLimit, terminator);
        text.px = bytes.Short();
        text.py = bytes.Short();
        bytes.Skip(3);
    } else {
        text.kind = DefTextPlain;
        // Only here does the length byte limit the text.
        text.text = ReadName(bytes, text.length, terminator);
    }
    return text;
}

TDef TBMakerDesign::ReadDefinition(TBytes& bytes, bool deleteUnnamedPads) {
    TDef def;
    // Twelve bytes of name and two of size.
    bytes.Need(14, "a symbol definition");
    def.name = DefinitionName(bytes.Text(12));
    def.sz = bytes.Word();
    const std::int64_t afterSize = bytes.Position();
    // The size counts from here, after the size word.
    bytes.Need(def.sz, "a symbol definition");
    def.trk = bytes.Word() & 0x1FFF;
    def.txt = bytes.Word() & 0x3FF;
    def.pad = bytes.Word() & 0xFFF;
    def.off = bytes.Word();
    // The least the counts can need: 8 bytes for the four words, 7 for a track with a single node,
    // 8 for each text or pad. Two tracks, one text and four pads need 62. Checking first keeps a
    // damaged count from sizing the vectors below.
    if (def.sz < 8 + 7 * def.trk + 8 * (def.txt + def.pad))
        throw TFormatError("symbol definition " + std::to_string(m_Definitions.size() + 1) + " (" + def.name +
                           ") is smaller than its tracks, texts and pads");
    bytes.Short();
    bytes.Short();
    def.originX = bytes.Short();
    def.originY = bytes.Short();
    def.tracks.resize(static_cast<std::size_t>(def.trk));
    for (TDefTrack& track : def.tracks) {
        track.count = bytes.Byte();
        // The count byte is one less than the number of nodes, each 6 bytes long.
        bytes.Need(6LL * (track.count + 1), "a symbol track");
        track.nodes.resize(static_cast<std::size_t>(track.count) + 1);
        for (TDefTNode& node : track.nodes) {
            node.x = bytes.Short();
            node.y = bytes.Short();
            node.width = bytes.Byte();
            node.layer = bytes.Byte();
        }
    }
    def.texts.reserve(static_cast<std::size_t>(def.txt));
    for (int i = 0; i < def.txt; ++i) def.texts.push_back(ReadDefinitionText(bytes));
    bytes.Skip(3);
    // The pads are the last bytes of the record, whatever lies between.
    bytes.SeekForward(afterSize + def.sz - 8LL * def.pad, "a symbol definition's pad list");
    def.pads.resize(static_cast<std::size_t>(def.pad));
    int number = 0;
    for (TDefPad& pad : def.pads) {
        pad.x = bytes.Short();
        pad.y = bytes.Short();
        const int d = bytes.Byte();
        pad.type = bytes.Byte();
        const int o = bytes.Byte();
        const int in = bytes.Byte();
        pad.layer = (d & 15) + 1;
        pad.surface = (pad.type & 0x40) != 0;
        // Size and drill are stored halved: a byte of 10 gives size 21 and drill 23.
        pad.size = (o & 0x7F) * 2 + 1;
        pad.drill = (in & 0x7F) * 2 + 3;
        pad.shape = PadShapeOfType(pad.type & 15);
        pad.angle = QuarterTurnsOfType(pad.type & 15) * 90;
        pad.length = static_cast<int>(pad.size * DefinitionPadLengthFactor(pad.type & 15));
        pad.number = ++number;
    }
    // Needs the texts and all the pads, so it comes last.
    NamePins(def, deleteUnnamedPads);
    return def;
}

void TBMakerDesign::ReadDefinitions(TBytes& bytes, int count) {
    const bool deleteUnnamedPads = CGeneralPreferences::GetBmDelUnnamedPads();
    m_Definitions.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) m_Definitions.push_back(ReadDefinition(bytes, deleteUnnamedPads));
}

// Takes the pin texts in file order and gives each the nearest pad not yet taken, then numbers the
// pads left over. An earlier text can therefore take a pad that lies nearer to a later one.
void TBMakerDesign::NamePins(TDef& def, bool deleteUnnamedPads) {
    int named = 0;
    for (const TDefText& text : def.texts) {
        if (text.kind != DefTextPinName) continue;
        TDefPad* nearest = nullptr;
        int best = 0;
        for (TDefPad& pad : def.pads) {
            if (pad.pinIndex != -1) continue;
            const double dx = pad.x - text.px;
            const double dy = pad.y - text.py;
            // The fraction is dropped, so 14.9 counts as 14 and is near enough. On a tie the first
            // pad wins.
            const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
            if (!nearest || distance < best) {
                nearest = &pad;
                best = distance;
            }
        }
        if (!nearest || best >= kPinPointDistance) continue;
        nearest->pinNumber = text.text;
        nearest->pinIndex = ++named;
        nearest->pinName = text.pinName;
    }
    if (named < static_cast<int>(def.pads.size())) {
        // Numbering goes on after the named pads: with three of five named, the others become 4
        // and 5.
        int index = named;
        for (TDefPad& pad : def.pads) {
            if (!pad.pinNumber.empty()) continue;
            pad.pinIndex = ++index;
            pad.pinNumber = std::to_string(index);
            pad.pinName.clear();
        }
    }
    bool anyPinName = false;
    for (const TDefPad& pad : def.pads) anyPinName = anyPinName || !pad.pinName.empty();
    // A definition in which no pad has a name keeps all its pads, whatever the preference.
    if (anyPinName && deleteUnnamedPads) {
        std::erase_if(def.pads, [](const TDefPad& pad) { return pad.pinName.empty(); });
        // Keeps the count in step with the shortened list.
        def.pad = static_cast<int>(def.pads.size());
    }
}

}  // namespace carvelin

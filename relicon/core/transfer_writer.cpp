// Which records a translation writes, in which order and with which values.
// The translated file starts records with a line end and ends lines with
// CR LF, so it holds blank lines, which the transfer reader passes over.
#include "transfer_writer.h"

#include <charconv>

#include "pad_codes.h"
#include "transfer_names.h"

namespace relicon {

namespace {

constexpr char kEnd[] = "\r\n";

// The transfer reader holds a line of at most 499 bytes with its line end.
constexpr std::size_t kLongestLine = 499;

// The low 13 bits are the coordinate and the upper three belong to other fields: 0x6064 holds
// coordinate 100 and top bits 3.
constexpr unsigned kCoordinateMask = 0x1FFF;

unsigned Coordinate(std::uint16_t word) { return word & kCoordinateMask; }
unsigned TopBits(std::uint16_t word) { return word >> 13; }

// Texts of the DOS-era products: heights in four steps, line widths in eight.
int TextHeight(std::uint8_t style) { return 24 * ((style >> 6) + 1); }
// The style byte packs three fields: 0x4A gives height 24 * 2 = 48, width 2 * 2 + 3 = 7 and one
// quarter turn.
int TextWidth(std::uint8_t style) { return 2 * (style & 0x07) + 3; }
int QuarterTurns(std::uint8_t style) { return (style >> 3) & 0x03; }

// A node's layer has four bits, so 0 and 9 to 15 also occur; those count as not copper.
bool IsCopperLayer(unsigned layer) { return layer >= 1 && layer <= 8; }
unsigned NodeLayer(const TTrackNode& node) { return node.flags >> 4; }

}  // namespace

TTransferWriter::TTransferWriter(const TDosDesign& design, std::string_view inputPath, TSkipOptions options)
    : m_design(design), m_inputPath(inputPath), m_options(options) {}

// Gives the extension with its dot, or nothing. A dot in a folder name does not count:
// "/jobs.old/BOARD.PCB" gives ".pcb" and "/jobs.old/BOARD" gives an empty string. Only the letters
// A to Z are lowered, whatever the locale.
std::string TTransferWriter::LowerExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string extension(path.substr(dot));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

void TTransferWriter::Head(std::string_view keyword, std::size_t count) {
    Text(keyword);
    Number(static_cast<long long>(count));
    Text(kEnd);
}

// The longest 64-bit value takes 20 characters with its sign, so the buffer suffices and the error
// code needs no test.
void TTransferWriter::Number(long long value) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, end);
}

// The order matters beyond the layout of the text: the distinct names must exist before the
// definitions and parts are written, WriteHeader sets the flag that WriteTracks branches on, and
// WriteParts fills the list that WriteReferences looks names up in. The output and part names are
// cleared first, so the call can be repeated.
std::string TTransferWriter::Write() {
    m_out.clear();
    m_partNames.clear();
    std::vector<std::string> names;
    for (const TDef& def : m_design.defs) names.push_back(def.name);
    // The definitions and this list are matched by index, so it must hold one name per definition,
    // in the same order.
    m_definitionNames = vlmport::DistinctTransferNames(names);
    WriteHeader();
    WriteDefinitions();
    WritePinNameIndex();
    WriteParts();
    Text("\r\n__design\r\n");
    WriteDesignTexts();
    WriteReferences();
    WriteFreePads();
    WriteNets();
    WriteTracks();
    Text("__end");
    return std::move(m_out);
}

void TTransferWriter::WriteHeader() {
    const std::string extension = LowerExtension(m_inputPath);
    m_pcb = extension == ".pcb";
    // Two bytes are kept back for CR LF, leaving 497 for the extension.
    Text(std::string_view(extension).substr(0, kLongestLine - 2));
    Text("\r\n__version 4\r\n__origin XFER04 VELMORA\r\n__units 0.00005292\r\n");
    const std::string_view name = "__name ";
    Text(name);
    // The keyword takes 7 bytes of the same 497, so a path longer than 490 is cut.
    Text(m_inputPath.substr(0, kLongestLine - 2 - name.size()));
    Text("\r\n__viadef 6 19 19 14\r\n__stdtext 15 3\r\n__items ");
    Number(static_cast<long long>(m_design.defs.size()) + 1);
    Text(kEnd);
}

void TTransferWriter::WriteDefinitions() {
    for (std::size_t i = 0; i < m_design.defs.size(); ++i) WriteDefinition(m_design.defs[i], m_definitionNames[i]);
}

void TTransferWriter::WriteDefinition(const TDef& def, const std::string& name) {
    Text("\r\n__definition ");
    Text(name);
    Text("\r\n50 50");

    Text("\r\n__text ");
    Number(static_cast<long long>(def.texts.size()));
    for (const TDefText& text : def.texts) {
        const int turns = QuarterTurns(text.style);
        // The line end comes before each text, closing the count's line first; the last text's
        // line is closed by the start of the pads head.
        Text(kEnd);
        Number(text.x);
        Text(" ");
        Number(text.y);
        Text(" 0 ");
        Number(TextHeight(text.style));
        Text(" ");
        Number(TextWidth(text.style));
        Text(" ");
        // The stored turns run the other way round: 1, 2 and 3 become 270, 180 and 90. Zero is
        // kept apart so that it is not written as 360.
        Number(turns ? 360 - 90 * turns : 0);
        Text(" ");
        Number((text.style >> 2) & 1);  // the width code's top bit doubles as the mirrored flag
        Text(" ");
        Text(text.string);
    }

    Head("\r\n__pads ", def.pads.size());
    for (const TDefPad& pad : def.pads) {
        const TPadCode code = PadCode(pad.code & 0x0F);
        const int size = pad.size & 0x7F;
        Number(pad.x);
        Text(" ");
        Number(pad.y);
        Text(" 25 25 0 -25 -25 0 ");
        Number(code.shape);
        Text(" ");
        // Size 10 gives 23 here. The second size gives 2 * 1 * 11 + 1 = 23 as well for multiplier
        // 1, so such pads are as high as wide, and 45 for multiplier 2.
        Number(2 * size + 3);
        Text(" ");
        Number(2 * code.multiplier * (size + 1) + 1);
        Text(" ");
        Number(2 * (pad.drill & 0x7F) + 3);
        Text(pad.code & 0x40 ? " 1 " : " A ");
        Number(90 * code.quarterTurns);
        Text(kEnd);
    }

    Head("__tracks ", def.tracks.size());
    for (const TDefTrack& track : def.tracks) {
        if (track.nodes.empty()) continue;
        Text("__segments ");
        // A chain of n nodes makes n - 1 segments; a single node makes a block of 0.
        Number(static_cast<long long>(track.nodes.size()) - 1);
        Text(kEnd);
        for (std::size_t i = 1; i < track.nodes.size(); ++i) {
            const TDefTNode& from = track.nodes[i - 1];
            const TDefTNode& to = track.nodes[i];
            Number(from.x);
            Text(" ");
            Number(from.y);
            Text(" ");
            Number(to.x);
            Text(" ");
            Number(to.y);
            Text(" ");
            // A segment takes its width from the node it starts at, so the last node's width is
            // not written.
            Number(2 * (from.width & 0x7F) + 1);
            Text(" 0 0\r\n");
        }
    }
}

void TTransferWriter::WritePinNameIndex() {
    Head("\r\n__pinnameindex ", m_design.defs.size());
    for (const TDef& def : m_design.defs) {
        Text("__pinnames ");
        Number(static_cast<long long>(def.pads.size()));
        // Pins have no names in the design read, so each is named by its own number, from 1 to the
        // count of pads.
        for (std::size_t i = 1; i <= def.pads.size(); ++i) {
            Text(kEnd);
            Number(static_cast<long long>(i));
            Text(" ");
            Number(static_cast<long long>(i));
        }
        Text(kEnd);
    }
}

void TTransferWriter::WriteParts() {
    Head("\r\n__parts ", m_design.defs.size());
    long long position = 0;
    for (const std::string& name : m_definitionNames) {
        Text("__part ");
        Text(name);
        Text("-DSC\r\n");
        Text(name);
        Text(" ");
        Number(++position);
        Text(" 1 1\r\n");
        // Kept in definition order, so that a reference's 1-based part index finds its part here.
        m_partNames.push_back(name);
    }
}

void TTransferWriter::WriteDesignTexts() {
    Head("__text ", m_design.texts.size());
    for (const TText& text : m_design.texts) {
        const int mirrored = (text.flags >> 5) & 1;
        const int turned = 90 * QuarterTurns(text.flags);
        Number(Coordinate(text.xWord));
        Text(" ");
        Number(Coordinate(text.yWord));
        Text(" ");
        // The layer is split over both words: top bits 2 in x and bit 15 set in y give 2 * 2 + 1 =
        // 5.
        Number(2 * TopBits(text.xWord) + (text.yWord >> 15));
        Text(" ");
        Number(TextHeight(text.flags));
        Text(" ");
        Number(TextWidth(text.flags));
        Text(" ");
        // One quarter turn is written as 90 for a mirrored text and 270 for another; an unturned
        // text that is not mirrored gets 360.
        Number(mirrored ? turned : 360 - turned);
        Text(" ");
        Number(mirrored);
        Text(" ");
        Text(text.string);
        Text(kEnd);
    }
}

void TTransferWriter::WriteReferences() {
    Head("\r\n__references ", m_design.refs.size());
    long long k = 0;
    for (const TRef& ref : m_design.refs) {
        const unsigned x = Coordinate(ref.xWord);
        const unsigned y = Coordinate(ref.yWord);
        // A skipped switch writes 0 whatever the record holds. Skipping the flip also changes the
        // angle below, which is chosen by this value and not by the stored bit.
        const int flipped = m_options.skipFlip ? 0 : (ref.flags >> 2) & 1;
        const int mirrored = m_options.skipMirror ? 0 : ref.xWord >> 15;
        const int turned = 90 * (ref.flags & 0x03);
        // Index 0 takes the first part; an empty list has none to give.
        const unsigned index = ref.partIndex & 0x7F;
        // With three parts, index 3 finds the last one at entry 2, while index 5 lies past the
        // list and is written as "epartnf".
        const std::size_t entry = index ? index - 1 : 0;

        Text("__reference U");
        Number(++k);
        Text(kEnd);
        if (entry < m_partNames.size()) {
            Text(m_partNames[entry]);
            Text("-DSC");
        } else {
            Text("epartnf");
        }
        Text("\r\n__values 0\r\n");
        Number(x);
        Text(" ");
        Number(y);
        Text(" 0 ");
        // A quarter turn is written as 90 when flipped and 270 otherwise; 0 stays 0 either way.
        Number(flipped == 1 || turned == 0 ? turned : 360 - turned);
        Text(" ");
        Number(mirrored);
        Text(" ");
        Number(flipped);
        Text(kEnd);
        Number(x + 25);
        Text(" ");
        Number(y + 25);
        Text(" 0 0\r\n");
    }
}

void TTransferWriter::WriteFreePads() {
    Head("\r\n__freepads ", m_design.pads.size());
    const TDefaults& defaults = m_design.defaults;
    for (const TPad& pad : m_design.pads) {
        const TPadCode code = PadCode(pad.flags & 0x0F);
        // Three bits from the y word and one from the flags make a code of 0 to 15: top bits 2 and
        // flag bit 7 set give 5. It fits both 16-entry tables, and the same code picks pad size
        // and drill.
        const unsigned sizeCode = 2 * TopBits(pad.yWord) + (pad.flags >> 7);
        // A table entry of 12 gives size 25, and the second size is then written as 50 whatever
        // the pad's shape.
        const int size = TDefaults::Length(defaults.padSizes, sizeCode);
        Number(Coordinate(pad.xWord));
        Text(" ");
        Number(Coordinate(pad.yWord));
        Text(" ");
        Number(code.shape);
        Text(" ");
        Number(size);
        Text(" ");
        Number(2 * size);
        Text(" ");
        Number(TDefaults::Length(defaults.drillSizes, sizeCode));
        Text(" ");
        // Bit 6 ties the pad to one layer, stored from 0 and written from 1; without it the layer
        // bits are ignored.
        if (pad.flags & 0x40)
            Number(TopBits(pad.xWord) + 1);
        else
            Text("A");
        Text(" ");
        Number(90 * code.quarterTurns);
        Text(kEnd);
    }
}

// Every track is a net of its own, named by its position, without nodes.
void TTransferWriter::WriteNets() {
    Head("\r\n__nets ", m_design.tracks.size());
    for (std::size_t i = 1; i <= m_design.tracks.size(); ++i) {
        // These names must match those WriteSegmentBlock writes, which also count from 1 over all
        // tracks, empty ones included.
        Text("__net net");
        Number(static_cast<long long>(i));
        Text(" 0\r\n");
    }
}

// A track without nodes has no segments and no first node to tell its kind
// by: it keeps its net but gets no block.
void TTransferWriter::WriteTracks() {
    const auto& tracks = m_design.tracks;
    // Any input but a ".pcb" gets one list of tracks. The blocks are counted beforehand with the
    // same test that skips empty tracks, so the head agrees with what follows.
    if (!m_pcb) {
        std::size_t count = 0;
        for (const TTrack& track : tracks) count += !track.nodes.empty();
        Head("__tracks ", count);
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (tracks[i].nodes.empty()) continue;
            Text(kEnd);
            // The position in the full list is passed, not the number of blocks written: if track
            // 2 is empty, track 3 still belongs to net3.
            WriteSegmentBlock(tracks[i], i + 1);
        }
        return;
    }
    std::size_t copper = 0;
    std::size_t other = 0;
    for (const TTrack& track : tracks) {
        if (track.nodes.empty()) continue;
        // The first node's layer places the whole track, even if later nodes lie on another layer.
        // The two loops below must use this same test, or the counts in their heads would not
        // match their blocks.
        ++(IsCopperLayer(NodeLayer(track.nodes.front())) ? copper : other);
    }
    Text("\r\n__outlines 0\r\n");
    Head("\r\n__coppertracks ", copper);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (!tracks[i].nodes.empty() && IsCopperLayer(NodeLayer(tracks[i].nodes.front())))
            WriteSegmentBlock(tracks[i], i + 1);
    Text("\r\n__polygons 0\r\n");
    Head("\r\n__silktracks ", other);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (!tracks[i].nodes.empty() && !IsCopperLayer(NodeLayer(tracks[i].nodes.front())))
            WriteSegmentBlock(tracks[i], i + 1);
}

// The track must have at least one node, which WriteTracks sees to; an empty one would give a
// count of -1.
void TTransferWriter::WriteSegmentBlock(const TTrack& track, std::size_t position) {
    Text("__segments ");
    Number(static_cast<long long>(track.nodes.size()) - 1);
    Text(" net");
    Number(static_cast<long long>(position));
    Text(kEnd);
    for (std::size_t i = 1; i < track.nodes.size(); ++i) {
        const TTrackNode& from = track.nodes[i - 1];
        const TTrackNode& to = track.nodes[i];
        Number(Coordinate(from.xWord));
        Text(" ");
        Number(Coordinate(from.yWord));
        Text(" ");
        Number(Coordinate(to.xWord));
        Text(" ");
        Number(Coordinate(to.yWord));
        Text(" ");
        // Width and layer come from the segment's starting node. Width code 3 with a table entry
        // of 6 gives 2 * 6 + 1 = 13; the last node adds only its position.
        Number(TDefaults::Length(m_design.defaults.trackWidths, from.flags & 0x07));
        Text(" ");
        Number(NodeLayer(from));
        Text(" 0 1 1\r\n");
    }
}

}  // namespace relicon

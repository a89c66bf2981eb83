// The transfer text of a translated design, in the order the importer
// reads it: header, definitions, pin names, parts, then the design's
// texts, references, free pads, nets and tracks.
#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <optional>
#include <unordered_map>

#include "part_list.h"
#include "transfer_names.h"
#include "transfer_scrambler.h"
#include "translation.h"

namespace kortconv {

namespace {

using kvfile::TPadItem;
using kvfile::TSymbolHeader;
using kvfile::TSymbolInfo;
using kvfile::TTextItem;
using kvfile::TTrackHeader;

// The importer reads a line, its line end included, in at most 499 bytes.
constexpr std::size_t kMaxLineContent = 497;

// Tokenize compares characters as unsigned char, so these values match whether or not plain char
// is signed.
constexpr unsigned char kTokenSeparators[] = {0xF0, 0xF9, 0xED, 0xF7};

// The transfer text's colours index a palette of 16; the importer refuses
// any other value, and with it the whole design. A layer byte's colour is
// its low four bits.
constexpr unsigned kPaletteColours = 16;
// The remainder by 16 keeps the low four bits: 0x1F, which is 31, becomes 15.
int TransferColour(std::uint8_t colour) { return static_cast<int>(colour % kPaletteColours); }

// These values are compared with track.Kind() when a PCB design's tracks are sorted into sections.
enum TrackKind : unsigned { kSilk = 0, kCopper = 1, kPolygon = 5, kOutline = 7 };

struct KindSection {
    unsigned kind;
    const char* keyword;
};
// A PCB design's track sections, in the order they are written.
constexpr KindSection kPcbTrackSections[] = {
    {kOutline, "__outlines"}, {kCopper, "__coppertracks"}, {kPolygon, "__polygons"}, {kSilk, "__silktracks"}};

// Splits at every separator byte and drops empty tokens, so two separators in a row, or one at
// either end, add nothing to the count written before the tokens.
std::vector<std::string> Tokenize(const std::string& text) {
    std::vector<std::string> tokens;
    std::string current;
    for (char c : text) {
        if (std::find(std::begin(kTokenSeparators), std::end(kTokenSeparators), static_cast<unsigned char>(c)) != std::end(kTokenSeparators)) {
            if (!current.empty()) tokens.push_back(std::move(current));
            // A moved-from string has an unspecified value; clearing it makes the next token start
            // empty.
            current.clear();
        } else {
            current += c;
        }
    }
    // The last token has no separator after it, so the loop has not stored it.
    if (!current.empty()) tokens.push_back(std::move(current));
    return tokens;
}

// Fields of an attribute text: maximal runs of characters other than '/'.
std::vector<std::string> SlashFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == '/') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != '/') ++i;
        // The run is empty only when the text ends in slashes: "a//b/" gives "a" and "b".
        if (i > start) fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

// Cuts every line that the importer could not hold to its first bytes.
std::string LimitLines(const std::string& text) {
    std::string limited;
    limited.reserve(text.size());
    std::size_t start = 0;
    // start equals the size when the text ends in a line end; that last, empty line finds no
    // further line end and leaves through the break.
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        // 497 bytes of content and the two of the line end make the 499 allowed. A line of 600
        // bytes loses its last 103, while its line end stays, so the next record still starts on
        // its own line.
        limited.append(text, start, std::min(end - start, kMaxLineContent));
        if (last) break;
        limited += "\r\n";
        start = end + 2;
    }
    return limited;
}

// Writes one transfer text from one model. The text, part list and reference counters build up as
// the steps run, so an object serves for a single Write call. The model must outlive it and is
// changed: names are replaced, and attribute texts may be added.
class TransferWriter {
public:
    // The model needs at least one symbol, since the first is taken as the design;
    // WriteTransferText checks this beforehand. m_design refers into model.symbols, so that vector
    // must not grow while the writer is in use.
    TransferWriter(kvfile::TContainer& model, const std::string& path)
        : m_model(model), m_design(model.symbols.front()), m_path(path) {
        // A line break in the file name must not start a record either.
        std::replace_if(m_path.begin(), m_path.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    }

    // The order of steps matters beyond the layout. Transfer names come first, so definitions,
    // parts and nets all use the same ones. Pin names and gate rules must be ready before the
    // parts, the parts before the references that look them up, and the references and free pads
    // before the nets that point to them. The loop over definitions starts at 1 because symbol 0
    // is the design.
    std::string Write() {
        GiveTransferNames(m_model);
        WriteHeader();
        for (std::size_t j = 1; j < m_model.symbols.size(); ++j) WriteDefinition(m_model.symbols[j]);
        WritePinNames();
        CollectAttributeReferences();
        WriteParts();
        Add("\r\n\r\n__design");
        WriteTexts(m_design);
        WriteReferences();
        WriteFreePads();
        WriteNets();
        WriteDesignTracks();
        Add("\r\n__end");
        // Lines are cut only now, on the finished text, so no step has to watch the length of its
        // own records.
        return LimitLines(m_text);
    }

private:
    // --- output primitives: every record begins with a line end ---
    void Add(std::string_view text) { m_text += text; }
    void Add(const std::string& text) { m_text += text; }
    // A literal converts equally well to std::string and std::string_view; this exact match keeps
    // such calls from being ambiguous.
    void Add(const char* text) { m_text += text; }
    template <typename N, typename = std::enable_if_t<std::is_integral_v<N>>>
    void Add(N number) {
        // A one-byte integer is promoted to int here, so it is written as digits and not as a
        // character.
        m_text += std::to_string(number);
    }
    // Puts one blank between fields and none before the first: Line("__via", 1, 30, 40, "A") gives
    // "__via 1 30 40 A" on a new line. The comma fold runs from left to right, which keeps the
    // fields in order.
    template <typename... T>
    void Line(const T&... fields) {
        m_text += "\r\n";
        bool first = true;
        ((first ? (void)(first = false) : (void)(m_text += ' '), Add(fields)), ...);
    }

    std::string Extension() const {
        const std::size_t slash = m_path.find_last_of('/');
        const std::size_t dot = m_path.find_last_of('.');
        // A dot before the last slash belongs to a directory: "lib.v2/board" has no extension,
        // while "lib.v2/board.pcb" gives ".pcb".
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
        return m_path.substr(dot);
    }

    void WriteHeader() {
        const kvfile::TFileHeader& header = m_model.header;
        // The text opens with the extension, with no line end before it; the first record supplies
        // its own.
        Add(Extension());
        Add("\r\n__version 4\r\n__build 40\r\n__buildtime 25-02-1998\r\n__origin XFER04 VLMKORT\r\n__units 0.0000254 ");
        Line("__name", m_path);
        Line("__colours", static_cast<int>(kvfile::kLayerCount));
        Add("\r\n");
        for (const kvfile::TLayerEntry& layer : header.layers) {
            Add(TransferColour(layer.colour));
            Add("\r\n");
        }
        // The via's sizes and drill come from slot 15 of the design's tables. With tables filled
        // by 10 * i, 10 * i + 1 and 10 * i + 2 the line is "__viadef 6 150 151 152".
        Line("__viadef", 6, m_design.padSizes[15], m_design.padSecondSizes[15], m_design.drills[15]);
        Line("__stdtext", header.textHeights[0], header.textWidths[0]);
        Line("__items", header.count);
    }

    // Size, drill and track width codes are looked up in the definition's own tables, not in the
    // design's. The tracks are written without net names and routing marks, which only design
    // tracks carry.
    void WriteDefinition(const TSymbolHeader& definition) {
        Add("\r\n\r\n__definition ");
        Add(definition.name);
        Line(definition.valueX, definition.valueY);
        WriteTexts(definition);
        Line("__pads", definition.pads.size());
        for (const TPadItem& pad : definition.pads)
            Line(pad.x, pad.y, pad.nameDx, pad.nameDy, pad.nameAlign, pad.valueDx, pad.valueDy, static_cast<int>(pad.valueAlign),
                 pad.shapeCode, definition.padSizes[pad.sizeCode], definition.padSecondSizes[pad.secondSizeCode],
                 definition.drills[pad.drillCode], PadLayer(pad), pad.quarterTurns * 90);
        Line("__tracks", definition.tracks.size());
        for (const TTrackHeader& track : definition.tracks) WriteSegments(definition, track, false);
    }

    // Returned as text because the same field holds either the letter for all layers or a layer
    // number.
    static std::string PadLayer(const TPadItem& pad) { return pad.allLayers ? "A" : std::to_string(pad.layerCode); }

    void WriteTexts(const TSymbolHeader& symbol) {
        // The count and the loop share this test, so the number announced matches the records that
        // follow. Labels and attribute texts have other kinds and stay out.
        const auto plain = [](const TTextItem& text) { return text.kind == 0; };
        Line("__text", std::count_if(symbol.texts.begin(), symbol.texts.end(), plain));
        const kvfile::TFileHeader& header = m_model.header;
        // Places are written relative to the symbol's origin: x 1200 with an origin at 1000
        // becomes 200. The text itself comes last because it may contain blanks, which also
        // separate the fields.
        for (const TTextItem& text : symbol.texts)
            if (plain(text))
                Line(text.x - symbol.originX, text.y - symbol.originY, text.layerCode, header.textHeights[text.heightCode],
                     header.textWidths[text.widthCode], text.quarterTurns * 90, text.mirrored ? 1 : 0, text.text);
    }

    // Segments between consecutive nodes; a track without nodes has none.
    void WriteSegments(const TSymbolHeader& owner, const TTrackHeader& track, bool design) {
        // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge count.
        // Five nodes give four segments, and a single node gives none.
        const std::size_t segments = track.nodes.empty() ? 0 : track.nodes.size() - 1;
        if (design)
            Line("__segments", segments, track.netName);
        else
            Line("__segments", segments);
        for (std::size_t i = 0; i < segments; ++i) {
            const kvfile::TTrackNode& a = track.nodes[i];
            const kvfile::TTrackNode& b = track.nodes[i + 1];
            // Width, layer and arc belong to the node where the segment starts; the last node of a
            // track adds only its place.
            Line(a.x, a.y, b.x, b.y, owner.trackWidths[a.WidthCode()], a.LayerCode(), a.ArcValue());
            if (design) {
                // An unrouted track overrides its nodes: all its segments get 0, whatever a node
                // says. These marks extend the segment's line, so they are added without a line
                // end.
                Add(track.Unrouted() ? " 0" : a.Routed() ? " 1" : " 0");
                Add(a.Fixed() ? " 1" : " 0");
            }
        }
    }

    // Text numbers count from 1, so text 1 is texts[0]. Zero and numbers past the end throw, and
    // the message uses what to tell which kind of text was asked for.
    const TTextItem& DesignText(std::size_t index, const char* what) const {
        if (index == 0 || index > m_design.texts.size())
            throw TranslationError(std::string(what) + " text " + std::to_string(index) + " does not exist; the design has " +
                                   std::to_string(m_design.texts.size()) + " texts");
        return m_design.texts[index - 1];
    }

    // Lists each pin-name text once, in order of first use, and numbers it from 1. Components
    // naming texts 5, 0, 3 and 5 give the list 5, 3 with positions 1 and 2. Zero means no pin
    // names and takes no position, which leaves 0 free for parts without any.
    void WritePinNames() {
        std::unordered_map<std::uint16_t, int> positions;
        for (const TSymbolInfo& info : m_design.infos)
            if (info.pinNameText != 0 && positions.emplace(info.pinNameText, static_cast<int>(m_pinNameList.size()) + 1).second)
                m_pinNameList.push_back(info.pinNameText);
        m_pinNamePosition = std::move(positions);
        Add("\r\n\r\n__pinnameindex ");
        Add(m_pinNameList.size());
        const bool pcb = !m_model.header.second;
        for (std::uint16_t index : m_pinNameList) {
            std::vector<std::string> tokens = Tokenize(DesignText(index, "pin-name").text);
            Line("__pinnames", tokens.size());
            for (std::string& token : tokens) {
                // The cut comes before the replacements below, which swap one byte for another and
                // so leave the length alone.
                token.resize(std::min(token.size(), kMaxToken));
                for (char& c : token) {
                    // Unsigned because a signed char would hold 0xEE as a negative number and
                    // never match. Read before c changes, so each test sees the original byte.
                    const auto byte = static_cast<unsigned char>(c);
                    if (pcb) {
                        if (c == ' ') c = '_';
                        if (byte == 0xEE) c = ' ';
                    } else if (byte == 0xEE || byte == 0xAF) {
                        c = ' ';
                    }
                }
                // The reader takes a pin name as one token: a blank would
                // cut it and shift the line's fields.
                Line(vlmport::TransferTokenName(token, [](std::string_view) { return false; }));
            }
        }
    }

    void CollectAttributeReferences() {
        std::vector<std::string> references;
        for (const TTextItem& text : m_design.texts)
            if (text.kind == 4) references.push_back(AttributeValue(text.text, "R="));
        // An optional because the rules need all attribute references at once, and these are known
        // only now. WriteParts uses m_gates without a check, so this must have run.
        m_gates.emplace(std::move(references));
    }

    // Definition numbers count from 1 over all symbols, the design included: 1 is the design
    // itself and 2 the first symbol written as a definition.
    const TSymbolHeader& Definition(const TSymbolInfo& info) const {
        if (info.definition == 0 || info.definition > m_model.symbols.size())
            throw TranslationError("a component names definition " + std::to_string(info.definition) + "; the file has " +
                                   std::to_string(m_model.symbols.size()) + " symbol headers");
        return m_model.symbols[info.definition - 1u];
    }

    // The attribute text of a component; one just past the end is made.
    const TTextItem& AttributeText(const TSymbolInfo& info) {
        // A component without an attribute text number shares text 1.
        const std::size_t index = info.attributeText == 0 ? 1 : info.attributeText;
        // The made text holds no keys, so the component gets the definition's name, the package
        // "DSC" and an automatic reference. Kind 4 keeps it out of the design's text section. A
        // later call with the same number finds it in place. Adding it may move the texts, so a
        // reference returned earlier must not be used after another call.
        if (index == m_design.texts.size() + 1) {
            TTextItem made;
            made.kind = 4;
            made.text = "1";
            m_design.texts.push_back(made);
        }
        return DesignText(index, "attribute");
    }

    struct NamePackage {
        std::string name;
        std::string package;
    };
    // WriteParts and WriteReference both get their names here, so a lookup asks for exactly what
    // was added. "R=IC1/N=7400/D=DIL14" gives 7400 and DIL14.
    static NamePackage PartNames(const TTextItem& attribute, const TSymbolHeader& definition) {
        NamePackage names{AttributeValue(attribute.text, "N="), AttributeValue(attribute.text, "D=")};
        if (names.name.empty()) names.name = definition.name;
        if (names.package.empty()) names.package = "DSC";
        return names;
    }

    void WriteParts() {
        for (const TSymbolInfo& info : m_design.infos) {
            const TTextItem& attribute = AttributeText(info);
            const TSymbolHeader& definition = Definition(info);
            const std::string reference = AttributeValue(attribute.text, "R=");
            const auto [gate, gateCount] = m_gates->GateOf(reference);
            const auto position = m_pinNamePosition.find(info.pinNameText);
            // Every reference of the design is noted in this first pass, before WriteReferences
            // hands out automatic names. A "U7" on the last component thus already counts when the
            // first one needs a name.
            m_references.Note(reference);
            NamePackage names = PartNames(attribute, definition);
            m_parts.AddPart({std::move(names.name), std::move(names.package), definition.name,
                             position == m_pinNamePosition.end() ? 0 : position->second, gate, gateCount});
        }
        // AddPart drops equal parts, so the count is known only after the whole loop and may be
        // lower than the number of components.
        Add("\r\n\r\n__parts ");
        Add(m_parts.Parts().size());
        // Three numbers of at most 11 characters, three blanks and the terminator need 37 bytes.
        // The widths in the format only pad; a longer number is written in full.
        char numbers[64];
        for (const CPart& part : m_parts.Parts()) {
            Add("\r\n__part ");
            Add(part.name + "-" + part.package + "\r\n" + part.symbol);
            std::snprintf(numbers, sizeof numbers, " %5d %3d %3d", part.pinNameIndex, part.gate, part.gateCount);
            Add(numbers);
        }
    }

    // Writes the components in the order of infos, one Next call each. That order is what lets
    // ConnectedReference turn a component's number into its written reference.
    void WriteReferences() {
        Line("__references", m_design.infos.size());
        for (const TSymbolInfo& info : m_design.infos) WriteReference(info);
    }

    void WriteReference(const TSymbolInfo& info) {
        const TTextItem attribute = AttributeText(info);
        const TSymbolHeader& definition = Definition(info);
        Line("__reference", m_references.Next(AttributeValue(attribute.text, "R=")));
        NamePackage names = PartNames(attribute, definition);
        // AddPart may have stored the part under another package, so the reference must name the
        // part as it was written, not as the attribute text asks for it.
        if (const CPart* part = m_parts.FindPart(names.name, names.package, definition.name)) names = {part->name, part->package};
        Line(names.name + "-" + names.package);
        const std::vector<std::string> fields = SlashFields(attribute.text);
        // The first three fields are skipped by place, not by key: "R=IC1/N=7400/D=DIL14/5V/1W"
        // leaves the two values 5V and 1W. The test avoids an unsigned wrap when there are fewer
        // than three.
        Line("__values", fields.size() > 3 ? fields.size() - 3 : 0);
        for (std::size_t i = 3; i < fields.size(); ++i) Line(fields[i]);
        Line(info.x, info.y, info.placement, info.quarterTurns * 90, info.mirrored ? 1 : 0, 0);
        const auto has = [&](const char* mark) { return attribute.text.find(mark) != std::string::npos; };
        // The marks found in the attribute text add up as bits: "*R" and "*D" together give 1 + 4
        // = 5.
        Line(attribute.x, attribute.y, attribute.quarterTurns * 90, (has("*R") ? 1 : 0) + (has("*N") ? 2 : 0) + (has("*D") ? 4 : 0));
    }

    void WriteFreePads() {
        // Vias keep 0 and the other pads are numbered from 1: free, via, free gives 1, 0, 2.
        // WriteNets refers to free pads by these numbers, which match the order of the records
        // below.
        m_freePadPosition.assign(m_design.pads.size(), 0);
        int free = 0;
        for (std::size_t i = 0; i < m_design.pads.size(); ++i)
            if (!m_design.pads[i].via) m_freePadPosition[i] = ++free;
        Line("__freepads", free);
        for (const TPadItem& pad : m_design.pads)
            if (!pad.via)
                Line(pad.x, pad.y, pad.shapeCode, m_design.padSizes[pad.sizeCode], m_design.padSecondSizes[pad.secondSizeCode],
                     m_design.drills[pad.drillCode], PadLayer(pad), pad.quarterTurns * 90);
    }

    // The pin number counts from 1 over all the design's pads, vias included, so callers must
    // still check which kind they got.
    const TPadItem& FreePad(const TConnection& connection) const {
        if (connection.pin < 1 || static_cast<std::size_t>(connection.pin) > m_design.pads.size())
            throw TranslationError("a track connects to pad " + std::to_string(connection.pin) + "; the design has " +
                                   std::to_string(m_design.pads.size()) + " pads");
        return m_design.pads[static_cast<std::size_t>(connection.pin) - 1];
    }

    const std::string& ConnectedReference(const TConnection& connection) const {
        const std::vector<std::string>& written = m_references.Written();
        // Owner 1 is the design's own pads, so components start at 2. With five references, owners
        // 2 to 6 are valid, and 6 is the fifth. Testing for less than 2 first keeps negative
        // numbers out of the unsigned cast.
        if (connection.owner < 2 || static_cast<std::size_t>(connection.owner) - 1 > written.size())
            throw TranslationError("a track connects to component " + std::to_string(connection.owner) + "; the design has " +
                                   std::to_string(written.size()) + " references");
        return written[static_cast<std::size_t>(connection.owner) - 2];
    }

    // Tracks with the same net name form one net. The map groups them, while names keeps the order
    // of first appearance, so the output does not depend on the map's order.
    void WriteNets() {
        std::vector<std::string> names;
        std::unordered_map<std::string, std::vector<std::size_t>> tracksOf;
        for (std::size_t i = 0; i < m_design.tracks.size(); ++i) {
            auto [entry, fresh] = tracksOf.try_emplace(m_design.tracks[i].netName);
            if (fresh) names.push_back(m_design.tracks[i].netName);
            entry->second.push_back(i);
        }
        Line("__nets", names.size());
        for (const std::string& name : names) {
            std::vector<TConnection> connections;
            // Shared by all tracks of the net, so a pin where two of them meet is listed once. Via
            // connections skip this test and are all kept.
            std::unordered_map<std::uint64_t, bool> pins;
            for (std::size_t track : tracksOf[name])
                for (const TConnection& connection : CollectConnections(m_design.tracks[track]))
                    if (connection.IsVia() || pins.emplace(connection.Key(), true).second) connections.push_back(connection);
            // The count covers pins, pads and vias together. Each connection writes one record in
            // one of the two loops below: two component pins and a via give 3, then two "__con"
            // lines and one "__via" line.
            Line("__net", name, connections.size());
            for (const TConnection& connection : connections) {
                if (connection.IsVia()) continue;
                if (connection.owner == 1) {
                    const TPadItem& pad = FreePad(connection);
                    // A design pad that is a via has no free pad number; the second loop writes it
                    // as a via instead.
                    if (!pad.via) Line("__pad", m_freePadPosition[static_cast<std::size_t>(connection.pin) - 1]);
                } else {
                    Line("__con", ConnectedReference(connection), connection.pin);
                }
            }
            for (const TConnection& connection : connections) {
                if (connection.IsVia())
                    Line("__via", 1, connection.x, connection.y, "A");
                else if (connection.owner == 1 && FreePad(connection).via)
                    Line("__via", 1, FreePad(connection).x, FreePad(connection).y, "A");
            }
        }
    }

    void WriteDesignTracks() {
        // This form has a single track section, written even when it is empty. A PCB design has
        // one section per kind instead, and a kind without tracks leaves out its keyword as well.
        if (m_model.header.second) {
            Add("\r\n\r\n__tracks ");
            Add(m_design.tracks.size());
            for (const TTrackHeader& track : m_design.tracks) WriteSegments(m_design, track, true);
            return;
        }
        for (const KindSection& section : kPcbTrackSections) {
            const auto ofKind = [&](const TTrackHeader& track) { return track.Kind() == section.kind; };
            const auto count = std::count_if(m_design.tracks.begin(), m_design.tracks.end(), ofKind);
            if (count == 0) continue;
            Add("\r\n\r\n");
            Add(section.keyword);
            Add(" ");
            Add(count);
            for (const TTrackHeader& track : m_design.tracks)
                if (ofKind(track)) WriteSegments(m_design, track, true);
        }
    }

    kvfile::TContainer& m_model;
    TSymbolHeader& m_design;
    std::string m_path;
    std::string m_text;
    std::vector<std::uint16_t> m_pinNameList;
    std::unordered_map<std::uint16_t, int> m_pinNamePosition;
    std::optional<GateRules> m_gates;
    PartList m_parts;
    ReferenceNamer m_references;
    // By index in the design's pads.
    std::vector<int> m_freePadPosition;
};

}  // namespace

std::string AttributeValue(std::string_view text, std::string_view key) {
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos) return {};
    const std::string_view rest = text.substr(at + key.size());
    // When no '/' follows, find returns npos and the value runs to the end of the text.
    return vlmport::TransferTokenName(rest.substr(0, rest.find('/')), [](std::string_view) { return false; });
}

std::string WriteTransferText(kvfile::TContainer& model, const std::string& path) {
    // This must come before the writer is made, since its constructor takes the first symbol.
    if (model.symbols.empty()) throw TranslationError("the file holds no design record");
    return TransferWriter(model, path).Write();
}

std::string TranslateDesignFile(std::span<const std::uint8_t> bytes, const std::string& path) {
    kvfile::TContainer model = kvfile::ReadContainer(bytes, {kDesignMagic, kSchematicMagic, true});
    // Cleaning comes first, so FixUpNames already works on names and texts without line breaks.
    // The result is plain text; Scramble is a separate step for the caller.
    CleanTexts(model);
    for (std::size_t j = 0; j < model.symbols.size(); ++j) FixUpNames(model.symbols[j], j);
    return WriteTransferText(model, path);
}

std::string Scramble(std::string text) {
    // Each call starts with a new scrambler and works in place on its own copy, so the length
    // stays the same.
    vlmport::CTransferScrambler scrambler;
    scrambler.Apply(text.data(), text.size());
    return text;
}

}  // namespace kortconv

/*
 * Builds small design files for the tests and runs them through the whole translation. The helpers
 * fill single items, which a test gathers in a design and its definitions and joins with PcbFile.
 * Translate turns that model into file bytes first, so the reader is exercised along with the
 * writer. Section then cuts one record out of the resulting text for comparison.
 */
#include "design_fixtures.h"

#include "translation.h"

namespace kortconv::testing {

FText Text(int x, int y, int kind, std::string text) {
    FText t;
    t.x = x;
    t.y = y;
    t.kind = kind;
    t.text = std::move(text);
    return t;
}

// Kind 1 keeps a label out of the written texts, which are of kind 0.
FText Label(std::string name) { return Text(-1000, -1000, 1, std::move(name)); }

FNode Node(int x, int y, int layer, int owner, int pin) {
    FNode node;
    node.x = x;
    node.y = y;
    node.layer = layer;
    node.owner = owner;
    node.pin = pin;
    return node;
}

FTrack Track(int kind, std::vector<FNode> nodes, int netOwner, int labelText) {
    FTrack track;
    track.kind = kind;
    track.nodes = std::move(nodes);
    track.netOwner = netOwner;
    track.labelText = labelText;
    return track;
}

FInfo Info(int x, int y, int attributeText, int definition, int pinNameText) {
    FInfo info;
    info.x = x;
    info.y = y;
    info.attributeText = attributeText;
    info.definition = definition;
    info.pinNameText = pinNameText;
    return info;
}

FPad ViaPad(int x, int y) {
    FPad via;
    via.x = x;
    via.y = y;
    via.allLayers = true;
    // Shape 6 and slot 15 are also what the "__viadef" record is written from.
    via.shape = 6;
    via.size = 15;
    via.drill = 15;
    return via;
}

FPad FreePad(int x, int y, int shape, int size, int layer) {
    FPad pad;
    pad.x = x;
    pad.y = y;
    pad.shape = shape;
    pad.size = size;
    pad.layer = layer;
    return pad;
}

FSymbol Design() {
    FSymbol design;
    design.name = "BOARD";
    // The pad tables differ in every slot, so a wrong table or code shows: slot 3 holds 30, 31 and
    // 32.
    for (int i = 0; i < 16; ++i) {
        design.padSizes[i] = static_cast<std::uint16_t>(10 * i);
        design.padSecondSizes[i] = static_cast<std::uint16_t>(10 * i + 1);
        design.drills[i] = static_cast<std::uint16_t>(10 * i + 2);
        design.trackWidths[i] = static_cast<std::uint16_t>(5 * i + 5);
    }
    return design;
}

FSymbol Definition(std::string name) {
    FSymbol definition = Design();
    definition.name = std::move(name);
    FPad pad;
    pad.shape = 1;
    pad.size = 2;
    pad.drill = 3;
    pad.allLayers = true;
    definition.pads.push_back(pad);
    return definition;
}

FFile PcbFile(FSymbol design, std::vector<FSymbol> definitions) {
    FFile file;
    file.magic = "Kv_4_PCB";
    for (int i = 0; i < 16; ++i) {
        file.textHeights[i] = static_cast<std::uint16_t>(60 + i);
        file.textWidths[i] = static_cast<std::uint16_t>(8 + i);
    }
    for (int i = 0; i < 17; ++i) file.colours[i] = i % 16;  // palette indexes
    // The design must come first; the first definition is then number 2.
    file.symbols.push_back(std::move(design));
    for (FSymbol& definition : definitions) file.symbols.push_back(std::move(definition));
    return file;
}

std::string Translate(const FFile& file, const std::string& path) {
    return TranslateDesignFile(kvfile::fixture::Build(file).bytes, path);
}

std::string Section(const std::string& text, const std::string& keyword) {
    // Matches the start of a line only, but also longer keywords: "__net" finds "__nets" first.
    const std::size_t start = text.find("\r\n" + keyword);
    if (start == std::string::npos) return {};
    // Searching from start + 2 skips the section's own line end.
    std::size_t end = text.find("\r\n__", start + 2);
    if (end == std::string::npos) end = text.size();
    return text.substr(start, end - start);
}

}  // namespace kortconv::testing

/*
 * Encodes test boards as BoardMaker 2 bytes, with overrides that let a test write counts and sizes
 * that disagree with the content. BmFile::Build writes the header counts, the fixed-size records,
 * the variable-length data those records describe, then the definitions, the size block and the
 * nets. Reference blocks and definition bodies are encoded before they are written, because their
 * lengths precede them. Values are cut to their field width without a check, so a test has to keep
 * them in range.
 */
#include "bm_file_builder.h"

namespace carvelin::testing {

std::string PlainDefText(const std::string& text, int x, int y, int attribute, int layer) {
    Bytes b;
    // The length has one byte, so a text over 255 characters would be written with a wrapped
    // length.
    b.U8(static_cast<int>(text.size())).U16(x).U16(y).U8(attribute).U8(layer).Raw(text);
    return b.data;
}

std::string PinNameDefText(const std::string& text, int px, int py, const std::string& secondName) {
    Bytes b;
    b.U8(static_cast<int>(text.size())).U16(0).U16(0).U8(0).U8(0x0F).U8(0).Raw(text);
    if (!secondName.empty()) b.U8(0xFE).Raw(secondName);
    // The reader then looks at the next byte: without its high bit set the
    // text has ended, and the byte is given back.
    b.U8(0xFD).U16(px).U16(py);
    return b.data;
}

std::string DefinitionRecord(const DefSpec& def) {
    Bytes body;
    // The override changes only the count; the tracks written below stay those of the spec.
    const int trk = def.trkOverride >= 0 ? def.trkOverride : static_cast<int>(def.tracks.size());
    body.U16(trk).U16(static_cast<int>(def.texts.size())).U16(static_cast<int>(def.pads.size())).U16(0);
    body.U16(0).U16(0).U16(0).U16(0);  // two coordinate pairs, the second the origin
    for (const DefTrackSpec& track : def.tracks) {
        // Stores the node count less one, so a two-node track writes 1 and a track without nodes
        // would write 0xFF.
        body.U8(static_cast<int>(track.nodes.size()) - 1);
        for (const auto& n : track.nodes) body.U16(n[0]).U16(n[1]).U8(n[2]).U8(n[3]);
    }
    for (const std::string& text : def.texts) body.Raw(text);
    body.U8(0).U8(0).U8(0);
    body.Raw(def.gap);
    for (const DefPadSpec& pad : def.pads) body.U16(pad.x).U16(pad.y).U8(pad.d).U8(pad.p).U8(pad.o).U8(pad.i);
    Bytes record;
    record.Fixed(def.name, 12);
    // The size covers the body alone, not the 12-byte name or these two bytes.
    record.U16(def.sizeOverride >= 0 ? def.sizeOverride : static_cast<int>(body.data.size()));
    record.Raw(body.data);
    return record.data;
}

BmFile::BmFile() {
    // Every byte differs, so a size read from the wrong place shows up in a test. Width code 2
    // reads byte 12 and stands for 2 * 12 + 1 = 25 units.
    for (int i = 0; i < 40; ++i) sizes[static_cast<std::size_t>(i)] = 10 + i;
}

namespace {

std::string ReferenceBlock(const RefSpec& ref) {
    // A raw block wins over every other field, the empty flag included.
    if (!ref.rawBlock.empty()) return ref.rawBlock;
    if (ref.emptyBlock) return "";
    Bytes b;
    if (ref.leadingHighByte) b.U8(0x80);
    b.Raw(ref.name).U8(0x00);
    b.U16(ref.dx).U16(ref.dy).U8(0).U16(ref.attribute).U8(0);
    b.Raw(ref.value).U8(0x00);
    return b.data;
}

}  // namespace

std::string BmFile::Build() const {
    Bytes b;
    b.U8(0x1A).Raw(magic.substr(0, 3));
    b.U16(static_cast<int>(tracks.size())).U16(static_cast<int>(pads.size())).U16(static_cast<int>(texts.size()));
    b.U16(static_cast<int>(refs.size()));
    b.U8(definitionByte >= 0 ? definitionByte : static_cast<int>(defs.size())).U8(byte13).U8(0).U8(0);
    // Only the node counts are written here; the nodes themselves follow after the reference
    // records.
    for (const auto& track : tracks) b.U8(static_cast<int>(track.size()));
    for (const PadSpec& pad : pads) {
        // The style index is split: its low bit goes to bit 7 of the type byte and the upper three
        // to the top of y. Index 2 leaves bit 7 clear and adds 1 << 13 to y, so y = 3000 is
        // written as 11192. Coordinates must stay below 8192 to leave these bits free.
        const int type = pad.type | (pad.surface ? 0x40 : 0) | (pad.deleted ? 0x10 : 0) | ((pad.styleIndex & 1) << 7);
        b.U16(pad.x | (pad.layerBits << 13)).U16(pad.y | ((pad.styleIndex >> 1) << 13)).U8(type);
    }
    for (const TextSpec& text : texts)
        b.U16(text.x | (text.xTopBits << 13)).U16(text.y | (text.yHigh ? 0x8000 : 0))
            .U8(static_cast<int>(text.text.size())).U8(text.attribute);
    std::vector<std::string> blocks;
    for (const RefSpec& ref : refs) {
        // Encoded now because the record holds the block's length in one byte; the blocks are
        // written after the track nodes and texts.
        blocks.push_back(ReferenceBlock(ref));
        b.U16(ref.x).U16(ref.y).U8(ref.definition).U8(0).U8(static_cast<int>(blocks.back().size())).U8(ref.placement);
    }
    // Width code and layer share a byte: code 1 on layer 8 gives 0x81.
    for (const auto& track : tracks)
        for (const NodeSpec& node : track) b.U16(node.x).U16(node.y).U8(node.widthCode | (node.layer << 4));
    for (const TextSpec& text : texts) b.Raw(text.text);
    for (std::size_t i = 0; i < refs.size(); ++i) b.U8(0);  // skipped by the reader
    for (const std::string& block : blocks) b.Raw(block);
    for (const DefSpec& def : defs) b.Raw(DefinitionRecord(def));
    for (int size : sizes) b.U8(size);
    if (withNetBlock) {
        b.U16(netCountOverride >= 0 ? netCountOverride : static_cast<int>(nets.size()));
        b.Raw(std::string(10, '\0'));
        for (const NetSpec& net : nets) {
            b.Fixed(net.name, 16).U8(net.par);
            b.U16(net.nodeCountOverride >= 0 ? net.nodeCountOverride : static_cast<int>(net.nodes.size()));
            b.U8(0).U8(0).U8(0).U16(net.par2);
        }
        // The nodes of all nets come after the last net record, so a wrong node count in one
        // record shifts the nodes of the nets behind it.
        for (const NetSpec& net : nets)
            for (const NetNodeSpec& node : net.nodes) b.U16(node.reference).U16(node.pin).U8(0);
    }
    return b.data;
}

}  // namespace carvelin::testing

/*
 * Lays a design out as file bytes by appending section after section to one vector, so each
 * section starts at the vector's size at that moment. Fixed-layout records go through one packing
 * helper driven by the field tables, and strings through another. The two cipher passes work in
 * place on bytes already appended, so their position among the sections decides what they cover.
 * Stored counts and lengths can be overridden while the listed records stay as they are, which
 * gives files that contradict themselves.
 */
#include "dos_file_builder.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <stdexcept>

#include "header_cipher.h"
#include "rolling_key.h"

namespace relicon::testing {

namespace {

// Writes one record: each value into its field, low byte first.
template <std::size_t N>
void Put(std::vector<std::uint8_t>& out, const TField (&fields)[N], std::initializer_list<long long> values) {
    // The loop below steps through the values once per field, so a shorter list would be read past
    // its end.
    if (values.size() != N) throw std::logic_error("a record needs one value per field");
    auto value = values.begin();
    for (const TField& field : fields) {
        const auto bits = static_cast<unsigned long long>(*value++);
        // Bits above the field's width are dropped and negative values keep their two's complement
        // form: -20 in two bytes becomes EC FF.
        for (int b = 0; b < field.bytes; ++b) out.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
    }
}

// Appends exactly count bytes, cutting a longer string and filling up a shorter one with zeros.
void PutBytes(std::vector<std::uint8_t>& out, const std::string& bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out.push_back(i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0);
}

unsigned Count(const std::optional<unsigned>& given, std::size_t actual) {
    return given ? *given : static_cast<unsigned>(actual);
}

// Coordinate words: 13 bits of coordinate under three bits of something else.
long long Word(int coordinate, unsigned top) { return (coordinate & 0x1FFF) | (static_cast<long long>(top & 7) << 13); }

}  // namespace

bool IsEnciphered(const std::array<std::uint8_t, 4>& magic) {
    constexpr std::array<std::uint8_t, 4> kPlain1 = {'K', 'v', '.', '4'};
    constexpr std::array<std::uint8_t, 4> kPlain2 = {0x1A, 'L', 'P', 'R'};
    return magic != kPlain1 && magic != kPlain2;
}

DosFile BuildDosFile(const DosPlan& plan) {
    DosFile file;
    auto& out = file.bytes;
    const bool enciphered = IsEnciphered(plan.magic);

    file.sectionStart[Header] = 0;
    // The magic is joined with its first byte lowest, so that it lands in the file in array order.
    Put(out, kHeaderFields,
        {plan.magic[0] | plan.magic[1] << 8 | plan.magic[2] << 16 | static_cast<long long>(plan.magic[3]) << 24,
         Count(plan.trackCount, plan.tracks.size()), Count(plan.padCount, plan.pads.size()),
         Count(plan.textCount, plan.texts.size()), Count(plan.refCount, plan.refs.size()),
         Count(plan.defCount, plan.defs.size()), 0, 0});
    if (enciphered) {
        Put(out, kHeaderCipherFields, {plan.bodyWord, plan.headerSeed & 0xFF, plan.headerSeed >> 8, 0, 0});
        const THeaderKey key = HeaderKey(plan.headerSeed & 0xFF, plan.headerSeed >> 8);
        // Covers bytes 4 to 17, the counts and the body word. The magic and the seed in bytes 18
        // and 19 stay plain, because the key is derived from that seed.
        TRollingKey(key.key, key.period).Apply(out.data() + 4, 14);
    }

    const std::size_t bodyStart = out.size();
    file.sectionStart[NodeCounts] = out.size();
    for (const DosTrack& track : plan.tracks)
        out.push_back(
            static_cast<std::uint8_t>(track.countByte ? *track.countByte : static_cast<int>(track.nodes.size())));

    file.sectionStart[FreePads] = out.size();
    // The size code is split: its upper three bits sit above y and its lowest bit is bit 7 of the
    // flags. Code 5 puts 2 above y and sets 0x80.
    for (const DosFreePad& pad : plan.pads)
        Put(out, kFreePadFields,
            {Word(pad.x, static_cast<unsigned>(pad.layer - 1)), Word(pad.y, static_cast<unsigned>(pad.sizeCode >> 1)),
             (pad.padCode & 0x0F) | (pad.singleLayer ? 0x40 : 0) | (pad.sizeCode & 1) << 7});

    file.sectionStart[Texts] = out.size();
    // The layer's upper three bits sit above x and its lowest bit is the top bit of y, so layer 5
    // gives 2 above x and 0x8000 in y.
    for (const DosText& text : plan.texts)
        Put(out, kTextFields,
            {Word(text.x, static_cast<unsigned>(text.layer >> 1)),
             Word(text.y, static_cast<unsigned>(text.layer & 1) << 2),
             text.length ? *text.length : static_cast<int>(text.string.size()),
             (text.widthCode & 7) | (text.quarterTurns & 3) << 3 | (text.mirrored ? 0x20 : 0) |
                 (text.heightCode & 3) << 6});

    file.sectionStart[References] = out.size();
    for (const DosReference& ref : plan.refs)
        Put(out, kReferenceFields,
            {Word(ref.x, ref.mirrored ? 4u : 0u), Word(ref.y, 0), ref.partIndex & 0x7F, 0,
             ref.nameLength ? *ref.nameLength : static_cast<int>(ref.name.size()),
             (ref.quarterTurns & 3) | (ref.flipped ? 4 : 0)});

    file.sectionStart[TrackNodes] = out.size();
    // Nodes follow each other with no mark between tracks; only the count bytes written earlier
    // tell where one track ends.
    for (const DosTrack& track : plan.tracks)
        for (const DosNode& node : track.nodes)
            Put(out, kTrackNodeFields,
                {Word(node.x, 0), Word(node.y, 0), (node.widthCode & 7) | (node.layer & 0x0F) << 4});

    file.sectionStart[TextStrings] = out.size();
    for (const DosText& text : plan.texts) PutBytes(out, text.string, text.string.size());

    file.sectionStart[ReferenceNames] = out.size();
    for (const DosReference& ref : plan.refs) {
        // A stored length of 0 still takes a byte, zero if there is no name. A name given along
        // with it is written whole.
        const bool empty = ref.nameLength ? *ref.nameLength == 0 : ref.name.empty();
        PutBytes(out, ref.name, empty ? std::max<std::size_t>(ref.name.size(), 1) : ref.name.size());
    }
    // One pass runs from the node counts to the reference names, since the key rolls on across
    // sections. It must come before the definitions are appended, which stay plain like the
    // default tables.
    if (enciphered) {
        const TBodyKey key = BodyKey(plan.bodyWord);
        TRollingKey(key.seed, key.period).Apply(out.data() + bodyStart, out.size() - bodyStart);
    }

    file.sectionStart[Definitions] = out.size();
    for (const DosDefinition& def : plan.defs) {
        PutBytes(out, def.name, 12);
        Put(out, kDefinitionHeadFields,
            {0, static_cast<long long>(def.tracks.size()), static_cast<long long>(def.texts.size()),
             static_cast<long long>(def.pads.size()), 0});
        for (const auto& track : def.tracks) {
            // Stores one less than the number of nodes: a closed outline of five nodes gives 4.
            Put(out, kDefinitionTrackFields, {static_cast<long long>(track.size()) - 1, 0});
            for (const DosDefNode& node : track) Put(out, kDefinitionNodeFields, {node.x, node.y, node.width});
        }
        // Each string directly follows its own record here, whereas the design's texts keep theirs
        // in a separate section.
        for (const DosDefText& text : def.texts) {
            Put(out, kDefinitionTextFields,
                {static_cast<long long>(text.string.size()), text.x, text.y,
                 (text.widthCode & 7) | (text.quarterTurns & 3) << 3 | (text.heightCode & 3) << 6, 0});
            PutBytes(out, text.string, text.string.size());
        }
        for (const DosDefPad& pad : def.pads)
            Put(out, kDefinitionPadFields,
                {pad.x, pad.y, (pad.padCode & 0x0F) | (pad.singleLayer ? 0x40 : 0), pad.size, pad.drill});
    }

    file.sectionStart[DefaultTables] = out.size();
    out.insert(out.end(), plan.trackWidths.begin(), plan.trackWidths.end());
    out.insert(out.end(), plan.padSizes.begin(), plan.padSizes.end());
    out.insert(out.end(), plan.drillSizes.begin(), plan.drillSizes.end());
    // With the end stored too, the size of any section n is sectionStart[n + 1] - sectionStart[n].
    file.sectionStart[11] = out.size();
    return file;
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one check after flushing
    // covers them as well.
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace relicon::testing

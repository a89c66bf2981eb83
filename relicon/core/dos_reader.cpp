// The reading half of a translation: the header, its cipher, and sections 2
// to 10 in file order. Every count taken from the file is held against the
// bytes that remain before anything is sized by it.
#include <algorithm>
#include <cstring>
#include <utility>

#include "cryptor.h"
#include "dos_input.h"
#include "dos_records.h"
#include "header_cipher.h"

namespace relicon {

namespace {

// Low byte first: the bytes 34 12 (hex) give 0x1234. Both operands widen to int before the shift,
// so the high byte is not lost.
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Definitions hold two's complement coordinates: the bytes FF FF give -1 here, where Word gives
// 65535.
std::int16_t SignedWord(const std::uint8_t* p) { return static_cast<std::int16_t>(Word(p)); }

// Names and texts go into the transfer text as the rest of a line: a line
// break or a zero inside them would cut the line or start a record of its own.
std::string LineSafeText(const std::uint8_t* bytes, std::size_t count) {
    std::string text(reinterpret_cast<const char*>(bytes), count);
    // Each offending byte becomes one space, so the text keeps its stored length and stays on one
    // line of the transfer text.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    return text;
}

// Version 0 marks a plain 16-byte header and an unkeyed body; any other version selects the
// 24-byte header with its seed and body word, as TFileHeader::Enciphered tells them apart.
struct TMagic {
    std::array<std::uint8_t, 4> bytes;
    int version;
};

// Compared in this order.
constexpr TMagic kMagics[] = {
    {{'K', 'v', '.', '3'}, 1}, {{'K', 'v', '.', '2'}, 3}, {{'K', 'v', '.', '4'}, 0},
    {{'K', 'V', 'R', 'T'}, 1}, {{0x1A, 'L', 'P', 'R'}, 0},
};

constexpr std::size_t kPlainHeaderSize = 16;
constexpr std::size_t kEncipheredHeaderSize = 24;
// The cipher covers the 14 bytes from 4 up to, but not including, 18. The magic before it and the
// seed word at 18 and 19 stay in the plain, since both are needed before the key can be made.
constexpr std::size_t kHeaderCipherFrom = 4;
constexpr std::size_t kHeaderCipherTo = 18;  // bytes 4 to 17

// Free pads and track nodes share one layout: x word, y word, flag byte.
constexpr std::size_t kWordsAndFlagsSize = 5;
constexpr std::size_t kTextSize = 6;
constexpr std::size_t kReferenceSize = 8;
constexpr std::size_t kDefinitionHeadSize = 22;
constexpr std::size_t kDefinitionNameSize = 12;
constexpr std::size_t kDefinitionTrackHeadSize = 2;
constexpr std::size_t kDefinitionNodeSize = 5;
constexpr std::size_t kDefinitionTextHeadSize = 7;
constexpr std::size_t kDefinitionPadSize = 7;

// Walks the file front to back, filling the design section by section. The header supplies the
// counts, and later sections fill in records that earlier ones created, so the order of the calls
// is the order of the file and cannot be changed. Input and design are held by reference and must
// outlive the reader.
class TDosReader {
public:
    TDosReader(TInput& input, TDosDesign& design) : m_input(input), m_design(design) {}

    // Returns the first error met; the sections after it are not read, and the design keeps what
    // was filled before it.
    int Read() {
        if (int error = m_design.header.Read(m_input)) return error;
        const TFileHeader& header = m_design.header;
        if (header.Enciphered()) {
            // The key must be set before the first section, because TrackNodeCounts already reads
            // through ReadBody. A plain file never reaches Init.
            const TBodyKey key = BodyKey(header.bodyWord);
            m_cryptor.Init(key.seed, key.period, true);
        }
        // Three pairs depend on this order: TrackNodeCounts sizes the tracks that TrackNodes
        // fills, Texts holds the lengths that TextStrings needs, and References holds those for
        // ReferenceNames.
        for (auto section : {&TDosReader::TrackNodeCounts, &TDosReader::FreePads, &TDosReader::Texts,
                             &TDosReader::References, &TDosReader::TrackNodes, &TDosReader::TextStrings,
                             &TDosReader::ReferenceNames, &TDosReader::Definitions, &TDosReader::DefaultTables})
            if (int error = (this->*section)()) return error;
        return kReadOk;
    }

private:
    // Used for the sections from the track node counts to the reference names. Most callers ask
    // Has for the bytes first and so do not test the result; a new caller must do the same or test
    // it.
    bool ReadBody(std::uint8_t* buffer, std::size_t count) {
        return m_cryptor.ReadDeciphered(m_input, buffer, count, true);
    }
    // Used for the definitions and the default tables, which are not enciphered even in a file
    // with a body key.
    bool ReadPlain(std::uint8_t* buffer, std::size_t count) {
        return m_cryptor.ReadDeciphered(m_input, buffer, count, false);
    }

    // Record must begin with x word, y word and flag byte in that order, as TPad and TTrackNode
    // do, because the braces fill the fields by position. The caller sizes the vector and makes
    // sure that five bytes per record remain.
    template <class Record>
    void ReadWordsAndFlags(std::vector<Record>& records) {
        for (Record& record : records) {
            std::uint8_t bytes[kWordsAndFlagsSize];
            ReadBody(bytes, sizeof bytes);
            record = {Word(bytes), Word(bytes + 2), bytes[4]};
        }
    }

    int TrackNodeCounts() {
        const std::size_t count = m_design.header.trackCount;
        // One byte per track, so the count of tracks is also the count of bytes.
        if (!m_input.Has(count)) return kErrorTrackNodeCountsShort;
        std::vector<std::uint8_t> counts(count);
        ReadBody(counts.data(), count);
        m_design.tracks.resize(count);
        for (std::size_t i = 0; i < count; ++i) m_design.tracks[i].nodeCount = counts[i];
        return kReadOk;
    }

    int FreePads() {
        const std::size_t count = m_design.header.padCount;
        // The multiplication is done in 64 bits so that it cannot wrap where size_t is narrower;
        // with the 12-bit count it reaches at most 4095 * 5 = 20475 bytes.
        if (!m_input.Has(std::uint64_t{count} * kWordsAndFlagsSize)) return kErrorFreePadsShort;
        m_design.pads.resize(count);
        ReadWordsAndFlags(m_design.pads);
        return kReadOk;
    }

    // A text that the file no longer holds whole is passed over, as the
    // texts of a failed stream are; the sections after it then fail.
    int Texts() {
        const std::size_t count = m_design.header.textCount;
        // With 10 texts announced and 45 bytes left, 45 / 6 gives 7 whole texts; the other three
        // are dropped and the input is marked failed below.
        const std::size_t whole = std::min(count, m_input.Remaining() / kTextSize);
        m_design.texts.resize(whole);
        for (TText& text : m_design.texts) {
            std::uint8_t record[kTextSize];
            ReadBody(record, sizeof record);
            text.xWord = Word(record);
            text.yWord = Word(record + 2);
            text.length = record[4];
            text.flags = record[5];
        }
        if (whole < count) m_input.Fail();
        return kReadOk;
    }

    int References() {
        const std::size_t count = m_design.header.refCount;
        if (!m_input.Has(std::uint64_t{count} * kReferenceSize)) return kErrorReferencesShort;
        m_design.refs.resize(count);
        for (TRef& ref : m_design.refs) {
            std::uint8_t record[kReferenceSize];
            ReadBody(record, sizeof record);
            ref.xWord = Word(record);
            ref.yWord = Word(record + 2);
            ref.partIndex = record[4];
            // Byte 5 of the record is not kept, so the name length comes from byte 6 and the flags
            // from byte 7.
            ref.nameLength = record[6];
            ref.flags = record[7];
        }
        return kReadOk;
    }

    // Every count from 1 to 255 reads its nodes: passing over the records of
    // counts above 127 would put every later byte out of step.
    int TrackNodes() {
        for (TTrack& track : m_design.tracks) {
            // A track without nodes takes no bytes here and stays in the list, which keeps the
            // positions of the tracks after it, and with them their net names.
            if (track.nodeCount == 0) continue;
            if (!m_input.Has(std::uint64_t{track.nodeCount} * kWordsAndFlagsSize)) return kErrorTrackNodesShort;
            track.nodes.resize(track.nodeCount);
            ReadWordsAndFlags(track.nodes);
        }
        return kReadOk;
    }

    int TextStrings() {
        std::vector<std::uint8_t> bytes;
        for (TText& text : m_design.texts) {
            // Unlike a reference name, an empty text takes no byte in the file.
            if (text.length == 0) continue;
            if (!m_input.Has(text.length)) return kErrorTextStringShort;
            bytes.resize(text.length);
            ReadBody(bytes.data(), bytes.size());
            text.string = LineSafeText(bytes.data(), bytes.size());
        }
        return kReadOk;
    }

    // A name of length 0 still takes one byte.
    int ReferenceNames() {
        std::vector<std::uint8_t> bytes;
        for (TRef& ref : m_design.refs) {
            // The placeholder byte of an empty name has to be read to keep the next name in step,
            // but it is not stored as a name.
            const std::size_t stored = ref.nameLength ? ref.nameLength : 1;
            if (!m_input.Has(stored)) return kErrorReferenceNameShort;
            bytes.resize(stored);
            ReadBody(bytes.data(), bytes.size());
            if (ref.nameLength) ref.name = LineSafeText(bytes.data(), bytes.size());
        }
        return kReadOk;
    }

    // A definition that the file no longer holds whole leaves the input
    // failed; the default tables after it then cannot be read.
    int Definitions() {
        // The count is at most 127, so the list can be sized before the bytes are checked;
        // definitions that are not reached stay empty.
        m_design.defs.resize(m_design.header.defCount);
        for (TDef& def : m_design.defs) {
            if (m_input.Failed()) break;
            if (!Definition(def)) m_input.Fail();
        }
        return kReadOk;
    }

    bool Definition(TDef& def) {
        std::uint8_t head[kDefinitionHeadSize];
        if (!ReadPlain(head, sizeof head)) return false;
        // The zero in the last name byte stops the scan below within the field even when the file
        // filled all 12 bytes, so a name has at most 11 characters. A space also ends it: "DIP 14"
        // becomes "DIP".
        head[kDefinitionNameSize - 1] = 0;
        const auto* name = head;
        std::size_t length = 0;
        while (name[length] != 0 && name[length] != ' ') ++length;
        def.name = LineSafeText(name, length);
        def.unused1 = Word(head + 12);
        // The bits above the masks are dropped, which limits a definition to 8191 tracks, 1023
        // texts and 4095 pads.
        def.trackCount = Word(head + 14) & 0x1FFF;
        def.textCount = Word(head + 16) & 0x03FF;
        def.padCount = Word(head + 18) & 0x0FFF;
        def.unused2 = Word(head + 20);
        // The three parts follow each other in the file in this order, and the first that falls
        // short ends the definition.
        return DefinitionTracks(def) && DefinitionTexts(def) && DefinitionPads(def);
    }

    // A count byte n holds n + 1 nodes, for every n: as for the design's
    // tracks, passing over any would put the bytes after out of step.
    bool DefinitionTracks(TDef& def) {
        // A track takes at least 7 bytes, its 2-byte head and one 5-byte node. Checking that
        // minimum for all tracks bounds the resize by the bytes that remain; the true node count
        // is checked track by track.
        const std::uint64_t smallest = kDefinitionTrackHeadSize + kDefinitionNodeSize;
        if (!m_input.Has(smallest * def.trackCount)) return false;
        def.tracks.resize(def.trackCount);
        for (TDefTrack& track : def.tracks) {
            std::uint8_t head[kDefinitionTrackHeadSize];
            ReadPlain(head, sizeof head);
            track.count = head[0];
            track.unused = head[1];
            // Widened before adding, so a count byte of 255 gives 256 nodes and not 0.
            const std::size_t nodes = std::size_t{track.count} + 1;
            if (!m_input.Has(nodes * kDefinitionNodeSize)) return false;
            track.nodes.resize(nodes);
            for (TDefTNode& node : track.nodes) {
                std::uint8_t record[kDefinitionNodeSize];
                ReadPlain(record, sizeof record);
                node = {SignedWord(record), SignedWord(record + 2), record[4]};
            }
        }
        return true;
    }

    bool DefinitionTexts(TDef& def) {
        // Covers the 7-byte heads alone, enough to bound the resize. The strings lie between the
        // heads, so their lengths are known and checked one at a time.
        if (!m_input.Has(std::uint64_t{kDefinitionTextHeadSize} * def.textCount)) return false;
        def.texts.resize(def.textCount);
        std::vector<std::uint8_t> bytes;
        for (TDefText& text : def.texts) {
            std::uint8_t record[kDefinitionTextHeadSize];
            ReadPlain(record, sizeof record);
            text.length = record[0];
            text.x = SignedWord(record + 1);
            text.y = SignedWord(record + 3);
            text.style = record[5];
            text.unused = record[6];
            if (!m_input.Has(text.length)) return false;
            bytes.resize(text.length);
            ReadPlain(bytes.data(), bytes.size());
            text.string = LineSafeText(bytes.data(), bytes.size());
        }
        return true;
    }

    bool DefinitionPads(TDef& def) {
        if (!m_input.Has(std::uint64_t{kDefinitionPadSize} * def.padCount)) return false;
        def.pads.resize(def.padCount);
        for (TDefPad& pad : def.pads) {
            std::uint8_t record[kDefinitionPadSize];
            ReadPlain(record, sizeof record);
            pad = {SignedWord(record), SignedWord(record + 2), record[4], record[5], record[6]};
        }
        return true;
    }

    int DefaultTables() {
        TDefaults& defaults = m_design.defaults;
        // The three tables are checked together, 8 + 16 + 16 = 40 bytes, so either all are filled
        // or none is touched.
        if (!m_input.Has(defaults.trackWidths.size() + defaults.padSizes.size() + defaults.drillSizes.size()))
            return kErrorDefaultTablesUnreadable;
        ReadPlain(defaults.trackWidths.data(), defaults.trackWidths.size());
        ReadPlain(defaults.padSizes.data(), defaults.padSizes.size());
        ReadPlain(defaults.drillSizes.data(), defaults.drillSizes.size());
        return kReadOk;
    }

    TInput& m_input;
    TDosDesign& m_design;
    // One cryptor serves the whole reading: Read sets its key once and the sections do not set it
    // anew.
    TCryptor m_cryptor;
};

}  // namespace

// Reads in two steps, since the magic decides whether 12 or 20 more bytes belong to the header. A
// failure leaves the counts as they were, and an unknown magic is reported before anything after
// it is read.
int TFileHeader::Read(TInput& input) {
    std::uint8_t bytes[kEncipheredHeaderSize] = {};
    if (!input.Read(bytes, 4)) return kErrorMagicUnreadable;
    std::copy_n(bytes, 4, magic.begin());
    const auto known = std::find_if(std::begin(kMagics), std::end(kMagics),
                                    [&](const TMagic& m) { return m.bytes == magic; });
    if (known == std::end(kMagics)) return kErrorUnknownMagic;
    version = known->version;

    const std::size_t size = Enciphered() ? kEncipheredHeaderSize : kPlainHeaderSize;
    if (!input.Read(bytes + 4, size - 4)) return kErrorHeaderUnreadable;
    if (Enciphered()) {
        headerSeedLow = bytes[18];
        headerSeedHigh = bytes[19];
        const THeaderKey key = HeaderKey(headerSeedLow, headerSeedHigh);
        // The key starts at byte 4, not at the start of the file; starting elsewhere would put the
        // key out of step with the bytes.
        TRollingKey(key.key, key.period).Apply(bytes + kHeaderCipherFrom, kHeaderCipherTo - kHeaderCipherFrom);
        // Bytes 16 and 17 are inside the enciphered range, so the body word is right only after
        // Apply has run.
        bodyWord = Word(bytes + 16);
    }
    // The masks keep the counts within 8191 tracks, 4095 pads, 1023 texts, 2047 references and 127
    // definitions, whatever the upper bits hold.
    trackCount = Word(bytes + 4) & 0x1FFF;
    padCount = Word(bytes + 6) & 0x0FFF;
    textCount = Word(bytes + 8) & 0x03FF;
    refCount = Word(bytes + 10) & 0x07FF;
    defCount = bytes[12] & 0x7F;
    return kReadOk;
}

int ReadDosBytes(std::vector<std::uint8_t> bytes, TDosDesign& design) {
    TInput input(std::move(bytes));
    // Clears what an earlier reading left, so that a design used twice does not mix records of two
    // files, even when this reading fails.
    design = TDosDesign();
    return TDosReader(input, design).Read();
}

int ReadDosFile(const std::string& path, TDosDesign& design) {
    std::vector<std::uint8_t> bytes;
    if (!TInput::Load(path, bytes)) return kErrorInputNotOpened;
    return ReadDosBytes(std::move(bytes), design);
}

}  // namespace relicon

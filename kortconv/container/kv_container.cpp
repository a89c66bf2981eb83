/*
 * Decodes a binary container held in memory into plain structures, and reads and replaces whole
 * files. The reader goes from header to directory to symbols, and from each symbol to its texts,
 * pads, infos and tracks. A shared cursor bounds each read and a shared cipher state deciphers the
 * records, so the order of calls matters. Malformed input ends in a ContainerError, while a failed
 * write returns false with errno set.
 */
#include "kv_container.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "in_crypt.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"

namespace kvfile {

namespace {

// Builds the value from single bytes, low byte first, so alignment and the machine's byte order do
// not matter: 34 12 in the file gives 0x1234.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// The same two bytes read as signed: FF FF gives -1.
std::int16_t I16(const std::uint8_t* p) { return static_cast<std::int16_t>(U16(p)); }
std::uint32_t U32(const std::uint8_t* p) {
    // Widened to unsigned before shifting, as a high byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

Table16 ReadTable(const std::uint8_t* p) {
    Table16 table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = U16(p + 2 * i);
    return table;
}

std::string Hex(std::size_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%zx", value);
    return text;
}

// Reads records out of the file image; a record that the bytes cannot hold
// whole is an error, never a record of zeros.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    void Seek(std::size_t offset, const char* what) {
        // An offset equal to the size is accepted, and a later Take of one byte or more then
        // fails. Keeping m_position at or below the size is what stops Remaining from wrapping
        // round.
        if (offset > m_bytes.size()) throw ContainerError(std::string(what) + " offset " + Hex(offset) + " lies beyond the end of the file");
        m_position = offset;
    }
    std::size_t Remaining() const { return m_bytes.size() - m_position; }
    std::size_t Position() const { return m_position; }

    // The next count bytes, deciphered when a crypt is given.
    const std::uint8_t* Take(std::size_t count, const char* what, TInCrypt* crypt) {
        // Compares with what is left instead of adding to the position, so a huge count cannot
        // overflow past the test.
        if (count > Remaining())
            throw ContainerError(std::string("truncated ") + what + " at offset " + Hex(m_position) + ": " +
                                 std::to_string(count) + " bytes needed, " + std::to_string(Remaining()) + " left");
        // Deciphering works on this copy, which leaves the file image as it was. The returned
        // pointer holds until the next Take, which refills the buffer.
        m_buffer.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position),
                        m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position + count));
        m_position += count;
        if (crypt) crypt->Decipher(m_buffer.data(), m_buffer.size());
        return m_buffer.data();
    }

    // A table of count records of at least minSize bytes each at offset:
    // the count must fit in what is left before anything is allocated.
    void CheckTable(std::size_t offset, std::size_t count, std::size_t minSize, const char* what) {
        // Leaves the cursor at the table's first record, where the callers start reading.
        Seek(offset, what);
        // Dividing avoids the overflow that count * minSize could have: with 100 bytes left and
        // records of 8, at most 12 are accepted. minSize must not be 0.
        if (count > Remaining() / minSize)
            throw ContainerError(std::string(what) + " table at " + Hex(offset) + " claims " + std::to_string(count) +
                                 " records; the file holds at most " + std::to_string(Remaining() / minSize));
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    std::vector<std::uint8_t> m_buffer;
};

// Decodes one image, once: Read moves the result out at the end. The methods pass data through
// m_result and rely on where the previous one left m_cursor and m_crypt.
class ContainerReader {
public:
    ContainerReader(std::span<const std::uint8_t> bytes, const ReadOptions& options)
        : m_cursor(bytes), m_size(bytes.size()), m_options(options) {}

    TContainer Read() {
        // Must come first: it sets the seed that the symbol records need and the count that
        // ReadIndex needs, and it leaves the cursor at the directory.
        ReadFileHeader();
        ReadIndex();
        m_result.symbols.reserve(m_result.index.size());
        for (const TIndexBlock& entry : m_result.index) m_result.symbols.push_back(ReadSymbol(entry));
        return std::move(m_result);
    }

private:
    void ReadFileHeader() {
        const std::uint8_t* p = m_cursor.Take(kPlainHeaderSize, "file header", nullptr);
        // Compared as zero-terminated strings: a ninth byte other than zero
        // makes a longer string that matches neither magic.
        char magic[kMagicSize + 1] = {};
        std::memcpy(magic, p, kMagicSize);
        TFileHeader& header = m_result.header;
        if (std::strcmp(magic, m_options.firstMagic) == 0)
            header.second = false;
        else if (std::strcmp(magic, m_options.secondMagic) == 0)
            header.second = true;
        else
            throw ContainerError(std::string("not a file of this kind: the magic is neither \"") + m_options.firstMagic +
                                 "\" nor \"" + m_options.secondMagic + "\"");
        header.seed = U16(p + 9);
        header.count = U16(p + 11);
        header.length = U32(p + 13);
        // Must match exactly, so a file cut short or with bytes appended is refused before any of
        // its tables are read.
        if (header.length != m_size)
            throw ContainerError("the header gives the file length " + std::to_string(header.length) + ", the file holds " +
                                 std::to_string(m_size) + " bytes");
        // The rest of the header is one stream with the position counted
        // from its first byte.
        m_crypt.SetSeed(header.seed);
        // SetSeed sets the key but not the position; Reset puts that to 0 as well.
        m_crypt.Reset();
        const std::uint8_t* rest = m_cursor.Take(kHeaderSize - kPlainHeaderSize, "file header", &m_crypt);
        // Lets the fields below be named by their offset in the file, though rest begins
        // kPlainHeaderSize bytes into it. The pointers stay good because nothing more is taken in
        // this method.
        const auto at = [rest](std::size_t fileOffset) { return rest + (fileOffset - kPlainHeaderSize); };
        header.textHeights = ReadTable(at(88));
        header.textWidths = ReadTable(at(120));
        for (std::size_t i = 0; i < kLayerCount; ++i) {
            // Entries stand 7 bytes apart and the first three bytes of each are kept; the entry
            // for i = 2 starts at 376 + 14 = 390.
            const std::uint8_t* entry = at(376 + 7 * i);
            header.layers[i] = {entry[0], entry[1], entry[2]};
        }
    }

    void ReadIndex() {
        const std::size_t count = m_result.header.count;
        // Each entry takes 8 bytes of the file; a count the file cannot hold
        // is refused before anything is allocated.
        if (count > m_size / kIndexEntrySize)
            throw ContainerError("the header claims " + std::to_string(count) + " directory entries; the file cannot hold them");
        m_result.index.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The directory is stored plain, so no cipher is passed and the cipher state is left
            // alone.
            const std::uint8_t* p = m_cursor.Take(kIndexEntrySize, "directory entry", nullptr);
            m_result.index.push_back({U32(p), static_cast<std::int32_t>(U32(p + 4))});
            if ((i + 1) % kEntriesPerBlock == 0) {
                // Read after each full block, even when no entry follows, so these four bytes must
                // be present. A link may point backwards without causing an endless loop, because
                // the loop is bounded by count.
                const std::uint32_t link = U32(m_cursor.Take(4, "directory link", nullptr));
                // The link after a full last block leads nowhere that is read.
                if (i + 1 < count) m_cursor.Seek(link, "directory block");
            }
        }
    }

    const std::uint8_t* Record(std::size_t size, const char* what) {
        // Each record is enciphered on its own, starting again from the seed. Data that continues
        // a record, such as a text's string or an arc node's tail, must be read with Take and the
        // same cipher instead, or it would be deciphered with the wrong key and position.
        m_crypt.Reset();
        return m_cursor.Take(size, what, &m_crypt);
    }

    TSymbolHeader ReadSymbol(const TIndexBlock& entry) {
        TSymbolHeader symbol;
        m_cursor.Seek(entry.offset, "symbol record");
        const std::uint8_t* p = Record(kSymbolRecordSize, "symbol record");
        // A name that fills its whole field has no terminating zero, so the length is bounded by
        // the field size.
        symbol.name.assign(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), kMagicSize));
        symbol.textOffset = U32(p + 9);
        symbol.textCount = U16(p + 13);
        symbol.padOffset = U32(p + 19);
        symbol.padCount = U16(p + 23);
        symbol.infoOffset = U32(p + 25);
        symbol.infoCount = U16(p + 29);
        symbol.trackOffset = U32(p + 31);
        symbol.trackCount = U16(p + 35);
        symbol.padSizes = ReadTable(p + 51);
        symbol.padSecondSizes = ReadTable(p + 83);
        symbol.drills = ReadTable(p + 115);
        symbol.trackWidths = ReadTable(p + 147);
        // The origin has to be known before ReadPads and ReadTracks run, since they subtract it
        // from their coordinates. Texts and infos keep their coordinates as stored.
        symbol.originX = I16(p + 179);
        symbol.originY = I16(p + 181);
        symbol.valueX = I16(p + 183) - symbol.originX;
        symbol.valueY = I16(p + 185) - symbol.originY;
        symbol.symbolNumber = U16(p + 189);

        // An offset of 0 means the symbol has no such table. Each table is reached by its own
        // offset, so their order in the file is free. All fields of the symbol record are copied
        // by now, because the first Take in these calls overwrites the bytes p points to.
        if (symbol.textOffset != 0) ReadTexts(symbol);
        if (symbol.padOffset != 0) ReadPads(symbol);
        if (symbol.infoOffset != 0 && m_options.readInfos) ReadInfos(symbol);
        if (symbol.trackOffset != 0) ReadTracks(symbol);
        return symbol;
    }

    void ReadTexts(TSymbolHeader& symbol) {
        // The size given is the fixed part of a record; the strings come on top, so this is a
        // lower bound and Take still tests each string.
        m_cursor.CheckTable(symbol.textOffset, symbol.textCount, kTextRecordSize, "text");
        symbol.texts.reserve(symbol.textCount);
        for (std::size_t i = 0; i < symbol.textCount; ++i) {
            const std::uint8_t* p = Record(kTextRecordSize, "text record");
            TTextItem text;
            text.x = I16(p);
            text.y = I16(p + 2);
            text.kind = p[4];
            text.heightCode = p[5] >> 4;
            text.layerCode = p[6] >> 4;
            text.widthCode = p[6] & 0x0F;
            // One word packs three values: 0x0056 gives 2 quarter turns, the mirrored flag and a
            // length of 0x005 = 5 bytes. Twelve bits limit a string to 4095 bytes.
            const std::uint16_t bits = U16(p + 7);
            text.quarterTurns = bits & 3;
            text.mirrored = (bits & 4) != 0;
            const std::size_t length = bits >> 4;
            // Continues the cipher stream of the record just read. It also refills the buffer
            // behind p, so the record's fields must be taken before this line.
            const std::uint8_t* s = m_cursor.Take(length, "text string", &m_crypt);
            text.text.assign(reinterpret_cast<const char*>(s), length);
            symbol.texts.push_back(std::move(text));
        }
    }

    void ReadPads(TSymbolHeader& symbol) {
        m_cursor.CheckTable(symbol.padOffset, symbol.padCount, kPadRecordSize, "pad");
        symbol.pads.reserve(symbol.padCount);
        for (std::size_t i = 0; i < symbol.padCount; ++i) {
            const std::uint8_t* p = Record(kPadRecordSize, "pad record");
            TPadItem pad;
            pad.x = I16(p) - symbol.originX;
            pad.y = I16(p + 2) - symbol.originY;
            pad.nameAlign = p[6];
            pad.nameDx = I16(p + 7);
            pad.nameDy = I16(p + 10);
            // Signed, unlike nameAlign: a byte of FF becomes -1.
            pad.valueAlign = static_cast<std::int8_t>(p[13]);
            pad.valueDx = I16(p + 14);
            pad.valueDy = I16(p + 17);
            // Two codes share a byte: F6 gives shape 6 from the low half and size 15 from the high
            // half.
            pad.shapeCode = p[20] & 0x0F;
            pad.sizeCode = p[20] >> 4;
            pad.secondSizeCode = p[21] & 0x0F;
            pad.drillCode = p[21] >> 4;
            pad.layerCode = p[22] >> 4;
            pad.allLayers = (p[23] & 0x0F) != 0;
            pad.quarterTurns = (p[23] >> 4) & 3;
            // Derived, not stored: all four conditions must hold, so the same shape and sizes on a
            // single layer stay an ordinary pad.
            pad.via = pad.allLayers && pad.shapeCode == 6 && pad.sizeCode == 15 && pad.drillCode == 15;
            symbol.pads.push_back(pad);
        }
    }

    void ReadInfos(TSymbolHeader& symbol) {
        m_cursor.CheckTable(symbol.infoOffset, symbol.infoCount, kInfoRecordSize, "symbol info");
        symbol.infos.reserve(symbol.infoCount);
        for (std::size_t i = 0; i < symbol.infoCount; ++i) {
            const std::uint8_t* p = Record(kInfoRecordSize, "symbol info record");
            TSymbolInfo info;
            info.x = I16(p);
            info.y = I16(p + 2);
            info.attributeText = U16(p + 4);
            info.definition = U16(p + 6);
            info.pinNameText = U16(p + 8);
            // Three values in one byte: 0x53 gives placement 3, one quarter turn and mirrored.
            info.placement = p[10] & 0x0F;
            info.quarterTurns = (p[10] >> 4) & 3;
            info.mirrored = (p[10] & 0x40) != 0;
            symbol.infos.push_back(info);
        }
    }

    // Each track record is followed directly by its nodes, so the next record's place is known
    // once these have been read, and a node of the wrong length would shift all that follows in
    // the table.
    void ReadTracks(TSymbolHeader& symbol) {
        m_cursor.CheckTable(symbol.trackOffset, symbol.trackCount, kTrackRecordSize, "track");
        symbol.tracks.reserve(symbol.trackCount);
        for (std::size_t i = 0; i < symbol.trackCount; ++i) {
            const std::uint8_t* p = Record(kTrackRecordSize, "track record");
            TTrackHeader track;
            track.netOwner = U16(p + 16);
            const std::size_t nodeCount = static_cast<std::size_t>(U16(p + 18)) + U16(p + 20);
            track.flags = p[22];
            track.labelText = U16(p + 25);
            // Tested before the reserve below, with the shorter node size, as arc nodes take more.
            // The message steps back by kTrackRecordSize because the cursor has already passed the
            // record.
            if (nodeCount > m_cursor.Remaining() / kNodeRecordSize)
                throw ContainerError("track record at " + Hex(m_cursor.Position() - kTrackRecordSize) + " claims " +
                                     std::to_string(nodeCount) + " nodes; the file cannot hold them");
            track.nodes.reserve(nodeCount);
            for (std::size_t n = 0; n < nodeCount; ++n) {
                const std::uint8_t* q = Record(kNodeRecordSize, "track node");
                TTrackNode node;
                node.x = I16(q) - symbol.originX;
                node.y = I16(q + 2) - symbol.originY;
                node.owner = U16(q + 4);
                node.pin = U16(q + 6);
                node.flags = U16(q + 8);
                // Depends on the flags set just above, and decides how many bytes this node takes
                // in the file.
                if (node.Arc()) {
                    // The longer part of an arc node carries on the node's cipher stream, so there
                    // is no Reset. Offsets 6 and 8 count from the start of this tail, and q is
                    // stale from here on.
                    const std::uint8_t* arc = m_cursor.Take(kArcNodeRecordSize - kNodeRecordSize, "arc node", &m_crypt);
                    node.arcFirst = U16(arc + 6);
                    node.arcSecond = U16(arc + 8);
                }
                track.nodes.push_back(node);
            }
            symbol.tracks.push_back(std::move(track));
        }
    }

    Cursor m_cursor;
    std::size_t m_size;
    // Held by reference, so the options must outlive the reader; ReadContainer builds and uses it
    // within one expression.
    const ReadOptions& m_options;
    TInCrypt m_crypt;
    TContainer m_result;
};

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    // A fifo would hold the read up for good and a device read without end.
    std::vector<std::uint8_t> bytes;
    // errno is used at once for the message, as a failed read leaves its reason there.
    if (!host::ReadRegularFile(path.string(), bytes))
        throw ContainerError("cannot open " + path.string() + ": " + host::ReplacingFile::ErrorText(errno));
    return bytes;
}

TContainer ReadContainer(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    // The result holds copies, so the caller may release bytes afterwards.
    return ContainerReader(bytes, options).Read();
}

bool WriteFileWhole(const std::filesystem::path& path, std::string_view bytes) {
    // The suite's one rule for replacing a file: written beside the file a
    // link names, renamed when whole, and no folder or device replaced.
    int error = 0;
    {
        host::ReplacingFile file;
        // Stops at the first step that fails, so errno is read right after that step.
        if (file.Create(path.string()) && file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
        error = errno;
    }
    // Taking the temporary file away must not hide why the write failed.
    errno = error;
    return false;
}

}  // namespace kvfile

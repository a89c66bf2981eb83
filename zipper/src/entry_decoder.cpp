/*
 * Decodes an entry's data piece by piece behind one interface, with a factory that picks the
 * decoder by method. Decode is meant to be called repeatedly until Finished; what must last
 * between calls lives in the decoder object. The decoders built on a codec library lend it both
 * spans for one call and work out the bytes used and written from how far its pointers moved. A
 * return of 0 is not the end, since a call may use up input without writing anything.
 */
#include "entry_decoder.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "zip_error.h"

namespace zipper {

namespace {

// The codec libraries count in unsigned int; longer spans go in chunks.
unsigned int ChunkLength(size_t length) {
    return static_cast<unsigned int>(std::min<size_t>(length, UINT_MAX));
}

// Stored data carries no end mark, so the stated size alone ends it, and bytes behind it stay in
// the input. An entry of size 0 is finished before the first call.
class StoredDecoder final : public EntryDecoder {
public:
    explicit StoredDecoder(uint64_t size) : m_left(size) {}

    size_t Decode(std::span<const uint8_t>& input, std::span<uint8_t> output) override {
        // With 10 bytes of input, room for 4 and 6 left, this call copies 4 and the next 2, which
        // leaves 4 bytes of input unused.
        size_t count = static_cast<size_t>(std::min<uint64_t>({input.size(), output.size(), m_left}));
        std::memcpy(output.data(), input.data(), count);
        input = input.subspan(count);
        m_left -= count;
        return count;
    }

    bool Finished() const override { return m_left == 0; }

private:
    uint64_t m_left;
};

class InflateDecoder final : public EntryDecoder {
public:
    InflateDecoder() {
        // Negative window bits: raw Deflate data without a zlib header.
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK) throw ZipError("cannot start inflating");
    }
    // Runs only after a successful inflateInit2, since an object whose constructor throws is not
    // destroyed.
    ~InflateDecoder() override { inflateEnd(&m_stream); }

    size_t Decode(std::span<const uint8_t>& input, std::span<uint8_t> output) override {
        m_stream.next_in = const_cast<Bytef*>(input.data());
        m_stream.avail_in = ChunkLength(input.size());
        m_stream.next_out = output.data();
        m_stream.avail_out = ChunkLength(output.size());
        int result = inflate(&m_stream, Z_NO_FLUSH);
        // Z_BUF_ERROR just says that no progress was possible with these spans, for example on
        // empty input; a later call can go on.
        if (result == Z_STREAM_END) m_finished = true;
        else if (result != Z_OK && result != Z_BUF_ERROR) throw ZipError("damaged Deflate data");
        input = input.subspan(static_cast<size_t>(m_stream.next_in - input.data()));
        return static_cast<size_t>(m_stream.next_out - output.data());
    }

    bool Finished() const override { return m_finished; }

private:
    // Must start zeroed: null zalloc and zfree select zlib's own allocator, and inflateInit2 looks
    // at next_in.
    z_stream m_stream{};
    bool m_finished = false;
};

class Bzip2Decoder final : public EntryDecoder {
public:
    Bzip2Decoder() {
        if (BZ2_bzDecompressInit(&m_stream, 0, 0) != BZ_OK) throw ZipError("cannot start bzip2 decoding");
    }
    ~Bzip2Decoder() override { BZ2_bzDecompressEnd(&m_stream); }

    size_t Decode(std::span<const uint8_t>& input, std::span<uint8_t> output) override {
        m_stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
        m_stream.avail_in = ChunkLength(input.size());
        m_stream.next_out = reinterpret_cast<char*>(output.data());
        m_stream.avail_out = ChunkLength(output.size());
        // Lack of input or room is BZ_OK here, so there is no counterpart to Z_BUF_ERROR to let
        // through. A call after the stream's end is a sequence error and throws, so stop once
        // Finished is true.
        int result = BZ2_bzDecompress(&m_stream);
        if (result == BZ_STREAM_END) m_finished = true;
        else if (result != BZ_OK) throw ZipError("damaged bzip2 data");
        input = input.subspan(static_cast<size_t>(m_stream.next_in - reinterpret_cast<const char*>(input.data())));
        return static_cast<size_t>(m_stream.next_out - reinterpret_cast<char*>(output.data()));
    }

    bool Finished() const override { return m_finished; }

private:
    bz_stream m_stream{};
    bool m_finished = false;
};

// LZMA entries start with a header of their own: the encoder's version (two
// bytes), the length of the properties (two bytes, little-endian, 5) and the
// five properties bytes; raw LZMA1 data follows, with or without an end
// marker (flag bit 1 tells, but the decoder finds out by itself once it
// knows the decoded size).
class LzmaDecoder final : public EntryDecoder {
public:
    explicit LzmaDecoder(uint64_t size) : m_size(size) {}
    ~LzmaDecoder() override { lzma_end(&m_stream); }

    size_t Decode(std::span<const uint8_t>& input, std::span<uint8_t> output) override {
        // The nine header bytes may come split over calls. With 4 bytes and then 10, the first
        // call keeps 4 and returns 0; the second takes 5, starts the decoder and hands it the
        // other 5.
        if (!m_started) {
            size_t take = std::min(input.size(), kHeaderLength - m_headerLength);
            std::memcpy(m_header + m_headerLength, input.data(), take);
            m_headerLength += take;
            input = input.subspan(take);
            if (m_headerLength < kHeaderLength) return 0;
            Start();
        }
        m_stream.next_in = input.data();
        m_stream.avail_in = input.size();
        m_stream.next_out = output.data();
        m_stream.avail_out = output.size();
        // LZMA_BUF_ERROR comes when repeated calls make no progress; it is not fatal, and decoding
        // can go on with more input or room.
        lzma_ret result = lzma_code(&m_stream, LZMA_RUN);
        if (result == LZMA_STREAM_END) m_finished = true;
        else if (result != LZMA_OK && result != LZMA_BUF_ERROR) throw ZipError("damaged LZMA data");
        input = input.subspan(static_cast<size_t>(m_stream.next_in - input.data()));
        return static_cast<size_t>(m_stream.next_out - output.data());
    }

    bool Finished() const override { return m_finished; }

private:
    static constexpr size_t kHeaderLength = 9;
    static constexpr size_t kPropertiesLength = 5;

    void Start() {
        // Bytes 05 00 give 5. The two version bytes before them are not looked at.
        unsigned propertiesLength = m_header[2] | (m_header[3] << 8);
        if (propertiesLength != kPropertiesLength) throw ZipError("unexpected LZMA properties");
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        if (lzma_properties_decode(&filters[0], nullptr, m_header + 4, kPropertiesLength) != LZMA_OK)
            throw ZipError("invalid LZMA properties");
        // For a decoded size of 100 and a 64 MiB dictionary the cap gives LZMA_DICT_SIZE_MIN,
        // 4096. The cast loses nothing, as the branch is taken only when m_size is below the
        // 32-bit dict_size.
        auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
        // No match reaches further back than the decoded size, so a larger
        // dictionary than that is never needed; this keeps a hostile header
        // from asking for gigabytes.
        if (options->dict_size > m_size) options->dict_size = static_cast<uint32_t>(std::max<uint64_t>(m_size, LZMA_DICT_SIZE_MIN));
        // Accepts an end marker although the size is given. This flag and the size count only
        // under LZMA_FILTER_LZMA1EXT, hence the new id below; plain LZMA1 would ignore both and
        // find no end in data without a marker.
        options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        lzma_set_ext_size(*options, m_size);
        filters[0].id = LZMA_FILTER_LZMA1EXT;
        lzma_ret result = lzma_raw_decoder(&m_stream, filters);
        // The options were allocated with malloc, as no allocator was passed, and are not needed
        // once the decoder is set up. Freeing them before the check covers the failure path too.
        std::free(options);
        if (result != LZMA_OK) throw ZipError("cannot start LZMA decoding");
        m_started = true;
    }

    uint64_t m_size;
    uint8_t m_header[kHeaderLength] = {};
    size_t m_headerLength = 0;
    bool m_started = false;
    bool m_finished = false;
    // lzma_end accepts a stream in this initial state, so the destructor also works when Start
    // never ran.
    lzma_stream m_stream = LZMA_STREAM_INIT;
};

}  // namespace

// Keep this list in step with the switch in MakeEntryDecoder, which returns null for other
// methods.
bool CanDecode(int32_t method) {
    return method == kMethodStored || method == kMethodDeflate || method == kMethodBzip2 || method == kMethodLzma;
}

// Only stored and LZMA data need the size to find their end; Deflate and bzip2 streams mark it
// themselves.
std::unique_ptr<EntryDecoder> MakeEntryDecoder(int32_t method, uint64_t size) {
    switch (method) {
        case kMethodStored: return std::make_unique<StoredDecoder>(size);
        case kMethodDeflate: return std::make_unique<InflateDecoder>();
        case kMethodBzip2: return std::make_unique<Bzip2Decoder>();
        case kMethodLzma: return std::make_unique<LzmaDecoder>(size);
        default: return nullptr;
    }
}

}  // namespace zipper

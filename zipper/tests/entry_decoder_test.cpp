/*
 * Compresses sample data with zlib, bzip2 and liblzma, then runs it through the decoder that
 * MakeEntryDecoder gives for the method and expects the original bytes back. The tests that decode
 * share one loop, DecodeInChunks, which hands over input piece by piece and reports whether the
 * decoder saw its end. The same loop serves the cut, garbage and falsely labelled streams, where
 * the answer must be a ZipError or, for cut ones, an unfinished decoder. A last test settles which
 * method numbers have a decoder at all.
 */
#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "entry_decoder.h"
#include "zip_error.h"
#include "zip_test_support.h"

namespace zipper {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes RawDeflate(const Bytes& data) {
    z_stream stream{};
    // Negative window bits make zlib write a bare Deflate stream without its own header and
    // checksum, which is the form a ZIP entry holds.
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, so the single deflate call with Z_FINISH can
    // complete the stream.
    Bytes out(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes Bzip2(const Bytes& data) {
    // One percent plus 600 bytes is the room libbzip2 asks for so that data which doesn't shrink
    // still fits.
    Bytes out(data.size() + data.size() / 100 + 600);
    unsigned int length = static_cast<unsigned int>(out.size());
    BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &length,
                             const_cast<char*>(reinterpret_cast<const char*>(data.data())),
                             static_cast<unsigned int>(data.size()), 9, 0, 0);
    out.resize(length);
    return out;
}

// An LZMA entry's data: version, properties length, properties, stream.
Bytes ZipLzma(const Bytes& data, bool endMarker) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    options.ext_flags = endMarker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // The properties length is little-endian: 5, 0 means five bytes, and the properties themselves
    // start at offset 4.
    Bytes out = {9, 20, 5, 0};
    uint32_t propertiesSize = 0;
    lzma_properties_size(&propertiesSize, &filters[0]);
    Bytes properties(propertiesSize);
    lzma_properties_encode(&filters[0], properties.data());
    // The raw LZMA1 encoder ends its stream with a marker, while LZMA1EXT obeys ext_flags, here 0,
    // and writes none. The properties were encoded before this switch, under the plain LZMA1 id in
    // both cases.
    filters[0].id = endMarker ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA1EXT;
    out.insert(out.end(), properties.begin(), properties.end());
    Bytes stream(data.size() + data.size() / 2 + 1024);
    size_t position = 0;
    EXPECT_EQ(lzma_raw_buffer_encode(filters, nullptr, data.data(), data.size(), stream.data(), &position,
                                     stream.size()),
              LZMA_OK);
    out.insert(out.end(), stream.begin(), stream.begin() + static_cast<long>(position));
    return out;
}

// Feeds the decoder in small chunks into a small output, as a stream would.
Bytes DecodeInChunks(int32_t method, const Bytes& compressed, uint64_t size, bool* finished = nullptr) {
    std::unique_ptr<EntryDecoder> decoder = MakeEntryDecoder(method, size);
    Bytes out;
    uint8_t buffer[777];
    size_t offset = 0;
    // The cap on rounds turns a decoder that makes no progress into a failed test instead of an
    // endless loop.
    for (int rounds = 0; !decoder->Finished() && rounds < 1000000; ++rounds) {
        size_t chunk = std::min<size_t>(1000, compressed.size() - offset);
        std::span<const uint8_t> input(compressed.data() + offset, chunk);
        size_t produced = decoder->Decode(input, buffer);
        // Decode shortens the span by what it consumed. If 1000 bytes were offered and 300 are
        // left, offset moves by 700 and the rest is offered again in the next round.
        offset += chunk - input.size();
        out.insert(out.end(), buffer, buffer + produced);
        // Using up the input is no reason to stop, since the decoder may still hold output that
        // did not fit into 777 bytes. The loop gives up when an empty input also yields nothing,
        // as happens with a cut stream.
        if (produced == 0 && input.size() == chunk && offset == compressed.size()) break;
    }
    if (finished) *finished = decoder->Finished();
    return out;
}

class EntryDecoderTest : public ::testing::Test {
protected:
    Bytes m_data = ToBytes(testing::SampleText(200000));
};

TEST_F(EntryDecoderTest, EachMethodDecodesAStreamFedInChunks) {
    struct Case {
        const char* label;
        int32_t method;
        Bytes compressed;
    };
    const Case cases[] = {
        {"stored", kMethodStored, m_data},
        {"deflate", kMethodDeflate, RawDeflate(m_data)},
        {"bzip2", kMethodBzip2, Bzip2(m_data)},
        {"lzma with end marker", kMethodLzma, ZipLzma(m_data, true)},
        {"lzma without end marker", kMethodLzma, ZipLzma(m_data, false)},
    };
    for (const Case& c : cases) {
        bool finished = false;
        EXPECT_EQ(DecodeInChunks(c.method, c.compressed, m_data.size(), &finished), m_data) << c.label;
        EXPECT_TRUE(finished) << c.label;
    }
}

TEST_F(EntryDecoderTest, TruncatedStreamsNeverFinish) {
    const std::pair<int32_t, Bytes> cases[] = {
        {kMethodStored, m_data},
        {kMethodDeflate, RawDeflate(m_data)},
        {kMethodBzip2, Bzip2(m_data)},
        {kMethodLzma, ZipLzma(m_data, false)},
    };
    for (const auto& [method, full] : cases) {
        // Stored data carries no end of its own, so for that method the stated size is what
        // reveals the missing half.
        Bytes cut(full.begin(), full.begin() + static_cast<long>(full.size() / 2));
        // Starting from true makes the check below fail unless the decoder itself reported that it
        // had not finished.
        bool finished = true;
        try {
            DecodeInChunks(method, cut, m_data.size(), &finished);
            EXPECT_FALSE(finished) << method;
        } catch (const ZipError&) {
            // A damaged stream may equally be reported at once.
        }
    }
}

TEST_F(EntryDecoderTest, GarbageIsRejected) {
    // In Deflate the low three bits of 0xEE announce block type 3, which is reserved, and a bzip2
    // stream has to start with the letters BZh.
    Bytes garbage(4096, 0xEE);
    EXPECT_THROW(DecodeInChunks(kMethodDeflate, garbage, 4096), ZipError);
    EXPECT_THROW(DecodeInChunks(kMethodBzip2, garbage, 4096), ZipError);
    Bytes badProperties = ZipLzma(m_data, true);
    badProperties[2] = 6;  // properties length other than 5
    EXPECT_THROW(DecodeInChunks(kMethodLzma, badProperties, m_data.size()), ZipError);
}

TEST_F(EntryDecoderTest, LzmaEndMarkerBeforeTheStatedSizeIsAnError) {
    Bytes shortData(m_data.begin(), m_data.begin() + 1000);
    // The marker comes after 1000 bytes while the entry claims 2000, so the two statements of the
    // end contradict each other.
    EXPECT_THROW(DecodeInChunks(kMethodLzma, ZipLzma(shortData, true), 2000), ZipError);
}

TEST_F(EntryDecoderTest, HugeLzmaDictionaryIsNotAllocated) {
    // With 5000 bytes of data no match can reach back further than that, so decoding needs far
    // less than the dictionary claimed below.
    Bytes small(m_data.begin(), m_data.begin() + 5000);
    Bytes compressed = ZipLzma(small, true);
    // Dictionary size field (properties bytes 1-4) claims 4 GiB - 1.
    for (int i = 5; i < 9; ++i) compressed[static_cast<size_t>(i)] = 0xFF;
    EXPECT_EQ(DecodeInChunks(kMethodLzma, compressed, small.size()), small);
}

TEST(EntryDecoderMethodsTest, OnlyTheFourMethodsDecode) {
    // Plain numbers instead of the constants tie the test to the method ids written in ZIP files.
    for (int32_t method : {0, 8, 12, 14}) EXPECT_TRUE(CanDecode(method)) << method;
    for (int32_t method : {1, 6, 9, 19, 93, 95, 98, 99}) {
        EXPECT_FALSE(CanDecode(method)) << method;
        // An unsupported method gives a null decoder and no exception, so a caller has to test the
        // pointer before using it.
        EXPECT_EQ(MakeEntryDecoder(method, 10), nullptr) << method;
    }
}

}  // namespace
}  // namespace zipper

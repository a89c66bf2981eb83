#pragma once
// Decoders for the compressed data of one archive entry: stored, Deflate,
// bzip2 and LZMA (compression methods 0, 8, 12 and 14).
#include <cstdint>
#include <memory>
#include <span>

namespace zipper {

class EntryDecoder {
public:
    virtual ~EntryDecoder() = default;

    // Decodes from the front of `input` into `output`, drops the bytes it
    // used from `input` and returns the number of bytes it wrote. Throws
    // ZipError on data that is not a valid stream.
    virtual size_t Decode(std::span<const uint8_t>& input, std::span<uint8_t> output) = 0;

    // Whether the end of the compressed stream has been reached.
    virtual bool Finished() const = 0;
};

constexpr int32_t kMethodStored = 0;
constexpr int32_t kMethodDeflate = 8;
constexpr int32_t kMethodBzip2 = 12;
constexpr int32_t kMethodLzma = 14;

bool CanDecode(int32_t method);

// A decoder for an entry of that method whose decoded size the archive
// states; null for a method it cannot decode.
std::unique_ptr<EntryDecoder> MakeEntryDecoder(int32_t method, uint64_t size);

}  // namespace zipper

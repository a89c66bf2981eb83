#pragma once
// The 16-byte file header and its classification by the magic letters.
#include <cstdint>
#include <string>

namespace carvelin {

class TBytes;

struct TBMakerHeader {
    std::uint8_t magic[4] = {};
    int tracks = 0;       // TRK & 0x1FFF
    int pads = 0;         // PAD & 0xFFF
    int texts = 0;        // TXT & 0xFFF
    int references = 0;   // REF & 0x7FF
    int definitions = 0;  // DEF & 0x7F (byte 12 alone)
    // From the magic: the version (0 for a file the importer does not read)
    // and the kind ("pcb", "sch" or empty).
    int version = 0;
    std::string kind;
    // The host message for a known file the importer refuses (0 for none).
    unsigned refusal = 0;

    bool IsValidHeader() const { return version > 0 && !kind.empty(); }
};

// Reads and classifies the header; the file name's extension decides the
// kind of an IEN file. Raises TFormatError when the file is shorter than 16 bytes.
TBMakerHeader ReadHeader(TBytes& bytes, const std::string& path);

}  // namespace carvelin

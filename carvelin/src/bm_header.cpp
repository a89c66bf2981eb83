/*
 * Decodes the fixed start of a BoardMaker file into record counts and a verdict on its kind.
 * ReadHeader takes the fields in file order, then Classify matches the magic letters. A refused
 * file keeps version 0 or an empty kind, so IsValidHeader fails; unknown letters leave both unset
 * and give no refusal message.
 */
#include "bm_header.h"

#include <cstring>

#include "bm_bytes.h"
#include "bm_messages.h"
#include "utility/file_path.h"

namespace carvelin {

namespace {

bool MagicIs(const std::uint8_t (&magic)[4], const char* letters) {
    return magic[0] == 0x1A && std::memcmp(magic + 1, letters, 3) == 0;
}

bool HasSchematicExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name: "a.sch/board" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return CString(path.substr(dot + 1)).CompareNoCase("sch") == 0;
}

void Classify(TBMakerHeader& header, const std::string& path) {
    if (MagicIs(header.magic, "IEN")) {
        header.version = 240;
        header.kind = HasSchematicExtension(path) ? "sch" : "pcb";
    } else if (MagicIs(header.magic, "IEM")) {
        header.version = 260;
        header.kind = "pcb";
    } else if (MagicIs(header.magic, "SCH")) {
        header.kind = "sch";
        header.refusal = kMsgBoardCaptureFile;
    } else if (MagicIs(header.magic, "SIE") || MagicIs(header.magic, "LIB")) {
        header.version = 240;
        header.refusal = kMsgLibraryFile;
    }
}

}  // namespace

TBMakerHeader ReadHeader(TBytes& bytes, const std::string& path) {
    bytes.Need(16, "the header");
    TBMakerHeader header;
    for (std::uint8_t& b : header.magic) b = bytes.Byte();
    header.tracks = bytes.Word() & 0x1FFF;
    header.pads = bytes.Word() & 0xFFF;
    header.texts = bytes.Word() & 0xFFF;
    header.references = bytes.Word() & 0x7FF;
    // Bytes 12 and 13 were read as one word whose high byte the flag byte
    // then overwrote: the definition count is byte 12 alone.
    header.definitions = bytes.Byte() & 0x7F;
    // Four magic bytes, four words, one count byte and these three make 16, so the next read
    // starts at the track table.
    bytes.Skip(3);
    Classify(header, path);
    return header;
}

}  // namespace carvelin

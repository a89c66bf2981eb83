/*
 * Masks byte by byte, so a two-byte UTF-8 character becomes two underscores.
 */
#include "utility/string_ascii.h"

#include <string>

CString StringToAscii(const CString& text) {
    std::string out = text.str();
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) > 0x7f) ch = '_';
    return CString(std::move(out));
}

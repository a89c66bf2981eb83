/*
 * Walks back over the trailing ASCII digits and converts them with from_chars; number is written
 * only on success.
 */
#include "utility/name_stem.h"

#include <charconv>
#include <cstring>

bool GetStemNumber(const char* name, CString& stem, int& number) {
    const char* text = name ? name : "";
    const std::size_t length = std::strlen(text);
    std::size_t digits = length;
    while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
    int value = 0;
    const auto [end, error] = std::from_chars(text + digits, text + length, value);
    // "GND" has no digits to convert, and "R99999999999" overflows int; both keep the whole name.
    if (digits == length || error != std::errc() || end != text + length) {
        stem = text;
        return false;
    }
    stem = CString(text, static_cast<int>(digits));
    number = value;
    return true;
}

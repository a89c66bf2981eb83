/*
 * Checks names and repairs those that fail, using the same character tests for both so that a
 * repaired name passes its check. Bad characters are replaced in component names but dropped from
 * instance names.
 */
#include "panelkit/component_names.h"

#include <string>

namespace {

// ASCII only, whatever the locale says.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameCharacter(char c) {
    const auto b = static_cast<unsigned char>(c);
    // The strict bounds shut out the blank and DEL as well as bytes from 0x80 up, so a two-byte
    // UTF-8 letter is repaired to two underscores.
    return b > 0x20 && b < 0x7F;
}

}  // namespace

bool ValidComponentName(const char* name) {
    if (!name || !*name) return false;
    for (const char* c = name; *c; ++c)
        if (!IsNameCharacter(*c)) return false;
    return true;
}

CString MakeValidComponentName(const char* name) {
    std::string s = name ? name : "";
    if (s.empty()) return CString("_");
    for (char& c : s)
        if (!IsNameCharacter(c)) c = '_';
    return CString(s);
}

bool ValidComponentInstanceName(const char* name) {
    if (!name || !IsLetter(*name)) return false;
    for (const char* c = name + 1; *c; ++c)
        if (!IsLetter(*c) && !IsDigit(*c)) return false;
    return true;
}

CString MakeValidComponentInstanceName(const char* name) {
    std::string s;
    for (const char* c = name ? name : ""; *c; ++c)
        if (IsLetter(*c) || IsDigit(*c)) s += *c;
    // "1N4148" becomes "X1N4148", and "--" is stripped to nothing and becomes "X". The empty test
    // must come first, as front() needs a character.
    if (s.empty() || !IsLetter(s.front())) s.insert(0, "X");
    return CString(s);
}

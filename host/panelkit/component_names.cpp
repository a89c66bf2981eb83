#include "panelkit/component_names.h"

#include <string>

namespace {

bool NameCharacter(unsigned char c) { return c > 0x20 && c < 0x7F; }

bool ValidName(const char* name) {
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p)
        if (!NameCharacter(static_cast<unsigned char>(*p))) return false;
    return true;
}

CString MakeValidName(const char* name) {
    std::string s = name ? name : "";
    if (s.empty()) return CString("_");
    for (char& c : s)
        if (!NameCharacter(static_cast<unsigned char>(c))) c = '_';
    return CString(s);
}

}  // namespace

bool ValidComponentName(const char* name) { return ValidName(name); }
CString MakeValidComponentName(const char* name) { return MakeValidName(name); }
bool ValidComponentInstanceName(const char* name) { return ValidName(name); }
CString MakeValidComponentInstanceName(const char* name) { return MakeValidName(name); }

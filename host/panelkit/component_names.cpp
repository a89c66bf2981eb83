#include "panelkit/component_names.h"

namespace {

// ASCII only, whatever the locale says.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ValidComponentInstanceName(const char* name) {
    if (!name || !IsLetter(*name)) return false;
    for (const char* c = name + 1; *c; ++c)
        if (!IsLetter(*c) && !IsDigit(*c)) return false;
    return true;
}

#include "utility/increment_string.h"

#include <string>

void IncrementString(CString& text) {
    std::string s = text.str();
    std::size_t digits = s.size();
    while (digits > 0 && s[digits - 1] >= '0' && s[digits - 1] <= '9') --digits;
    if (digits == s.size()) {
        text = s + "1";
        return;
    }
    // Add one with carry over the trailing digits; a carry out of the first
    // digit widens the number.
    std::size_t i = s.size();
    while (i > digits) {
        --i;
        if (s[i] != '9') {
            ++s[i];
            text = s;
            return;
        }
        s[i] = '0';
    }
    s.insert(digits, 1, '1');
    text = s;
}

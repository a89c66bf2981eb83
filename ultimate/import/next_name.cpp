/*
 * Turns a name into its successor in place. NextName skips trailing punctuation to find the last
 * digit or letter and hands its position to the digit counter or the letter counter. Both carry
 * leftwards from there and lengthen the string when the carry runs out, so text after that
 * position stays: "R9)" becomes "R10)".
 */
#include "import/next_name.h"

#include <cctype>
#include <string>

namespace ultimate {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Counts the number ending at `last` up (or toward zero after a '-').
void CountNumber(std::string& s, int last) {
    int first = last;
    // A point joins the number when a digit stands before it, and carries step over it: "1.9"
    // gives "2.0".
    while (first > 0 && (IsDigit(s[first - 1]) || (s[first - 1] == '.' && first >= 2 && IsDigit(s[first - 2]))))
        --first;
    const bool negative = first > 0 && s[first - 1] == '-';
    if (!negative) {
        for (int i = last; i >= first; --i) {
            if (s[i] == '.') continue;
            if (s[i] != '9') {
                ++s[i];
                return;
            }
            s[i] = '0';
        }
        s.insert(static_cast<std::size_t>(first), 1, '1');
        return;
    }
    // Toward zero: -3 -> -2, -10 -> -9 (as -09), -1 -> 0.
    for (int i = last; i >= first; --i) {
        if (s[i] == '.') continue;
        if (s[i] != '0') {
            --s[i];
            break;
        }
        s[i] = '9';
    }
    bool zero = true;
    for (int i = first; i <= last; ++i)
        if (IsDigit(s[i]) && s[i] != '0') zero = false;
    if (zero) s.erase(static_cast<std::size_t>(first - 1), 1);
}

// A wrapped letter carries left and keeps its case: "Az" gives "Ba".
void CountLetters(std::string& s, int last) {
    for (int i = last; i >= 0; --i) {
        if (s[i] == 'z') {
            s[i] = 'a';
        } else if (s[i] == 'Z') {
            s[i] = 'A';
        } else {
            ++s[i];
            return;
        }
    }
    s.insert(0, 1, s[0] == 'a' ? 'a' : 'A');
}

}  // namespace

void NextName(CString& name) {
    std::string s = name.str();
    int last = static_cast<int>(s.size()) - 1;
    while (last >= 0 && !IsDigit(s[last]) && !IsLetter(s[last])) --last;
    if (last < 0) {
        // Neither digit nor letter, as in an empty name: "" gives "A".
        s += 'A';
    } else if (IsDigit(s[last])) {
        CountNumber(s, last);
    } else {
        CountLetters(s, last);
    }
    name = CString(std::move(s));
}

}  // namespace ultimate

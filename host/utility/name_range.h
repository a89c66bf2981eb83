#pragma once
// CNameRange: the component names a parts list gives for one part, such as
// "R1-R4,R7" or "C3 C5": names separated by commas, semicolons or blanks,
// and ranges of one stem written "R1-R4" (or "R1-4").
#include <vector>

#include "afx/string.h"

class CNameRange {
public:
    // The stem and number of the range's first name ("R1-R4" -> "R", 1);
    // false (stem = that name, number untouched) when it does not end in digits.
    static bool GetStem(const char* text, CString& stem, int& number);

    // Every name of the text in its order; a range is expanded ("R1-R3" ->
    // R1, R2, R3). A range running backwards or over more than kMaxRange names
    // is not a range: it stays one name as written.
    static std::vector<CString> Expand(const char* text);

    static constexpr int kMaxRange = 1000;
};

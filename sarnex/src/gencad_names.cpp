/*
 * Turns names and numeric codes into the words of a GenCAD file, without keeping any state. Both
 * quoting functions share one escaping step, and the keyword functions search small tables and
 * fall back when a code is not listed.
 */
#include "gencad_names.h"

#include <cctype>

#include "design/user_units.h"
#include "gencad_name_book.h"

namespace sarnex {

namespace {

struct ShapeKeyword {
    int code;
    const char* keyword;
};

// Searched in this order; codes not listed are polygons.
constexpr ShapeKeyword kShapeKeywords[] = {
    {0, "ROUND"},   {1, "RECTANGULAR"}, {2, "RECTANGULAR"}, {3, "FINGER"}, {4, "BULLET"},   {13, "FINGER"},
    {14, "BULLET"}, {9, "OCTAGON"},     {11, "ROUND"},      {12, "ROUND"}, {-1, "POLYGON"},
};

struct UnitsWord {
    int type;
    const char* keyword;
};

constexpr UnitsWord kUnitsWords[] = {{0, "MM"}, {2, "INCH"}, {3, "USERM 1"}, {1, "THOU"}};

std::string Escaped(const char* text) {
    std::string out;
    // PrintableName runs first, so a backslash already before a quote is a slash by now: a\"b
    // becomes a/\"b.
    for (char c : PrintableName(text)) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

CString QuoteName(const char* text) {
    std::string out = Escaped(text);
    // A quote alone does not enclose the name: 5" gives 5\", while 5" pin gives "5\" pin".
    if (out.empty() || out.find(' ') != std::string::npos) out = '"' + out + '"';
    return CString(out);
}

CString EscapeQuoted(const char* text) { return CString(Escaped(text)); }

const char* PadShapeKeyword(int shapeCode) {
    for (const ShapeKeyword& entry : kShapeKeywords)
        if (entry.code == shapeCode) return entry.keyword;
    return "POLYGON";
}

CString UnitsKeyword(int unitsType) {
    for (const UnitsWord& entry : kUnitsWords)
        if (entry.type == unitsType) return CString(entry.keyword);
    CString name = CUnits(unitsType, 0).GetShortName();
    name.MakeUpper();
    return name;
}

CString LettersDigitsUnderscores(const char* text) {
    std::string out;
    // The cast matters because isalnum is undefined for negative char values. Different names may
    // come out equal ("A-1" and "A1"), or empty.
    for (const char* p = text ? text : ""; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') out += *p;
    return CString(out);
}

}  // namespace sarnex

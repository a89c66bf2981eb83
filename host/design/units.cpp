// CDesign: design units (0.1 micrometre) to and from the user's units.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "design/content.h"
#include "design/design.h"

namespace {

struct UnitInfo {
    int code;
    double dsuPerUnit;
    const char* name;
};

// The fallback in Unit picks entry 1, so thou must stay second.
constexpr UnitInfo kUnits[] = {
    {UnitsMillimetre, 10000.0, "mm"}, {UnitsThou, 254.0, "thou"}, {UnitsInch, 254000.0, "in"},
    {UnitsCentimetre, 100000.0, "cm"}, {UnitsMil, 254.0, "mil"},
};

// Unknown codes read as thou.
const UnitInfo& Unit(int code) {
    for (const UnitInfo& info : kUnits)
        if (info.code == code) return info;
    return kUnits[1];
}

}  // namespace

// The product is formed in 64 bits, but the result must fit an int, which holds up to 8454660 thou
// either way.
int CDesign::ThouToDsu(int thou) { return static_cast<int>(static_cast<long long>(thou) * 254); }

int CDesign::DsuFromUserUnits(double value, int units) {
    double dsu = std::round(value * Unit(units).dsuPerUnit);  // halves away from zero
    // NaN would pass through the clamp, and converting it to int is undefined. Infinities need no
    // test, as they clamp to the ends of the range.
    if (std::isnan(dsu)) return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(dsu, low, high));
}

double CDesign::DsuToUserUnits(int dsu, int units) { return dsu / Unit(units).dsuPerUnit; }

CString CDesign::DsuToString(int dsu, bool withUnits) const {
    return DsuToString(dsu, GetUnits(), GetPrecision(), withUnits ? DsuWithUnits : 0);
}

CString CDesign::DsuToString(int dsu, int units, int precision, int flags) {
    char buffer[64];
    // At most 9 decimals keep even the longest int length well inside the buffer, so the
    // conversion has room to succeed.
    precision = std::clamp(precision, 0, 9);
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), DsuToUserUnits(dsu, units), std::chars_format::fixed,
                                precision);
    std::string text(buffer, result.ptr);
    // Without a decimal point the zeros are significant: "100" stays, while "1.500" becomes "1.5"
    // and "2.000" becomes "2".
    if ((flags & DsuTrimZeros) && text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A small negative length can round to zero: -1 in millimetres with 2 decimals prints as
    // "-0.00", and the sign is dropped.
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
    if (flags & DsuWithUnits) text += Unit(units).name;
    return CString(text);
}

int CDesign::GetUnits() const { return Content().units; }
void CDesign::SetUnits(int units) { Content().units = units; }
int CDesign::GetPrecision() const { return Content().precision; }
void CDesign::SetPrecision(int precision) { Content().precision = precision; }
bool CDesign::IsMetric() const { return GetUnits() == UnitsMillimetre || GetUnits() == UnitsCentimetre; }
const char* CDesign::GetUnitsString(int units) { return Unit(units).name; }

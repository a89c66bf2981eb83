/*
 * Reads numbers from Gerber or drill text and converts them to whole design units. ParseCoordinate
 * places the implied decimal point and ParseLength reads a written one through ParseDecimal; both
 * then multiply by UnitFactor and go through RoundToDesignUnits, which refuses what does not fit.
 * The Parse methods work on a copy of the position and write it back only on success, so after a
 * failure the caller still stands at the start of the number.
 */
#include "gerber/number_format.h"

#include <array>
#include <cmath>
#include <limits>

#include "utility/settings.h"

namespace tessellan {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Integer part digits longer than this cannot be a length in design units.
constexpr int kMaxDigits = 18;

}  // namespace

bool RoundToDesignUnits(double value, std::int32_t& result) {
    if (!std::isfinite(value)) return false;
    // The sign is taken off first because floor rounds towards minus infinity: -2.5 becomes -3,
    // matching 2.5 to 3.
    const double rounded = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
    // Tested before the cast, as converting a double outside the target's range is undefined.
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return false;
    result = static_cast<std::int32_t>(rounded);
    return true;
}

bool CNumberFormat::ParseCoordinate(std::string_view text, int& pos, bool coordinate, std::int32_t& value) const {
    const int length = static_cast<int>(text.size());
    int at = pos;
    bool negative = false;
    if (at < length && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    std::int64_t digits = 0;
    int count = 0;
    for (; at < length && IsDigit(text[at]); ++at, ++count) {
        if (count >= kMaxDigits) return false;
        digits = digits * 10 + (text[at] - '0');
    }
    int decimals = m_Decimal;
    // With trailing zeros omitted, the digits count from the left: in a 2.3 format "015" has 3 - 2
    // = 1 decimal and reads as 1.5, just as "1500" does with leading zeros omitted. The sign is
    // not in the count.
    if (coordinate && m_ZeroSuppression == TrailingOmitted) decimals = count - m_Integer;
    // Keeps the index into kPowers within the table, whatever digit counts the format holds.
    if (decimals < -kMaxDigits || decimals > kMaxDigits) return false;
    // Powers of ten by table: this runs for every coordinate of the file.
    static const auto kPowers = [] {
        std::array<double, 2 * kMaxDigits + 1> powers{};
        for (int i = 0; i <= 2 * kMaxDigits; ++i) powers[static_cast<std::size_t>(i)] = std::pow(10.0, i - kMaxDigits);
        return powers;
    }();
    double number = static_cast<double>(digits) * kPowers[static_cast<std::size_t>(kMaxDigits - decimals)];
    if (negative) number = -number;
    if (!RoundToDesignUnits(number * UnitFactor(), value)) return false;
    pos = at;
    return true;
}

bool CNumberFormat::ParseDecimal(std::string_view text, int& pos, double& value) {
    const int length = static_cast<int>(text.size());
    int at = pos;
    double number = 0;
    int count = 0;
    for (; at < length && IsDigit(text[at]); ++at) {
        // Only the integer part is limited; digits after the point just add ever smaller amounts.
        if (++count > kMaxDigits) return false;
        number = number * 10 + (text[at] - '0');
    }
    if (at < length && text[at] == '.') {
        double scale = 0.1;
        for (++at; at < length && IsDigit(text[at]); ++at, scale /= 10) number += (text[at] - '0') * scale;
    }
    value = number;
    pos = at;
    return true;
}

bool CNumberFormat::ParseLength(std::string_view text, int& pos, std::int32_t& value) const {
    int at = pos;
    double number = 0;
    if (!ParseDecimal(text, at, number) || !RoundToDesignUnits(number * UnitFactor(), value)) return false;
    pos = at;
    return true;
}

bool CNumberFormat::ParseInteger(std::string_view text, int& pos, int& value) {
    const int length = static_cast<int>(text.size());
    int at = pos;
    bool negative = false;
    if (at < length && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    std::int64_t number = 0;
    for (; at < length && IsDigit(text[at]); ++at) {
        number = number * 10 + (text[at] - '0');
        // Checked after each digit, so the 64-bit sum cannot overflow. The magnitude is compared
        // before the sign is applied, which makes -2147483647 the lowest value accepted.
        if (number > std::numeric_limits<int>::max()) return false;
    }
    value = static_cast<int>(negative ? -number : number);
    pos = at;
    return true;
}

int CNumberFormat::SkipNumber(std::string_view text, int pos) {
    const int length = static_cast<int>(text.size());
    if (pos < length && (text[pos] == '+' || text[pos] == '-')) ++pos;
    while (pos < length && IsDigit(text[pos])) ++pos;
    return pos;
}

std::int32_t CNumberFormat::LeastDigit() const {
    // "1" read as a plain number of this format: one unit of its last decimal place.
    std::int32_t value = 0;
    int pos = 0;
    // Passing false keeps m_Decimal in force under any zero suppression. Three decimals in inches
    // give 254; six in millimetres give 0.01, which rounds to 0 and is raised to 1.
    if (!ParseCoordinate("1", pos, false, value) || value < 1) value = 1;
    return value;
}

void CNumberFormat::LoadSettings(const CAppRegistry& section) {
    section.GetValue("Units", m_Units);
    section.GetValue("Type", m_Type);
    section.GetValue("Integer", m_Integer);
    section.GetValue("Decimal", m_Decimal);
    section.GetValue("ZeroSuppression", m_ZeroSuppression);
    // The file's units are not stored by SaveSettings, so they start equal to the loaded units.
    m_FileUnits = m_Units;
}

void CNumberFormat::SaveSettings(CAppRegistry& section) const {
    section.SetValue("Units", m_Units);
    section.SetValue("Type", m_Type);
    section.SetValue("Integer", m_Integer);
    section.SetValue("Decimal", m_Decimal);
    section.SetValue("ZeroSuppression", m_ZeroSuppression);
}

}  // namespace tessellan

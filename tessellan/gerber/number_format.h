#pragma once
// CNumberFormat: how one Gerber or NC drill file writes its numbers (digits
// before and after the implied point, zero suppression, units), and the
// conversions of its coordinates and lengths into design units.
#include <cstdint>
#include <string_view>

class CAppRegistry;

namespace tessellan {

class CNumberFormat {
public:
    enum Suppression { LeadingOmitted = 0, TrailingOmitted = 1, AllDigits = 2 };
    enum Units { Inch = 0, Millimetre = 1 };

    int m_Integer = 2;
    int m_Decimal = 3;
    int m_ZeroSuppression = LeadingOmitted;
    int m_Type = 0;  // 0 absolute, 1 incremental (kept and shown only)
    int m_Units = Inch;
    int m_FileUnits = Inch;

    void SetUnits(int units) { m_Units = m_FileUnits = units; }
    // Design units per unit of the file: 254000 per inch, 10000 per millimetre.
    double UnitFactor() const { return m_Units == Millimetre ? 10000.0 : 254000.0; }

    // The following readers take text from `pos` on and move `pos` past what
    // they read. Each returns false, leaving the value alone, when the digits
    // do not fit the value (a file error, never an overflow).

    // An optional sign and the digits up to the first non-digit, with the
    // implied decimal point of the format, in design units.
    bool ParseCoordinate(std::string_view text, int& pos, bool coordinate, std::int32_t& value) const;
    // A plain decimal number (digits, optional "." and digits) times the unit factor.
    bool ParseLength(std::string_view text, int& pos, std::int32_t& value) const;
    // The same number without the factor.
    static bool ParseDecimal(std::string_view text, int& pos, double& value);
    static bool ParseInteger(std::string_view text, int& pos, int& value);
    // The position after an optional sign and the digits.
    static int SkipNumber(std::string_view text, int pos);

    // One unit of the last decimal place in design units (at least 1).
    std::int32_t LeastDigit() const;

    void LoadSettings(const CAppRegistry& section);
    void SaveSettings(CAppRegistry& section) const;

    friend bool operator==(const CNumberFormat&, const CNumberFormat&) = default;
};

// Rounds half away from zero; false when the value does not fit 32 bits.
bool RoundToDesignUnits(double value, std::int32_t& result);

}  // namespace tessellan

/*
 * Converts single field values between their form in a transfer file and the design's own units,
 * keeping no state between calls. Lengths take two steps: ParseUnitsValue and ScaleFromUnits turn
 * the file's unit into a scale factor, and ScaleLength applies it to an integer and rounds.
 * Numbers out of range raise invalidFile instead of being clamped.
 */
#include "field_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>

#include "afx/file.h"

namespace vlmport {
namespace {

constexpr double kMetresPerThou = 0.0000254;
// One thou is 25.4 micrometres, so a design unit is a tenth of a micrometre.
constexpr double kDesignUnitsPerThou = 254.0;
// A rotation read is later added to others (a pad's to its part's, a value
// text's to its instance's) and has the pad's quarter turn taken off it: the
// bound keeps any sum of four such terms (a quarter turn is one) in an int.
constexpr int kAngleSumTerms = 4;
// 2147483647 / 1000 / 4 gives 536870 degrees.
constexpr int kMaxRotationDegrees = std::numeric_limits<int>::max() / 1000 / kAngleSumTerms;
constexpr int kFullTurnDegrees = 360;

[[noreturn]] void ThrowOutOfRange() { CFileException::Throw(CFileException::invalidFile); }

// Real numbers carry binary noise (0.00005292 / 0.0000254 * 254 is not
// exactly 529.2); keeping twelve significant digits lets lengths that fall
// on a half in decimal round as the decimal figures say.
double KeepTwelveDigits(double value) {
    std::array<char, 32> text{};
    // Eleven digits after the point and the one before it make twelve.
    auto written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, 11);
    double snapped = value;
    std::from_chars(text.data(), written.ptr, snapped);
    return snapped;
}

struct KindWord {
    std::string_view word;
    TransferKind kind;
};

constexpr std::array<KindWord, 5> kKindWords{{
    {"pcb", TransferKind::Pcb},
    {"sch", TransferKind::Sch},
    {"pic", TransferKind::Pic},
    {"sic", TransferKind::Sic},
    {"idx", TransferKind::Idx},
}};

char AsciiLower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

}  // namespace

// Reads an optional sign and the digits after it and ignores what follows: 12abc gives 12, and a
// token without such digits, even an empty one, gives 0.
int ParseFileInt(std::string_view token) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    // One above the largest int, so that -2147483648 gets through; the check after the sign is
    // applied rejects 2147483648 without a minus.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    // Nine digits cannot reach the limit: only those after them are checked.
    constexpr std::size_t kSafeDigits = 9;
    const char* digit = token.data() + i;
    const char* const end = token.data() + token.size();
    const char* const safeEnd = digit + std::min(kSafeDigits, token.size() - i);
    std::int64_t magnitude = 0;
    for (; digit != safeEnd; ++digit) {
        // Unsigned arithmetic wraps bytes below '0' to large values, so one comparison finds all
        // non-digits.
        const unsigned value = static_cast<unsigned char>(*digit) - unsigned{'0'};
        if (value > 9) break;
        magnitude = magnitude * 10 + value;
    }
    for (; digit != end && *digit >= '0' && *digit <= '9'; ++digit) {
        magnitude = magnitude * 10 + (*digit - '0');
        // Checked at each digit, so a long run of digits cannot overflow the 64-bit sum.
        if (magnitude > kLimit) ThrowOutOfRange();
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max()) ThrowOutOfRange();
    return static_cast<int>(value);
}

double ScaleFromUnits(double metresPerUnit) {
    if (!std::isfinite(metresPerUnit) || metresPerUnit <= 0.0) ThrowOutOfRange();
    const double scale = KeepTwelveDigits(metresPerUnit / kMetresPerThou * kDesignUnitsPerThou);
    if (!std::isfinite(scale) || scale <= 0.0) ThrowOutOfRange();
    return scale;
}

double ParseUnitsValue(std::string_view token) {
    // std::from_chars accepts a minus but no leading plus.
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    double value = 0.0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end == token.data()) ThrowOutOfRange();
    return value;
}

int ScaleLength(int fileValue, double scale) {
    const double designUnits = std::round(fileValue * scale);
    // Written as a negated range test so that NaN fails too; casting an out-of-range double to int
    // would be undefined.
    if (!(designUnits >= std::numeric_limits<int>::min() && designUnits <= std::numeric_limits<int>::max()))
        ThrowOutOfRange();
    return static_cast<int>(designUnits);
}

CAngle RotationFromFile(int fileValue) {
    if (fileValue > kMaxRotationDegrees || fileValue < -kMaxRotationDegrees) ThrowOutOfRange();
    return CAngle(-fileValue * 1000);
}

// Part of a degree is cut off, not rounded: 90999 thousandths give -90.
int RotationToFile(CAngle angle) { return -(angle.ThouDegrees() / 1000); }

ArcSweep ArcSweepFromFile(int fileValue, bool translated) {
    if (fileValue > kFullTurnDegrees || fileValue < -kFullTurnDegrees) ThrowOutOfRange();
    ArcSweep arc;
    arc.direction = fileValue > 0;
    int degrees = fileValue < 0 ? -fileValue : fileValue;
    if (!translated) {
        arc.sweep = CAngle(degrees * 1000);
        return arc;
    }
    if (degrees > 180) {
        degrees = kFullTurnDegrees - degrees;
        arc.direction = !arc.direction;
    }
    // Adding half of 45000 before the division rounds to the nearest eighth of a turn: 100 degrees
    // give 122500 / 45000 = 2, so 90000.
    arc.sweep = CAngle((degrees * 1000 + 22500) / 45000 * 45000);
    return arc;
}

int ArcSweepToFile(CAngle sweep, bool direction) {
    // Widened before abs, as the lowest int has no positive counterpart in an int.
    const std::int64_t thousandths = std::abs(std::int64_t{sweep.ThouDegrees()});
    const int degrees = static_cast<int>((thousandths + 500) / 1000);
    return direction ? degrees : -degrees;
}

// Compares three characters without regard to case, so PCB and pcbx both give Pcb.
TransferKind KindFromLine(std::string_view line) {
    if (line.size() < 3) return TransferKind::Unknown;
    for (const KindWord& entry : kKindWords) {
        bool same = true;
        for (std::size_t i = 0; i < 3; ++i) same = same && AsciiLower(line[i]) == entry.word[i];
        if (same) return entry.kind;
    }
    return TransferKind::Unknown;
}

}  // namespace vlmport

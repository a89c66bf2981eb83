#include "status_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "utility/regular_file.h"

namespace routerrun {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

struct UnitScale {
    const char* word;
    double designUnits;
};
constexpr UnitScale kUnits[] = {{"mil", 254.0}, {"inch", 254000.0}, {"mm", 10000.0}};

}  // namespace

void ReadStatusFile(const std::string& path, StatusLines& status) {
    status.count = 0;
    // The router writes the file; a fifo or device in its place would hold
    // the poll up, so it reads as no status.
    std::string text;
    if (!host::ReadRegularFile(path, text)) return;
    std::istringstream file(text);
    for (std::string& line : status.lines) {
        if (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ++status.count;
        } else {
            line.clear();
        }
    }
}

std::string FieldOf(const std::string& line) {
    const std::size_t colon = line.find(':');
    return colon == std::string::npos ? line : line.substr(colon + 1);
}

Phase PhaseOf(const std::string& field) {
    const std::string word = LowerAscii(Trimmed(field));
    if (word == "route") return Phase::Route;
    if (word == "clean") return Phase::Clean;
    return Phase::Other;
}

int LeadingInt(const std::string& field) {
    // atoi's own rule (blanks skipped, digits up to the first other character),
    // without its undefined result on a number out of range.
    const long value = std::strtol(field.c_str(), nullptr, 10);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

Fraction SplitFraction(const std::string& field) {
    const std::size_t slash = field.find('/');
    if (slash == std::string::npos) return {0, LeadingInt(field)};
    return {LeadingInt(field.substr(0, slash)), LeadingInt(field.substr(slash + 1))};
}

bool LengthInDesignUnits(const std::string& field, long& designUnits) {
    const std::string text = Trimmed(field);
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return false;
    const std::string unit = Trimmed(text.substr(blank + 1));
    // The number as the router writes it, whatever the locale.
    double number = 0;
    std::from_chars(text.data(), text.data() + blank, number);
    for (const UnitScale& scale : kUnits) {
        if (unit != scale.word) continue;
        const double value = std::round(number * scale.designUnits);
        if (!std::isfinite(value) || std::fabs(value) > 2e9) return false;
        designUnits = static_cast<long>(value);
        return true;
    }
    return false;
}

}  // namespace routerrun

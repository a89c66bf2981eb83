/*
 * Reads the name lists of a parts list. Items cuts the text at separators and yields no empty
 * items, and ExpandRange then tries each item as a range. An item it refuses is kept as a single
 * name, so Expand drops nothing.
 */
#include "utility/name_range.h"

#include <string>
#include <string_view>

#include "utility/name_stem.h"

namespace {

bool IsListSeparator(char c) { return c == ',' || c == ';' || c == ' ' || c == '\t'; }

std::vector<std::string_view> Items(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsListSeparator(text[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !IsListSeparator(text[pos])) ++pos;
        if (pos > start) items.push_back(text.substr(start, pos - start));
    }
    return items;
}

// "R1-R4" or "R1-4": the names of the range, or nothing when the item is no range.
bool ExpandRange(std::string_view item, std::vector<CString>& names) {
    const std::size_t dash = item.find('-');
    // A dash at either end makes no range: "-5" and "R1-" stay names.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 >= item.size()) return false;
    CString firstStem, lastStem;
    int first = 0, last = 0;
    if (!GetStemNumber(CString(item.substr(0, dash)), firstStem, first)) return false;
    if (!GetStemNumber(CString(item.substr(dash + 1)), lastStem, last)) return false;
    // An empty second stem takes over the first, as in "R1-4"; "R1-C4" is refused.
    if (!lastStem.IsEmpty() && lastStem != firstStem) return false;
    // Both numbers come from digits alone, so the subtraction cannot overflow. R1-R1000 differs by
    // 999 and gives 1000 names; R1-R1001 differs by 1000 and is refused.
    if (last < first || last - first >= CNameRange::kMaxRange) return false;
    for (int number = first; number <= last; ++number) names.push_back(firstStem + CString(std::to_string(number)));
    return true;
}

}  // namespace

bool CNameRange::GetStem(const char* text, CString& stem, int& number) {
    const std::vector<std::string_view> items = Items(text ? text : "");
    std::string_view name = items.empty() ? std::string_view() : items.front();
    const std::size_t dash = name.find('-');
    if (dash != std::string_view::npos && dash > 0) name = name.substr(0, dash);
    return GetStemNumber(CString(name), stem, number);
}

std::vector<CString> CNameRange::Expand(const char* text) {
    std::vector<CString> names;
    for (std::string_view item : Items(text ? text : ""))
        if (!ExpandRange(item, names)) names.emplace_back(item);
    return names;
}

/*
 * Decides by plain text comparison whether an address belongs in the start page's dialog, is a web
 * page, or is neither. StaysInDialog builds on the other helpers; the inputs are left unchanged,
 * as lowercasing and cutting happen on copies.
 */
#include "src/start_address.h"

#include <string_view>

namespace pagepeek {

CString WithoutTrailingSlash(const CString& address) {
    const int length = address.GetLength();
    if (length > 0 && address[length - 1] == '/') return address.Left(length - 1);
    return address;
}

bool IsAboutBlank(const CString& address) {
    CString lower = address;
    lower.MakeLower();
    const std::string_view text(lower.GetString());
    constexpr std::string_view kBlank = "about:blank";
    // Comparing only the first 11 characters is not enough: "about:blankx" gets past this line and
    // is turned down by the next, which wants the end, "#" or "?".
    if (text.substr(0, kBlank.size()) != kBlank) return false;
    return text.size() == kBlank.size() || text[kBlank.size()] == '#' || text[kBlank.size()] == '?';
}

bool IsWebPageAddress(const CString& address) {
    CString lower = address;
    lower.MakeLower();
    const std::string_view text(lower.GetString());
    return text.starts_with("http://") || text.starts_with("https://");
}

bool StaysInDialog(const CString& address, const CString& startAddress) {
    if (address.IsEmpty()) return true;
    if (IsAboutBlank(address)) return true;
    if (address.CompareNoCase(startAddress) == 0) return true;
    const int length = address.GetLength();
    return address[length - 1] == '/' && WithoutTrailingSlash(address).CompareNoCase(startAddress) == 0;
}

}  // namespace pagepeek

/*
 * Compares an address's scheme with a short list before any command line is built, so a refused
 * address starts no process.
 */
#include "utility/web_access.h"

#include <array>
#include <string>

#include "utility/process.h"

bool host::IsBrowserAddress(std::string_view address) {
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(address.substr(0, colon));
    // Lowers ASCII letters without consulting the locale: "HTTPS:" is compared as "https".
    for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    static constexpr std::array<std::string_view, 3> kSchemes = {"http", "https", "mailto"};
    for (std::string_view allowed : kSchemes)
        if (scheme == allowed) return true;
    return false;
}

bool CWebAccess::StartBrowser(const char* address) {
    if (!address || !host::IsBrowserAddress(address)) return false;
    // Quoted so that spaces or quotes in the address do not split it.
    const std::string commandLine = "xdg-open " + host::QuoteCommandArgument(address);
    return LaunchProcess(commandLine.c_str(), false);
}

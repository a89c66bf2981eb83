#pragma once
// Opening an address in the system's own web browser.
#include <string_view>

class CWebAccess {
public:
    // Starts the system's browser program ("xdg-open", found like any outside
    // program) with the address as its one argument, without waiting. Only
    // http, https and mailto addresses are handed on: a page may offer any
    // address, and file:, javascript: or a custom scheme would make the
    // system open or run something that no web browser should. False when
    // the address is refused or the program cannot be started.
    static bool StartBrowser(const char* address);
};

namespace host {
// True when the address's scheme is http, https or mailto (in any case).
bool IsBrowserAddress(std::string_view address);
}  // namespace host

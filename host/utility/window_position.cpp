/*
 * Keeps a rectangle per live window in a map and copies it to and from the settings store as text.
 * Saving writes the text under the window's own value name and under "LastWindow", then forgets
 * the map entry; restoring parses the text and fills the map again.
 */
#include "utility/window_position.h"

#include <charconv>
#include <map>
#include <string>

#include "utility/settings.h"

namespace {

std::map<const CWnd*, CRect>& Rects() {
    static std::map<const CWnd*, CRect> rects;
    return rects;
}

// Windows that are not dialogs share "Window0"; a dialog with template 120 gets "Window120".
std::string ValueName(const CWnd* window) {
    const auto* dialog = dynamic_cast<const CDialog*>(window);
    return "Window" + std::to_string(dialog ? dialog->GetTemplateId() : 0u);
}

// Accepts exactly four integers: "10,20,110,220" parses, while "10,20,110" fails at the missing
// third comma and a trailing space fails the end test. rect is written last, so a failure leaves
// it unchanged.
bool ParseRect(const CString& text, CRect& rect) {
    std::int32_t values[4] = {};
    const char* at = text.GetString();
    const char* end = at + text.GetLength();
    for (int k = 0; k < 4; ++k) {
        auto [next, ec] = std::from_chars(at, end, values[k]);
        if (ec != std::errc()) return false;
        at = next;
        if (k < 3) {
            if (at == end || *at != ',') return false;
            ++at;
        }
    }
    if (at != end) return false;
    rect = CRect(values[0], values[1], values[2], values[3]);
    return true;
}

}  // namespace

namespace host {

CRect WindowRect(const CWnd* window) {
    auto it = Rects().find(window);
    return it == Rects().end() ? CRect() : it->second;
}

void SetWindowRect(const CWnd* window, const CRect& rect) { Rects()[window] = rect; }

}  // namespace host

void SaveWindowPosition(CWnd* window, const char* key) {
    if (!window || !key) return;
    const CRect rect = host::WindowRect(window);
    const std::string text = std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                             std::to_string(rect.right) + "," + std::to_string(rect.bottom);
    CAppRegistry section(key);
    section.SetValue(ValueName(window).c_str(), text.c_str());
    // Overwritten by each save under this key, which is how GetWindowPosition finds the latest one
    // without a window.
    section.SetValue("LastWindow", text.c_str());
    // The window is going: its rectangle is not kept for a later window at the same address.
    Rects().erase(window);
}

bool RestoreWindowPositionAndSize(CWnd* window, const char* key) {
    if (!window || !key) return false;
    CString text;
    CRect rect;
    if (!CAppRegistry(key).GetValue(ValueName(window).c_str(), text) || !ParseRect(text, rect)) return false;
    host::SetWindowRect(window, rect);
    return true;
}

bool GetWindowPosition(const char* key, CRect& rect) {
    CString text;
    return key && CAppRegistry(key).GetValue("LastWindow", text) && ParseRect(text, rect);
}

#pragma once
// Window positions kept in the settings store, one per key (a section of the
// host application's settings) and window: the headless windows have no
// place on a screen, so a position is a rectangle the window carries and the
// store keeps as "left,top,right,bottom" under the value named after the
// window's dialog template.
#include "afx/window.h"

void SaveWindowPosition(CWnd* window, const char* key);
// Gives the window the kept position; false (window unchanged) when none is kept.
bool RestoreWindowPositionAndSize(CWnd* window, const char* key);
// The position last kept under the key for any window; false when none.
bool GetWindowPosition(const char* key, CRect& rect);

namespace host {
// The rectangle a window carries (empty until one is restored or set).
CRect WindowRect(const CWnd* window);
void SetWindowRect(const CWnd* window, const CRect& rect);
}  // namespace host

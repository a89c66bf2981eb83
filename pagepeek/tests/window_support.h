#pragma once
// Helpers for tests that run a dialog in a real window: a scenario runs
// inside the dialog's own event loop and waits for conditions by turning
// that loop, each wait bounded.
#include <chrono>
#include <functional>
#include <string>

#include "src/pagepeek_dlg.h"

namespace pagepeek::testing {

// Turns the event loop until the condition holds or the wait is over; the condition's last answer.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds wait);
void PumpFor(std::chrono::milliseconds wait);

// The script's result as text; empty when it failed or took longer than the wait.
std::string EvaluateScript(WebKitWebView* view, const char* script, std::chrono::milliseconds wait);

// True when the view's visible snapshot holds a pixel near the colour.
bool SnapshotHasColour(WebKitWebView* view, int red, int green, int blue, std::chrono::milliseconds wait);

// Runs the dialog modally; the scenario starts once its window is shown, and
// the dialog is ended when the scenario returns unless it has ended it (also
// after a failed ASSERT).
INT_PTR RunDialogWith(CPagepeekDlg& dialog, const std::function<void()>& scenario);

}  // namespace pagepeek::testing

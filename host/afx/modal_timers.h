#pragma once
// The headless modal loop's timers: while a dialog is open and has timers,
// time moves on the host's clock to the next due timer and fires it, as the
// message loop would, before the next scripted step (the user's next action)
// is taken.
#include <cstdint>

class CDialog;

namespace host {

// Fires the dialog's timers in due order until it ends, has no timer left,
// or the budget of clock time has passed.
void RunDialogTimers(CDialog& dialog);

// Clock time a dialog's timers run before each scripted step (default ten
// minutes); a test or hostrun sets a shorter wait for a user who acts sooner.
void SetDialogTimerBudget(std::int64_t ms);
std::int64_t DialogTimerBudget();

}  // namespace host

/*
 * Moves the clock from one due timer of an open dialog to the next and sends WM_TIMER for each.
 * The time limit is fixed on entry, so timers that are set again do not extend it.
 */
#include "afx/modal_timers.h"

#include "afx/window.h"
#include "runtime/clock.h"

namespace host {

namespace {

std::int64_t& Budget() {
    static std::int64_t budget = 10 * 60 * 1000;
    return budget;
}

}  // namespace

void SetDialogTimerBudget(std::int64_t ms) { Budget() = ms; }

std::int64_t DialogTimerBudget() { return Budget(); }

void RunDialogTimers(CDialog& dialog) {
    Clock& clock = GetClock();
    const std::int64_t end = clock.NowMs() + Budget();
    while (!dialog.IsEnded() && !dialog.Timers().empty()) {
        auto next = dialog.Timers().begin();
        // The strict comparison lets the first of several timers due at the same time win.
        for (auto it = dialog.Timers().begin(); it != dialog.Timers().end(); ++it)
            if (it->second.dueMs < next->second.dueMs) next = it;
        // Copied out because SetTimer and the handler may change the timer container under the
        // iterator.
        const UINT_PTR id = next->first;
        const UINT elapse = next->second.elapseMs;
        const std::int64_t due = next->second.dueMs;
        if (due > end) {
            // Uses up the rest of the budget, so the clock still reaches the end time when no
            // timer is due before it.
            clock.SleepMs(end - clock.NowMs());
            return;
        }
        clock.SleepMs(due - clock.NowMs());
        // Rearmed before it fires, as a periodic timer is; OnTimer may kill or reset it.
        dialog.SetTimer(id, elapse);
        dialog.SendMessage(WM_TIMER, id, 0);
    }
}

}  // namespace host

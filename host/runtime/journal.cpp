/*
 * Appends what the host shows to one process-wide list and hands the new entry to an optional echo
 * callback; readers get the live list or a copy filtered by kind.
 */
#include "runtime/journal.h"

#include <utility>

namespace host {

namespace {

struct JournalState {
    std::vector<JournalEntry> entries;
    std::function<void(const JournalEntry&)> echo;
};

JournalState& State() {
    static JournalState state;
    return state;
}

}  // namespace

void Journal::Record(JournalEntry entry) {
    JournalState& state = State();
    state.entries.push_back(std::move(entry));
    // The argument was moved from above, so echo gets the stored entry, already visible through
    // Entries().
    if (state.echo) state.echo(state.entries.back());
}

const std::vector<JournalEntry>& Journal::Entries() { return State().entries; }

std::vector<JournalEntry> Journal::OfKind(JournalKind kind) {
    std::vector<JournalEntry> found;
    for (const JournalEntry& entry : State().entries)
        if (entry.kind == kind) found.push_back(entry);
    return found;
}

void Journal::Clear() { State().entries.clear(); }

void Journal::SetEcho(std::function<void(const JournalEntry&)> echo) { State().echo = std::move(echo); }

}  // namespace host

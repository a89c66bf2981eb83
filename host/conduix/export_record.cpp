/*
 * Keeps the latest export result in one function-local static; a later run overwrites it and
 * taking it empties it.
 */
#include "conduix/export_record.h"

namespace host {

namespace {
std::optional<int>& LastRun() {
    static std::optional<int> last;
    return last;
}
}  // namespace

void NoteExportRun(int result) { LastRun() = result; }

std::optional<int> TakeExportRun() {
    std::optional<int> last = LastRun();
    LastRun().reset();
    return last;
}

}  // namespace host

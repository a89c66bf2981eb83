/*
 * Turns message ids and inserts into finished text and records it in the journal as errors, at
 * once or later. The deferred path goes through one process-wide slot: SetLastError and
 * KeepSystemError overwrite it, ReportLastError empties it, and GetLastErrorString only looks.
 * With the slot empty, the last two describe whatever errno holds at that moment.
 */
#include "utility/app_error.h"

#include <cerrno>
#include <string>
#include <vector>

#include "runtime/journal.h"
#include "utility/messages.h"
#include "utility/replacing_file.h"

namespace {

struct LastError {
    bool set = false;
    UINT id = 0;
    // Built when the error is kept, so the caller's insert strings need not outlive SetLastError.
    std::string text;
};

LastError& Kept() {
    static LastError last;
    return last;
}

std::vector<std::string> Inserts(const char* insert1, const char* insert2, const char* insert3 = nullptr) {
    std::vector<std::string> inserts;
    // A null insert becomes an empty string, so later inserts keep their positions; the list has
    // three entries even when two were passed.
    for (const char* insert : {insert1, insert2, insert3}) inserts.emplace_back(insert ? insert : "");
    return inserts;
}

void Report(UINT id, std::string text) {
    host::Journal::Record(host::JournalEntry{host::JournalKind::Error, std::move(text), id, 0, {}});
}

}  // namespace

void CAppError::ReportError(UINT messageId) { Report(messageId, host::InsertArguments(host::MessageText(messageId), {})); }

void CAppError::ReportError(UINT messageId, const char* insert1, const char* insert2) {
    Report(messageId, host::InsertArguments(host::MessageText(messageId), Inserts(insert1, insert2)));
}

void CAppError::ReportError(UINT messageId, const char* insert1, const char* insert2, const char* insert3) {
    Report(messageId, host::InsertArguments(host::MessageText(messageId), Inserts(insert1, insert2, insert3)));
}

void CAppError::ReportError(const char* text) { Report(0, text ? text : ""); }

void CAppError::SetLastError(UINT messageId, const char* insert1, const char* insert2) {
    Kept() = LastError{true, messageId, host::InsertArguments(host::MessageText(messageId), Inserts(insert1, insert2))};
}

void CAppError::ReportLastError() {
    // Copied before the slot is cleared, because the id and text are still needed below.
    LastError last = Kept();
    Kept() = LastError();
    if (last.set)
        Report(last.id, last.text);
    else
        Report(0, host::ReplacingFile::ErrorText(errno));
}

CString CAppError::GetLastErrorString() {
    const LastError& last = Kept();
    return last.set ? CString(last.text) : CString(host::ReplacingFile::ErrorText(errno));
}

CString CAppError::GetErrorString(UINT messageId) { return CString(host::MessageText(messageId)); }

namespace host {
// Id 0 marks text that comes from the system, not from a message.
void KeepSystemError(int errnoValue) { Kept() = LastError{true, 0, ReplacingFile::ErrorText(errnoValue)}; }
}  // namespace host

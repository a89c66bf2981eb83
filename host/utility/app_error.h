#pragma once
// The host's error reporting outside an import or export run. Reports are
// shown to the user; the headless host records them (Journal, kind Error).
#include "afx/basics.h"
#include "afx/string.h"

class CAppError {
public:
    static void ReportError(UINT messageId);
    static void ReportError(UINT messageId, const char* insert1, const char* insert2 = nullptr);
    static void ReportError(UINT messageId, const char* insert1, const char* insert2, const char* insert3);
    static void ReportError(const char* text);

    // Keeps an error to report later; a process start failure leaves the
    // system's error instead (see ReportLastError).
    static void SetLastError(UINT messageId, const char* insert1 = nullptr, const char* insert2 = nullptr);
    // Reports the kept error, or the system's last error when none is kept, and forgets it.
    static void ReportLastError();
    static CString GetLastErrorString();

    // The message text with its inserts left in place.
    static CString GetErrorString(UINT messageId);
};

namespace host {
// Keeps the system's error (an errno value) as the last error, as a failed
// process start does.
void KeepSystemError(int errnoValue);
}  // namespace host

#pragma once
// Starting outside programs. The host is handed Windows-style command
// lines; they are split into an argument vector by the Windows quoting
// rules and the program is started directly, never through a shell.
#include <string>
#include <string_view>
#include <vector>

#include "afx/basics.h"
#include "afx/string.h"
#include "utility/removed_on_stop.h"

namespace host {

// Splits a command line as the Windows C run-time does: blanks separate
// arguments, double quotes group, 2n backslashes before a quote give n and
// the quote groups, 2n+1 give n and a literal quote, "" inside quotes is a
// literal quote, other backslashes are literal. The program name (first
// word) ends at its closing quote or the first blank and keeps backslashes.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// One argument in double quotes, written so that SplitCommandLine gives it
// back unchanged whatever quotes and backslashes it holds (a file name may
// hold both); never for the program name, which keeps no quotes.
std::string QuoteCommandArgument(std::string_view argument);

// The file a program name is started from, as an absolute path that the
// caller starts as it is: a name with a '/' against the host's current
// folder, a bare name from the program folder when it is there, else from
// PATH. Empty when none is found.
std::string FindProgram(const std::string& name);

// A bare program name from the absolute folders of PATH (the system's
// folders when PATH is unset); empty and relative entries are passed over.
// Empty when none holds it.
std::string FindOnPath(const std::string& name);

}  // namespace host

// Starts the command line; true when it started and, when asked to wait, has
// ended (its exit code then goes to *exitCode when given). flag1..flag3 and
// text are accepted for the host's interface and have no effect here.
// A start failure keeps the system's error for CAppError::ReportLastError.
bool LaunchProcess(const char* commandLine, bool wait, bool flag1 = false, bool flag2 = false, bool flag3 = false,
                   DWORD* exitCode = nullptr, const char* text = "");

namespace host {
// LaunchProcess with the started program's working folder set to `folder`
// (null or empty: the host's own); the host's current folder stays as it is.
bool LaunchProcessInFolder(const char* commandLine, const char* folder, bool wait, DWORD* exitCode = nullptr);
}  // namespace host

// The host program's folder with a trailing '/': env HOST_PROGRAM_DIR, else
// the folder of the running program.
CString GetProgramPath();

// Creates a new empty temporary file (its owner's alone) and hands back its
// name, held in `onStop` for removal by a stopping signal until the caller
// removes it (RemoveNow) or keeps it (Release); false when none could be made.
bool GetTempFile(CString& path, host::RemovedOnStop& onStop);

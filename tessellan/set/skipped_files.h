#pragma once
// Why a file of the set was not read at all: it cannot be opened, or it no
// longer passes the validity test of its kind (a file can change after it
// was added to the list). The user is told for each such file, with the
// line where the test stopped.
#include <string>

#include "afx/string.h"

namespace tessellan {

// Why a file cannot be read at all, from the errno the regular-file routine
// (utility/regular_file.h) set: it is missing, it is no regular file, or
// the system's reason.
std::string UnreadableReason(int error);

// The reason for a file of the kind (Gerber, NC drill, BOM) whose validity
// test ended on `line` (0: no line was read).
std::string SkipReason(const CString& path, int kind, int line);

// Reports the file as skipped, with its reason.
void ReportSkippedFile(const CString& path, int kind, int line);

}  // namespace tessellan

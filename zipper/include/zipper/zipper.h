#pragma once
// Zipper: the host's service for single files in zip archives. Each call
// opens the archive, does its one job and closes it again; every failure
// ends in false and nothing escapes. The archive layer's own failures are
// not shown; anything else (out of memory) is reported as the host's
// message 8099 by the entry guard (utility/plugin_entry.h).
#include "afx/string.h"

#define ZIPPER_EXPORT __attribute__((visibility("default")))

// Adds the file as the named entry (an empty name takes the file path's part
// behind its last "/"), replacing an entry of the same stored name.
ZIPPER_EXPORT bool AddToZip(const CString& archive, const CString& file, const CString& name);

// Writes the entry into the current folder under the part of its name
// behind the last "/". The second string is accepted and never read.
ZIPPER_EXPORT bool ExtractFromZip(const CString& archive, const CString& unused, const CString& name);

// Whether the archive holds an entry stored under exactly that name.
ZIPPER_EXPORT bool IsInZip(const CString& archive, const CString& name);

// Rewrites the archive without the first entry of that name; true also when
// there was none.
ZIPPER_EXPORT bool RemoveFromZip(const CString& archive, const CString& name);

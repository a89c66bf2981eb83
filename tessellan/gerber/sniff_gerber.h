#pragma once
// Recognition of a Gerber file for the multi-file import's list.
#include <memory>

#include "afx/string.h"
#include "set/file_entries.h"

namespace tessellan {

// A file entry whose number format starts from the registry's "GerberImport"
// values and takes the file's own FS and MO blocks; null when the file is no
// Gerber file.
std::unique_ptr<CTSIGerberFile> SniffGerberFile(const CString& path);

}  // namespace tessellan

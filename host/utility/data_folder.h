#pragma once
// The host's data folders, one per kind (the host numbers them; kind 26
// holds the user's own settings files). The stand-in keeps them below one
// root: env HOST_DATA_DIR, else $XDG_DATA_HOME (when absolute) or
// ~/.local/share, then "exchange-suite/" (the home folder as the settings
// store finds it); each kind is the folder named by its number.
#include "afx/string.h"

// The folder of the kind with a trailing '/', made when missing; false when
// it cannot be made (the name is still given). Without a home folder (and
// without HOST_DATA_DIR and XDG_DATA_HOME) there is none: false, the name
// empty, and the user is told once. So it is when the folder, or one above
// it up to the home or $XDG_DATA_HOME, belongs to another user or others may
// write it, or the kind's folder below HOST_DATA_DIR does or may.
bool GetDataFolder(int kind, CString& folder);

// Whether a file the suite finds in a folder (not one the user named) may
// be read or written: it must belong to the user or root and no one else may
// write it, nor may it be another user's link. Otherwise the user is told
// why, and which variable names another folder.
bool UseFoundFile(const CString& folder, const CString& file, const char* variable);

// After a file found in a data folder was written: one that the write made
// is kept from the writes of the group and others (UseFoundFile took only
// such a file), so that later runs still take it whatever the umask.
void KeepFoundFile(const CString& file);

#pragma once
// The host's data folders, one per kind (the host numbers them; kind 26
// holds the user's own settings files). The stand-in keeps them below one
// root: env HOST_DATA_DIR, else $XDG_DATA_HOME or ~/.local/share, then
// "exchange-suite/"; each kind is the folder named by its number.
#include "afx/string.h"

// The folder of the kind with a trailing '/', made when missing; false when
// it cannot be made (the name is still given).
bool GetDataFolder(int kind, CString& folder);

#pragma once
// The host's data folders, one per kind (the host numbers them; kind 26
// holds the user's own settings files). The stand-in keeps them below one
// root: env HOST_DATA_DIR, else $XDG_DATA_HOME or ~/.local/share, then
// "exchange-suite/" (the home folder as the settings store finds it); each
// kind is the folder named by its number.
#include "afx/string.h"

// The folder of the kind with a trailing '/', made when missing; false when
// it cannot be made (the name is still given). Without a home folder (and
// without HOST_DATA_DIR and XDG_DATA_HOME) there is none: false, the name
// empty, and the user is told once.
bool GetDataFolder(int kind, CString& folder);

#pragma once
// Names and paths inside the router's commands, for the drivers that write
// the router's do-file: the same name rules as the DSN file, so that the
// command names what the DSN file names, and nothing in a name can end the
// command line or the quoted argument early.
#include "afx/string.h"
#include "dsnbridge/router_type.h"

namespace dsnbridge {

// The text holds a line break or another control character.
DSNBRIDGE_EXPORT bool HasControlCharacter(const CString& text);

// A name as the double-quoted argument of a command ("select net \"%s\""):
// double quotes become "__", as the DSN file writes the name. False when
// the name holds a control character, which no quoting keeps on one line.
DSNBRIDGE_EXPORT bool CommandName(const CString& name, CString& text);

// A path as the double-quoted argument of a command ("write session
// \"%s\""): taken as it stands, since any change would point the router at
// another file. False when it holds a double quote or a control character.
DSNBRIDGE_EXPORT bool CommandPath(const CString& path);

}  // namespace dsnbridge

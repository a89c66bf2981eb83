#pragma once
// Message texts by number: the host's own table, and the tables that
// plug-ins register while they are loaded. A plug-in's table is searched
// before the host's, the most recently loaded plug-in first. The lookup
// itself lives in the class library (afx/messages.h), which the host's
// table is handed to when libhost is loaded.
#include <vector>

#include "afx/messages.h"

namespace host {

// The host's own table, sorted by number.
const std::vector<MessageEntry>& HostMessages();

}  // namespace host

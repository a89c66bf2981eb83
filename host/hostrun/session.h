#pragma once
// What every hostrun command shares: the options --answers and --settings,
// and showing on stderr what the host would show the user (message boxes,
// errors, reports, posted commands, progress on a terminal).
#include <string>

#include "hostrun/commands.h"

namespace hostrun {

// Takes --answers FILE and --settings FILE out of args and applies them;
// false with *error set when one is incomplete or cannot be read.
bool ApplySessionOptions(Args& args, std::string* error);

// Prints the host's messages to stderr as they happen.
void ShowHostMessagesOnStderr();

}  // namespace hostrun

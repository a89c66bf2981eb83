#pragma once
// The two switches "velmSkipFlip" and "velmSkipMirror" of the host's
// per-user section "Open", read from the settings file the host uses.
#include <optional>
#include <string>

#include "transfer_writer.h"

namespace relicon {

TSkipOptions ReadSkipOptions();

// A switch counts only when it holds a 32-bit number: anything else, or
// nothing, reads as 0.
long SkipValue(const std::optional<std::string>& stored);

}  // namespace relicon

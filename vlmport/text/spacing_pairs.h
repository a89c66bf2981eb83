#pragma once
// The fifteen lines of the header's "__spacing" section, in file order: the
// name a writer gives each line and the host's spacing types of its two
// items. Readers go by the order and pass over the names.
#include <span>

namespace vlmport {

struct SpacingPair {
    const char* name;
    int first;
    int second;
};

std::span<const SpacingPair> SpacingPairs();

}  // namespace vlmport

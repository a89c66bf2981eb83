#pragma once
// The design's summary (the keys `hostrun stats` prints) as a map, for tests
// that look up a few keys.
#include <map>
#include <string>

class CDesign;

namespace host::testing {

std::map<std::string, std::string> StatsMap(const CDesign& design);

}  // namespace host::testing

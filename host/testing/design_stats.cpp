/*
 * Copies the pairs from DesignStats into a map sorted by key; a repeated key keeps its last value.
 */
#include "testing/design_stats.h"

#include "design/dump.h"

namespace host::testing {

std::map<std::string, std::string> StatsMap(const CDesign& design) {
    std::map<std::string, std::string> stats;
    for (const auto& [key, value] : host::DesignStats(design)) stats[key] = value;
    return stats;
}

}  // namespace host::testing

/*
 * Counts updates per design pointer in one process-wide map: UpdateAll raises the count, and a
 * design with no entry reads as 0.
 */
#include "layoutkit/rules_bar.h"

#include <map>

namespace host {

namespace {

std::map<const CDesign*, int>& Updates() {
    static std::map<const CDesign*, int> updates;
    return updates;
}

}  // namespace

int RulesBarUpdates(const CDesign* design) {
    auto found = Updates().find(design);
    return found == Updates().end() ? 0 : found->second;
}

void ClearRulesBarUpdates() { Updates().clear(); }

}  // namespace host

void CRulesBarUpdater::UpdateAll(CDesign* design) { ++host::Updates()[design]; }

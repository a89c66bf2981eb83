#pragma once
// CRulesBarUpdater: brings the host's rules bar up to date with a design
// after a change. The headless host has no bar: it counts the updates so
// that tests can see them.
class CDesign;

class CRulesBarUpdater {
public:
    CRulesBarUpdater() = default;
    void UpdateAll(CDesign* design);
};

namespace host {
// The number of rules-bar updates made for the design since the count was cleared.
int RulesBarUpdates(const CDesign* design);
void ClearRulesBarUpdates();
}  // namespace host

/*
 * Predicates judge one pad or layer, the via walk goes from nets to nodes to their items, and the
 * name search probes the design's pad styles.
 */
#include "design_walks.h"

#include "design/design.h"
#include "names.h"

namespace dsnbridge {

int PadSide(const CLayer* layer) { return layer ? layer->GetSide() : SideAll; }

bool IsPadstackLayer(const CLayer* layer) { return layer->GetUsage() == UsageElectrical; }

bool IsRoutableFreePad(const CFreePad* pad) {
    const CDesignItem* owner = pad->GetOwner();
    return !owner || !(owner->IsKindOf(RUNTIME_CLASS(CDrillTable)) || owner->IsKindOf(RUNTIME_CLASS(CLayerStack)));
}

void ForEachProtectedVia(const CDesign* design, const std::function<void(CVia*)>& fn) {
    POSITION netPos = nullptr;
    for (CNet* net = design->FirstNet(netPos); net; net = design->NextNet(netPos)) {
        POSITION pos = nullptr;
        for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) {
            auto* via = dynamic_cast<CVia*>(node->GetItem());
            if (via && via->GetLocked() && node->CountConnections() == 0) fn(via);
        }
    }
}

}  // namespace dsnbridge

namespace dsnbridge {

CString UnusedPadStyleName(const CDesign* design, const char* pattern, int& number) {
    CString name;
    do {
        // With number at 4 and the name for 4 taken, the loop tries 4, then 5, returns the name
        // with 5 and leaves number at 6, so the next call starts there.
        name = FormatString(pattern, number++);
    } while (design->FindPadStyle(name));
    return name;
}

}  // namespace dsnbridge

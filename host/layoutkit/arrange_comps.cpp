#include "layoutkit/arrange_comps.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "design/design.h"

namespace {

// 100 thou between neighbours and between the row and the placed parts.
constexpr std::int64_t kGap = 25400;

std::int32_t Clamp(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN + 1, INT32_MAX));
}

}  // namespace

int CArrangeComps::PlaceComponents(CDesign* design) {
    if (!design) return 0;
    std::vector<CSymbolInstance*> unplaced;
    CBox placed;
    POSITION pos;
    for (CComponentInstance* instance = design->FirstComponentInstance(pos); instance;
         instance = design->NextComponentInstance(pos)) {
        POSITION gatePos;
        for (CSymbolInstance* gate = instance->FirstSymbolInstance(gatePos); gate;
             gate = instance->NextSymbolInstance(gatePos)) {
            if (gate->IsPlaced())
                placed.Include(gate->GetExtents());
            else
                unplaced.push_back(gate);
        }
    }
    // The row starts right of what is placed (or of the working area's
    // left edge on an empty design), level with its bottom.
    const CBox& area = design->GetAreaBox();
    std::int64_t x = placed.IsEmpty() ? (area.IsEmpty() ? 0 : area.Left()) : placed.Right() + kGap;
    const std::int64_t y = placed.IsEmpty() ? (area.IsEmpty() ? 0 : area.Bottom()) : placed.Bottom();
    for (CSymbolInstance* gate : unplaced) {
        const CBox box = gate->GetExtents();
        gate->Shift(CPoint(Clamp(x - box.Left()), Clamp(y - box.Bottom())));
        gate->SetPlaced(true);
        x += box.Width() + kGap;
    }
    return static_cast<int>(unplaced.size());
}

/*
 * Hands a design's pads to a callback, part by part and symbol by symbol.
 */
#include "design/placed_pads.h"

#include "design/design.h"

namespace host {

void ForEachPlacedPad(const CDesign& design, const std::function<void(CPadInstance&)>& fn) {
    POSITION pos = nullptr;
    for (CComponentInstance* part = design.FirstComponentInstance(pos); part; part = design.NextComponentInstance(pos)) {
        // Each level has its own position, so an inner walk leaves the outer one in place.
        POSITION spos = nullptr;
        for (CSymbolInstance* symbol = part->FirstSymbolInstance(spos); symbol; symbol = part->NextSymbolInstance(spos)) {
            POSITION ppos = nullptr;
            for (CPadInstance* pad = symbol->FirstPad(ppos); pad; pad = symbol->NextPad(ppos)) fn(*pad);
        }
    }
}

}  // namespace host

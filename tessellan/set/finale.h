#pragma once
// The last step of the multi-file import, in one undo level of the design:
// junctions left at pads and vias are joined into them, the parts of the
// bills of materials are placed, pads on blind or buried spans become vias,
// and the whole design moves onto the working grid and into its area.
#include <functional>

#include "afx/basics.h"

class CDesign;

namespace tessellan {

// Host message numbers of the finale.
enum EFinaleMessage : unsigned {
    MsgFinaleUndo = 23326,
    MsgNoGridStep = 23335,  // the plug-in's own: a working grid without a step
};

struct FinaleResult {
    CPoint m_Shift;              // what the design was moved by
    int m_Vias = 0;              // pads on blind or buried spans replaced by vias
    int m_ThroughPads = 0;       // pads put on the through layer
    bool m_bGridRefused = false; // the working grid's step was not positive: no shift
};

// Every junction node of every net joined with the vias and junctions at its
// place; junctions left without connections go.
void RepairJunctions(CDesign& design);

// Pads on a blind or buried span that belong to a net become vias of that
// span; other pads on a span go to the through layer. Meanwhile every free
// pad votes for its remainders on the grid and on ten grids; the design is
// then moved so that most pads lie on the grid, and further onto the grid's
// first step past the area's corner when its items stray outside the area.
FinaleResult ConvertPadsAndShift(CDesign& design);

// The whole finale inside undo level 23326. `placeParts` places the parts
// of the bills of materials (may be empty: nothing to place).
FinaleResult RunFinale(CDesign& design, const std::function<void(CDesign&)>& placeParts);

}  // namespace tessellan

#pragma once
// Small boards for the board-file tests: every item the board file lists.
#include "design/design.h"
#include "testing/design_builder.h"

namespace morvaleport::testing {

// Thou to design units.
constexpr int T(int thou) { return thou * 254; }

// Marks a layer used by putting a short piece of copper on it.
void UseLayer(CDesign& design, CLayer* layer);

// Two-layer board: a default via style, a net routed through a via with an
// arc on the bottom, a closed copper pour with a hole, an open copper line,
// two free pads (one drilled through, one surface), a free text.
host::testing::DesignBuilder SmallBoard();

// Four-layer board with components on both sides, attributes, rotations,
// footprint copper and texts, and inner-layer routing.
host::testing::DesignBuilder ComponentBoard();

}  // namespace morvaleport::testing

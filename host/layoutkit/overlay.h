#pragma once
// The design's overlay: shapes drawn over the design (simulation results),
// not part of it.
class CDesign;

// Deletes every overlay shape of the design.
void ClearOverlay(CDesign* design);

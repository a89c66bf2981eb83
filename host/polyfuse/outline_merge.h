#pragma once
// Polyfuse's merging of closed outlines on Clipper. Arcs become chords of
// the default chord tolerance; results are straight-sided outlines
// (counter-clockwise) with their cutouts (clockwise).
#include <vector>

#include "figura/shape.h"

namespace host {

// The area that the solid outlines cover, cut down to the area of the
// bounding outlines when there are any, less the area of the removed
// outlines. Each outline's own cutouts take their area away from it; open
// outlines have no area. With keepCutouts the holes of the result come back
// as cutouts of its outlines; without, they are filled.
std::vector<CShape> MergeOutlines(const std::vector<const CShape*>& solid, const std::vector<const CShape*>& bounding,
                                  const std::vector<const CShape*>& removed, bool keepCutouts);

// The area of a closed outline with cutouts as outlines without any: it is
// cut by a vertical line through the middle of each cutout. An outline
// without cutouts comes back as it is, arcs and all.
std::vector<CShape> BreakOutline(const CShape& outline);

}  // namespace host

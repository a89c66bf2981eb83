#pragma once
// Small questions about design items that several forms of the file ask in
// the same way, so that placement, images and pin lists always pick the same
// items and the same names.
#include <functional>

#include "afx/string.h"
#include "names.h"

class CComponentInstance;
class CDesign;
class CFreePad;
class CLayer;
class CVia;

namespace dsnbridge {

// The side of a pad's layer; a pad without a layer stands on all layers.
int PadSide(const CLayer* layer);

// A layer that pad shapes are written on: one the structure form declares.
// Documentation layers are not among them; the router would refuse a
// padstack naming a layer it does not know.
bool IsPadstackLayer(const CLayer* layer);

// A free pad that the router sees as a component of its own: one that no
// drill table or layer-stack drawing owns.
bool IsRoutableFreePad(const CFreePad* pad);

// Calls fn for every locked via that stands alone at its node (no
// connection), net by net in design order: the protected vias.
void ForEachProtectedVia(const CDesign* design, const std::function<void(CVia*)>& fn);

}  // namespace dsnbridge

namespace dsnbridge {

// The first name of the pattern ("%d" for the number), counting on from
// `number`, that no pad style of the design bears; number moves past it.
CString UnusedPadStyleName(const CDesign* design, const char* pattern, int& number);

}  // namespace dsnbridge

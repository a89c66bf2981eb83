#pragma once
// What the router dialogs of both drivers share: the test that every
// surface-mount part has a copper layer on its side, the route set built
// from the net classes left out, and small control helpers.
#include "afx/basics.h"

class CDesign;
class CWnd;

namespace routerrun {

// False, with message `message` reported, when a surface-mount part lies on
// a side that has no electrical layer. `onlyWithPads` leaves out parts
// whose first symbol instance has no pads.
bool CheckSurfaceMountLayers(CDesign* design, UINT message, bool onlyWithPads);

// The slot marking with 1 every net whose net class is not marked in
// `netClassSlot`; -1 (every net) when nothing is marked there. Nets without
// a net class are left out. The caller frees the slot.
int BuildRouteSet(CDesign* design, int netClassSlot);

void EnableControl(CWnd* dialog, int id, bool enable);
bool IsChecked(const CWnd* dialog, int id);

}  // namespace routerrun

#pragma once
// Routing the selection: the nets of the selected items, and the do-file
// that has the router route only them, leaving every existing wire and via
// where it is.
#include <string>

#include "afx/string.h"

class CDesign;

namespace wirelink {

// Allocates a slot and marks in it (with 0) the net of every selected item;
// a selected item without a net that belongs to a symbol instance marks the
// nets of the instance's pads. The caller frees the slot.
int MarkSelectedNets(CDesign* design);

// The route-selected do-file's text, each line ending in "\n": the nets of
// the slot selected, 25 routing, 4 filter and 4 cleaning passes, the
// autosave and status-file requests, and the session to write. Each net is
// named as the design file of `design` names it; a net whose name no
// quoting keeps on one line is left out and named in `problems`. False
// (nothing to write) when the session path cannot be handed to the router.
bool RouteSelectedDoFileText(const CDesign* design, const CString& sessionPath, int selectionSlot, std::string& text,
                             std::string& problems);

// Routes the nets of the design's selection; the design stays as it was
// unless the routes came back.
void RouteSelected(CDesign* design);

}  // namespace wirelink

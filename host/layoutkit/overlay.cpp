/*
 * Walks the design's overlay shapes and deletes each one reached; a null design is ignored.
 */
#include "layoutkit/overlay.h"

#include "design/design.h"
#include "design/graphics.h"

void ClearOverlay(CDesign* design) {
    if (!design) return;
    POSITION pos;
    for (COverlay* overlay = design->FirstOverlay(pos); overlay; overlay = design->NextOverlay(pos))
        design->DeleteOverlay(overlay);
}

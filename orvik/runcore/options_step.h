#pragma once
// What the options steps of both drivers' exports share: track changes are
// not followed while the step runs, and the unrouting before a run that
// does not keep the existing tracks.
class CDesign;

namespace routerrun {

// Track changes are not followed while the options step runs, on every way out of it.
class IgnoredTrackChanges {
public:
    IgnoredTrackChanges();
    ~IgnoredTrackChanges();
    IgnoredTrackChanges(const IgnoredTrackChanges&) = delete;
    IgnoredTrackChanges& operator=(const IgnoredTrackChanges&) = delete;
};

// Marks in the slot the connections whose tracks hold an arc that is fixed or
// that the routers' readers marked, so that the unrouting keeps them.
void MarkArcConnections(CDesign* design, int slot);

// Unroutes every net (routeSet -1) or the nets marked in routeSet, leaving
// the connections marked in ignoreSlot (-1: none) alone; with keepArcs the
// arc connections are marked there first and their tracks kept.
void UnrouteForRun(CDesign* design, int ignoreSlot, bool keepArcs, int routeSet);

}  // namespace routerrun

/*
 * Unroutes nets before a run under two filters: a net set limits what is unrouted, and a
 * connection slot exempts single connections. Arc connections are marked in that second slot
 * first, because the unrouting reads it.
 */
#include "options_step.h"

#include "design/connect.h"
#include "design/design.h"
#include "design/net.h"
#include "layoutkit/nets.h"

namespace routerrun {

IgnoredTrackChanges::IgnoredTrackChanges() { CTrack::SetIgnoreChanges(true); }

// The flag is shared by all tracks and goes to false, not to its earlier value, so guards must not
// be nested.
IgnoredTrackChanges::~IgnoredTrackChanges() { CTrack::SetIgnoreChanges(false); }

void MarkArcConnections(CDesign* design, int slot) {
    POSITION netPos = nullptr;
    for (CNet* net = design->FirstNet(netPos); net; net = design->NextNet(netPos)) {
        POSITION pos = nullptr;
        for (CConnection* connection = net->FirstConnection(pos); connection; connection = net->NextConnection(pos)) {
            const CTrack* track = connection->GetTrack();
            if (!track) continue;
            for (const CTrackSegment& segment : track->Segments()) {
                // One matching segment marks the whole connection, so the rest need no look. An
                // arc that is neither fixed nor on a switched track does not count.
                if (segment.IsArc() && (segment.GetFixed() || track->m_bArcSwitch)) {
                    connection->SetValue(slot, 1);
                    break;
                }
            }
        }
    }
}

void UnrouteForRun(CDesign* design, int ignoreSlot, bool keepArcs, int routeSet) {
    if (keepArcs && ignoreSlot != -1) MarkArcConnections(design, ignoreSlot);
    CUnrouteNets unroute(design, nullptr, false);
    unroute.m_bKeepArcs = keepArcs;
    unroute.m_IgnoreWorkspace = ignoreSlot;
    if (routeSet == -1)
        unroute.AllNets();
    else
        unroute.MarkedNets(routeSet);
}

}  // namespace routerrun

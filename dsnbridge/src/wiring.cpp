// The wiring form: what is already routed. Tracks as wires (fixed where the
// design fixed them), net copper as fixed wires, and the vias.
#include <unordered_map>

#include "design/design.h"
#include "dsnbridge/export_specctra.h"
#include "names.h"

namespace {

// How a track is fixed, which decides the way WriteNetTracks writes it. An arc outranks the other
// states.
enum ETrackFixStatus { TrackFree = 0, TrackFixed = 1, TrackMixed = 2, TrackWithArc = 3 };

// Each outline edge of net copper is fenced with the thinnest polygon.
constexpr int kCopperEdgeWidth = 1;

// One outline segment drawn at a line width.
bool SegmentOutline(const CSegment& segment, int width, CShape& outline) {
    // The sweep and direction are carried over so that an arc stays an arc before it is widened.
    // Half the width is a whole number: a width of 5 grows the line by 2, while a width of 1 gives
    // 0 and the result is false.
    outline.Start(segment.GetStart());
    outline.InsertSegmentAfterEnd(segment.GetEnd(), segment.GetSweep(), segment.GetDirection());
    return width / 2 > 0 && outline.Grow(width / 2, CShape::GrowRound);
}

// Accepts null, so callers can pass the ends and the net of a connection unchecked.
void Mark(int slot, CWorkspace* item) {
    if (item) item->SetValue(slot, 1);
}

}  // namespace

void CExportSpecctra::WriteWiringForm() {
    // The copper of every net, in design order, gathered in one walk.
    std::unordered_map<const CNet*, std::vector<CFreeCopper*>> copperOf;
    POSITION pos = nullptr;
    // Copper and tracks on no layer have no place among the file's layers.
    for (CFreeCopper* copper = m_pDesign->FirstCopper(pos); copper; copper = m_pDesign->NextCopper(pos))
        if (copper->GetNet() && copper->GetLayer()) copperOf[copper->GetNet()].push_back(copper);
    // One shared empty list stands in for nets without copper, so that the call below always has a
    // list to refer to and copies nothing.
    static const std::vector<CFreeCopper*> kNone;
    OpenForm("wiring", true);
    // The order of the output comes from this walk over the nets; the unordered map is only looked
    // up, never walked.
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        auto found = copperOf.find(net);
        WriteTracksAndVias(net, found == copperOf.end() ? kNone : found->second);
    }
    WriteTestpoints();
    CloseForm(true);
}

void CExportSpecctra::WriteTracksAndVias(CNet* net, const std::vector<CFreeCopper*>& copper) {
    WriteNetTracks(net);
    WriteNetCopper(net, copper);
    WriteNetVias(net);
}

void CExportSpecctra::WriteNetTracks(CNet* net) {
    POSITION pos = nullptr;
    for (CConnection* connection = net->FirstConnection(pos); connection; connection = net->NextConnection(pos)) {
        CTrack* track = connection->GetTrack();
        // A connection without a track is not routed yet and has nothing to write.
        if (!track || !track->GetLayer()) continue;
        const int status = GetTrackFixStatus(track);
        if (status == TrackWithArc) {
            // Written as fixed even if the track is free in the design, and its surroundings are
            // marked to survive the unrouting.
            WriteTrackAsWire(track, net, true);
            MarkUnrouteIgnore(connection);
        } else if (status != TrackMixed && !DifferingTrackWidths(track)) {
            WriteTrackAsWire(track, net, status == TrackFixed);
        } else {
            WriteTrackAsIndividualSegments(track);
        }
    }
}

// Only the segments up to the first change of the fixed flag are looked at,
// so an arc after that change does not make the track one fixed wire.
int CExportSpecctra::GetTrackFixStatus(const CTrack* track) {
    const auto& segments = track->Segments();
    // Guards the front() call below; a track without segments counts as free.
    if (segments.empty()) return TrackFree;
    const bool firstFixed = segments.front().GetFixed();
    bool changed = false;
    bool arc = false;
    for (const CTrackSegment& segment : segments) {
        // Tested before the flag, so an arc on the very segment where the flag changes still
        // counts. Fixed, then a free arc gives TrackWithArc; fixed, free, then an arc gives
        // TrackMixed.
        arc = arc || segment.IsArc();
        if (segment.GetFixed() != firstFixed) {
            changed = true;
            break;
        }
    }
    if (arc) return TrackWithArc;
    if (changed) return TrackMixed;
    return firstFixed ? TrackFixed : TrackFree;
}

// Compares with the width of the track because that is the one WriteTrackShape writes for the
// whole path.
bool CExportSpecctra::DifferingTrackWidths(const CTrack* track) {
    for (const CTrackSegment& segment : track->Segments())
        if (segment.GetWidth() != track->GetWidth()) return true;
    return false;
}

void CExportSpecctra::WriteTrackAsWire(CTrack* track, CNet* net, bool fixed) {
    OpenForm("wire", true);
    WriteTrackShape(track);
    WriteNetDescriptor(net, CSpacings::SpacingTrack);
    if (fixed) WriteRoutingType("fix");
    CloseForm(true);
}

void CExportSpecctra::WriteTrackShape(CTrack* track) {
    OpenForm("path", false);
    WriteLayerName(track->GetLayer());
    WriteLength(track->GetWidth(), false);
    WriteShapePoints(track->GetShape(), m_pDesign->GetOrigin(), false, track->GetWidth(), false);
    CloseForm(false);
    WriteLine();
}

void CExportSpecctra::WriteTrackAsIndividualSegments(CTrack* track) {
    const CPoint& origin = m_pDesign->GetOrigin();
    // Each segment becomes a wire with its own width and its own fixed state, while the layer and
    // the net come from the track.
    for (const CTrackSegment& segment : track->Segments()) {
        OpenForm("wire", true);
        OpenForm("path", false);
        WriteLayerName(track->GetLayer());
        WriteLength(segment.GetWidth(), false);
        WritePoint(segment.GetStart(), origin);
        WritePoint(segment.GetEnd(), origin);
        CloseForm(false);
        WriteLine();
        WriteNetDescriptor(track->GetNet(), CSpacings::SpacingTrack);
        if (segment.GetFixed()) WriteRoutingType("fix");
        CloseForm(true);
    }
}

void CExportSpecctra::WriteRoutingType(const char* type) {
    Form("type", type, false);
    WriteLine();
}

// The driver unroutes the design before it reads the routes back; the
// connections around a track with arcs, which the router cannot give back
// as they were, are marked so that they stay.
void CExportSpecctra::MarkUnrouteIgnore(CConnection* connection) {
    // Minus one means that no workspace was set up for these marks, so there is nothing to record.
    if (m_UnrouteIgnoreWorkspace == -1) return;
    MarkUnrouteIgnoreAround(connection->GetStartNode());
    MarkUnrouteIgnoreAround(connection->GetEndNode());
    Mark(m_UnrouteIgnoreWorkspace, connection);
    Mark(m_UnrouteIgnoreWorkspace, connection->GetNet());
}

// Marks the node, each connection that meets it and the far ends of those connections. It goes one
// step only and does not follow the net further.
void CExportSpecctra::MarkUnrouteIgnoreAround(CNode* node) {
    if (!node) return;
    Mark(m_UnrouteIgnoreWorkspace, node);
    POSITION pos = nullptr;
    for (CConnection* other = node->FirstConnection(pos); other; other = node->NextConnection(pos)) {
        if (other->GetStartNode() != node) Mark(m_UnrouteIgnoreWorkspace, other->GetStartNode());
        if (other->GetEndNode() != node) Mark(m_UnrouteIgnoreWorkspace, other->GetEndNode());
        Mark(m_UnrouteIgnoreWorkspace, other);
    }
}

// Closed, filled copper is written twice over, as an area and again by its edges. Other copper
// gets the edges alone.
void CExportSpecctra::WriteNetCopper(CNet* net, const std::vector<CFreeCopper*>& copper) {
    for (CFreeCopper* item : copper) {
        const CShape& outline = item->GetShape();
        if (outline.IsClosed() && item->GetFilled()) {
            OpenForm("wire", true);
            WriteShape(outline, true, item->GetLayer(), item->GetWidth(), m_pDesign->GetOrigin());
            WriteNetDescriptor(net, CSpacings::SpacingCopper);
            WriteRoutingType("fix");
            CloseForm(true);
        }
        WriteCopperShapeAsIndividualWirePolys(item, net);
    }
}

void CExportSpecctra::WriteCopperShapeAsIndividualWirePolys(CFreeCopper* copper, CNet* net) {
    const CPoint& origin = m_pDesign->GetOrigin();
    const int width = copper->GetWidth();
    // The AutoRouter takes the whole outline as one path. A filled outline of four wide segments
    // thus gives it two wires, where the other routers get five.
    if (m_RouterType == RouterTypeAutoRouter) {
        OpenForm("wire", true);
        OpenForm("path", false);
        WriteLayerName(copper->GetLayer());
        WriteLength(width, false);
        WriteShapePoints(copper->GetShape(), origin, false, width, false);
        CloseForm(false);
        WriteLine();
        WriteNetDescriptor(net, CSpacings::SpacingCopper);
        WriteRoutingType("fix");
        CloseForm(true);
        return;
    }
    for (const CSegment& segment : copper->GetShape().Segments()) {
        // A hairline edge draws no area: there is nothing to fence.
        CShape edge;
        // Copper of width 1 or 0 stops here for each edge, so if it is also unfilled it leaves
        // nothing in the wiring form.
        if (!SegmentOutline(segment, width, edge)) continue;
        OpenForm("wire", true);
        WritePoly(edge, copper->GetLayer(), kCopperEdgeWidth, origin);
        WriteNetDescriptor(net, CSpacings::SpacingCopper);
        WriteRoutingType("fix");
        CloseForm(true);
    }
}

void CExportSpecctra::WriteNetVias(CNet* net) {
    POSITION pos = nullptr;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) {
        auto* via = dynamic_cast<CVia*>(node->GetItem());
        // Without a style there is no padstack to refer to, so the via is left out.
        if (!via || !via->GetStyle()) continue;
        OpenForm("via", true);
        WriteViaPadStackName(via);
        WritePoint(via->GetPosition(), m_pDesign->GetOrigin());
        WriteLine();
        WriteNetDescriptor(net, CSpacings::SpacingVia);
        // Only a locked via gets a type; for the others the form ends after the net.
        if (via->GetLocked()) {
            WriteLine();
            Form("type", "route", false);
        }
        CloseForm(true);
    }
}

// Writes the form empty, whatever the design holds.
void CExportSpecctra::WriteTestpoints() {
    OpenForm("test_points", true);
    CloseForm(true);
}

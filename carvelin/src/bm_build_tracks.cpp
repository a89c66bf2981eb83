// The builder's tracks: each track is cut into runs of one layer and width;
// a run between pads or junctions becomes a routed connection of a net, any
// other run free copper.
#include <algorithm>
#include <cstdlib>

#include "bm_design.h"
#include "bm_messages.h"
#include "bm_pad_finder.h"
#include "design/design.h"
#include "panelkit/progress_dialog.h"

namespace carvelin {

namespace {

// A pad smaller than the track counts only for a point almost on its centre.
constexpr int kSmallPadReach = 8;

// Pads, junctions and shapes are compared and built in design units, so nodes are converted before
// use.
CPoint NodePoint(const TTrackNode& node) { return CPoint(BmToDsu(node.X()), BmToDsu(node.Y())); }

}  // namespace

// Cuts a track wherever a node's layer or width code differs from the run's first node. The node
// at the cut belongs to both runs, so the copper stays joined: with width codes 1 1 2 2, node 2
// ends the run 0 to 2 and starts the run 2 to 3.
void TBMakerDesign::BuildTracks() {
    if (m_pProgress) m_pProgress->SetMessage(kMsgBuildingTracks);
    // EmitRun looks up run ends here and adds the junctions it makes, so one finder serves all the
    // tracks.
    m_pPadFinder = std::make_unique<TPadFinder>(*m_pDesign);
    for (const TTrack& track : m_Tracks) {
        Tick();
        // Without nodes, size() - 1 below would wrap round to a huge index.
        if (track.nodes.empty()) continue;
        std::size_t start = 0;
        for (std::size_t i = 1; i < track.nodes.size(); ++i) {
            const TTrackNode& first = track.nodes[start];
            const TTrackNode& node = track.nodes[i];
            if (LayerOf(node.Layer()) != LayerOf(first.Layer()) || node.WidthCode() != first.WidthCode()) {
                EmitRun(track, start, i, false);
                start = i;
            }
        }
        // start is still 0 only when nothing was cut. If the last node caused a cut, first equals
        // last and EmitRun returns at once.
        EmitRun(track, start, track.nodes.size() - 1, start == 0);
    }
}

// Looks for an item at each end, picks a net from what it finds, then routes a connection or adds
// the same points as free copper. Free copper results from a non-electrical layer, a closed run,
// ends on two different nets, or an uncut track with no item at either end.
void TBMakerDesign::EmitRun(const TTrack& track, std::size_t first, std::size_t last, bool wholeTrack) {
    if (last <= first) return;
    const TTrackNode& head = track.nodes[first];
    CLayer* layer = LayerOf(head.Layer());
    const int width = BmToDsu(m_Sizes.TrackWidth(head.WidthCode()));
    std::vector<CPoint> points;
    for (std::size_t i = first; i <= last; ++i) points.push_back(NodePoint(track.nodes[i]));

    CConnection* connection = nullptr;
    bool reversed = false;
    if ((!layer || layer->GetUsage() == UsageElectrical) && points.front() != points.back()) {
        CNodeItem* items[2] = {};
        for (int end = 0; end < 2; ++end) {
            const CPoint at = end == 0 ? points.front() : points.back();
            CPadItem* pad = m_pPadFinder->PadAt(at);
            // A run without a layer accepts a pad on any layer.
            if (pad && layer && !layer->GetCommonLayer(pad->GetLayer())) pad = nullptr;
            if (pad && pad->GetStyle() && pad->GetStyle()->GetSize() < width) {
                const CPoint p = pad->GetPosition();
                // An offset of 7 on both axes still counts, 8 on either does not. The 64-bit
                // difference cannot overflow.
                if (std::abs(static_cast<long long>(at.x) - p.x) >= kSmallPadReach ||
                    std::abs(static_cast<long long>(at.y) - p.y) >= kSmallPadReach)
                    pad = nullptr;
            }
            items[end] = pad ? static_cast<CNodeItem*>(pad) : m_pPadFinder->JunctionAt(at);
        }
        // One item at both ends would connect a node to itself, so the far end gets a junction
        // instead.
        if (items[0] == items[1]) items[1] = nullptr;
        auto junctionAt = [&](CNet* net, const CPoint& at) {
            CJunction local(m_pDesign->GetDefaults()->GetJunctionStyle(), at);
            CNode* node = net->AddJunction(&local);
            auto* junction = static_cast<CJunction*>(node->GetItem());
            // Lets a later run that ends at this point find the junction and join its net.
            m_pPadFinder->AddJunction(junction, net);
            return node;
        };
        CNet* nets[2] = {items[0] ? items[0]->GetNet() : nullptr, items[1] ? items[1]->GetNet() : nullptr};
        CNode* ends[2] = {};
        CNet* net = nullptr;
        // Ends on different nets leave net null, so a track never merges two nets.
        if (nets[0] && nets[1]) {
            if (nets[0] == nets[1]) {
                net = nets[0];
                ends[0] = items[0]->GetNode();
                ends[1] = items[1]->GetNode();
                connection = net->FindConnection(ends[0], ends[1]);
            }
        } else if (nets[0] || nets[1]) {
            net = nets[0] ? nets[0] : nets[1];
            for (int end = 0; end < 2; ++end)
                ends[end] = items[end] ? net->AddNode(items[end]) : junctionAt(net, end == 0 ? points.front() : points.back());
        } else if (items[0] || items[1] || !wholeTrack) {
            // A piece of a cut track is connected even with no item at its ends: the junction made
            // at the cut is where the next piece joins.
            net = AddUnnamedNet();
            for (int end = 0; end < 2; ++end)
                ends[end] = items[end] ? net->AddNode(items[end]) : junctionAt(net, end == 0 ? points.front() : points.back());
        }
        if (net && !connection && ends[0] && ends[1]) connection = net->AddConnection(ends[0], ends[1]);
        // A connection that already existed may run the other way.
        reversed = connection && connection->GetStartNode() == ends[1];
    }
    if (connection) {
        CTrack* routed = connection->Route(TrackStyle(width));
        if (layer) routed->SetLayer(layer);
        // The track runs from the connection's start node.
        if (reversed) std::reverse(points.begin(), points.end());
        routed->Start(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) routed->InsertSegmentAfterEnd(points[i]);
        return;
    }
    CFreeCopper copper;
    CShape shape;
    shape.Start(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) shape.InsertSegmentAfterEnd(points[i]);
    copper.SetShape(shape);
    copper.SetStyle(LineStyle(width));
    if (layer) copper.SetLayer(layer);
    m_pDesign->AddCopper(copper);
}

}  // namespace carvelin

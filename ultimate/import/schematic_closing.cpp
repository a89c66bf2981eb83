// The schematic reader's closing pass: bus wires become buses, wires meet
// the nodes that lie on them, pads join the drawing, and labels name nets.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "design/bus.h"
#include "import/import_ulti.h"
#include "import/name_range.h"
#include "layoutkit/nets.h"
#include "layoutkit/sub_nets.h"

namespace ultimate {
namespace {

// True for a node that owns its item and whose item is a junction. Such nodes may be replaced and
// deleted below, while other kinds are kept. Null gives false.
bool IsJunction(const CNode* node) {
    return node && node->OwnsItem() && node->GetItem()->IsKindOf(RUNTIME_CLASS(CJunction));
}

double Distance(const CPoint& a, const CPoint& b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// A square, not a circle: with tolerance 4, an offset of (4, 4) still counts. Widened to 64 bits
// so that coordinates far apart do not overflow.
bool Near(const CPoint& a, const CPoint& b, int tolerance) {
    return std::llabs(static_cast<long long>(a.x) - b.x) <= tolerance &&
           std::llabs(static_cast<long long>(a.y) - b.y) <= tolerance;
}

// The segment of the track within tolerance of the point, or -1.
int SegmentThrough(const CTrack* track, const CPoint& point, int tolerance) {
    // The first hit wins, so a point at the vertex between segments 1 and 2 normally gives 1.
    for (int i = 0; i < track->GetSegmentCount(); ++i) {
        CPoint nearest;
        if (track->GetSegment(i).NearPoint(point, nearest) <= tolerance) return i;
    }
    return -1;
}

// A copy of the list, as Nodes and Connections give too, so callers can add, merge and delete
// while they loop. The pointers are not kept up to date: callers must watch for deleted ones.
std::vector<CNet*> Nets(CDesign* design) {
    std::vector<CNet*> nets;
    POSITION pos;
    for (CNet* net = design->FirstNet(pos); net; net = design->NextNet(pos)) nets.push_back(net);
    return nets;
}

std::vector<CNode*> Nodes(const CNet* net) {
    std::vector<CNode*> nodes;
    POSITION pos;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) nodes.push_back(node);
    return nodes;
}

std::vector<CConnection*> Connections(const CNet* net) {
    std::vector<CConnection*> list;
    POSITION pos;
    for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos)) list.push_back(c);
    return list;
}

double ConnectionLength(const CConnection* c) {
    if (const CTrack* track = c->GetTrack()) return track->GetShape().Length();
    return Distance(c->GetStartNode()->GetPosition(), c->GetEndNode()->GetPosition());
}

// The nearest node that is no junction, at most `depth` connections from
// `from` (not through `skip`), and the path length to it.
CNode* NearestNonJunction(CNode* from, const CConnection* skip, int depth, double& length) {
    if (!IsJunction(from)) {
        length = 0;
        return from;
    }
    CNode* best = nullptr;
    double bestLength = std::numeric_limits<double>::infinity();
    struct Step {
        CNode* node;
        const CConnection* via;
        int depth;
        double length;
    };
    // Walks outwards over junctions and ends a path at the first other node. No visited set is
    // kept: `via` stops a direct step back and the depth bounds loops. With depth 4, a pad four
    // connections away, behind three further junctions, is still found.
    std::vector<Step> stack{{from, skip, 0, 0.0}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        POSITION pos;
        for (CConnection* c = step.node->FirstConnection(pos); c; c = step.node->NextConnection(pos)) {
            if (c == step.via || c == skip || step.depth >= depth) continue;
            CNode* next = c->GetOtherNode(step.node);
            if (!next) continue;
            const double length = step.length + ConnectionLength(c);
            if (!IsJunction(next)) {
                if (length < bestLength) {
                    best = next;
                    bestLength = length;
                }
            } else {
                stack.push_back({next, c, step.depth + 1, length});
            }
        }
    }
    // Infinity, with null returned, when nothing was found.
    length = bestLength;
    return best;
}

bool FindWireLabel(const CDesignItem* item, CString& value) {
    if (!item) return false;
    POSITION pos;
    for (const CAttribute* a = item->FirstAttribute(pos); a; a = item->NextAttribute(pos)) {
        if (a->GetName().CompareNoCase("wirelabel") == 0 && !a->GetValue().IsEmpty()) {
            value = a->GetValue();
            return true;
        }
    }
    return false;
}

}  // namespace

// The order matters. Buses must exist before junctions lying on them can become terminals; pads
// then take the place of junctions; labels come last, as they look for such lasting nodes along
// the merged nets. The index is emptied first because the direct deletions below do not update it.
void CImportUlti::CloseSchematic() {
    m_Index.Clear();
    ExtractBuses();
    JoinNodesAndWires();
    JoinPads();
    NameNetsFromLabels();
}

// Bus wires are those of file net 0 drawn in the bus track style. They are strung end to end into
// bus outlines and removed from the net; other wires stay.
void CImportUlti::ExtractBuses() {
    CNet* carrier = m_Nets.empty() ? nullptr : m_Nets[0];
    CTrackStyle* busStyle = m_TrackStyles.size() > 1 ? m_TrackStyles[1] : nullptr;
    if (!carrier || !busStyle) return;
    const int tolerance = m_CloseTolerance;
    for (CConnection* wire : Connections(carrier)) {
        CTrack* track = wire->GetTrack();
        if (!track || track->GetDefaultStyle() != busStyle) continue;
        // A copy, since the wire may be turned and is deleted afterwards; outline below is a
        // reference, so the bus itself changes.
        CShape shape = track->GetShape();
        bool joined = false;
        POSITION pos;
        for (CBus* bus = m_pDesign->FirstBus(pos); bus && !joined; bus = m_pDesign->NextBus(pos)) {
            CShape& outline = bus->GetShape();
            // The cases turn wire or bus until the wire's start meets the bus's end, which this
            // first one has already. A wire (100,0)-(0,0) at a bus ending at (0,0) is reversed and
            // adds (100,0).
            if (Near(shape.GetStart(), outline.GetEnd(), tolerance)) {
            } else if (Near(shape.GetEnd(), outline.GetEnd(), tolerance)) {
                shape.Reverse();
            } else if (Near(shape.GetStart(), outline.GetStart(), tolerance)) {
                outline.Reverse();
            } else if (Near(shape.GetEnd(), outline.GetStart(), tolerance)) {
                shape.Reverse();
                outline.Reverse();
            } else {
                continue;
            }
            for (const CSegment& s : shape.Segments()) outline.InsertSegmentAfterEnd(s.GetEnd());
            joined = true;
        }
        if (!joined) {
            CBus local;
            local.SetShape(shape);
            local.SetStyle(m_pDesign->GetDefaults()->GetLineStyle());
            m_pDesign->AddBus(local, true);
        }
        carrier->DeleteConnection(wire);
    }
    // An ordinary wire of file net 0 keeps the net; the bus wires' own
    // junctions go with them.
    for (CNode* node : Nodes(carrier))
        if (IsJunction(node) && node->CountConnections() == 0) carrier->DeleteNode(node);
    // Clearing the slot keeps a later lookup by net number from reaching the deleted net.
    if (carrier->CountConnections() == 0 && carrier->CountNodes() == 0) {
        m_pDesign->DeleteNet(carrier);
        m_Nets[0] = nullptr;
    }
}

void CImportUlti::JoinNodesAndWires() {
    const int tolerance = m_CloseTolerance;
    // Nets merge as the pass goes: it walks a list taken before, passing
    // over those merged away.
    const std::vector<CNet*> nets = Nets(m_pDesign);
    std::unordered_set<const CNet*> gone;
    // Nodes deleted so far. The list being walked still holds their pointers, so this set is asked
    // before the node is touched.
    std::unordered_set<const CNode*> deleted;
    for (CNet* net : nets) {
        if (gone.count(net)) continue;
        for (CNode* node : Nodes(net)) {
            if (deleted.count(node) || node->GetNet() != net) continue;
            const CPoint at = node->GetPosition();
            CBus* onBus = nullptr;
            if (IsJunction(node)) {
                POSITION pos;
                for (CBus* bus = m_pDesign->FirstBus(pos); bus && !onBus; bus = m_pDesign->NextBus(pos)) {
                    CPoint nearest;
                    if (bus->GetShape().NearPoint(at, nearest) <= tolerance) onBus = bus;
                }
            }
            if (onBus) {
                if (node->CountConnections() != 1) continue;
                POSITION pos;
                CConnection* wire = node->FirstConnection(pos);
                CTrack* track = wire->GetTrack();
                if (!track || track->GetSegmentCount() == 0) continue;
                // Puts the junction at the wire's end, so the last segment is the one that meets
                // the bus.
                if (wire->GetStartNode() == node) wire->Reverse();
                // Copied, because the segment may be removed before its start is used.
                const CTrackSegment last = track->GetSegment(track->GetSegmentCount() - 1);
                // A horizontal last segment stays in the wire. A slanting or vertical straight one
                // is taken out and its span left to the terminal: for (100,50)-(120,70) the
                // terminal gets both points and the wire then ends at (100,50).
                const bool keep = last.GetStart().y == last.GetEnd().y || (last.IsArc() && last.GetStart().x == last.GetEnd().x);
                if (!keep) track->RemoveSegment(track->GetSegmentCount() - 1);
                CNode* terminal = net->AddNode(onBus->AddTerminal(at, last.GetStart()));
                if (!terminal) continue;
                ChangeNode(node, terminal);
                if (!keep) track->MoveEnd(last.GetStart());
                deleted.insert(node);
                net->DeleteNode(node);
                // A wire that was this one segment has nothing left to draw.
                if (track->GetSegmentCount() == 0) net->DeleteConnection(wire);
                continue;
            }
            // Nets with a wire through this node are the same net. Merging comes before the
            // connections are listed below, so that the wires gained are joined to the node too.
            for (CNet* other : nets) {
                if (other == net || gone.count(other)) continue;
                bool through = false;
                for (CConnection* c : Connections(other))
                    if (c->GetTrack() && SegmentThrough(c->GetTrack(), at, tolerance) >= 0) through = true;
                if (through) {
                    net->MergeNet(other);
                    gone.insert(other);
                }
            }
            // Handing connections over drops any that would join a node to
            // itself, so the list is checked again after each hand-over.
            const std::vector<CConnection*> connections = Connections(net);
            std::unordered_set<const CConnection*> alive(connections.begin(), connections.end());
            for (CConnection* c : connections) {
                if (!alive.count(c)) continue;
                CTrack* track = c->GetTrack();
                if (!track || c->GetStartNode() == node || c->GetEndNode() == node) continue;
                const int segment = SegmentThrough(track, at, tolerance);
                if (segment < 0) continue;
                if (CPadItem* item = dynamic_cast<CJunction*>(node->GetItem()))
                    item->SetStyle(m_pDesign->GetDefaults()->GetJunctionStyle());
                CNode* end = Near(track->GetStart(), at, tolerance) ? c->GetStartNode()
                             : Near(track->GetEnd(), at, tolerance) ? c->GetEndNode()
                                                                     : nullptr;
                // Two nodes at one place: the wires of the track's end node move to this node. A
                // junction emptied by that is deleted; another kind of node stays.
                if (end) {
                    ChangeNode(end, node);
                    if (IsJunction(end) && end->CountConnections() == 0) {
                        deleted.insert(end);
                        net->DeleteNode(end);
                    }
                    const std::vector<CConnection*> left = Connections(net);
                    alive = std::unordered_set<const CConnection*>(left.begin(), left.end());
                    continue;
                }
                // The vertex is named by the segment that ends there. On a track of three
                // segments, a point inside segment 1 is inserted as that segment's new end, which
                // gives 1; a point found near the start of segment 2 gives 2 - 1 = 1.
                int vertex = segment;
                const CTrackSegment& s = track->GetSegment(segment);
                if (Near(s.GetStart(), at, tolerance)) {
                    vertex = segment - 1;
                } else if (!Near(s.GetEnd(), at, tolerance)) {
                    track->InsertPoint(segment, at);
                }
                // Both halves need a segment: of four segments, vertices 0 to 2 can be split.
                if (vertex >= 0 && vertex + 1 < track->GetSegmentCount()) SplitAtVertex(c, vertex, node);
            }
        }
    }
}

// A pad can reach a net in two ways: by its place, tried for pads without a node, and by its wire
// label, which is looked at for pads with a node as well.
void CImportUlti::JoinPads() {
    const int tolerance = m_CloseTolerance;
    CDefaults* defaults = m_pDesign->GetDefaults();
    POSITION ipos;
    for (CComponentInstance* ci = m_pDesign->FirstComponentInstance(ipos); ci; ci = m_pDesign->NextComponentInstance(ipos)) {
        POSITION gpos;
        for (CSymbolInstance* gate = ci->FirstSymbolInstance(gpos); gate; gate = ci->NextSymbolInstance(gpos)) {
            POSITION ppos;
            for (CPadInstance* pad = gate->FirstPad(ppos); pad; pad = gate->NextPad(ppos)) {
                const CPoint at = pad->GetPosition();
                if (!pad->GetNode()) {
                    CNode* found = nullptr;
                    // Listed afresh for each pad, since the label step below adds and merges nets.
                    for (CNet* net : Nets(m_pDesign)) {
                        for (CNode* node : Nodes(net))
                            if (node->GetItem() != pad && Near(node->GetPosition(), at, tolerance)) {
                                found = node;
                                break;
                            }
                        if (found) break;
                    }
                    if (found) {
                        CNet* net = found->GetNet();
                        CNode* padNode = net->AddNode(pad);
                        // A junction gives way to the pad's node. Another kind of node must stay,
                        // so a track is drawn between the two instead.
                        if (padNode && IsJunction(found)) {
                            ChangeNode(found, padNode);
                            net->DeleteNode(found);
                        } else if (padNode) {
                            CTrack track;
                            track.SetDefaultStyle(defaults->GetTrackStyle());
                            track.Start(at);
                            track.InsertSegmentAfterEnd(found->GetPosition());
                            net->AddConnection(padNode, found, &track);
                        }
                    }
                }
                CString label;
                if (!FindWireLabel(pad, label) && !FindWireLabel(pad->GetSourcePad(), label)) continue;
                CNet* named = m_pDesign->FindNet(label);
                if (!named) named = m_pDesign->AddNet(label);
                // The labelled net is the one that survives: a different net the pad is already on
                // is merged into it, so pads with the same label end up together.
                CNet* own = pad->GetNet();
                if (!own)
                    named->AddNode(pad);
                else if (own == named)
                    named->SetName(label);
                else
                    named->MergeNet(own);
                if (CNode* node = pad->GetNode(); node && !node->HasNetName())
                    node->SetNetName(at, defaults->GetTextStyle(), CAngle());
            }
        }
    }
}

void CImportUlti::NameNetsFromLabels() {
    // A net label must lie within this distance of a wire: with a tolerance of 4, 100 units.
    const double reach = 25.0 * m_CloseTolerance;
    // Gathered first, since labels are deleted from the design's text list in the loop that
    // follows.
    std::vector<CFreeText*> labels;
    POSITION pos;
    for (CFreeText* text = m_pDesign->FirstText(pos); text; text = m_pDesign->NextText(pos)) {
        int value = -1;
        if (text->GetValue(m_ValueSlot, value) && value == 0) labels.push_back(text);
    }
    for (CFreeText* label : labels) {
        const CString text = label->GetText();
        const CBox box = label->GetExtents();
        const CPoint corners[2] = {CPoint(box.Left(), box.Top()), CPoint(box.Right(), box.Bottom())};
        // "A,B" or "D[0..7]" names a bus; a lone bracket does not.
        const bool busLabel = text.Find(',') >= 0 || (text.Find('[') >= 0 && text.Find(']') >= 0);
        if (busLabel) {
            CBus* nearest = nullptr;
            double best = std::numeric_limits<double>::infinity();
            POSITION bpos;
            for (CBus* bus = m_pDesign->FirstBus(bpos); bus; bus = m_pDesign->NextBus(bpos))
                for (const CPoint& corner : corners) {
                    CPoint p;
                    const double d = bus->GetShape().NearPoint(corner, p);
                    if (d < best) {
                        best = d;
                        nearest = bus;
                    }
                }
            // There is no limit of reach here: the nearest bus takes the nets, and the label stays
            // as text.
            if (!nearest) continue;
            CUltiNameRange range('[', ']', "..", ',');
            range.SetText(text);
            CString name;
            POSITION npos;
            for (bool more = range.First(name, npos); more; more = range.Next(name, npos)) {
                CNet* net = m_pDesign->FindNet(name);
                if (!net) net = m_pDesign->AddNet(name);
                nearest->AddNet(net, true);
            }
            continue;
        }
        CConnection* wire = nullptr;
        CPoint onWire;
        double best = std::numeric_limits<double>::infinity();
        for (CNet* net : Nets(m_pDesign))
            for (CConnection* c : Connections(net)) {
                if (!c->GetTrack()) continue;
                const CShape shape = c->GetTrack()->GetShape();
                for (const CPoint& corner : corners) {
                    CPoint p;
                    const double d = shape.NearPoint(corner, p);
                    if (d < best) {
                        best = d;
                        wire = c;
                        onWire = p;
                    }
                }
            }
        if (!wire || best > reach) continue;
        double pathStart = 0, pathEnd = 0;
        // The labelled wire is shut out of both searches, so that neither crosses over it to the
        // other end.
        CNode* startSide = NearestNonJunction(wire->GetStartNode(), wire, 4, pathStart);
        CNode* endSide = NearestNonJunction(wire->GetEndNode(), wire, 4, pathEnd);
        // Straight distance to the point on the wire nearest the label, plus the path beyond. With
        // 30 + 0 at the start and 10 + 50 at the end, the start wins; so does a tie.
        const double dS = Distance(wire->GetStartNode()->GetPosition(), onWire) + pathStart;
        const double dE = Distance(wire->GetEndNode()->GetPosition(), onWire) + pathEnd;
        // The label names the side it stands nearer to.
        CNode* node = startSide;
        if ((!startSide && endSide) || (startSide && endSide && dE < dS)) node = endSide;
        CNet* net = wire->GetNet();
        // A net with another user name keeps it: the label goes to the part split off at the node.
        // Without a node or a part, the label stays as text.
        if (net->IsUserDefinedName() && net->GetName().CompareNoCase(text) != 0) {
            CNet* part = nullptr;
            if (node) {
                CSubNets split(m_pDesign);
                if (split.GenerateSubNetFromNode(net, node, true)) part = split.SplitSubNet("");
            }
            if (!part) continue;
            net = part;
        }
        // A net that already has this name takes the other one in, so wires with equal labels
        // join. From then on `net` must point to the survivor.
        CNet* bearer = m_pDesign->FindNet(text);
        if (bearer && bearer != net) {
            bearer->MergeNet(net);
            net = bearer;
        } else {
            net->SetName(text);
        }
        // The node shows the name from here on, so the text goes, last of all since its position
        // and style are read first. Without a node it stays.
        if (node) {
            node->SetNetName(label->GetPosition(), label->GetStyle(), label->GetRotation());
            m_pDesign->DeleteText(label);
        }
    }
}

}  // namespace ultimate

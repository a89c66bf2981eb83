// CRestoreSpecctra: the network_out form. Every wire becomes a routed
// connection between nodes of its net (pads, vias, copper terminals or new
// junctions), every via a via of the net; afterwards each net is tidied and
// loose track ends are tied to the net's copper.
#include <cctype>
#include <cstdio>
#include <string>

#include "design/design.h"
#include "dsnbridge/restore_specctra.h"
#include "layoutkit/nets.h"
#include "restore_index.h"

namespace {

constexpr UINT kMsgNoConnection = 8601;
constexpr UINT kMsgNoNestedForm = 8606;
constexpr UINT kMsgBadReference = 8607;
constexpr UINT kMsgNoComponent = 8608;
constexpr UINT kMsgNoViaStyle = 8609;
constexpr UINT kMsgNoNet = 8610;
constexpr UINT kMsgNoPin = 8613;
// A via name beginning with this text may take its style from the net's class; see ReadVia.
constexpr const char* kUnnamedClassVia = "IsUnNamed";

bool IsKind(const CNode* node, const CRuntimeClass* kind) {
    return node && node->GetItem() && node->GetItem()->IsKindOf(kind);
}

// Compares every segment end with the start, so a loop from A to B and back to A still counts as
// having length. A track without segments counts as having none.
bool HasNoLength(const CTrack& track) {
    for (const CTrackSegment& segment : track.Segments())
        if (segment.GetEnd() != track.GetStart()) return false;
    return true;
}

// The cast to unsigned char is needed because tolower is undefined for negative char values. The
// keys of the free pad table are in the same lower case.
std::string Lower(const CString& text) {
    std::string key = text.str();
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

bool CRestoreSpecctra::ReadNetwork(CFormItem* form) {
    // This must come before any net is read, since ReadVia falls back to this span when a padstack
    // has none of its own.
    m_pThroughSpan = m_pDesign->AddThroughHoleSpan();
    return ReadEach(form, [this](CFormItem* child) { return *child != "net" || ReadNetForm(child); });
}

// An unknown net is reported and fails the form. Children other than wires and vias are passed
// over without a message.
bool CRestoreSpecctra::ReadNetForm(CFormItem* form) {
    CString name;
    form->Read(name);
    CNet* net = FindFileNet(name);
    if (!net) {
        Error(kMsgNoNet, name);
        return false;
    }
    return ReadEach(form, [this, net](CFormItem* child) {
        if (*child == "wire") return ReadTrack(child, net);
        if (*child == "via") return ReadVia(child, net);
        return true;
    });
}

CNet* CRestoreSpecctra::FindFileNet(const CString& name) {
    // A name the writer changed leads back through its table first.
    CNet* net = m_pIndex ? m_pIndex->names.nets.Find(name) : nullptr;
    // The name is tried as written first, and unscrambled only if that finds nothing, so a net
    // really bearing the written name wins.
    if (!net) net = m_pDesign->FindNet(name);
    if (!net) net = m_pDesign->FindNet(UnscrambleName(name));
    return net;
}

// --- wires ------------------------------------------------------------------------------

bool CRestoreSpecctra::ReadTrack(CFormItem* form, CNet* net) {
    // The wire is first read completely into this local track. Only then are its ends matched to
    // nodes, a connection made and the track copied onto it, so a wire that is skipped or ignored
    // leaves no half-made connection in the net.
    CTrack track;
    CNode* start = nullptr;
    CNode* end = nullptr;
    bool fixed = false;
    bool skip = false;
    bool fanout = false;
    const int tolerance = EndTolerance();

    // The shape has to be the first nested form, because ReadTrackShape opens whatever comes next.
    // ReadEach then takes the remaining children.
    if (!ReadTrackShape(form, &track, m_DesignOrigin)) return false;
    const bool read = ReadEach(form, [&](CFormItem* child) {
        CString word;
        if (*child == "connect") return ReadConnect(child, start, end, net);
        if (*child == "type") {
            child->Read(word);
            if (word.CompareNoCase("fix") == 0 || word.CompareNoCase("protect") == 0) fixed = true;
            // A wire of this type is read to its end but not brought into the design.
            if (word.CompareNoCase("route") == 0) skip = true;
        } else if (*child == "attr") {
            child->Read(word);
            if (word.CompareNoCase("fanout") == 0) fanout = true;
        }
        return true;
    });
    if (!read) return false;
    // Returning true drops the wire and lets the rest of the file be read. This also catches
    // shapes other than a path and paths of fewer than two points.
    if (skip || track.GetSegmentCount() == 0) return true;

    CLayer* layer = track.GetLayer();
    // Asked before the ends are swapped, which makes no difference: both nodes are checked alike,
    // and MakeTrackEnds sorts the points.
    const bool ignored = IsIgnoredWire(net, start, end, track);
    // The connect form may name its pins in the opposite order to the path. If the path begins at
    // (0, 0) and the first pin stands at (100, 0) while the second stands at (0, 0), the two nodes
    // change places. Without this the track ends would be moved to the wrong pins further down.
    if (start && end && track.GetStart() != start->GetPosition() && track.GetStart() == end->GetPosition())
        std::swap(start, end);
    dsnbridge::NetNodeIndex& nodes = m_pIndex->Nodes(net, tolerance);
    if (ignored) {
        // An ignored wire gets no connection. An end without a node only receives a junction,
        // entered in the index so that later wires can find it, and without the extra connection
        // AddJunction would make.
        for (auto [node, point] : {std::pair{start, track.GetStart()}, std::pair{end, track.GetEnd()}}) {
            if (node) continue;
            CJunction junction(nullptr, point);
            nodes.Add(net->AddNode(&junction));
        }
        return true;
    }
    // A wire of no length from a node to itself adds nothing the host can
    // hold; it is left out, and the rest of the file is read.
    const bool noLength = HasNoLength(track);
    // A wire of no length between two different nodes is kept, as it still joins them. With only
    // one end known, the other is looked up first and the test for equal nodes is made again
    // below.
    if (noLength && ((!start && !end) || start == end)) return LeaveOutWire(net, true);
    // The pairs hold pointers to start and end, so the loop fills in the variables themselves. An
    // existing node is preferred, then copper under the point, then a new junction. The start is
    // settled first, so a node created for it can also be found for the end.
    for (auto [node, point] : {std::pair{&start, track.GetStart()}, std::pair{&end, track.GetEnd()}}) {
        if (*node) continue;
        CPoint at = point;
        *node = FindNetNode(net, at, layer, tolerance);
        if (!*node) *node = FindCopperTerminal(net, at, layer);
        if (!*node) *node = AddJunction(net, at);
    }
    // For this router type a wire from a copper terminal back to itself is dropped without a
    // message; in the other cases LeaveOutWire reports it.
    if (m_RouterType == RouterTypeAutoRouter && start == end && IsKind(start, RUNTIME_CLASS(CCopperTerminal)))
        return true;
    // A wire that leaves a node and comes back to it joins the node to
    // itself, which no connection can hold; it is left out likewise.
    if (start == end) return LeaveOutWire(net, noLength);
    CConnection* connection = net->AddConnection(start, end, nullptr);
    if (!connection) {
        Error(kMsgNoConnection, net->GetName());
        return false;
    }
    CTrackStyle* style = track.GetDefaultStyle();
    CTrack* routed = connection->Route(style);
    routed->SetLayer(layer);
    *routed = track;
    // Style and fixed state are set after the assignment above, since that is what brings in the
    // segments read from the file.
    for (CTrackSegment& segment : routed->Segments()) {
        segment.SetStyle(style);
        // Fanout overrides a fix or protect type: such a wire is never fixed.
        segment.SetFixed(fixed && !fanout);
    }
    // Ends matched within the tolerance land on their nodes exactly.
    if (routed->GetStart() != start->GetPosition()) routed->MoveStart(start->GetPosition());
    if (routed->GetEnd() != end->GetPosition()) routed->MoveEnd(end->GetPosition());
    return true;
}

// Always returns true, so ReadTrack can return it directly: the wire is reported, but the read
// goes on.
bool CRestoreSpecctra::LeaveOutWire(CNet* net, bool noLength) {
    const char* wire = noLength ? "a wire of no length from one point to itself"
                                : "a wire that leaves a point and comes back to it";
    HandleError(FormatString("Net %s: %s is left out (line %d).", net->GetName().GetString(), wire,
                             m_pReader->GetLineNumber()),
                false, false);
    return true;
}

// Only a path fills the track. Any other shape still succeeds and leaves it without segments, and
// ReadTrack then drops the wire.
bool CRestoreSpecctra::ReadTrackShape(CFormItem* form, CTrack* track, CPoint origin) {
    std::unique_ptr<CFormItem> shapeForm(form->OpenNext());
    if (!shapeForm) {
        Error(kMsgNoNestedForm);
        return false;
    }
    bool ok = true;
    if (*shapeForm == "path") {
        CShape shape;
        CLayer* layer = nullptr;
        int width = 0;
        ok = ReadPath(shapeForm.get(), &shape, layer, width, origin);
        if (ok) {
            track->SetLayer(layer);
            // Styles are looked up by width, so wires of equal width share one; a missing style is
            // added under the width's text.
            CTrackStyle* style = m_pDesign->FindTrackStyle(width);
            if (!style) style = m_pDesign->AddTrackStyle(m_pDesign->LengthToString(width), width);
            track->SetDefaultStyle(style);
            if (shape.IsStarted()) {
                track->Start(shape.GetStart());
                for (const CSegment& segment : shape.Segments()) track->InsertSegmentAfterEnd(segment.GetEnd());
            }
        }
    }
    // Reached after a failed path as well, so the nested form is closed in either case.
    shapeForm->Close();
    return ok;
}

// The order is the one WriteOutlineForm uses: layer, width, then points. The width is read even
// when the layer is unknown, and only then does the method fail.
bool CRestoreSpecctra::ReadPath(CFormItem* form, CShape* shape, CLayer*& layer, int& width, CPoint origin) {
    const bool found = ReadLayer(form, layer);
    width = static_cast<int>(ReadLength(form));
    if (!found) return false;
    return ReadShapePoints(form, shape, origin);
}

// Reads points until the form has no more. Three points give two segments; a single point starts
// the shape but adds no segment.
bool CRestoreSpecctra::ReadShapePoints(CFormItem* form, CShape* shape, CPoint origin) {
    bool first = true;
    while (form->Peek()) {
        const CPoint point = ReadFilePoint(form, origin);
        if (first)
            shape->Start(point);
        else
            shape->InsertSegmentAfterEnd(point);
        first = false;
    }
    return true;
}

// Without a workspace slot, or for a net not marked in it, no wire is ignored. Two marked end
// nodes are enough, whatever route lies between them. Otherwise the wire must match a protected
// track exactly in layer and both ends, with no tolerance.
bool CRestoreSpecctra::IsIgnoredWire(CNet* net, CNode* start, CNode* end, const CTrack& track) {
    const int slot = m_UnrouteIgnoreWorkspace;
    if (slot == -1 || !net->HasValue(slot)) return false;
    if (start && end && start->HasValue(slot) && end->HasValue(slot)) return true;
    const auto& tracks = m_pIndex->ProtectedTracks(net, slot);
    return tracks.count(dsnbridge::MakeTrackEnds(track.GetLayer(), track.GetStart(), track.GetEnd())) != 0;
}

// EndTolerance only sets the cell size should the index not exist yet; the search radius is the
// tolerance passed in.
CNode* CRestoreSpecctra::FindNetNode(CNet* net, const CPoint& point, CLayer* layer, int tolerance) {
    return m_pIndex->Nodes(net, EndTolerance()).Find(point, layer, tolerance);
}

// Besides entering the new node in the index, this ties it to the net's first pad or via by a
// connection that is given no route here. A net without such a node gets the junction alone.
CNode* CRestoreSpecctra::AddJunction(CNet* net, const CPoint& point) {
    CJunction junction(nullptr, point);
    CNode* node = net->AddNode(&junction);
    m_pIndex->Nodes(net, EndTolerance()).Add(node);
    if (CNode* physical = FindPhysicalNodeInNet(net)) net->AddConnection(physical, node, nullptr);
    return node;
}

CNode* CRestoreSpecctra::FindPhysicalNodeInNet(CNet* net) {
    auto known = m_pIndex->physical.find(net);
    if (known != m_pIndex->physical.end()) return known->second;
    POSITION pos = nullptr;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) {
        if (IsKind(node, RUNTIME_CLASS(CPadInstance)) || IsKind(node, RUNTIME_CLASS(CVia)) ||
            IsKind(node, RUNTIME_CLASS(CFreePad))) {
            // Nodes of these kinds stay for the whole read: the answer holds.
            m_pIndex->physical.emplace(net, node);
            return node;
        }
    }
    // A failed search is not remembered, because a via read later may give the net its first
    // physical node.
    return nullptr;
}

// --- terminals --------------------------------------------------------------------------------

bool CRestoreSpecctra::ReadConnect(CFormItem* form, CNode*& start, CNode*& end, CNet* net) {
    // The first terminal becomes the start and the second the end. ReadTrack puts them in the
    // path's order afterwards.
    if (!ReadTerminal(form, start, net)) return false;
    return ReadTerminal(form, end, net);
}

// Succeeds without touching the node when the terminal is neither a pin nor an smd; ReadTrack then
// finds a node by position. Errors set a flag instead of returning, so that the form is closed at
// the end.
bool CRestoreSpecctra::ReadTerminal(CFormItem* form, CNode*& node, CNet* net) {
    std::unique_ptr<CFormItem> terminal(form->OpenNext());
    if (!terminal) return false;
    CString kind;
    bool ok = terminal->Read(kind);
    if (ok && (kind.CompareNoCase("pin") == 0 || kind.CompareNoCase("smd") == 0)) {
        CString reference;
        terminal->Read(reference);
        // "U1-7" splits at the first dash into component "U1" and pin 7. A missing dash gives -1
        // and a leading one 0, and both are refused, as is a text with no number after the dash.
        const int dash = reference.Find('-');
        int number = 0;
        if (dash < 1 || std::sscanf(reference.Mid(dash + 1).GetString(), "%d", &number) != 1) {
            Error(kMsgBadReference, reference);
            ok = false;
        } else {
            CString component = reference.Left(dash);
            CComponentInstance* instance = m_pDesign->FindComponentInstance(component);
            if (!instance) {
                // The design's own component names come first, then the reader's table of names.
                // Only if both fail is the name tried as a free pad.
                auto named = m_ComponentNames.find(component.str());
                if (named != m_ComponentNames.end()) instance = named->second;
            }
            if (instance) {
                POSITION pos = nullptr;
                CSymbolInstance* symbol = instance->FirstSymbolInstance(pos);
                CPadInstance* pad = symbol ? FindSymPinNumber(symbol, number) : nullptr;
                if (pad) {
                    node = pad->GetNode();
                } else {
                    Error(kMsgNoPin, reference);
                    ok = false;
                }
            } else if (CFreePad* freePad = TryFreePads(net, component)) {
                // The number after the dash is not used here, since the pin list writes a free pad
                // as its name followed by "-1".
                node = freePad->GetNode();
            } else {
                Error(kMsgNoComponent, component);
                ok = false;
            }
        }
    }
    terminal->Close();
    return ok;
}

// Compares terminal numbers because these are what WriteNetPins puts after the dash. The first
// match wins, and null means there is none.
CPadInstance* CRestoreSpecctra::FindSymPinNumber(CSymbolInstance* instance, int number) {
    POSITION pos = nullptr;
    for (CPadInstance* pad = instance->FirstPad(pos); pad; pad = instance->NextPad(pos))
        if (pad->GetTerminalNumber() == number) return pad;
    return nullptr;
}

// A pad standing in another net is treated as not found, so the caller reports a missing component
// instead of joining two nets.
CFreePad* CRestoreSpecctra::TryFreePads(CNet* net, CString& name) {
    auto found = m_pIndex->freePads.find(Lower(name));
    if (found == m_pIndex->freePads.end()) return nullptr;
    CFreePad* pad = found->second;
    return pad->GetNode() && pad->GetNode()->GetNet() == net ? pad : nullptr;
}

// Copper of the net's areas is tried before its own copper, and the first piece on the layer that
// contains the point gets a terminal there. The new node goes into the index so that later ends at
// this place find it. On null the caller falls back to a junction.
CNode* CRestoreSpecctra::FindCopperTerminal(CNet* net, CPoint& point, CLayer* layer) {
    for (const auto* list : {&m_pIndex->AreaCopper(net), &m_pIndex->NetCopper(net)}) {
        for (CFreeCopper* copper : *list) {
            if (copper->GetLayer() != layer || !copper->GetShape().Contains(point, true, false)) continue;
            CNode* node = net->AddNode(copper->AddTerminal(point));
            if (node) m_pIndex->Nodes(net, EndTolerance()).Add(node);
            return node;
        }
    }
    return nullptr;
}

// --- vias ---------------------------------------------------------------------------------------

bool CRestoreSpecctra::ReadVia(CFormItem* form, CNet* net) {
    CString name;
    form->Read(name);
    CPadStyle* style = nullptr;
    CLayerSpan* span = nullptr;
    // The name as written is tried before its unscrambled form. The span is looked up under the
    // same key that gave the style, so the two always belong together.
    for (const CString& key : {name, UnscrambleName(name)}) {
        auto found = m_PadStackStyles.find(key.str());
        if (found == m_PadStackStyles.end()) continue;
        style = found->second;
        auto spanFound = m_PadStackSpans.find(key.str());
        if (spanFound != m_PadStackSpans.end()) span = spanFound->second;
        break;
    }
    // Only a name with this prefix may borrow the class's via style. If the net has no class, or
    // the class has no via, the missing style is reported.
    if (!style && name.Find(kUnnamedClassVia) == 0) {
        CNetClass* netClass = net->GetNetClass();
        if (netClass && netClass->GetViaStyle()) {
            style = netClass->GetViaStyle();
            if (!style->GetName().IsEmpty()) style->SetName("");
        }
    }
    if (!style) {
        Error(kMsgNoViaStyle, name);
        return false;
    }
    const CPoint point = ReadFilePoint(form, m_DesignOrigin);
    dsnbridge::NetNodeIndex& nodes = m_pIndex->Nodes(net, EndTolerance());
    // The list is a copy taken before the new via is added. It therefore never holds that via, and
    // nodes can be removed from the index while it is walked.
    const std::vector<CNode*> here = nodes.At(point);
    // A via already at this exact point makes the one from the file redundant, and the read simply
    // continues.
    for (CNode* node : here)
        if (IsKind(node, RUNTIME_CLASS(CVia))) return true;

    CVia local(style, point, nullptr);
    CNode* viaNode = net->AddNode(&local);
    if (!viaNode) return false;
    // From here on the via held by the node is changed, not the local one it was added from.
    auto* via = static_cast<CVia*>(viaNode->GetItem());
    via->SetLayerSpan(span ? span : m_pThroughSpan);
    nodes.Add(viaNode);
    // Junctions made by wires read earlier give way to the via, so those wires end on it. Other
    // nodes at the point, such as pads, stay. The junction leaves the index before it is replaced,
    // or a later search could still return it.
    for (CNode* node : here) {
        if (!IsKind(node, RUNTIME_CLASS(CJunction))) continue;
        nodes.Remove(node);
        host::ReplaceJunctionNode(node, viaNode);
    }
    ReadEach(form, [via](CFormItem* child) {
        CString word;
        // Reads every word of a type form. Here "route" locks the via, whereas for a wire it means
        // leaving it out.
        while (*child == "type" && child->Read(word))
            if (word == "protect" || word == "route") via->SetLocked(true);
        return true;
    });
    return true;
}

// --- tidying ------------------------------------------------------------------------------------

void CRestoreSpecctra::TidyNet(CNet* net) {
    // The general tidying runs first, so loose ends are judged on the connections that remain
    // after it.
    CImport::TidyNet(net);
    if (m_pIndex->NetCopper(net).empty()) return;
    // An end is loose if it has no node, or if its node is a junction with exactly one routed
    // connection. A junction joining two routed tracks is a real joint and stays, as do pads, vias
    // and copper terminals.
    auto loose = [net](CNode* node) {
        if (!node) return true;
        if (!IsKind(node, RUNTIME_CLASS(CJunction))) return false;
        int all = 0, routed = 0;
        net->CountConsToNode(node, all, routed);
        return routed == 1;
    };
    POSITION pos = nullptr;
    for (CConnection* connection = net->FirstConnection(pos); connection; connection = net->NextConnection(pos)) {
        CTrack* track = connection->GetTrack();
        // A connection without a track has no end point to measure from.
        if (!track) continue;
        CPoint nearest;
        if (loose(connection->GetStartNode()))
            if (CFreeCopper* copper = FindNearCopper(net, track->GetStart(), track->GetLayer(), nearest))
                connection->SetStartNode(net->AddNode(copper->AddTerminal(nearest)));
        if (loose(connection->GetEndNode()))
            if (CFreeCopper* copper = FindNearCopper(net, track->GetEnd(), track->GetLayer(), nearest))
                connection->SetEndNode(net->AddNode(copper->AddTerminal(nearest)));
    }
}

// Takes the first copper on the layer whose outline is closer than half its width, not the nearest
// one. For a width of 20, a distance of 9.9 is accepted and 10 is not. The nearest point is set
// only when copper is returned.
CFreeCopper* CRestoreSpecctra::FindNearCopper(CNet* net, const CPoint& point, const CLayer* layer, CPoint& nearest) {
    for (CFreeCopper* copper : m_pIndex->NetCopper(net)) {
        if (copper->GetLayer() != layer) continue;
        CPoint candidate;
        const double distance = copper->GetShape().NearPoint(point, candidate);
        if (distance < copper->GetWidth() / 2.0) {
            nearest = candidate;
            return copper;
        }
    }
    return nullptr;
}

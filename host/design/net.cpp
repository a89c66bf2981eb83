#include "design/net.h"

#include <algorithm>
#include <cstdint>

#include "design/design.h"
#include "design/side_table.h"
#include "utility/flat_key_table.h"

IMPLEMENT_DESIGN_ITEM(CNode, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CTrack, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CConnection, CDesignItem)
IMPLEMENT_DESIGN_ITEM(CNet, CDesignItem)

namespace {

bool g_IgnoreTrackChanges = false;
thread_local int g_ContentTeardowns = 0;

void Adopt(CDesignItem* owner, CDesignItem& item) {
    if (owner->GetDesign()) owner->GetDesign()->Adopt(item, owner);
}

template <class List>
auto* Walk(const List& list, std::size_t index, POSITION& pos) {
    if (index >= list.size()) {
        pos = nullptr;
        return static_cast<typename List::value_type>(nullptr);
    }
    pos = host::IndexToPosition(index);
    return list[index];
}

// A copy of an item a copied owner keeps, registered in the clone map in use
// (as owned lists copy their items).
template <class T>
T* CloneOwned(const T& item) {
    host::CloneMap local;
    host::CloneMap* map = host::CloneMap::Current() ? host::CloneMap::Current() : &local;
    host::CloneScope scope(*map);
    return static_cast<T*>(item.Clone(*map).release());
}

}  // namespace

// --- CNode ------------------------------------------------------------------

host::SideTable<CNode::NetName>& CNode::NetNames() { return host::SideTable<NetName>::Instance(); }

CNode::CNode(const CNode& other)
    : CDesignItem(other), m_pNet(other.m_pNet), m_pItem(other.m_pItem), m_Connections(other.m_Connections) {
    if (const NetName* name = other.FindNetName()) {
        NetNames().Make(this) = *name;
        m_bHasNetName = true;
    }
    // Last, so that nothing after it can throw and lose the copy; a copy
    // that fails lets its label go.
    if (other.m_bOwnsItem && other.m_pItem) {
        try {
            m_pItem = CloneOwned(*other.m_pItem);
        } catch (...) {
            if (m_bHasNetName) NetNames().Erase(this);
            throw;
        }
        m_bOwnsItem = true;
    }
}

CNode::~CNode() {
    if (m_bHasNetName) NetNames().Erase(this);
    if (!g_ContentTeardowns)
        Detach();
    else if (m_bOwnsItem)
        delete m_pItem;
}

void CNode::Detach() {
    if (!m_pItem) return;
    WillChange();
    if (m_bOwnsItem) {
        delete m_pItem;
        m_bOwnsItem = false;
    } else if (m_pItem->m_pNode == this) {
        m_pItem->WillChange();
        m_pItem->m_pNode = nullptr;
    }
    m_pItem = nullptr;
}

CPoint CNode::GetPosition() const { return m_pItem ? m_pItem->GetPosition() : CPoint(); }

CLayer* CNode::GetItemLayer() const { return m_pItem ? m_pItem->GetLayer() : nullptr; }

bool CNode::GetPlaced() const {
    if (auto* pad = dynamic_cast<const CPadInstance*>(m_pItem))
        return pad->GetSymbolInstance() && pad->GetSymbolInstance()->IsPlaced();
    return true;
}

CConnection* CNode::FirstConnection(POSITION& pos) const { return Walk(m_Connections, 0, pos); }

CConnection* CNode::NextConnection(POSITION& pos) const {
    return pos ? Walk(m_Connections, host::PositionToIndex(pos) + 1, pos) : nullptr;
}

CNodeItem* CNode::ReplaceDesignItem(CNodeItem* item) {
    WillChange();
    if (!item || item == m_pItem) return item;
    if (item->GetNode()) return nullptr;  // it stands at another node already
    std::unique_ptr<CNodeItem> copy;
    if (!item->GetDesign()) {
        copy = host::CopyItem(*item);
        item = copy.get();
    }
    item->WillChange();
    Detach();
    if (copy) {
        m_pItem = copy.release();
        m_bOwnsItem = true;
        Adopt(this, *item);
    }
    m_pItem = item;
    item->m_pNode = this;
    return item;
}

const CNode::NetName* CNode::FindNetName() const {
    return m_bHasNetName ? NetNames().Find(this) : nullptr;
}

const CPoint& CNode::GetNetNamePosition() const {
    static const CPoint kNone;
    const NetName* name = FindNetName();
    return name ? name->position : kNone;
}

CTextStyle* CNode::GetNetNameStyle() const {
    const NetName* name = FindNetName();
    return name ? name->style : nullptr;
}

CAngle CNode::GetNetNameAngle() const {
    const NetName* name = FindNetName();
    return name ? name->angle : CAngle();
}

void CNode::SetNetName(const CPoint& position, CTextStyle* style, CAngle angle) {
    WillChange();
    NetNames().Make(this) = NetName{position, style, angle};
    m_bHasNetName = true;
}

void CNode::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pNet);
    map.Fix(m_pItem);
    if (m_bHasNetName)
        if (NetName* name = NetNames().Find(this)) map.Fix(name->style);
    for (CConnection*& c : m_Connections) map.Fix(c);
}

void CNode::ForEachChild(const std::function<void(CDesignItem&)>& fn) {
    if (m_bOwnsItem && m_pItem) fn(*m_pItem);
}

// --- CTrack -----------------------------------------------------------------

int CTrackSegment::GetWidth() const { return m_pStyle ? m_pStyle->GetWidth() : 0; }

CTrack& CTrack::operator=(const CTrack& other) {
    WillChange();
    if (this == &other) return *this;
    SetLayer(other.GetLayer());
    m_pStyle = other.m_pStyle;
    m_StartPoint = other.m_StartPoint;
    m_Segments = other.m_Segments;
    m_bArcSwitch = other.m_bArcSwitch;
    return *this;
}

int CTrack::GetWidth() const { return m_pStyle ? m_pStyle->GetWidth() : 0; }

CNet* CTrack::GetNet() const { return m_pConnection ? m_pConnection->GetNet() : nullptr; }

void CTrack::Start(const CPoint& p) {
    WillChange();
    m_Segments.clear();
    m_StartPoint = p;
}

CTrackSegment* CTrack::InsertSegmentAfterEnd(const CPoint& end, CAngle sweep, bool direction, CTrackStyle* style) {
    WillChange();
    m_Segments.emplace_back(CSegment(GetEnd(), end, sweep, direction), style ? style : m_pStyle);
    return &m_Segments.back();
}

void CTrack::AddSegment(const CTrackSegment& segment) {
    WillChange();
    if (m_Segments.empty()) m_StartPoint = segment.GetStart();
    m_Segments.push_back(segment);
    m_Segments.back().SetStart(m_Segments.size() > 1 ? m_Segments[m_Segments.size() - 2].GetEnd() : m_StartPoint);
}

namespace {

// The segment after a position (the first for a null one), or null at the end.
template <class Segments>
auto* SeekSegment(Segments& segments, POSITION& pos) {
    std::size_t index = pos ? host::PositionToIndex(pos) + 1 : 0;
    if (index >= segments.size()) {
        pos = nullptr;
        return static_cast<decltype(&segments[0])>(nullptr);
    }
    pos = host::IndexToPosition(index);
    return &segments[index];
}

}  // namespace

// The non-const walks hand out segments the caller may change.
CTrackSegment* CTrack::FirstSegment(POSITION& pos) {
    WillChange();
    pos = nullptr;
    return SeekSegment(m_Segments, pos);
}

CTrackSegment* CTrack::NextSegment(POSITION& pos) {
    WillChange();
    return SeekSegment(m_Segments, pos);
}

const CTrackSegment* CTrack::FirstSegment(POSITION& pos) const {
    pos = nullptr;
    return SeekSegment(m_Segments, pos);
}

const CTrackSegment* CTrack::NextSegment(POSITION& pos) const { return SeekSegment(m_Segments, pos); }

void CTrack::RemoveSegmentsFrom(int index) {
    WillChange();
    if (index < 0) index = 0;
    if (static_cast<std::size_t>(index) < m_Segments.size()) m_Segments.resize(static_cast<std::size_t>(index));
}

void CTrack::RemoveSegment(int index) {
    WillChange();
    if (index < 0 || index >= GetSegmentCount()) return;
    auto at = static_cast<std::size_t>(index);
    CPoint start = m_Segments[at].GetStart();
    CPoint end = m_Segments[at].GetEnd();
    m_Segments.erase(m_Segments.begin() + index);
    // The neighbours close the gap so the track stays one run.
    if (at == 0)
        m_StartPoint = end;
    else if (at < m_Segments.size())
        m_Segments[at].SetStart(start);
}

void CTrack::InsertPoint(int index, const CPoint& p) {
    WillChange();
    if (index < 0 || index >= GetSegmentCount()) return;
    CTrackSegment& segment = m_Segments[static_cast<std::size_t>(index)];
    CTrackSegment tail = segment;
    tail.SetStart(p);
    segment.SetEnd(p);
    m_Segments.insert(m_Segments.begin() + index + 1, tail);
}

void CTrack::Reverse() {
    WillChange();
    if (m_Segments.empty()) return;
    m_StartPoint = m_Segments.back().GetEnd();
    std::reverse(m_Segments.begin(), m_Segments.end());
    for (CTrackSegment& s : m_Segments) s.Reverse();
}

void CTrack::MoveStart(const CPoint& p) {
    WillChange();
    m_StartPoint = p;
    if (!m_Segments.empty()) m_Segments.front().SetStart(p);
}

void CTrack::MoveEnd(const CPoint& p) {
    WillChange();
    if (m_Segments.empty())
        m_StartPoint = p;
    else
        m_Segments.back().SetEnd(p);
}

bool CTrack::HasArc() const {
    return std::any_of(m_Segments.begin(), m_Segments.end(), [](const CTrackSegment& s) { return s.IsArc(); });
}

CShape CTrack::GetShape() const {
    CShape shape;
    shape.Start(m_StartPoint);
    for (const CTrackSegment& s : m_Segments) shape.InsertSegmentAfterEnd(s.GetEnd(), s.GetSweep(), s.GetDirection());
    return shape;
}

CBox CTrack::GetExtents() const {
    CBox box(m_StartPoint, m_StartPoint);
    int width = GetWidth();
    for (const CTrackSegment& s : m_Segments) {
        box.Include(s.GetEnd());
        width = std::max(width, s.GetWidth());
    }
    box.Grow(width / 2);
    return box;
}

void CTrack::SetIgnoreChanges(bool ignore) { g_IgnoreTrackChanges = ignore; }

bool CTrack::GetIgnoreChanges() { return g_IgnoreTrackChanges; }

void CTrack::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pStyle);
    map.Fix(m_pConnection);
    for (CTrackSegment& s : m_Segments) {
        CTrackStyle* style = s.GetStyle();
        map.Fix(style);
        s.SetStyle(style);
    }
}

// --- CConnection ------------------------------------------------------------

CConnection::CConnection(const CConnection& other)
    : CDesignItem(other),
      m_pNet(other.m_pNet),
      m_pStart(other.m_pStart),
      m_pEnd(other.m_pEnd),
      m_Track(other.m_Track ? CloneOwned(*other.m_Track) : nullptr) {}

CConnection::~CConnection() = default;

CNode* CConnection::GetOtherNode(const CNode* node) const {
    if (node == m_pStart) return m_pEnd;
    if (node == m_pEnd) return m_pStart;
    return nullptr;
}

namespace {

template <class List>
void Unlink(CNode* node, CConnection* connection, List& list) {
    if (node) list.erase(std::remove(list.begin(), list.end(), connection), list.end());
}

}  // namespace

void CConnection::SetStartNode(CNode* node) {
    WillChange();
    if (!node || node == m_pStart) return;
    node->WillChange();
    if (m_pStart) Unlink(m_pStart, this, m_pStart->m_Connections);
    m_pStart = node;
    node->m_Connections.push_back(this);
    if (CTrack* track = GetTrack()) track->MoveStart(node->GetPosition());
}

void CConnection::SetEndNode(CNode* node) {
    WillChange();
    if (!node || node == m_pEnd) return;
    node->WillChange();
    if (m_pEnd) Unlink(m_pEnd, this, m_pEnd->m_Connections);
    m_pEnd = node;
    node->m_Connections.push_back(this);
    if (CTrack* track = GetTrack()) track->MoveEnd(node->GetPosition());
}

CTrack* CConnection::Route(CTrackStyle* style) {
    // Made in place: a track owns nothing that a copy would have to remap.
    auto track = std::make_unique<CTrack>();
    track->SetDefaultStyle(style);
    track->Start(m_pStart ? m_pStart->GetPosition() : CPoint());
    track->InsertSegmentAfterEnd(m_pEnd ? m_pEnd->GetPosition() : CPoint(), CAngle(), true, style);
    return KeepTrack(std::move(track));
}

CTrack* CConnection::SetTrack(const CTrack& track) { return KeepTrack(host::CopyItem(track)); }

CTrack* CConnection::KeepTrack(std::unique_ptr<CTrack> copy) {
    WillChange();
    copy->m_pConnection = this;
    m_Track.reset();
    m_Track = std::move(copy);
    CTrack* stored = m_Track.get();
    if (GetDesign()) GetDesign()->Adopt(*stored, this);
    return stored;
}

void CConnection::Unroute() {
    WillChange();
    m_Track.reset();
}

void CConnection::Reverse() {
    WillChange();
    std::swap(m_pStart, m_pEnd);
    if (CTrack* track = GetTrack()) track->Reverse();
}

CBox CConnection::GetExtents() const {
    if (CTrack* track = GetTrack()) return track->GetExtents();
    CBox box;
    if (m_pStart) box.Include(m_pStart->GetPosition());
    if (m_pEnd) box.Include(m_pEnd->GetPosition());
    return box;
}

void CConnection::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pNet);
    map.Fix(m_pStart);
    map.Fix(m_pEnd);
}

void CConnection::ForEachChild(const std::function<void(CDesignItem&)>& fn) {
    if (m_Track) fn(*m_Track);
}

// --- CNet -------------------------------------------------------------------

CNet::ContentTeardown::ContentTeardown() { ++g_ContentTeardowns; }

CNet::ContentTeardown::~ContentTeardown() { --g_ContentTeardowns; }

using NetGuardSpacings = host::SideTable<int>;

CNet::CNet(const CNet& other)
    : CDesignItem(other),
      m_Name(other.m_Name),
      m_pClass(other.m_pClass),
      m_Nodes(other.m_Nodes),
      m_Connections(other.m_Connections) {
    if (int spacing = other.GetGuardSpacing()) NetGuardSpacings::Instance().Make(this) = spacing;
}

CNet& CNet::operator=(const CNet& other) {
    if (this == &other) return *this;
    const int spacing = other.GetGuardSpacing();
    CDesignItem::operator=(other);
    m_Name = other.m_Name;
    m_pClass = other.m_pClass;
    m_Nodes = other.m_Nodes;
    m_Connections = other.m_Connections;
    if (spacing)
        NetGuardSpacings::Instance().Make(this) = spacing;
    else
        NetGuardSpacings::Instance().Erase(this);
    return *this;
}

CNet::~CNet() {
    NetGuardSpacings::Instance().Erase(this);
    // Connections go before the nodes they refer to.
    m_Connections.Clear();
    m_Nodes.Clear();
}

int CNet::GetGuardSpacing() const {
    const int* spacing = NetGuardSpacings::Instance().Find(this);
    return spacing ? *spacing : 0;
}

void CNet::SetGuardSpacing(int spacing) {
    WillChange();
    if (spacing)
        NetGuardSpacings::Instance().Make(this) = spacing;
    else
        NetGuardSpacings::Instance().Erase(this);
}

void CNet::SetName(const char* name) {
    WillChange();
    m_Name = name;
    if (GetDesign()) GetDesign()->OnItemChanged(this);
}

bool CNet::IsUserDefinedName() const { return !m_Name.IsEmpty(); }

CNode* CNet::AddNode(CNodeItem* item) {
    WillChange();
    if (!item) return nullptr;
    if (CNode* existing = item->GetNode()) return existing->GetNet() == this ? existing : nullptr;
    auto node = std::make_unique<CNode>();
    node->m_pNet = this;
    if (!item->GetDesign()) {
        item = host::CopyItem(*item).release();
        node->m_pItem = item;
        node->m_bOwnsItem = true;
    }
    item->WillChange();
    node->m_pItem = item;
    item->m_pNode = node.get();
    CNode* stored = m_Nodes.Add(std::move(node));
    Adopt(this, *stored);
    return stored;
}

void CNet::DeleteNode(CNode* node) {
    WillChange();
    if (!HasNode(node)) return;
    const auto connections = node->m_Connections;
    for (CConnection* c : connections) DeleteConnection(c);
    m_Nodes.Delete(node);
}

CConnection* CNet::AddConnection(CNode* start, CNode* end, const CTrack* track) {
    WillChange();
    if (!HasNode(start) || !HasNode(end) || start == end) return nullptr;
    auto connection = std::make_unique<CConnection>();
    connection->m_pNet = this;
    connection->m_pStart = start;
    connection->m_pEnd = end;
    CConnection* stored = m_Connections.Add(std::move(connection));
    start->m_Connections.push_back(stored);
    end->m_Connections.push_back(stored);
    Adopt(this, *stored);
    if (track) stored->SetTrack(*track);
    return stored;
}

CConnection* CNet::FindConnection(const CNode* a, const CNode* b) const {
    if (!a || !b) return nullptr;
    for (CConnection* c : a->m_Connections)
        if ((c->m_pStart == a && c->m_pEnd == b) || (c->m_pStart == b && c->m_pEnd == a)) return c;
    return nullptr;
}

void CNet::DeleteConnection(CConnection* connection) {
    WillChange();
    if (!connection || connection->m_pNet != this) return;
    if (connection->m_pStart) Unlink(connection->m_pStart, connection, connection->m_pStart->m_Connections);
    if (connection->m_pEnd) Unlink(connection->m_pEnd, connection, connection->m_pEnd->m_Connections);
    m_Connections.Delete(connection);
}

void CNet::DeleteConnections(const std::vector<CConnection*>& connections) {
    WillChange();
    // Pointers as keys of a flat table: a net may shed hundreds of thousands.
    auto key = [](const CConnection* c) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c)); };
    host::FlatKeyTable going;
    std::vector<CNode*> nodes;
    for (CConnection* connection : connections) {
        if (!connection || connection->m_pNet != this || !going.TryEmplace(key(connection), 0).second) continue;
        for (CNode* node : {connection->m_pStart, connection->m_pEnd})
            if (node) nodes.push_back(node);
    }
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    for (CNode* node : nodes) {
        auto& list = node->m_Connections;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](CConnection* c) { return going.Find(key(c)) != host::FlatKeyTable::kNone; }),
                   list.end());
    }
    for (CConnection* connection : connections) {
        if (going.Find(key(connection)) == host::FlatKeyTable::kNone) continue;
        going.Erase(key(connection));
        m_Connections.Delete(connection);
    }
}

int CNet::CountTracks() const {
    int count = 0;
    m_Connections.ForEach([&](const CConnection& c) { count += c.IsTrack() ? 1 : 0; });
    return count;
}

void CNet::CountConsToNode(const CNode* node, int& all, int& routed) const {
    all = routed = 0;
    if (!HasNode(node)) return;
    for (CConnection* c : node->m_Connections) {
        ++all;
        if (c->IsTrack()) ++routed;
    }
}

CFreeCopper* CNet::FirstCopper(POSITION& pos) const {
    if (!GetDesign()) {
        pos = nullptr;
        return nullptr;
    }
    CFreeCopper* copper = GetDesign()->FirstCopper(pos);
    while (copper && copper->GetNet() != this) copper = GetDesign()->NextCopper(pos);
    return copper;
}

CFreeCopper* CNet::NextCopper(POSITION& pos) const {
    if (!GetDesign() || !pos) return nullptr;
    CFreeCopper* copper = GetDesign()->NextCopper(pos);
    while (copper && copper->GetNet() != this) copper = GetDesign()->NextCopper(pos);
    return copper;
}

int CNet::CountCopper() const {
    int count = 0;
    POSITION pos;
    for (CFreeCopper* c = FirstCopper(pos); c; c = NextCopper(pos)) ++count;
    return count;
}

void CNet::MergeNet(CNet* other) {
    if (!other || other == this) return;
    WillChange();
    other->WillChange();
    POSITION pos;
    for (CNode* node = other->m_Nodes.First(pos); node; node = other->m_Nodes.Next(pos)) {
        std::unique_ptr<CNode> moved = other->m_Nodes.Release(node);
        moved->m_pNet = this;
        Adopt(this, *m_Nodes.Add(std::move(moved)));
    }
    for (CConnection* c = other->m_Connections.First(pos); c; c = other->m_Connections.Next(pos)) {
        std::unique_ptr<CConnection> moved = other->m_Connections.Release(c);
        moved->m_pNet = this;
        Adopt(this, *m_Connections.Add(std::move(moved)));
    }
    if (CDesign* design = GetDesign()) {
        // Everything else that named the other net now names this one.
        design->RenameNetReferences(other, this);
        design->DeleteNet(other);
    }
}

void CNet::RemapReferences(const host::CloneMap& map) {
    CDesignItem::RemapReferences(map);
    map.Fix(m_pClass);
}

void CNet::ForEachChild(const std::function<void(CDesignItem&)>& fn) {
    m_Nodes.ForEach([&](CNode& node) { fn(node); });
    m_Connections.ForEach([&](CConnection& c) { fn(c); });
}

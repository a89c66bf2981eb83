/*
 * Keeps hash lookups in step with one net while it is being changed. Use reads the net if the
 * tables do not match it and returns a scope; within that scope the caller reports its changes,
 * and the scope's end records the new counts or, after an exception, drops everything. Each node
 * gets a rising order number, which links nodes at one point in net order and sorts the heap of
 * touched nodes that NextTouched hands out.
 */
#include "net_index.h"

#include <algorithm>
#include <functional>

namespace vlmport {
namespace {

std::size_t Mix(std::size_t seed, std::uint64_t value) {
    // The splitmix64 finaliser: neighbouring grid points spread over the table.
    value += 0x9e3779b97f4a7c15ULL + seed;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<std::size_t>(value ^ (value >> 31));
}

// Slots kept by a table between nets, and entries by a list.
constexpr std::size_t kKeptSlots = 1024;
constexpr std::size_t kKeptEntries = 64;

template <class Table>
void Empty(Table& table) {
    if (table.capacity() > kKeptSlots)
        table.release();
    else
        table.clear();
}

std::uint64_t Pair(std::int32_t x, std::int32_t y) {
    // Going through uint32 keeps a negative y from sign-extending over x: (1, -1) gives
    // 0x00000001FFFFFFFF.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

}  // namespace

std::size_t CNetIndex::Hash::operator()(const CNode* node) const {
    return Mix(0, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node)));
}

std::size_t CNetIndex::Hash::operator()(const Place& place) const {
    return Mix(std::hash<const CLayer*>()(place.layer), Pair(place.x, place.y));
}

std::size_t CNetIndex::Hash::operator()(const Span& span) const {
    return Mix(Mix(std::hash<const CLayer*>()(span.layer), Pair(span.x1, span.y1)), Pair(span.x2, span.y2));
}

CNetIndex::Span CNetIndex::SpanOf(const CLayer* layer, const CPoint& a, const CPoint& b) {
    // Both directions of a segment must give one key: (5,0)-(2,0) and (2,0)-(5,0) both become
    // 2,0,5,0. The comparison is unsigned, so negative coordinates count as the larger:
    // (-1,0)-(3,0) is kept as 3,0,-1,0. That is harmless, as the order only has to be consistent.
    if (Pair(b.x, b.y) < Pair(a.x, a.y)) return {layer, b.x, b.y, a.x, a.y};
    return {layer, a.x, a.y, b.x, b.y};
}

CNetIndex::Scope CNetIndex::Use(CNet* net) {
    if (net != m_pNet || net->CountNodes() != m_Nodes || net->CountConnections() != m_Connections) Read(net);
    // The caller must hold the scope until its change is done. Were it to end earlier, the counts
    // would be taken too soon and a change in them would make the next Use read the whole net
    // again.
    return Scope(*this);
}

void CNetIndex::Forget() {
    // m_NextOrder is not reset: nodes read later get higher orders than any before, so a cursor
    // from an earlier NextTouched still lies at or before them.
    m_pNet = nullptr;
    m_Nodes = -1;
    m_Connections = -1;
    // Clearing keeps a table's slots: kept while few, so that a switch
    // between short nets allocates nothing, but a long net's are given back
    // rather than held, and spread over, by every later net.
    Empty(m_Entries);
    Empty(m_FirstAt);
    Empty(m_Segments);
    Empty(m_Corners);
    m_Touched.clear();
    m_TouchedBehind.clear();
    if (m_Touched.capacity() > kKeptEntries) m_Touched = {};
    if (m_TouchedBehind.capacity() > kKeptEntries) m_TouchedBehind = {};
}

void CNetIndex::Settle() {
    if (!m_pNet) return;
    m_Nodes = m_pNet->CountNodes();
    m_Connections = m_pNet->CountConnections();
}

// Every node counts as touched: nothing is known of what a join would find.
void CNetIndex::Read(CNet* net) {
    Forget();
    m_pNet = net;
    m_Entries.reserve(static_cast<std::size_t>(net->CountNodes()));
    POSITION pos = nullptr;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) NoteNode(node);
    for (CConnection* c = net->FirstConnection(pos); c; c = net->NextConnection(pos))
        if (const CTrack* track = c->GetTrack()) NoteTrack(*track);
    // The counts are set last. Until then they are -1, so a read broken off halfway is not taken
    // for a finished one.
    Settle();
}

CNode* CNetIndex::FirstAt(const CPoint& point) const {
    CNode* const* found = m_FirstAt.find(Place{nullptr, point.x, point.y});
    return found ? *found : nullptr;
}

CNode* CNetIndex::NextAt(const CNode* node) const {
    const Entry* found = m_Entries.find(node);
    return found ? found->nextAt : nullptr;
}

bool CNetIndex::HasSegment(const CLayer* layer, const CPoint& a, const CPoint& b) const {
    return m_Segments.contains(SpanOf(layer, a, b));
}

bool CNetIndex::HasCorner(const CLayer* layer, const CPoint& point) const {
    return m_Corners.contains(Place{layer, point.x, point.y});
}

void CNetIndex::NoteNode(CNode* node) {
    const auto [entry, added] = m_Entries.tryEmplace(node, Entry{m_NextOrder, nullptr, false});
    if (!added) return;
    ++m_NextOrder;
    // Touched as new: nothing below adds to or takes from the entries, so
    // the entry stays where it is.
    entry->touched = true;
    PushTouched(entry->order, node);
    const CPoint point = node->GetPosition();
    CNode*& first = m_FirstAt[Place{nullptr, point.x, point.y}];
    if (!first) {
        first = node;
    } else {
        // The new node is last in the net's order, so it goes to the chain's end: A, B at a point
        // become A, B, C.
        CNode* last = first;
        while (CNode* next = m_Entries.find(last)->nextAt) last = next;
        m_Entries.find(last)->nextAt = node;
    }
}

// Call this while the node still exists and stands where it was noted, as its position finds the
// chain to unlink it from. Its heap item stays behind and is skipped by NextTouched.
void CNetIndex::DropNode(CNode* node) {
    const Entry* entry = m_Entries.find(node);
    if (!entry) return;
    CNode* const nextAt = entry->nextAt;
    const CPoint point = node->GetPosition();
    const Place place{nullptr, point.x, point.y};
    if (CNode** first = m_FirstAt.find(place)) {
        if (*first == node) {
            if (nextAt)
                *first = nextAt;
            else
                m_FirstAt.erase(place);
        } else {
            for (CNode* at = *first; at;) {
                Entry& before = *m_Entries.find(at);
                if (before.nextAt == node) {
                    before.nextAt = nextAt;
                    break;
                }
                at = before.nextAt;
            }
        }
    }
    m_Entries.erase(node);
}

void CNetIndex::NoteTrack(const CTrack& track) {
    const CLayer* layer = track.GetLayer();
    const int count = track.GetSegmentCount();
    for (int i = 0; i < count; ++i) {
        const CTrackSegment& segment = track.GetSegment(i);
        ++m_Segments[SpanOf(layer, segment.GetStart(), segment.GetEnd())];
        // Only ends between two segments are corners: three segments give two, a single one none.
        if (i + 1 < count) AddCorner(layer, segment.GetEnd());
    }
}

void CNetIndex::AddCorner(const CLayer* layer, const CPoint& point) { ++m_Corners[Place{layer, point.x, point.y}]; }

void CNetIndex::RemoveCorner(const CLayer* layer, const CPoint& point) {
    const Place place{layer, point.x, point.y};
    int* found = m_Corners.find(place);
    // HasCorner tests presence, not the count, so an entry must go when its last turn does.
    if (found && --*found <= 0) m_Corners.erase(place);
}

void CNetIndex::Touch(CNode* node) {
    if (!node) return;
    Entry* entry = m_Entries.find(node);
    // The flag keeps a node from being queued twice, and nodes that were never noted are ignored.
    if (!entry || entry->touched) return;
    entry->touched = true;
    PushTouched(entry->order, node);
}

void CNetIndex::PushTouched(std::uint64_t order, CNode* node) {
    m_Touched.emplace_back(order, node);
    std::push_heap(m_Touched.begin(), m_Touched.end(), std::greater<>());
}

void CNetIndex::TouchEnds(const CConnection* connection) {
    Touch(connection->GetStartNode());
    Touch(connection->GetEndNode());
}

CNode* CNetIndex::NextTouched(std::uint64_t& cursor) {
    while (!m_Touched.empty()) {
        std::pop_heap(m_Touched.begin(), m_Touched.end(), std::greater<>());
        const Touched top = m_Touched.back();
        m_Touched.pop_back();
        Entry* entry = m_Entries.find(top.second);
        // A node dropped since (its address may have come back as another).
        if (!entry || entry->order != top.first) continue;
        // With cursor 5 and orders 3 and 7 touched, 3 is set aside, 7 is returned and the cursor
        // becomes 8. Order 3 keeps its touched flag, so another Touch meanwhile does not queue it
        // again.
        if (top.first < cursor) {
            m_TouchedBehind.push_back(top);
            continue;
        }
        entry->touched = false;
        cursor = top.first + 1;
        return top.second;
    }
    // The pass is over: what was set aside returns to the heap, to be found by a pass starting
    // from a lower cursor.
    for (const Touched& behind : m_TouchedBehind) {
        m_Touched.push_back(behind);
        std::push_heap(m_Touched.begin(), m_Touched.end(), std::greater<>());
    }
    m_TouchedBehind.clear();
    return nullptr;
}

}  // namespace vlmport

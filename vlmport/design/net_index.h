#pragma once
// The lookups CVLMDesign keeps for the net it is building, so that adding n
// nodes, vias or segments to a net costs about n map lookups instead of n
// walks over the net: nodes by their place (in the net's order), routed
// segments by layer and ends, the inner corners of the tracks by layer and
// place, and the nodes whose connections changed since a join last looked
// at them. A lookup gives what the walk gives: the first match in the net's
// order.
//
// The lookups belong to one net at a time and hold while that net changes
// only through the wrapper, which reports every change; a net whose node or
// connection count moved in between is read afresh.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "design/design.h"
#include "flat_table.h"

namespace vlmport {

class CNetIndex {
public:
    // Settles the counts when the wrapper's change is done; a change broken
    // off by an exception leaves the lookups to be read afresh.
    class Scope {
    public:
        explicit Scope(CNetIndex& index) : m_Index(index), m_Exceptions(std::uncaught_exceptions()) {}
        ~Scope() {
            if (std::uncaught_exceptions() > m_Exceptions)
                m_Index.Forget();
            else
                m_Index.Settle();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CNetIndex& m_Index;
        int m_Exceptions;
    };

    // Makes the lookups those of the net (read afresh unless they hold) for
    // the length of one change.
    [[nodiscard]] Scope Use(CNet* net);
    void Forget();

    // The nodes standing at a point, in the net's order.
    CNode* FirstAt(const CPoint& point) const;
    CNode* NextAt(const CNode* node) const;
    bool HasSegment(const CLayer* layer, const CPoint& a, const CPoint& b) const;
    bool HasCorner(const CLayer* layer, const CPoint& point) const;

    // Changes the wrapper made: a node added last in the net's order (one
    // noted already stays where it is), a node
    // deleted, a new track, a point that became or stopped being a corner.
    void NoteNode(CNode* node);
    void DropNode(CNode* node);
    void NoteTrack(const CTrack& track);
    void AddCorner(const CLayer* layer, const CPoint& point);
    void RemoveCorner(const CLayer* layer, const CPoint& point);
    // A node whose connections changed, and both ends of a connection.
    void Touch(CNode* node);
    void TouchEnds(const CConnection* connection);
    // The first touched node at or after the cursor in the net's order,
    // untouched again, with the cursor moved past it; null when none is left.
    CNode* NextTouched(std::uint64_t& cursor);

private:
    struct Place {
        const CLayer* layer;
        std::int32_t x;
        std::int32_t y;
        friend bool operator==(const Place&, const Place&) = default;
    };
    // A segment by its layer and its ends, the smaller end first.
    struct Span {
        const CLayer* layer;
        std::int32_t x1;
        std::int32_t y1;
        std::int32_t x2;
        std::int32_t y2;
        friend bool operator==(const Span&, const Span&) = default;
    };
    struct Hash {
        std::size_t operator()(const CNode* node) const;
        std::size_t operator()(const Place& place) const;
        std::size_t operator()(const Span& span) const;
    };

    static Span SpanOf(const CLayer* layer, const CPoint& a, const CPoint& b);
    void Read(CNet* net);
    void Settle();
    void PushTouched(std::uint64_t order, CNode* node);

    CNet* m_pNet = nullptr;
    int m_Nodes = -1;
    int m_Connections = -1;
    std::uint64_t m_NextOrder = 0;
    struct Entry {
        std::uint64_t order = 0;
        CNode* nextAt = nullptr;  // the next node at the same place
        bool touched = false;
    };
    using Touched = std::pair<std::uint64_t, CNode*>;

    CFlatTable<const CNode*, Entry, Hash> m_Entries;
    CFlatTable<Place, CNode*, Hash> m_FirstAt;  // layer left null
    CFlatTable<Span, int, Hash> m_Segments;     // how many tracks run it
    CFlatTable<Place, int, Hash> m_Corners;     // how many times tracks turn there
    // A heap, the earliest in the net's order on top; entries of nodes since
    // dropped are passed over.
    std::vector<Touched> m_Touched;
    // Touched behind the cursor of a join that is going on: for the next one.
    std::vector<Touched> m_TouchedBehind;
};

}  // namespace vlmport

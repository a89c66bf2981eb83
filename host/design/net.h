#pragma once
// Connectivity: a net holds nodes (each standing for one item: a pad, a via,
// a junction, a copper terminal) and connections between two of its nodes.
// A connection is unrouted (a rat's-nest line) or routed by a track of
// segments on one layer running from its start node to its end node.
#include <memory>
#include <vector>

#include "design/connect.h"
#include "utility/inline_vector.h"
#include "design/item_list.h"
#include "figura/shape.h"

class CConnection;
class CNetClass;
namespace host {
template <class>
class SideTable;
}
class CTrackStyle;
class CFreeCopper;

class CNode : public CDesignItem {
    DECLARE_DESIGN_ITEM(CNode)
public:
    CNode() = default;
    ~CNode() override;

    CNodeItem* GetItem() const { return m_pItem; }
    CNet* GetNet() const { return m_pNet; }
    CPoint GetPosition() const;
    // The item's layer (for a via its span).
    CLayer* GetItemLayer() const;
    // False for a pad of a symbol instance that is not placed.
    bool GetPlaced() const;

    // The connections that start or end here, in the order they were made.
    CConnection* FirstConnection(POSITION& pos) const;
    CConnection* NextConnection(POSITION& pos) const;
    int CountConnections() const { return static_cast<int>(m_Connections.size()); }

    // Puts another item at this node; the old item leaves the net (deleted
    // when the node owned it). A local item is copied.
    CNodeItem* ReplaceDesignItem(CNodeItem* item);
    // The owned item is a connect point (via or junction) the node keeps.
    bool OwnsItem() const { return m_bOwnsItem; }

    // A schematic net-name label at this node.
    void SetNetName(const CPoint& position, CTextStyle* style, CAngle angle);
    bool HasNetName() const { return m_bHasNetName; }
    const CPoint& GetNetNamePosition() const;
    CTextStyle* GetNetNameStyle() const;
    CAngle GetNetNameAngle() const;

    // A copy owns a copy of an owned item (made through the clone map in use).
    CNode(const CNode& other);
    CNode& operator=(const CNode&) = delete;

    void RemapReferences(const host::CloneMap& map) override;
    void ForEachChild(const std::function<void(CDesignItem&)>& fn) override;

private:
    friend class CNet;
    friend class CConnection;
    friend struct host::UndoLevel;
    // Lets go of the item: an owned one is deleted, a design item is freed for other nodes.
    void Detach();

    // Few nodes carry a label, so its fields live in a side table
    // (design/side_table.h) while m_bHasNetName is set.
    struct NetName {
        CPoint position;
        CTextStyle* style = nullptr;
        CAngle angle;
    };
    static host::SideTable<NetName>& NetNames();
    const NetName* FindNetName() const;

    CNet* m_pNet = nullptr;
    // The item, owned by the node when m_bOwnsItem is set (a via or junction
    // the node keeps); a child of the node only then.
    CNodeItem* m_pItem = nullptr;
    // Most nodes end one or two connections.
    [[no_unique_address]] host::InlineVector<CConnection*, 2> m_Connections;
    // In the list's tail padding.
    bool m_bOwnsItem = false;
    bool m_bHasNetName = false;
};

class CTrackSegment : public CSegment {
public:
    CTrackSegment() = default;
    CTrackSegment(const CSegment& segment, CTrackStyle* style = nullptr, bool fixed = false)
        : CSegment(segment), m_bFixed(fixed), m_pStyle(style) {}
    CTrackStyle* GetStyle() const { return m_pStyle; }
    void SetStyle(CTrackStyle* style) { m_pStyle = style; }
    bool GetFixed() const { return m_bFixed; }
    void SetFixed(bool fixed) { m_bFixed = fixed; }
    // The style's width, 0 without one.
    int GetWidth() const;
    friend bool operator==(const CTrackSegment&, const CTrackSegment&) = default;

private:
    // The flag first: it fills the segment's own tail, so a segment is 32 bytes.
    bool m_bFixed = false;
    CTrackStyle* m_pStyle = nullptr;
};

class CTrack : public CLayeredItem {
    DECLARE_DESIGN_ITEM(CTrack)
public:
    CTrack() = default;
    CTrack(const CTrack&) = default;
    // Copies the segments, layer, style and switch (not the connection).
    CTrack& operator=(const CTrack& other);

    CTrackStyle* GetDefaultStyle() const { return m_pStyle; }
    void SetDefaultStyle(CTrackStyle* style) {
        WillChange();
        m_pStyle = style;
    }
    // Width of the default style (0 without one).
    int GetWidth() const;
    CConnection* GetConnection() const { return m_pConnection; }
    CNet* GetNet() const;

    // Segments run from the start point, each from the previous one's end.
    void Start(const CPoint& p);
    CTrackSegment* InsertSegmentAfterEnd(const CPoint& end, CAngle sweep = CAngle(), bool direction = true,
                                         CTrackStyle* style = nullptr);
    void AddSegment(const CTrackSegment& segment);
    const CPoint& GetStart() const { return m_StartPoint; }
    CPoint GetEnd() const { return m_Segments.empty() ? m_StartPoint : m_Segments.back().GetEnd(); }
    int GetSegmentCount() const { return static_cast<int>(m_Segments.size()); }
    // The segments handed out here may be changed by the caller.
    CTrackSegment& GetSegment(int index) {
        WillChange();
        return m_Segments.at(static_cast<std::size_t>(index));
    }
    const CTrackSegment& GetSegment(int index) const { return m_Segments.at(static_cast<std::size_t>(index)); }
    CTrackSegment* FirstSegment(POSITION& pos);
    CTrackSegment* NextSegment(POSITION& pos);
    const CTrackSegment* FirstSegment(POSITION& pos) const;
    const CTrackSegment* NextSegment(POSITION& pos) const;
    // Segment index of a position handed out by First/NextSegment.
    static int SegmentIndex(POSITION pos) { return static_cast<int>(host::PositionToIndex(pos)); }
    // Most tracks are one segment: it is kept inside the track.
    using SegmentList = host::InlineVector<CTrackSegment, 1>;
    SegmentList& Segments() {
        WillChange();
        return m_Segments;
    }
    const SegmentList& Segments() const { return m_Segments; }
    // Drops the segment at index and all after it.
    void RemoveSegmentsFrom(int index);
    void RemoveSegment(int index);
    // Splits the segment at index at point p.
    void InsertPoint(int index, const CPoint& p);
    void Reverse();
    // Drops segments of no length and joins straight segments that run on in
    // one line with the same style and fixing (design/track_tidy.cpp).
    void Tidy(bool moveStart);
    void MoveStart(const CPoint& p);
    void MoveEnd(const CPoint& p);
    bool HasArc() const;
    // The outline of the segments (without styles).
    CShape GetShape() const;
    CBox GetExtents() const override;

    // While set, the design does no net upkeep as tracks change (the stand-in does none anyway).
    static void SetIgnoreChanges(bool ignore);
    static bool GetIgnoreChanges();

    void RemapReferences(const host::CloneMap& map) override;

private:
    friend class CConnection;
    CTrackStyle* m_pStyle = nullptr;
    CConnection* m_pConnection = nullptr;
    CPoint m_StartPoint;
    [[no_unique_address]] SegmentList m_Segments;

public:
    // A switch the routers' readers keep on tracks (set for tracks with arcs).
    // Declared last, so that it sits in the segment list's tail padding.
    BYTE m_bArcSwitch = 0;
};

enum EConnectionKind { ConnectionUnrouted = 0, ConnectionTrack = 1, ConnectionWire = 2 };

class CConnection : public CDesignItem {
    DECLARE_DESIGN_ITEM(CConnection)
public:
    CConnection() = default;
    // A copy owns a copy of the track (made through the clone map in use).
    CConnection(const CConnection& other);
    CConnection& operator=(const CConnection&) = delete;
    ~CConnection() override;

    CNet* GetNet() const { return m_pNet; }
    CNode* GetStartNode() const { return m_pStart; }
    CNode* GetEndNode() const { return m_pEnd; }
    // The node at the other end from `node`, or null when node is neither end.
    CNode* GetOtherNode(const CNode* node) const;
    // Moves an end to another node of the net; the track's end follows it.
    void SetStartNode(CNode* node);
    void SetEndNode(CNode* node);

    CTrack* GetTrack() const { return m_Track.get(); }
    bool IsTrack() const { return GetTrack() != nullptr; }
    // No connection is made a wire here: a connection is routed exactly when
    // it has a track, so its kind needs no field of its own.
    bool IsWire() const { return false; }
    // A new straight track of the style from the start node to the end node,
    // replacing any track the connection had.
    CTrack* Route(CTrackStyle* style);
    // Gives the connection a copy of a track (replacing any it had).
    CTrack* SetTrack(const CTrack& track);
    // Drops the track: the connection is unrouted again.
    void Unroute();
    // Swaps the ends (and turns the track round).
    void Reverse();
    CBox GetExtents() const override;

    void RemapReferences(const host::CloneMap& map) override;
    void ForEachChild(const std::function<void(CDesignItem&)>& fn) override;

private:
    friend class CNet;
    CTrack* KeepTrack(std::unique_ptr<CTrack> track);

    CNet* m_pNet = nullptr;
    CNode* m_pStart = nullptr;
    CNode* m_pEnd = nullptr;
    std::unique_ptr<CTrack> m_Track;  // null while unrouted
};

class CNet : public CDesignItem {
    DECLARE_DESIGN_ITEM(CNet)
public:
    CNet() = default;
    explicit CNet(const char* name) : m_Name(name) {}
    // A copy copies the nodes and connections (through the clone map in use).
    CNet(const CNet& other);
    CNet& operator=(const CNet& other);
    ~CNet() override;

    const CString& GetName() const { return m_Name; }
    void SetName(const char* name);
    // A name someone gave the net (not empty, not made up by the host).
    bool IsUserDefinedName() const;
    CNetClass* GetNetClass() const { return m_pClass; }
    void SetNetClass(CNetClass* netClass) {
        WillChange();
        m_pClass = netClass;
    }
    // Extra clearance around the net's items (0 for none). Few nets have
    // one: it lives in a side table (design/side_table.h).
    int GetGuardSpacing() const;
    void SetGuardSpacing(int spacing);

    // Makes an item a node of the net. A local item is copied and the copy
    // kept by the node; an item of the design is attached as it is. Null when
    // the item already belongs to another net. An item already in this net
    // gives its node.
    CNode* AddNode(CNodeItem* item);
    CNode* AddJunction(CJunction* junction) { return AddNode(junction); }
    // Removes a node and every connection at it.
    void DeleteNode(CNode* node);
    CNode* FirstNode(POSITION& pos) const { return m_Nodes.First(pos); }
    CNode* NextNode(POSITION& pos) const { return m_Nodes.Next(pos); }
    int CountNodes() const { return m_Nodes.Count(); }
    bool HasNode(const CNode* node) const { return node && node->GetNet() == this; }

    // A connection between two different nodes of this net, routed by a copy
    // of `track` when one is given; null when refused.
    CConnection* AddConnection(CNode* start, CNode* end, const CTrack* track = nullptr);
    // The first connection between the two nodes, either way round.
    CConnection* FindConnection(const CNode* a, const CNode* b) const;
    void DeleteConnection(CConnection* connection);
    // Deletes each of the connections as DeleteConnection does, with one
    // pass over the connection list of each node they meet: a node holding
    // many of them costs its list once, not once per connection.
    void DeleteConnections(const std::vector<CConnection*>& connections);
    CConnection* FirstConnection(POSITION& pos) const { return m_Connections.First(pos); }
    CConnection* NextConnection(POSITION& pos) const { return m_Connections.Next(pos); }
    int CountConnections() const { return m_Connections.Count(); }
    // Routed connections.
    int CountTracks() const;
    // All connections at a node, and the routed ones among them.
    void CountConsToNode(const CNode* node, int& all, int& routed) const;

    // The design's free copper items of this net.
    CFreeCopper* FirstCopper(POSITION& pos) const;
    CFreeCopper* NextCopper(POSITION& pos) const;
    int CountCopper() const;

    // Takes over another net's nodes, connections and copper; the other net
    // is deleted from the design.
    void MergeNet(CNet* other);
    // Hands some of this net's nodes, with the connections between them, to
    // another net of the design; connections from them to nodes left behind
    // are deleted (design/net_split.cpp).
    void MoveNodesTo(CNet* other, const std::vector<CNode*>& nodes);

    void RemapReferences(const host::CloneMap& map) override;
    void ForEachChild(const std::function<void(CDesignItem&)>& fn) override;

    // While one lives on this thread, nodes that go leave their items alone.
    // Only for a design's whole content going at once: the items at its
    // nodes go with it, so letting go of them one by one is wasted work.
    class ContentTeardown {
    public:
        ContentTeardown();
        ~ContentTeardown();
        ContentTeardown(const ContentTeardown&) = delete;
        ContentTeardown& operator=(const ContentTeardown&) = delete;
    };

private:
    CString m_Name;
    CNetClass* m_pClass = nullptr;
    host::ItemList<CNode> m_Nodes;
    host::ItemList<CConnection> m_Connections;
};

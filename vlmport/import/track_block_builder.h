#pragma once
// Builds the routed tracks of one track block into its net with the results
// of CVLMDesign::AddRoutedSegment and CVLMDesign::JoinTwoTrackJunctions, in
// time that grows with the block instead of with its square:
// - nodes, existing segments and the corners where a track could be split
//   are looked up instead of walked for every segment; a segment that would
//   split a track is handed to the wrapper and the lookups are made afresh;
// - joining keeps each track's segments aside, turns a track round by a
//   flag and moves the shorter of two tracks onto the longer, then writes
//   every joined track once.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "vlm_design.h"

namespace vlmport {

class CTrackBlockBuilder {
public:
    CTrackBlockBuilder(CVLMDesign& design, CNet* net);
    CTrackBlockBuilder(const CTrackBlockBuilder&) = delete;
    CTrackBlockBuilder& operator=(const CTrackBlockBuilder&) = delete;

    CTrackSegment* AddRoutedSegment(const CPoint& a, const CPoint& b, CLayer* layer, CAngle sweep, bool direction,
                                    CTrackStyle* style);
    void JoinTwoTrackJunctions();

private:
    using PointKey = std::pair<std::int32_t, std::int32_t>;
    using LayerPoint = std::tuple<const CLayer*, std::int32_t, std::int32_t>;
    using LayerSegment = std::tuple<const CLayer*, PointKey, PointKey>;

    // A segment kept aside while tracks are joined, with the track it came
    // from (a copy that moves to another track takes that track's style
    // when it has none of its own).
    struct HeldSegment {
        CTrackSegment segment;
        const CConnection* origin;
        CTrackStyle* originStyle;
    };
    // A track's segments in file order, or the other way round when turned.
    struct HeldTrack {
        std::deque<HeldSegment> segments;
        bool reversed = false;
        bool joined = false;
    };

    static PointKey Key(const CPoint& p) { return {p.x, p.y}; }
    static LayerSegment SegmentKey(const CLayer* layer, const CPoint& a, const CPoint& b);
    void Rebuild();
    void NoteTrack(const CTrack& track);
    CNode* NodeAt(const CPoint& point, CLayer* layer) const;
    CNode* AddJunction(const CPoint& point, CLayer* layer);

    HeldTrack& Held(CConnection* connection);
    static void Append(HeldTrack& to, HeldTrack& from);
    void WriteJoined(CConnection* connection, HeldTrack& held) const;

    CVLMDesign& m_Design;
    CNet* m_pNet;
    std::map<PointKey, std::vector<CNode*>> m_Nodes;  // each list in the net's order
    std::set<LayerSegment> m_Segments;                // by layer and unordered ends
    std::set<LayerPoint> m_Corners;                   // inner corners of the tracks
    std::unordered_map<CConnection*, std::unique_ptr<HeldTrack>> m_Held;
    // Joining drops junctions: the lookups are made afresh before more segments.
    bool m_bStale = false;
};

}  // namespace vlmport

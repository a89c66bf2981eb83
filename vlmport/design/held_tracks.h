#pragma once
// Joins tracks at junctions in time that grows with the tracks, not with
// their square: each track's segments are kept aside, turned round by a flag
// and the shorter of two joined tracks is moved onto the longer; every
// joined track is written once at the end. The connections themselves are
// turned and re-ended by the caller as the joins go.
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "design/design.h"

namespace vlmport {

class CHeldTracks {
public:
    CHeldTracks() = default;
    CHeldTracks(const CHeldTracks&) = delete;
    CHeldTracks& operator=(const CHeldTracks&) = delete;

    // Turns `first` (for real) to end at the node, and appends the segments
    // of `second`, as it runs from the node, to it. `second` is the caller's
    // to delete.
    void Join(CConnection* first, CConnection* second, const CNode* node);
    // Gives every joined connection its joined track.
    void Write();

private:
    // A segment without a style of its own takes the default style of the
    // first track it leaves that has one; segments that came from one track
    // wait for that style together, as a group.
    struct HeldSegment {
        CTrackSegment segment;
        int group;
    };
    // A track's segments in their order, or the other way round when turned.
    struct HeldTrack {
        std::deque<HeldSegment> segments;
        bool reversed = false;
        CTrackStyle* defaultStyle = nullptr;
        std::vector<int> waiting;  // groups still without a style
    };

    HeldTrack& Held(CConnection* connection);
    void Append(HeldTrack& to, HeldTrack& from);

    std::unordered_map<CConnection*, std::unique_ptr<HeldTrack>> m_Held;
    std::vector<CTrackStyle*> m_GroupStyles;
};

}  // namespace vlmport

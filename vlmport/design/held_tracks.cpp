#include "held_tracks.h"

#include <utility>

namespace vlmport {

CHeldTracks::HeldTrack& CHeldTracks::Held(CConnection* connection) {
    std::unique_ptr<HeldTrack>& held = m_Held[connection];
    if (!held) {
        held = std::make_unique<HeldTrack>();
        const CTrack* track = connection->GetTrack();
        const int group = static_cast<int>(m_GroupStyles.size());
        m_GroupStyles.push_back(nullptr);
        held->defaultStyle = track->GetDefaultStyle();
        held->waiting.push_back(group);
        for (const CTrackSegment& segment : track->Segments()) held->segments.push_back({segment, group});
    }
    return *held;
}

void CHeldTracks::Join(CConnection* first, CConnection* second, const CNode* node) {
    HeldTrack& head = Held(first);
    HeldTrack& tail = Held(second);
    // The first connection's own track is still the one it had before the
    // joins; turning it keeps its ends right for the joins still to come.
    if (first->GetEndNode() != node) {
        first->Reverse();
        head.reversed = !head.reversed;
    }
    // The second one is deleted: only its segments need turning.
    if (second->GetStartNode() != node) tail.reversed = !tail.reversed;
    Append(head, tail);
    m_Held.erase(second);
}

// Appends `from` (as it runs) to the end of `to` (as it runs), copying the
// shorter of the two; `to` may end up holding `from`'s storage.
void CHeldTracks::Append(HeldTrack& to, HeldTrack& from) {
    if (from.defaultStyle) {
        for (int group : from.waiting) m_GroupStyles[static_cast<std::size_t>(group)] = from.defaultStyle;
    } else {
        if (from.waiting.size() > to.waiting.size()) std::swap(to.waiting, from.waiting);
        to.waiting.insert(to.waiting.end(), from.waiting.begin(), from.waiting.end());
    }
    from.waiting.clear();

    auto logical = [](const HeldTrack& track, std::size_t i) {
        if (!track.reversed) return track.segments[i];
        HeldSegment segment = track.segments[track.segments.size() - 1 - i];
        segment.segment.Reverse();
        return segment;
    };
    auto pushBack = [](HeldTrack& track, HeldSegment segment) {
        if (!track.reversed) return track.segments.push_back(segment);
        segment.segment.Reverse();
        track.segments.push_front(segment);
    };
    auto pushFront = [](HeldTrack& track, HeldSegment segment) {
        if (!track.reversed) return track.segments.push_front(segment);
        segment.segment.Reverse();
        track.segments.push_back(segment);
    };
    if (from.segments.size() > to.segments.size()) {
        for (std::size_t i = to.segments.size(); i-- > 0;) pushFront(from, logical(to, i));
        std::swap(to.segments, from.segments);
        std::swap(to.reversed, from.reversed);
    } else {
        for (std::size_t i = 0; i < from.segments.size(); ++i) pushBack(to, logical(from, i));
    }
}

void CHeldTracks::Write() {
    for (auto& [connection, held] : m_Held) {
        CTrack* track = connection->GetTrack();
        const std::size_t count = held->segments.size();
        for (std::size_t i = 0; i < count; ++i) {
            HeldSegment segment = held->reversed ? held->segments[count - 1 - i] : held->segments[i];
            if (held->reversed) segment.segment.Reverse();
            if (!segment.segment.GetStyle())
                segment.segment.SetStyle(m_GroupStyles[static_cast<std::size_t>(segment.group)]);
            if (i == 0) track->Start(segment.segment.GetStart());
            track->AddSegment(segment.segment);
        }
    }
    m_Held.clear();
    m_GroupStyles.clear();
}

}  // namespace vlmport

#pragma once
// What a test counts in an imported design: pads, tracks, arcs, copper and holes.
#include <string>

#include "design/design.h"

namespace tessellan::testing {

struct DesignCounts {
    int pads = 0;
    int tracks = 0;
    int arcs = 0;     // track segments that are arcs
    int copper = 0;
    int filled = 0;   // filled copper (regions)
    int holes = 0;    // cutouts of copper
    int circles = 0;  // copper outlines that are whole circles
    int nets = 0;

    friend bool operator==(const DesignCounts&, const DesignCounts&) = default;
};

inline DesignCounts Count(const CDesign& design) {
    DesignCounts counts;
    counts.pads = design.CountPads();
    counts.nets = design.CountNets();
    POSITION pos = nullptr;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) {
        POSITION cpos = nullptr;
        for (CConnection* c = net->FirstConnection(cpos); c; c = net->NextConnection(cpos)) {
            if (!c->GetTrack()) continue;
            ++counts.tracks;
            for (const CTrackSegment& s : c->GetTrack()->Segments()) counts.arcs += s.IsArc();
        }
    }
    for (CFreeCopper* copper = design.FirstCopper(pos); copper; copper = design.NextCopper(pos)) {
        ++counts.copper;
        counts.filled += copper->GetFilled();
        counts.holes += copper->GetShape().GetCutoutCount();
        counts.circles += copper->GetShape().IsCircle();
    }
    return counts;
}

inline std::string Describe(const DesignCounts& c) {
    return "pads " + std::to_string(c.pads) + " tracks " + std::to_string(c.tracks) + " arcs " + std::to_string(c.arcs) +
           " copper " + std::to_string(c.copper) + " filled " + std::to_string(c.filled) + " holes " +
           std::to_string(c.holes) + " circles " + std::to_string(c.circles) + " nets " + std::to_string(c.nets);
}

}  // namespace tessellan::testing

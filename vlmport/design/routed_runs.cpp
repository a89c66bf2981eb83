// CVLMDesign's routed blocks: a long net's block is a path of many short
// segments. Added one by one, every segment would get a junction, a
// connection and a track, all merged and deleted again by the join; a path
// that cannot meet anything on its way is built as the join leaves it.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "vlm_design.h"

namespace vlmport {
namespace {

// The segments of one layer between two nodes of the net (pads or vias).
struct Run {
    std::size_t first;
    std::size_t count;
    CNode* start;
    CNode* end;
};

// How the join leaves a run of segments S-J1-...-E, whose junctions it
// takes in the order they were made. Its first join keeps the first
// connection; each later one keeps the connection on the far side of the
// junction, turned to end there. So an odd run of three or more keeps its
// last connection, running from E to S; an even one keeps the one before
// its last, running from S to E. A node's connections are listed in the
// order they came to it: the kept connection comes to S when it is made
// only in runs of one or two, and to E only in runs of one or of an odd
// length; otherwise it comes there during the join, after every connection
// the block made.
struct Outcome {
    std::size_t kept;  // which segment's connection is kept
    bool turned;
    bool startLater;  // comes to S during the join
    bool endLater;    // comes to E during the join
};

Outcome OutcomeOf(std::size_t count) {
    if (count == 1) return {0, false, false, false};
    if (count == 2) return {0, false, false, true};
    if (count % 2 == 1) return {count - 1, true, true, false};
    return {count - 2, false, true, true};
}

// Whether the path meets itself nowhere between its nodes: the points
// within runs are passed once, or on layers that have nothing in common (a
// junction on one is not found from the other).
bool PassesOnce(const std::vector<CVLMDesign::RoutedSegment>& segments, const std::vector<Run>& runs) {
    struct Pass {
        CPoint point;
        CLayer* layer;
    };
    std::vector<Pass> passes;
    passes.reserve(segments.size());
    for (const Run& run : runs)
        for (std::size_t i = run.first; i + 1 < run.first + run.count; ++i)
            passes.push_back({segments[i].end, segments[i].layer});
    auto key = [](const Pass& pass) { return std::pair(pass.point.x, pass.point.y); };
    std::sort(passes.begin(), passes.end(), [&](const Pass& a, const Pass& b) { return key(a) < key(b); });
    for (std::size_t first = 0; first < passes.size();) {
        std::size_t last = first + 1;
        while (last < passes.size() && key(passes[last]) == key(passes[first])) ++last;
        for (std::size_t i = first; i < last; ++i)
            for (std::size_t j = i + 1; j < last; ++j)
                if (passes[i].layer == passes[j].layer || passes[i].layer->GetCommonLayer(passes[j].layer)) return false;
        first = last;
    }
    return true;
}

}  // namespace

void CVLMDesign::AddRoutedBlock(CNet* net, const std::vector<RoutedSegment>& segments, bool joined) {
    if (joined && AddRoutedRuns(net, segments)) return;
    for (const RoutedSegment& s : segments) {
        CTrackSegment* segment = AddRoutedSegment(net, s.start, s.end, s.layer, s.sweep, s.direction, s.style);
        if (segment) segment->SetFixed(s.fixed);
    }
}

// Builds the block when it is one path from node to node (pads or vias,
// never junctions) that meets nothing of the net between them: then each
// run's segments meet only each other, and the result of the join is known
// (see Outcome). Nothing changes when the block is not such a path.
bool CVLMDesign::AddRoutedRuns(CNet* net, const std::vector<RoutedSegment>& segments) {
    // A single segment gains nothing.
    if (!net || segments.size() < 2) return false;
    const CNetIndex::Scope scope = m_NetIndex.Use(net);

    for (std::size_t i = 0; i < segments.size(); ++i) {
        const RoutedSegment& s = segments[i];
        if (!s.layer || !s.style || s.start == s.end) return false;
        if (i > 0 && s.start != segments[i - 1].end) return false;
        if (m_NetIndex.HasSegment(s.layer, s.start, s.end)) return false;
    }
    std::vector<Run> runs;
    bool longRun = false;
    for (std::size_t first = 0; first < segments.size();) {
        CLayer* layer = segments[first].layer;
        CNode* start = FirstNodeAt(segments[first].start, layer);
        if (!start || IsJunctionNode(start)) return false;
        std::size_t count = 1;
        CNode* end = nullptr;
        for (;; ++count) {
            const CPoint& point = segments[first + count - 1].end;
            end = FirstNodeAt(point, layer);
            if (end) break;
            if (first + count == segments.size() || segments[first + count].layer != layer) return false;
            if (m_NetIndex.FirstAt(point) || m_NetIndex.HasCorner(layer, point)) return false;
        }
        if (IsJunctionNode(end) || end == start) return false;
        if (count == 1) {
            // A second connection between the same nodes would get a
            // junction of its own instead.
            if (net->FindConnection(start, end)) return false;
            for (const Run& run : runs)
                if (run.count == 1 && ((run.start == start && run.end == end) || (run.start == end && run.end == start)))
                    return false;
        }
        longRun = longRun || count > 1;
        runs.push_back({first, count, start, end});
        first += count;
    }
    // Paths of single segments gain nothing.
    if (!longRun || !PassesOnce(segments, runs)) return false;
    // A junction of the net could be joined alongside and change the order
    // of the connections at the runs' ends.
    if (HasJunction(net)) return false;

    // Ends that the join gives later stand on stand-ins until then; they
    // are not noted, as nothing looks for them.
    CJunction stand(GetJunctionStyle(), segments.front().start);
    CNode* laterStart = net->AddNode(&stand);
    CNode* laterEnd = net->AddNode(&stand);
    if (!laterStart || !laterEnd) return false;

    struct Made {
        CConnection* connection;
        Outcome outcome;
        const Run* run;
    };
    std::vector<Made> made;
    made.reserve(runs.size());
    for (const Run& run : runs) {
        const Outcome outcome = OutcomeOf(run.count);
        CNode* start = outcome.startLater ? laterStart : run.start;
        CNode* end = outcome.endLater ? laterEnd : run.end;
        CConnection* connection = outcome.turned ? net->AddConnection(end, start) : net->AddConnection(start, end);
        if (!connection) continue;
        const RoutedSegment& kept = segments[run.first + outcome.kept];
        CTrack* track = connection->Route(kept.style);
        if (!track) continue;
        track->SetLayer(kept.layer);
        std::vector<CTrackSegment> pieces;
        pieces.reserve(run.count);
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            const RoutedSegment& s = segments[i];
            CTrackSegment piece(CSegment(s.start, s.end, CAngle(), true), s.style, s.fixed);
            piece.SetSweep(s.sweep);
            piece.SetDirection(s.direction);
            pieces.push_back(piece);
        }
        if (outcome.turned) {
            std::reverse(pieces.begin(), pieces.end());
            for (CTrackSegment& piece : pieces) piece.Reverse();
        }
        track->Start(pieces.front().GetStart());
        // Grown one by one, the list would double its way there.
        track->Segments().reserve(pieces.size());
        for (const CTrackSegment& piece : pieces) track->AddSegment(piece);
        m_NetIndex.NoteTrack(*track);
        made.push_back({connection, outcome, &run});
    }
    for (const auto& [connection, outcome, run] : made) {
        if (outcome.startLater) outcome.turned ? connection->SetEndNode(run->start) : connection->SetStartNode(run->start);
        if (outcome.endLater) outcome.turned ? connection->SetStartNode(run->end) : connection->SetEndNode(run->end);
        m_NetIndex.TouchEnds(connection);
    }
    net->DeleteNode(laterStart);
    net->DeleteNode(laterEnd);
    return true;
}

}  // namespace vlmport

// The board reader's closing steps: the board outline's pieces joined, plane
// layers, and the file's clearances applied to the design's spacing pairs.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "figura/geometry.h"
#include "import/import_ulti.h"

namespace ultimate {
namespace {

// Finishes a board after its records are read: open outline pieces are chained into shapes,
// electrical layers that carry a net number become planes, and the largest clearances go into the
// design's spacing table. For the outline, each pass collects the open boards, pairs their ends
// through a grid of cells, walks the pairs into chains and writes each chain back onto one board.
// The plane and clearance steps read numbers kept in m_ValueSlot of layers, styles and areas, so
// these must be stored beforehand.
long long Gap(const CPoint& a, const CPoint& b) {
    return std::llround(std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y));
}

bool IsOpen(const CBoard* board) { return board && board->GetShape().GetCount() > 0 && !board->GetShape().IsClosed(); }

// Open outline ends by grid cell, so a pass finds touching ends without
// comparing every pair of pieces.
class EndGrid {
public:
    // The reach is the largest gap the caller wants found. As a cell is wider than that, two ends
    // within reach lie at most one cell apart on each axis, and the nine cells Near visits are
    // enough. Reach 102 gives cells of 103.
    explicit EndGrid(long long reach) : m_Cell(std::max<long long>(16, reach + 1)) {}
    void Add(std::size_t piece, const CPoint& p) { m_Cells[Key(p.x / m_Cell, p.y / m_Cell)].push_back(piece); }
    template <class Fn>
    void Near(const CPoint& p, Fn fn) const {
        // Division truncates toward zero, so the cell at zero is about twice as wide as the
        // others; ends closer than one cell still differ by at most one index.
        const long long cx = p.x / m_Cell, cy = p.y / m_Cell;
        for (long long x = cx - 1; x <= cx + 1; ++x)
            for (long long y = cy - 1; y <= cy + 1; ++y) {
                auto it = m_Cells.find(Key(x, y));
                if (it != m_Cells.end())
                    for (std::size_t piece : it->second) fn(piece);
            }
    }

private:
    // Two cells may share a key, which only adds candidates, since the caller measures the real
    // gap. A piece may also be handed over twice, once for each end, so fn has to bear repeats.
    static long long Key(long long x, long long y) { return x * 1000003LL + y; }
    long long m_Cell;
    std::unordered_map<long long, std::vector<std::size_t>> m_Cells;
};

constexpr int kMaxJoinPasses = 64;
// Above this many open pieces the nearest gap is not searched for: touching
// pieces are still joined and the rest closed as they are.
constexpr std::size_t kMaxGapSearch = 1000;
constexpr long long kNoMatch = -1;

CPoint EndOf(const CShape& shape, int side) { return side == 0 ? shape.GetStart() : shape.GetEnd(); }

}  // namespace

// Pieces whose ends touch are chained end to end; each chain becomes one
// outline, kept on its first piece, with a straight segment across each gap.
// A pass measures the smallest gap; the next pass takes gaps of that size as
// touching, until the smallest gap stays the same.
void CImportUlti::JoinBoardOutline() {
    long long previous = 0;
    for (int pass = 0; pass < kMaxJoinPasses; ++pass) {
        // Collected afresh in each pass, because joining deletes boards and closes others.
        std::vector<CBoard*> pieces;
        POSITION pos;
        for (CBoard* b = m_pDesign->FirstBoard(pos); b; b = m_pDesign->NextBoard(pos))
            if (IsOpen(b)) pieces.push_back(b);
        const std::size_t count = pieces.size();
        if (count < 2) break;
        // The band has a lower edge too: with previous at 100, gaps from 98 to 102 match and one
        // of 50 does not. The first pass, with previous at 0, takes gaps of 0 to 2.
        auto touching = [&](long long d) { return std::llabs(d - previous) <= 2; };
        long long smallest = std::numeric_limits<long long>::max();
        EndGrid grid(previous + 2);
        for (std::size_t i = 0; i < count; ++i) {
            grid.Add(i, pieces[i]->GetShape().GetStart());
            grid.Add(i, pieces[i]->GetShape().GetEnd());
        }
        // Each end meets at most one end of another piece: code = piece * 2 + side.
        std::vector<std::array<long long, 2>> match(count, {kNoMatch, kNoMatch});
        for (std::size_t i = 0; i < count; ++i)
            for (int side : {1, 0}) {
                if (match[i][side] != kNoMatch) continue;
                const CPoint p = EndOf(pieces[i]->GetShape(), side);
                long long best = kNoMatch, bestGap = 0;
                grid.Near(p, [&](std::size_t j) {
                    if (j == i) return;
                    for (int s : {0, 1}) {
                        if (match[j][s] != kNoMatch) continue;
                        const long long gap = Gap(p, EndOf(pieces[j]->GetShape(), s));
                        const long long code = static_cast<long long>(j) * 2 + s;
                        // Equal gaps go to the lowest code, so the pairing does not depend on the
                        // order in which the grid hands out pieces.
                        if (touching(gap) && (best == kNoMatch || gap < bestGap || (gap == bestGap && code < best))) {
                            best = code;
                            bestGap = gap;
                        }
                    }
                });
                if (best == kNoMatch) continue;
                match[i][side] = best;
                // Both ends record the pair, so a chain can be walked either way and neither end
                // is taken twice. The start of piece 0 meeting the end of piece 1 gives
                // match[0][0] = 3 and match[1][1] = 0.
                match[static_cast<std::size_t>(best / 2)][best % 2] = static_cast<long long>(i) * 2 + side;
                smallest = std::min(smallest, bestGap);
            }
        std::vector<bool> visited(count, false);
        for (std::size_t i = 0; i < count; ++i) {
            if (visited[i]) continue;
            // Back to the head of the chain (or round a ring to i itself).
            std::size_t head = i;
            // The side by which the walk leaves head. In the example above, i = 0 leaves by its
            // start and reaches piece 1 at its end, so free becomes 1 - 1 = 0; that start has no
            // match, and piece 1 is the head.
            int free = 0;
            for (std::size_t steps = 0; steps < count; ++steps) {
                const long long m = match[head][free];
                if (m == kNoMatch) break;
                const std::size_t j = static_cast<std::size_t>(m / 2);
                if (j == i) {
                    head = i;
                    free = 0;
                    break;
                }
                head = j;
                free = 1 - static_cast<int>(m % 2);
            }
            std::vector<std::pair<std::size_t, bool>> chain;  // piece, taken from its start
            std::size_t current = head;
            int entry = free;
            // On a ring no end is without a match, so only the visited mark stops this walk.
            while (!visited[current]) {
                visited[current] = true;
                chain.emplace_back(current, entry == 0);
                const long long m = match[current][1 - entry];
                if (m == kNoMatch) break;
                current = static_cast<std::size_t>(m / 2);
                entry = static_cast<int>(m % 2);
            }
            if (chain.size() < 2) continue;
            // The lowest index is the first in design order and need not be the head: in the
            // example the outline begins with piece 1 but is stored on piece 0.
            std::size_t keep = chain.front().first;
            for (const auto& link : chain) keep = std::min(keep, link.first);
            CShape joined;
            for (const auto& [piece, forward] : chain) {
                CShape shape = pieces[piece]->GetShape();
                // A piece entered at its end is turned round, so that its start meets the end of
                // the chain so far.
                if (!forward) shape.Reverse();
                if (!joined.IsStarted()) {
                    joined = shape;
                    continue;
                }
                // Touching ends may still be a few units apart. Without the bridge, the piece's
                // first segment would run from the chain's end instead of its own start.
                if (joined.GetEnd() != shape.GetStart()) joined.InsertSegmentAfterEnd(shape.GetStart());
                for (const CSegment& s : shape.Segments())
                    joined.InsertSegmentAfterEnd(s.GetEnd(), s.GetSweep(), s.GetDirection());
            }
            // A chain whose own last gap lies outside the current band stays open and can be
            // matched again in a later pass.
            if (touching(Gap(joined.GetEnd(), joined.GetStart())) && joined.GetCount() >= 2) joined.Close();
            pieces[keep]->SetShape(joined);
            for (const auto& link : chain)
                if (link.first != keep) {
                    m_pDesign->DeleteBoard(pieces[link.first]);
                    // The null keeps the deleted board out of the list of remaining pieces below.
                    pieces[link.first] = nullptr;
                }
        }
        std::vector<CBoard*> left;
        for (CBoard* b : pieces)
            if (b && IsOpen(b)) left.push_back(b);
        if (left.size() <= kMaxGapSearch) {
            for (std::size_t i = 0; i < left.size(); ++i)
                for (std::size_t j = i + 1; j < left.size(); ++j) {
                    const CShape& a = left[i]->GetShape();
                    const CShape& b = left[j]->GetShape();
                    smallest = std::min({smallest, Gap(a.GetEnd(), b.GetEnd()), Gap(a.GetEnd(), b.GetStart()),
                                         Gap(a.GetStart(), b.GetStart()), Gap(a.GetStart(), b.GetEnd())});
                }
        }
        // The maximum means that no gap was matched or measured; an unchanged gap would only
        // repeat the same band. With two pieces 100 apart at both ends, the first pass measures
        // 100, the second joins and closes them, finds 100 again and stops.
        if (smallest == std::numeric_limits<long long>::max() || smallest == previous) break;
        previous = smallest;
    }
    // Outlines still open are closed as they stand, among them a lone piece, for which the passes
    // stop at once.
    POSITION pos;
    for (CBoard* b = m_pDesign->FirstBoard(pos); b; b = m_pDesign->NextBoard(pos))
        if (IsOpen(b)) b->GetShape().Close();
}

// The number on a layer is the plane net that ReadBoardHeader stored there, used as an index into
// m_Nets, so the nets must be read first. A number below zero, past the end or without a net
// leaves the layer as it was; otherwise BiasPlane replaces the direction from the header.
void CImportUlti::SetPlaneLayers() {
    POSITION pos;
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos)) {
        if (layer->GetUsage() != UsageElectrical) continue;
        int number = -1;
        if (!layer->GetValue(m_ValueSlot, number) || number < 0 || static_cast<std::size_t>(number) >= m_Nets.size())
            continue;
        if (CNet* net = m_Nets[static_cast<std::size_t>(number)]) {
            layer->SetNet(net);
            layer->SetBias(BiasPlane);
        }
    }
}

namespace {

// Writes value into the spacing pairs that have kind on either side. Zero or less means that no
// clearance was found and leaves the table alone.
void ApplySpacing(CDesign* design, const CRuntimeClass* kind, int value) {
    if (value <= 0) return;
    CDesignSpacings* spacings = design->GetDesignSpacings();
    const int type = CSpacings::GetSpacingType(kind);
    std::vector<std::pair<int, int>> pairs;
    POSITION pos;
    int t1 = 0, t2 = 0, v = 0;
    // Pairs are gathered first, so that the table is not written while it is being walked.
    for (bool more = spacings->FirstSpacingPair(pos, t1, t2, v); more; more = spacings->NextSpacingPair(pos, t1, t2, v))
        if (t1 == type || t2 == type) pairs.emplace_back(t1, t2);
    for (auto [a, b] : pairs) spacings->SetSpacing(a, b, value);
}

}  // namespace

void CImportUlti::ApplyClearances() {
    // A missing item, or one without a stored number, counts as 0 and so cannot raise a maximum.
    auto valueOf = [&](const CDesignItem* item) {
        int value = 0;
        return item && item->GetValue(m_ValueSlot, value) ? value : 0;
    };
    int tracks = 0, vias = 0, copper = 0, pads = 0;
    POSITION pos;
    for (CNetClass* c = m_pDesign->FirstNetClass(pos); c; c = m_pDesign->NextNetClass(pos)) {
        tracks = std::max(tracks, valueOf(c->GetNominalStyle()));
        // This changes the class itself: it keeps the default via style after the clearances are
        // done.
        if (!c->GetViaStyle()) c->SetViaStyle(m_pDesign->GetDefaults()->GetViaStyle());
        vias = std::max(vias, valueOf(c->GetViaStyle()));
    }
    for (CArea* a = m_pDesign->FirstArea(pos); a; a = m_pDesign->NextArea(pos)) copper = std::max(copper, valueOf(a));
    for (CComponentInstance* ci = m_pDesign->FirstComponentInstance(pos); ci; ci = m_pDesign->NextComponentInstance(pos)) {
        CSymbolInstance* gate = ci->GetSymbolInstance(0);
        if (!gate) continue;
        POSITION padPos;
        for (CPadInstance* pad = gate->FirstPad(padPos); pad; pad = gate->NextPad(padPos))
            pads = std::max(pads, valueOf(pad->GetStyle()));
    }
    // The order decides pairs of two kinds, as a later call overwrites an earlier one: with tracks
    // at 12 and vias at 8, the track-to-via pair ends at 8. A later value of 0 leaves the earlier
    // one in place.
    ApplySpacing(m_pDesign, RUNTIME_CLASS(CTrack), tracks);
    ApplySpacing(m_pDesign, RUNTIME_CLASS(CVia), vias);
    ApplySpacing(m_pDesign, RUNTIME_CLASS(CFreeCopper), copper);
    ApplySpacing(m_pDesign, RUNTIME_CLASS(CFreePad), pads);
    ApplySpacing(m_pDesign, RUNTIME_CLASS(CBoard), m_BoardSpacing);
}

}  // namespace ultimate

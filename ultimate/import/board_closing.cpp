// The board reader's closing steps: the board outline's pieces joined, plane
// layers, and the file's clearances applied to the design's spacing pairs.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "figura/geometry.h"
#include "import/import_ulti.h"

namespace ultimate {
namespace {

long long Gap(const CPoint& a, const CPoint& b) {
    return std::llround(std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y));
}

bool IsOpen(const CBoard* board) { return board && board->GetShape().GetCount() > 0 && !board->GetShape().IsClosed(); }

// Puts `second` in front of `first`: the second's figure, a straight segment
// to the first's start when they differ, then the first's segments.
void PutInFront(CShape& first, const CShape& second) {
    CShape joined = second;
    if (joined.GetEnd() != first.GetStart()) joined.InsertSegmentAfterEnd(first.GetStart());
    for (const CSegment& s : first.Segments()) joined.InsertSegmentAfterEnd(s.GetEnd(), s.GetSweep(), s.GetDirection());
    first = joined;
}

// Open outline ends by grid cell, so a pass finds touching ends without
// comparing every pair of pieces.
class EndGrid {
public:
    explicit EndGrid(long long reach) : m_Cell(std::max<long long>(16, reach + 1)) {}
    void Add(std::size_t piece, const CPoint& p) { m_Cells[Key(p.x / m_Cell, p.y / m_Cell)].push_back(piece); }
    template <class Fn>
    void Near(const CPoint& p, Fn fn) const {
        const long long cx = p.x / m_Cell, cy = p.y / m_Cell;
        for (long long x = cx - 1; x <= cx + 1; ++x)
            for (long long y = cy - 1; y <= cy + 1; ++y) {
                auto it = m_Cells.find(Key(x, y));
                if (it != m_Cells.end())
                    for (std::size_t piece : it->second) fn(piece);
            }
    }

private:
    static long long Key(long long x, long long y) { return x * 1000003LL + y; }
    long long m_Cell;
    std::unordered_map<long long, std::vector<std::size_t>> m_Cells;
};

constexpr int kMaxJoinPasses = 64;
// Above this many open pieces the nearest gap is not searched for: touching
// pieces are still joined and the rest closed as they are.
constexpr std::size_t kMaxGapSearch = 1000;

}  // namespace

void CImportUlti::JoinBoardOutline() {
    long long previous = 0;
    for (int pass = 0; pass < kMaxJoinPasses; ++pass) {
        std::vector<CBoard*> pieces;
        POSITION pos;
        for (CBoard* b = m_pDesign->FirstBoard(pos); b; b = m_pDesign->NextBoard(pos))
            if (IsOpen(b)) pieces.push_back(b);
        if (pieces.size() < 2) break;
        auto touching = [&](long long d) { return std::llabs(d - previous) <= 2; };
        long long smallest = std::numeric_limits<long long>::max();
        EndGrid grid(previous + 2);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            grid.Add(i, pieces[i]->GetShape().GetStart());
            grid.Add(i, pieces[i]->GetShape().GetEnd());
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            CBoard* first = pieces[i];
            if (!first) continue;
            bool joined = true;
            while (joined && IsOpen(first)) {
                joined = false;
                std::size_t candidate = pieces.size();
                auto consider = [&](std::size_t j) {
                    if (j <= i || j >= candidate || !pieces[j] || !IsOpen(pieces[j])) return;
                    const CShape& a = first->GetShape();
                    const CShape& b = pieces[j]->GetShape();
                    const long long d = std::min({Gap(a.GetEnd(), b.GetEnd()), Gap(a.GetEnd(), b.GetStart()),
                                                  Gap(a.GetStart(), b.GetStart()), Gap(a.GetStart(), b.GetEnd())});
                    if (touching(d)) candidate = j;
                };
                grid.Near(first->GetShape().GetStart(), consider);
                grid.Near(first->GetShape().GetEnd(), consider);
                if (candidate == pieces.size()) break;
                CShape& a = first->GetShape();
                CShape b = pieces[candidate]->GetShape();
                smallest = std::min({smallest, Gap(a.GetEnd(), b.GetEnd()), Gap(a.GetEnd(), b.GetStart()),
                                     Gap(a.GetStart(), b.GetStart()), Gap(a.GetStart(), b.GetEnd())});
                if (touching(Gap(b.GetEnd(), a.GetEnd()))) a.Reverse();
                if (touching(Gap(b.GetStart(), a.GetEnd()))) a.Reverse();
                if (touching(Gap(b.GetStart(), a.GetStart()))) b.Reverse();
                if (!touching(Gap(b.GetEnd(), a.GetStart()))) break;
                PutInFront(a, b);
                if (touching(Gap(a.GetEnd(), a.GetStart())) && a.GetCount() >= 2) a.Close();
                m_pDesign->DeleteBoard(pieces[candidate]);
                pieces[candidate] = nullptr;
                grid.Add(i, a.GetStart());
                grid.Add(i, a.GetEnd());
                joined = true;
            }
        }
        std::vector<CBoard*> left;
        for (CBoard* b : pieces)
            if (IsOpen(b)) left.push_back(b);
        if (left.size() <= kMaxGapSearch) {
            for (std::size_t i = 0; i < left.size(); ++i)
                for (std::size_t j = i + 1; j < left.size(); ++j) {
                    const CShape& a = left[i]->GetShape();
                    const CShape& b = left[j]->GetShape();
                    smallest = std::min({smallest, Gap(a.GetEnd(), b.GetEnd()), Gap(a.GetEnd(), b.GetStart()),
                                         Gap(a.GetStart(), b.GetStart()), Gap(a.GetStart(), b.GetEnd())});
                }
        }
        if (smallest == std::numeric_limits<long long>::max() || smallest == previous) break;
        previous = smallest;
    }
    POSITION pos;
    for (CBoard* b = m_pDesign->FirstBoard(pos); b; b = m_pDesign->NextBoard(pos))
        if (IsOpen(b)) b->GetShape().Close();
}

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

void ApplySpacing(CDesign* design, const CRuntimeClass* kind, int value) {
    if (value <= 0) return;
    CDesignSpacings* spacings = design->GetDesignSpacings();
    const int type = CSpacings::GetSpacingType(kind);
    std::vector<std::pair<int, int>> pairs;
    POSITION pos;
    int t1 = 0, t2 = 0, v = 0;
    for (bool more = spacings->FirstSpacingPair(pos, t1, t2, v); more; more = spacings->NextSpacingPair(pos, t1, t2, v))
        if (t1 == type || t2 == type) pairs.emplace_back(t1, t2);
    for (auto [a, b] : pairs) spacings->SetSpacing(a, b, value);
}

}  // namespace

void CImportUlti::ApplyClearances() {
    auto valueOf = [&](const CDesignItem* item) {
        int value = 0;
        return item && item->GetValue(m_ValueSlot, value) ? value : 0;
    };
    int tracks = 0, vias = 0, copper = 0, pads = 0;
    POSITION pos;
    for (CNetClass* c = m_pDesign->FirstNetClass(pos); c; c = m_pDesign->NextNetClass(pos)) {
        tracks = std::max(tracks, valueOf(c->GetNominalStyle()));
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
    ApplySpacing(m_pDesign, RUNTIME_CLASS(CTrack), tracks);
    ApplySpacing(m_pDesign, RUNTIME_CLASS(CVia), vias);
    ApplySpacing(m_pDesign, RUNTIME_CLASS(CFreeCopper), copper);
    ApplySpacing(m_pDesign, RUNTIME_CLASS(CFreePad), pads);
    ApplySpacing(m_pDesign, RUNTIME_CLASS(CBoard), m_BoardSpacing);
}

}  // namespace ultimate

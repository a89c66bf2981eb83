#include "alignment_harness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "drill/drill_points.h"
#include "drill_list_fill.h"
#include "set/alignment.h"
#include "set/point_windows.h"

namespace tessellan::fuzz {
namespace {

// The drill data's tolerance: a hole within twice this of a flash lands on it.
constexpr std::int32_t kTolerance = 254;

// The bytes read in turn, zero once they run out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}
    unsigned Next() { return m_At < m_Size ? m_Data[m_At++] : 0u; }
    std::int32_t Signed(std::int32_t range) {
        const unsigned high = Next();
        const std::int32_t value = static_cast<std::int32_t>((high << 8) | Next());
        return value % (2 * range + 1) - range;
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_At = 0;
};

using testing::Fill;

std::vector<CPoint> PointsOf(const CDrillPoints& list) {
    std::vector<CPoint> points;
    for (std::size_t i = 0; i < list.GetCount(); ++i) points.push_back(list.GetAt(i).m_Point);
    return points;
}

// How many of the list's points lie within twice its tolerance of a flash.
int Landing(const CDrillPoints& list, const std::vector<CPoint>& flashes) {
    const CPointWindows windows(flashes, 2 * std::int64_t{list.m_Tolerance});
    int landed = 0;
    for (const CPoint& p : PointsOf(list)) landed += windows.Covers(p.x, p.y);
    return landed;
}

std::vector<CPoint> Flashes(Bytes& bytes, std::mt19937& random) {
    std::vector<CPoint> flashes;
    const unsigned shape = bytes.Next() % 3;
    if (shape == 0) {
        // Random places on a 0.01 in grid of a board up to 4 in square.
        const int count = 1 + static_cast<int>(bytes.Next() % 200);
        std::uniform_int_distribution<int> place(0, 400);
        std::set<std::pair<int, int>> used;
        while (static_cast<int>(flashes.size()) < count) {
            const int x = place(random), y = place(random);
            if (used.insert({x, y}).second) flashes.emplace_back(x * 2540, y * 2540);
        }
    } else {
        // A pitch grid, 0.05 to 0.2 in.
        const int columns = 1 + static_cast<int>(bytes.Next() % 24), rows = 1 + static_cast<int>(bytes.Next() % 24);
        const std::int32_t pitch = 12700 * (1 + static_cast<std::int32_t>(bytes.Next() % 4));
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y) flashes.emplace_back(127000 + x * pitch, 127000 + y * pitch);
        if (shape == 2) std::shuffle(flashes.begin(), flashes.end(), random);
    }
    return flashes;
}

}  // namespace

int ExerciseAlignment(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    // Every draw in its own statement: the order of a call's arguments is the compiler's.
    const unsigned low = bytes.Next();
    std::mt19937 random(low | bytes.Next() << 8);
    const std::vector<CPoint> flashes = Flashes(bytes, random);
    const int drilledPercent = 1 + static_cast<int>(bytes.Next() % 100);
    const int strays = static_cast<int>(bytes.Next() % 24);
    const unsigned wobbleByte = bytes.Next();
    // The file's numbers are 10^power times the true ones.
    const int power = static_cast<int>(bytes.Next() % 3) - 1;
    // The tolerance at the scale the holes are aligned at: a file ten times
    // too small reads a tenth of it, which grows tenfold with the holes.
    const std::int32_t tolerance = power < 0 ? kTolerance / 10 * 10 : kTolerance;
    // Within the tolerance less what the scaling rounds: any two holes of
    // the known shift then land under the shift of either's pairing.
    const std::int32_t jitter = static_cast<std::int32_t>(wobbleByte % static_cast<unsigned>(tolerance - 5 + 1));
    const std::int32_t dx = bytes.Signed(1270000), dy = bytes.Signed(1270000);  // up to 5 in

    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<std::int32_t> wobble(-jitter, jitter);
    // Strays over the board and a little beyond it.
    const auto [left, right] = std::minmax_element(flashes.begin(), flashes.end(), [](const CPoint& a, const CPoint& b) { return a.x < b.x; });
    const auto [bottom, top] = std::minmax_element(flashes.begin(), flashes.end(), [](const CPoint& a, const CPoint& b) { return a.y < b.y; });
    std::uniform_int_distribution<std::int32_t> acrossX(left->x - 25400, right->x + 25400), acrossY(bottom->y - 25400, top->y + 25400);
    std::vector<CPoint> truePlaces;
    for (const CPoint& flash : flashes)
        if (percent(random) < drilledPercent) {
            const std::int32_t x = flash.x + wobble(random);
            truePlaces.emplace_back(x, flash.y + wobble(random));
        }
    // A stray that lands by chance under the known shift may land under
    // none of the pairings' shifts (each up to the tolerance off it): the
    // strays lie where no flash is within four tolerances.
    const CPointWindows nearFlashes(flashes, 4 * std::int64_t{tolerance});
    for (int i = 0, tries = 0; i < strays && tries < 1000; ++tries) {
        const std::int32_t x = acrossX(random), y = acrossY(random);
        if (nearFlashes.Covers(x, y)) continue;
        truePlaces.emplace_back(x, y);
        ++i;
    }
    std::shuffle(truePlaces.begin(), truePlaces.end(), random);
    if (truePlaces.empty()) return 0;
    // As the file gives them: moved back by the known shift, then scaled.
    std::vector<CPoint> read;
    const double scale = power > 0 ? 10.0 : power < 0 ? 0.1 : 1.0;
    for (const CPoint& p : truePlaces) {
        const double x = (static_cast<double>(p.x) - dx) * scale, y = (static_cast<double>(p.y) - dy) * scale;
        read.emplace_back(static_cast<std::int32_t>(std::lround(x)), static_cast<std::int32_t>(std::lround(y)));
    }

    CDrillPoints drills, flashList;
    Fill(drills, read, power < 0 ? kTolerance / 10 : kTolerance);
    Fill(flashList, flashes, 0);
    const AlignmentResult result = AlignDrillPoints(drills, flashList);
    const int landed = Landing(drills, flashes);

    // The known shift at the scale the alignment searched: when that is not
    // the file's own, the known shift was never within its reach.
    if (result.m_Shrinks != std::max(power, 0) || result.m_Grows != std::max(-power, 0)) return 0;
    CDrillPoints known;
    Fill(known, read, power < 0 ? kTolerance / 10 : kTolerance);
    for (int i = 0; i < result.m_Shrinks; ++i) known.Scale(0.1);
    for (int i = 0; i < result.m_Grows; ++i) {
        known.Scale(10);
        known.SetTolerance(known.m_Tolerance * 10);
    }
    known.Translate(dx, dy);
    const int knownLanded = Landing(known, flashes);
    if (knownLanded < std::max(result.m_Threshold, 2)) return 0;
    return landed >= knownLanded ? 1 : -1;
}

}  // namespace tessellan::fuzz

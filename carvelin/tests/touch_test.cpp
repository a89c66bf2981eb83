// Where two outlines touch: the first crossing in the first outline's order,
// else the first end of either that lies on the other, the same point
// however many segments the outlines have.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bm_touch.h"
#include "figura/shape.h"
#include "seeded_numbers.h"

namespace carvelin::testing {
namespace {

CShape Path(const std::vector<CPoint>& points) {
    CShape shape;
    shape.Start(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) shape.InsertSegmentAfterEnd(points[i]);
    return shape;
}

struct Touch {
    bool hit;
    CPoint at;
};

Touch TouchOf(const CShape& a, const CShape& b) {
    CPoint at(-1, -1);
    const bool hit = TouchPoint(a, b, at);
    return {hit, hit ? at : CPoint(-1, -1)};
}

TEST(TouchTest, TheFirstCrossingOrEndInTheOutlinesOrderIsTheTouch) {
    // A comb of upright teeth 100 apart, and a level line across it.
    std::vector<CPoint> comb;
    for (int k = 0; k < 6; ++k) {
        comb.emplace_back(100 * k, 0);
        comb.emplace_back(100 * k, 1000);
        comb.emplace_back(100 * k + 50, 1000);
        comb.emplace_back(100 * k + 50, 0);
    }
    CShape arc;
    arc.Start(CPoint(0, 500));
    arc.InsertSegmentAfterEnd(CPoint(1000, 500), CAngle(180.0), true);
    struct Case {
        const char* what;
        CShape a, b;
        Touch expected;
    };
    const Case cases[] = {
        {"a level line: the comb's first tooth", Path(comb), Path({{-10, 300}, {1000, 300}}), {true, {0, 300}}},
        {"the comb from its far end", Path({comb.rbegin(), comb.rend()}), Path({{-10, 300}, {1000, 300}}), {true, {550, 300}}},
        {"one segment in the first: the second's order decides", Path({{-10, 300}, {1000, 300}}),
         Path({comb.rbegin(), comb.rend()}), {true, {550, 300}}},
        {"crossing at the last segments only", Path({{0, 0}, {0, 400}, {10, 800}, {20, 800}}),
         Path({{5, 10}, {5, 390}, {15, 790}, {20, 700}, {20, 900}}), {true, {20, 800}}},
        {"parallel and overlapping: an end decides", Path({{0, 0}, {100, 0}}), Path({{50, 0}, {150, 0}}), {true, {100, 0}}},
        {"the second's end on the first", Path({{0, 0}, {0, 100}, {100, 100}}), Path({{40, 100}, {40, 200}}), {true, {40, 100}}},
        {"within a unit is on it", Path({{0, 0}, {300, 0}}), Path({{-50, 1}, {-20, 1}, {150, 0}}), {true, {150, 0}}},
        {"a unit away is not", Path({{0, 0}, {300, 0}}), Path({{-50, 1}, {500, 1}}), {false, {-1, -1}}},
        {"an arc is met at its ends only by a line", arc, Path({{500, -100}, {500, 1200}}), {false, {-1, -1}}},
        {"a line's end on an arc", arc, Path({{0, 500}, {-100, 600}}), {true, {0, 500}}},
        {"nothing near", Path(comb), Path({{2000, 2000}, {3000, 2000}}), {false, {-1, -1}}},
    };
    for (const Case& c : cases) {
        const Touch touch = TouchOf(c.a, c.b);
        EXPECT_EQ(touch.hit, c.expected.hit) << c.what;
        EXPECT_EQ(touch.at, c.expected.at) << c.what;
    }
}

// A run of up to 255 nodes on a coarse lattice, so that ends often land on
// other runs: mostly short steps, now and then a long one or an arc.
CShape RandomRun(Lcg& random) {
    const int nodes = 2 + random.Below(random.Below(4) == 0 ? 254 : 30);
    CPoint p(10 * random.Below(100), 10 * random.Below(100));
    CShape shape;
    shape.Start(p);
    for (int k = 1; k < nodes; ++k) {
        const int reach = random.Below(8) == 0 ? 60 : 3;
        const CPoint next(p.x + 10 * (random.Below(2 * reach + 1) - reach), p.y + 10 * (random.Below(2 * reach + 1) - reach));
        if (random.Below(20) == 0 && next != p) shape.InsertSegmentAfterEnd(next, CAngle(90.0), random.Below(2) == 1);
        else shape.InsertSegmentAfterEnd(next);
        p = next;
    }
    return shape;
}

TEST(TouchTest, ManyRunsTouchWhereTheyAlwaysHave) {
    Lcg random(7);
    Digest digest;
    int hits = 0;
    for (int pair = 0; pair < 600; ++pair) {
        const CShape a = RandomRun(random);
        const CShape b = RandomRun(random);
        const Touch touch = TouchOf(a, b);
        hits += touch.hit;
        for (std::int64_t v : {std::int64_t{touch.hit}, std::int64_t{touch.at.x}, std::int64_t{touch.at.y}}) digest.Add(v);
    }
    EXPECT_EQ(hits, 133);
    EXPECT_EQ(digest.Value(), 2829543882532492759ULL);
}

}  // namespace
}  // namespace carvelin::testing

// Open copper joined to nets: which copper joins which net does not depend
// on how the pass walks the copper, and a cancel during the pass ends the
// import.
#include <gtest/gtest.h>

#include "bm_file_builder.h"
#include "bm_tables.h"
#include "conduix/result.h"
#include "design/design.h"
#include "design/dump.h"
#include "import_support.h"
#include "runtime/script.h"

namespace carvelin::testing {
namespace {

using Track = std::vector<NodeSpec>;

// Parts R1 at (1000, 1000) and R2 at (2000, 1000), each a single pad that
// is its net (N1, N2).
BmFile TwoPins() {
    BmFile file;
    DefSpec pin;
    pin.name = "PIN";
    pin.pads = {{.x = 0, .y = 0, .o = 20, .i = 8}};
    file.defs = {pin};
    file.refs = {{.x = 1000, .y = 1000, .definition = 1, .name = "R1"},
                 {.x = 2000, .y = 1000, .definition = 1, .name = "R2"}};
    file.nets = {{.name = "N1", .nodes = {{1, 1}}}, {.name = "N2", .nodes = {{2, 1}}}};
    return file;
}

// Upright copper through the pin of the part at x: it becomes a routed track.
Track Through(int x) { return {{x, 900, 1, 1}, {x, 1000, 1, 1}, {x, 1100, 1, 1}}; }
// Level copper at y from x0 to x1: it touches whatever upright copper it crosses.
Track Level(int y, int x0, int x1) { return {{x0, y, 1, 1}, {x1, y, 1, 1}}; }

const CFreeCopper* CopperAt(const CDesign& design, const CPoint& start) {
    POSITION pos;
    for (const CFreeCopper* c = design.FirstCopper(pos); c; c = design.NextCopper(pos))
        if (c->GetShape().GetStart() == start) return c;
    return nullptr;
}

class OpenCopperTest : public CarvelinTest {};

TEST_F(OpenCopperTest, CopperJoinsTheNetOfTheFirstTrackThatReachesIt) {
    // The level copper crosses both upright pieces; the spur touches only the
    // level copper; the fine zigzag touches nothing, and its many short
    // segments make the level copper reach far more cells than a zigzag's.
    const Track crossing = Level(1060, 900, 2100);
    const Track spur = {{1500, 1060, 1, 1}, {1500, 1200, 1, 1}};
    Track fine;
    for (int k = 0; k < 200; ++k) fine.push_back({3000 + k, 3000 + k % 2, 1, 1});
    struct Case {
        const char* what;
        std::vector<Track> tracks;
        const char* crossingNet;  // null: the crossing copper joins no net
        int routed;               // connections the pass routed
        bool withSpur;
        int copperLeft;
    };
    const Case cases[] = {
        {"the crossing copper waits for a later track", {crossing, Through(1000)}, "N1", 1, false, 1},
        {"the track comes first", {Through(1000), crossing}, "N1", 1, false, 1},
        {"the first track made wins over the first net", {crossing, Through(2000), Through(1000)}, "N2", 2, false, 1},
        {"the first net wins among tracks already made", {Through(2000), Through(1000), crossing}, "N1", 2, false, 1},
        {"copper that reaches only joined copper stays open", {spur, crossing, Through(1000)}, "N1", 1, true, 2},
        {"copper that reaches nothing stays open", {crossing}, nullptr, 0, false, 1},
        {"long copper among short copper", {fine, crossing, Through(2000)}, "N2", 1, false, 2},
    };
    for (const Case& c : cases) {
        BmFile file = TwoPins();
        file.tracks = c.tracks;
        ImportOutcome outcome = ImportBytes(file.Build());
        ASSERT_EQ(outcome.result, ConduixCompleted) << c.what;
        const CDesign& design = *outcome.design;
        int routed = 0;
        POSITION pos;
        for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) routed += net->CountTracks();
        EXPECT_EQ(routed, c.routed) << c.what;
        EXPECT_EQ(design.CountCopper(), c.copperLeft) << c.what;
        if (c.withSpur) {
            const CFreeCopper* open = CopperAt(design, CPoint(BmToDsu(1500), BmToDsu(1060)));
            ASSERT_NE(open, nullptr) << c.what;
            EXPECT_EQ(open->GetNet(), nullptr) << c.what;
        }
        const CFreeCopper* copper = CopperAt(design, CPoint(BmToDsu(900), BmToDsu(1060)));
        ASSERT_NE(copper, nullptr) << c.what;
        if (!c.crossingNet) {
            EXPECT_EQ(copper->GetNet(), nullptr) << c.what;
            continue;
        }
        ASSERT_NE(copper->GetNet(), nullptr) << c.what;
        EXPECT_EQ(copper->GetNet()->GetName(), c.crossingNet) << c.what;
        ASSERT_EQ(copper->CountTerminals(), 1) << c.what;
        const int x = copper->GetNet()->GetName() == "N1" ? 1000 : 2000;
        POSITION tpos;
        EXPECT_EQ(copper->FirstTerminal(tpos)->GetPosition(), CPoint(BmToDsu(x), BmToDsu(1060))) << c.what;
    }
}

TEST_F(OpenCopperTest, CancelDuringThePassEndsTheImport) {
    // Many pieces of open copper and nothing after them that tests for a
    // cancel. The same board on the silk screen makes the same checks up to
    // the pass, where it has nothing to join.
    auto board = [](int layer) {
        BmFile file = TwoPins();
        for (int i = 0; i < 6; ++i)
            file.tracks.push_back({{1100, 900 + 40 * i, 1, layer}, {1300, 900 + 40 * i, 1, layer}});
        file.tracks.push_back({{1200, 850, 1, layer}, {1200, 1150, 1, layer}});
        return file.Build();
    };
    int checks = 1;  // the first cancel test that comes after every test of the silk board
    for (;; ++checks) {
        ASSERT_LT(checks, 1000);
        host::Script::CancelAtCheck(checks);
        const bool completed = ImportBytes(board(0)).result == ConduixCompleted;
        host::Script::Reset();
        if (completed) break;
    }
    const std::string empty = host::DumpDesign(CPcbDesign());
    for (int more : {0, 1, 4}) {
        host::Script::CancelAtCheck(checks + more);
        ImportOutcome outcome = ImportBytes(board(1));
        host::Script::Reset();
        EXPECT_NE(outcome.result, ConduixCompleted) << "cancel at the pass's check " << more + 1;
        EXPECT_EQ(host::DumpDesign(*outcome.design), empty) << more;
    }
}

}  // namespace
}  // namespace carvelin::testing

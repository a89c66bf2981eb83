// How the run follows the qrunner router's status file through its six
// phases: which status sequences read the intermediate result back, how
// often, and what the progress dialog shows afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design.h"
#include "router_settings.h"
#include "routing_run.h"
#include "run_files.h"
#include "testing/host_fixture.h"

namespace {

using wirelink::RouterPhase;

// Feeds status lines straight into the dialog's own ShowStatus, so a test needs neither a running
// router nor a status file on disk.
class ShownProgress : public wirelink::CRoutingProgress {
public:
    using wirelink::CRoutingProgress::CRoutingProgress;
    // Copies as many lines as status.lines has room for, while count takes the number handed in; a
    // caller should therefore give no more lines than fit.
    void Show(const std::vector<std::string>& lines) {
        routerrun::StatusLines status;
        for (std::size_t i = 0; i < lines.size() && i < status.lines.size(); ++i) status.lines[i] = lines[i];
        status.count = static_cast<int>(lines.size());
        ShowStatus(status);
    }
    void Prepare() { PrepareProgress(); }
};

using Status = std::vector<std::string>;

// Only the phase word and the pass vary. The default pass 1 is no higher than the pass a phase
// starts with, so it reads nothing back by itself: a lone fanout status gives 0 reads.
Status Phase(const char* word, const char* pass = "Pass: 1/5") {
    return {std::string("Phase: ") + word, pass, "Progress: 2/8", "Unrouted: 6", "Working"};
}

// One sequence shown to a single dialog, and what must hold after its last status. The reads are
// therefore the sum over the whole sequence.
struct CascadeCase {
    const char* name;
    std::vector<Status> statuses;
    int reads;           // intermediate read-backs
    RouterPhase phase;   // the one phase set afterwards
    int lastPass;
    // The pass line itself in the route, filter and clean phases; a fixed text for bus, fanout and
    // recorner.
    const char* title;
};

class WirelinkCascadeTest : public host::testing::HostTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(WirelinkCascadeTest, PhasesAndReadBacks) {
    const CascadeCase& c = GetParam();
    CPcbDesign design;
    // Read-backs happen only with this setting on. It is set through a temporary, so the value has
    // to reach the dialog through the design they share.
    wirelink::RouterSettings(&design).Set(wirelink::kViewIntermediate, 1);
    routerrun::RunFiles files;
    ShownProgress progress(&design, files);
    progress.Prepare();
    for (const Status& status : c.statuses) progress.Show(status);
    EXPECT_EQ(progress.GetIntermediateReads(), c.reads);
    // Asks for every phase, not just the expected one: a cascade that set route but left fanout
    // set would fail here.
    for (int phase = wirelink::kInitial; phase < wirelink::kPhaseCount; ++phase)
        EXPECT_EQ(progress.InPhase(static_cast<RouterPhase>(phase)), phase == c.phase) << "phase " << phase;
    EXPECT_EQ(progress.GetLastPass(), c.lastPass);
    EXPECT_EQ(std::string(progress.GetTitle().GetString()), c.title);
}

// In NewPassesReadBack, reaching route gives 1 read, pass 3 a second, pass 3 again none and pass 4
// a third. The case names become test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Sequences, WirelinkCascadeTest,
    ::testing::Values(
        CascadeCase{"StartsInTheInitialPhase", {{"Phase: starting", "", "", "", ""}}, 0, wirelink::kInitial, 1, ""},
        CascadeCase{"BusNamesItsTitleOnly", {{"Phase: bus", "", "", "", ""}}, 0, wirelink::kInitial, 1,
                    "Bus routing"},
        CascadeCase{"FanoutLeavesTheInitialPhase", {Phase("fanout")}, 0, wirelink::kFanout, 1, "Fanout"},
        // The jump closes the initial and the fanout phase in turn: one read-back.
        CascadeCase{"InitialStraightToRoute", {Phase("route")}, 1, wirelink::kRoute, 1, "Pass: 1/5"},
        CascadeCase{"FanoutThenRoute", {Phase("fanout"), Phase("route")}, 1, wirelink::kRoute, 1, "Pass: 1/5"},
        CascadeCase{"RouteInCapitalsWithBlanks", {Phase("  ROUTE ")}, 1, wirelink::kRoute, 1, "Pass: 1/5"},
        CascadeCase{"SamePhaseAgainClosesNothing", {Phase("route"), Phase("route")}, 1, wirelink::kRoute, 1,
                    "Pass: 1/5"},
        // Each pass above the last one shown reads back once more.
        CascadeCase{"NewPassesReadBack",
                    {Phase("route"), Phase("route", "Pass: 3/5"), Phase("route", "Pass: 3/5"),
                     Phase("route", "Pass: 4/5")},
                    3, wirelink::kRoute, 4, "Pass: 4/5"},
        // A new phase starts its pass counter again at 1.
        CascadeCase{"FilterAfterRouteResetsThePass",
                    {Phase("route"), Phase("route", "Pass: 5/5"), Phase("filter", "Pass: 1/2")}, 3,
                    wirelink::kFilter, 1, "Pass: 1/2"},
        CascadeCase{"InitialStraightToClean", {Phase("clean")}, 1, wirelink::kClean, 1, "Pass: 1/5"},
        CascadeCase{"WholeWalk",
                    {Phase("fanout"), Phase("route"), Phase("filter"), Phase("clean"), Phase("recorner")}, 4,
                    wirelink::kRecorner, 1, "Recorner"},
        CascadeCase{"RecornerStraightFromInitial", {Phase("recorner")}, 1, wirelink::kRecorner, 1, "Recorner"},
        CascadeCase{"UnknownWordKeepsThePhase", {Phase("route"), Phase("thinking", "Pass: 2/5")}, 2,
                    wirelink::kRoute, 2, "Pass: 2/5"}),
    [](const ::testing::TestParamInfo<CascadeCase>& info) { return std::string(info.param.name); });

class WirelinkProgressTest : public host::testing::HostTest {};

// Holds both causes of a read-back, a phase change past fanout and a higher pass, so only the
// setting left at its default keeps the count at 0.
TEST_F(WirelinkProgressTest, NoReadBackWithoutTheSetting) {
    CPcbDesign design;
    routerrun::RunFiles files;
    ShownProgress progress(&design, files);
    progress.Prepare();
    for (const Status& status : {Phase("route"), Phase("route", "Pass: 3/5"), Phase("clean")}) progress.Show(status);
    EXPECT_EQ(progress.GetIntermediateReads(), 0);
    EXPECT_TRUE(progress.InPhase(wirelink::kClean));
}

TEST_F(WirelinkProgressTest, RangeCountsEveryStepThatIsOn) {
    CPcbDesign design;
    wirelink::RouterSettings settings(&design);
    // Defaults: bus 1 + fanout 5 + route 50 + filter 5 + clean 4 + recorner 1.
    {
        routerrun::RunFiles files;
        ShownProgress progress(&design, files);
        progress.Prepare();
        EXPECT_EQ(progress.GetUpper(), 66);
    }
    // The upper end follows from the settings, so a second dialog is prepared after these changes.
    settings.Set(wirelink::kBusDiagonal, 0);
    settings.Set(wirelink::kFilteringOn, 0);
    settings.Set(wirelink::kRecornerDiagonal, 0);
    settings.Set(wirelink::kRoutingPasses, 7);
    routerrun::RunFiles files;
    ShownProgress progress(&design, files);
    progress.Prepare();
    // Fanout 5 + route 7 + clean 4; the steps switched off add nothing.
    EXPECT_EQ(progress.GetUpper(), 16);
    // The passes step the bar; the route phase shows "line 5, line 3, line 4".
    progress.Show(Phase("route", "Pass: 3/7"));
    EXPECT_EQ(std::string(progress.GetMessage().GetString()), "Working Progress: 2/8 Unrouted: 6");
    // The first route status replaces the range of the whole run: the upper end falls from 16 to
    // 8.
    EXPECT_EQ(progress.GetUpper(), 8);
    EXPECT_EQ(progress.GetPos(), 2);
}

}  // namespace

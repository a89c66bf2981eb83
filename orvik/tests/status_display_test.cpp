// How the run shows the router's status: the phase, the pass counter in the
// title, the message of each phase and the progress bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design.h"
#include "routing_run.h"
#include "testing/host_fixture.h"

namespace {

// Opens the protected steps of the progress dialog to the tests, so a status can be shown from
// plain strings without a router run or a status file.
class ShownProgress : public orvik::COrvikProgress {
public:
    using orvik::COrvikProgress::COrvikProgress;
    // Lines beyond the size of the status array are dropped and missing ones stay empty, but the
    // count is the number handed in. It is therefore not clamped here, and a case should give no
    // more lines than a status holds.
    void Show(const std::vector<std::string>& lines) {
        routerrun::StatusLines status;
        for (std::size_t i = 0; i < lines.size() && i < status.lines.size(); ++i) status.lines[i] = lines[i];
        status.count = static_cast<int>(lines.size());
        ShowStatus(status);
    }
    void Prepare() { PrepareProgress(); }
};

struct DisplayCase {
    const char* name;
    // Shown in order; what the last one shows is checked. Lines go into the
    // message whole; in the cleaning phase the bar still reads line 3 as "position/range".
    std::vector<std::vector<std::string>> statuses;
    const char* title;
    const char* message;
    int upper;
    // Position and range come from the third line of the status: "Progress: 4/12" gives position 4
    // and upper 12.
    int position;
    int lastPass;
};

class OrvikStatusDisplayTest : public host::testing::HostTest, public ::testing::WithParamInterface<DisplayCase> {};

// PrepareProgress runs once before any status, and all statuses of a case go to the same object,
// so what an earlier one set is still there when the last is shown.
TEST_P(OrvikStatusDisplayTest, ShowsTheStatus) {
    const DisplayCase& c = GetParam();
    CPcbDesign design;
    design.SetUnits(UnitsMillimetre);
    routerrun::RunFiles files;
    ShownProgress progress(&design, files);
    progress.Prepare();
    for (const auto& status : c.statuses) progress.Show(status);
    std::string message = c.message;
    // The cleaning message carries the length in the design's own units.
    const std::size_t mark = message.find("{12.5 mm}");
    // The 9 is the length of the mark "{12.5 mm}", braces included. 125000 is the same length at
    // 10000 design units per millimetre, so the expected text follows whatever format
    // LengthToString uses.
    if (mark != std::string::npos) message.replace(mark, 9, design.LengthToString(125000).GetString());
    EXPECT_EQ(std::string(progress.GetTitle().GetString()), c.title);
    EXPECT_EQ(std::string(progress.GetMessage().GetString()), message);
    EXPECT_EQ(progress.GetUpper(), c.upper);
    EXPECT_EQ(progress.GetPos(), c.position);
    EXPECT_EQ(progress.GetLastPass(), c.lastPass);
}

// A status that puts the display in the routing phase with position 0 of 8, for cases that need a
// phase already set before their last status.
const std::vector<std::string> kRoute = {"Phase: route", "Pass: 1/20", "Progress: 0/8", "Unrouted: 8", "Routing"};

INSTANTIATE_TEST_SUITE_P(
    Statuses, OrvikStatusDisplayTest,
    ::testing::Values(
        DisplayCase{"RoutingInCapitals",
                    {{"Phase: ROUTE", "Pass: 3/10", "Progress: 4/12", "Unrouted: 5", "Routing"}},
                    "Pass: 3/10", "Routing Progress: 4/12 Unrouted: 5", 12, 4, 3},
        DisplayCase{"CleaningAfterRouting",
                    {kRoute, {"Phase: clean", "Pass: 2/2", "Length: 12.5 mm", "Vias: 7", ""}},
                    "Pass: 2/2", "Cleaning: Routed length {12.5 mm}, 7 vias", 12, 0, 2},
        DisplayCase{"CleaningLengthOfAnUnknownUnit",
                    {{"Phase: clean", "Pass: 1/2", "Length: 3 cubits", "Vias: 2", ""}},
                    "Pass: 1/2", "Cleaning: Routed length  3 cubits, 2 vias", 3, 0, 1},
        DisplayCase{"PassTotalOfZero", {{"Phase: route", "Pass: 4/0", "Progress: 1/2", "", ""}}, "Pass: 4", " Progress: 1/2 ",
                    2, 1, 4},
        DisplayCase{"PassWithoutSlashIsATotal", {{"Phase: route", "Pass: 4", "Progress: 1/2", "", ""}}, "Pass: 0/4",
                    " Progress: 1/2 ", 2, 1, 1},
        DisplayCase{"NoPhaseYet", {{"Phase: starting", "Pass: 3/5", "Progress: 1/2", "", ""}}, "", "", 0, 0, 1},
        DisplayCase{"OtherWordKeepsThePhase", {kRoute, {"Phase: fanout", "Pass: 2/20", "Progress: 3/8", "", "x"}},
                    "Pass: 2/20", "x Progress: 3/8 ", 8, 3, 2},
        DisplayCase{"HostilePassNumber",
                    {{"Phase: route", "Pass: 2000000000/3", "Progress: 1/2", "", ""}},
                    "Pass: 2000000000/3", " Progress: 1/2 ", 2, 1, 2000000000}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

}  // namespace

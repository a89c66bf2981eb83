// The router's settings read their defaults until set; a reset brings the
// dialogs' values back and leaves the export's slot id alone.
#include <gtest/gtest.h>

#include "design/design.h"
#include "router_settings.h"
#include "testing/host_fixture.h"

namespace {

using orvik::RouterSettings;

class RouterSettingsTest : public host::testing::HostTest {};

struct DefaultCase {
    int id;
    long value;
};

TEST_F(RouterSettingsTest, AbsentIdsReadTheirDefaults) {
    CPcbDesign design;
    RouterSettings settings(&design);
    const DefaultCase cases[] = {{600, 1},  {601, 20}, {602, 0},  {603, 4},   {604, 0},  {605, 4},
                                 {606, 0},  {607, 0},  {609, 1},  {610, 50},  {611, 5},  {612, 100},
                                 {613, 1},  {617, 0},  {618, 1},  {619, -1},  {620, 0}};
    for (const DefaultCase& c : cases) EXPECT_EQ(settings.Get(c.id), c.value) << c.id;
    // The plane via cost is an id of its own, not the via cost.
    settings.Set(orvik::kViaCost, 7);
    EXPECT_EQ(settings.GetPlaneViaCost(), 5);
}

TEST_F(RouterSettingsTest, ResetKeepsTheSlotIdAndTheReportSwitch) {
    CPcbDesign design;
    RouterSettings settings(&design);
    for (int id = 600; id <= 620; ++id) settings.Set(id, 333);
    orvik::SetWantReport(false);
    settings.Reset();
    EXPECT_EQ(settings.Get(orvik::kUnrouteIgnoreSlot), 333);
    EXPECT_EQ(settings.GetRoutingPasses(), 20);
    EXPECT_EQ(settings.GetRouteAngle(), 0);
    EXPECT_EQ(settings.GetKeepArcConnections(), true);
    EXPECT_FALSE(orvik::GetWantReport());
    // Ids the router does not use are not its to delete.
    long unused = 0;
    EXPECT_TRUE(design.GetRoutingParameters()->GetValue(608, unused));
}

TEST_F(RouterSettingsTest, ReportSwitchDefaultsOnAndIsKept) {
    EXPECT_TRUE(orvik::GetWantReport());
    orvik::SetWantReport(false);
    EXPECT_FALSE(orvik::GetWantReport());
    orvik::SetWantReport(true);
    EXPECT_TRUE(orvik::GetWantReport());
}

}  // namespace

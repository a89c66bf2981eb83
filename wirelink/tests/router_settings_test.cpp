// The router settings read their defaults until set, two ids serve two
// readers each, and a reset brings back only the ids the dialogs reset.
#include <gtest/gtest.h>

#include <algorithm>

#include "design/design.h"
#include "router_settings.h"
#include "testing/host_fixture.h"
#include "utility/settings.h"

namespace {

using wirelink::RouterSettings;

class WirelinkSettingsTest : public host::testing::HostTest {};

struct IdValue {
    int id;
    long value;
};

TEST_F(WirelinkSettingsTest, AbsentIdsReadTheirDefaults) {
    CPcbDesign design;
    RouterSettings settings(&design);
    const IdValue cases[] = {
        {500, 1},     {501, 1},  {502, 5},     {503, 1},  {504, 50},    {505, 1},  {506, 5},     {507, 1},
        {508, 4},     {509, 1},  {510, 1},     {511, 0},  {514, 0},     {515, 1},  {516, 0},     {517, 10000},
        {518, -1},    {519, 0},  {520, -1},    {521, 0},  {522, 10000}, {523, -1}, {524, 0},     {525, 10000},
        {526, -1},    {527, 0},  {528, 10000}, {529, -1}, {530, 0},     {531, 10000}, {532, -1}, {533, 0},
        {534, 10000}, {535, -1}, {536, CDesign::ThouToDsu(300)},        {537, 0},  {538, -1},    {539, 0},
        {540, -1},    {541, 0},  {542, -1},    {543, 0},  {544, 0},     {545, 0},  {546, 0},     {547, 1},
        {548, 0},     {549, CDesign::ThouToDsu(100)},     {552, 0},     {553, 1},  {554, -1},
    };
    for (const IdValue& c : cases) EXPECT_EQ(settings.Get(c.id), c.value) << c.id;
    // While absent, the second readers of 518 and 535 read their own defaults.
    EXPECT_DOUBLE_EQ(settings.GetTaxFactor(wirelink::kCrossCost), 1.0);
    EXPECT_FALSE(settings.GetWayLimitOn());
    // The grids: the host's track grid, and the via grid follows it until set.
    EXPECT_EQ(settings.Get(wirelink::kTrackGrid), design.GetRoutingParameters()->GetTrackGrid());
    design.GetRoutingParameters()->SetValue(0, 1270);
    EXPECT_EQ(settings.Get(wirelink::kViaGrid), 1270);
    settings.Set(wirelink::kViaGrid, 635);
    EXPECT_EQ(settings.Get(wirelink::kViaGrid), 635);
    EXPECT_EQ(settings.Get(wirelink::kTrackGrid), 1270);
}

TEST_F(WirelinkSettingsTest, SharedIdsServeBothReaders) {
    CPcbDesign design;
    RouterSettings settings(&design);
    // A way cost level of 25 is the cross tax factor 0.0025, shown as 0.00.
    settings.Set(wirelink::CostItemIds(wirelink::kWayCost).level, 25);
    EXPECT_EQ(settings.GetCostLevel(wirelink::kWayCost), 25);
    EXPECT_DOUBLE_EQ(settings.GetTaxFactor(wirelink::kCrossCost), 0.0025);
    // A squeeze level other than 0 is the way limit switched on.
    settings.Set(wirelink::CostItemIds(wirelink::kSqueezeCost).level, 50);
    EXPECT_TRUE(settings.GetWayLimitOn());
    settings.Set(wirelink::CostItemIds(wirelink::kSqueezeCost).level, 0);
    EXPECT_FALSE(settings.GetWayLimitOn());
}

TEST_F(WirelinkSettingsTest, TaxFactorsAreStoredTimesTenThousandTruncated) {
    const struct {
        double factor;
        long stored;
    } cases[] = {{1.0, 10000}, {1.5, 15000}, {0.00019, 1}, {2.99999, 29999}, {-0.5, -5000}, {-0.00019, -1}, {0.0, 0}};
    for (const auto& c : cases) EXPECT_EQ(wirelink::StoredTaxFactor(c.factor), c.stored) << c.factor;
}

TEST_F(WirelinkSettingsTest, ResetKeepsBusRecornerOffGridLevelGridsAndSlot) {
    CPcbDesign design;
    RouterSettings settings(&design);
    for (int id = 500; id <= 554; ++id) settings.Set(id, 7);
    settings.Set(wirelink::kTrackGrid, 7);
    settings.Reset();
    // The unused ids 512 and 513 lie inside the reset range and go with it.
    const int kept[] = {0, 500, 509, 526, 550, 551, 554};
    for (int id : kept) EXPECT_TRUE(design.GetRoutingParameters()->HasValue(id)) << id;
    for (int id = 500; id <= 554; ++id) {
        if (std::find(std::begin(kept), std::end(kept), id) != std::end(kept)) continue;
        EXPECT_FALSE(design.GetRoutingParameters()->HasValue(id)) << id;
    }
    EXPECT_EQ(settings.Get(wirelink::kRoutingPasses), 50);
}

TEST_F(WirelinkSettingsTest, ReportSwitchIsAPerUserValue) {
    EXPECT_TRUE(wirelink::GetWantReport());
    wirelink::SetWantReport(false);
    EXPECT_FALSE(wirelink::GetWantReport());
    // Kept in the driver's own section, apart from the other router's switch.
    long stored = 1;
    EXPECT_TRUE(CAppRegistry("Quillpath").GetValue("WantReport", stored));
    EXPECT_EQ(stored, 0);
    EXPECT_FALSE(CAppRegistry("AutoRouter").GetValue("WantReport", stored));
    wirelink::SetWantReport(true);
    EXPECT_TRUE(wirelink::GetWantReport());
}

}  // namespace

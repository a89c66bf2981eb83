/*
 * Reads and writes the router's settings as numbered values in the design's routing parameters,
 * with one table of defaults behind them. Get falls back to the table, and Reset deletes stored
 * values so that the fallback applies again. Without a design, reads give the defaults and writes
 * do nothing.
 */
#include "router_settings.h"

#include "design/design.h"
#include "design/parameters.h"
#include "report_switch.h"

namespace orvik {

namespace {

struct SettingDefault {
    int id;
    long value;
};

constexpr SettingDefault kDefaults[] = {
    {kRoutingOn, 1},        {kRoutingPasses, 20},     {kCleaningOn, 0},      {kCleaningPasses, 4},
    {kFanoutOn, 0},         {kFanoutPasses, 4},       {kUseMinimumWidths, 0}, {kFixRoutedTracks, 0},
    {kViewIntermediate, 1}, {kViaCost, 50},           {kPlaneViaCost, 5},    {kStartRipupCost, 100},
    {kStartPass, 1},        {kKeepExistingTracks, 0}, {kKeepArcConnections, 1}, {kUnrouteIgnoreSlot, -1},
    {kRouteAngle, 0},
};

constexpr const char* kReportSection = "AutoRouter";

}  // namespace

long DefaultSetting(int id) {
    for (const SettingDefault& entry : kDefaults)
        if (entry.id == id) return entry.value;
    return 0;
}

long RouterSettings::Get(int id) const {
    // GetValue's result is not checked, so the default must be in place before the call.
    long value = DefaultSetting(id);
    if (m_pDesign) m_pDesign->GetRoutingParameters()->GetValue(id, value);
    return value;
}

void RouterSettings::Set(int id, long value) {
    if (m_pDesign) m_pDesign->GetRoutingParameters()->SetValue(id, value);
}

void RouterSettings::Reset() {
    if (!m_pDesign) return;
    // Walking the default table means that a new entry there is reset too, unless it is excluded
    // here.
    for (const SettingDefault& entry : kDefaults)
        if (entry.id != kUnrouteIgnoreSlot) m_pDesign->GetRoutingParameters()->DeleteValue(entry.id);
}

bool GetWantReport() { return routerrun::GetWantReport(kReportSection); }

void SetWantReport(bool want) { routerrun::SetWantReport(kReportSection, want); }

}  // namespace orvik

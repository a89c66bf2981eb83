#pragma once
// The router settings 0 to 15 kept in a design's routing parameters: one
// table of ids with how each is read and its default, and the order in
// which the router dialog stores them.
#include <array>
#include <string_view>

#include "design/parameters.h"

namespace vlmport {

enum RouterSettingId {
    RouterTrackGrid = 0,
    RouterViaGrid = 1,
    RouterFixResults = 2,
    RouterEffort = 3,
    RouterRoutingPasses = 4,
    RouterSmoothingPasses = 5,
    RouterAddVias = 6,
    RouterFinalSmooth = 7,
    RouterOptimalExit = 8,
    RouterMitre = 9,
    RouterFurtherSwitch = 10,
    RouterMode = 11,
    RouterLength12 = 12,
    RouterLength13 = 13,
    RouterLength14 = 14,
    RouterLength15 = 15,
};

struct RouterSettingRow {
    int id;
    // The host's typed getter, which carries its own default; null for the
    // ids read by number with the fallback below.
    long (CRoutingParameters::*getter)() const;
    long fallback;
};

inline constexpr std::array<RouterSettingRow, 16> kRouterSettings = {{
    {RouterTrackGrid, &CRoutingParameters::GetTrackGrid, 0},
    {RouterViaGrid, &CRoutingParameters::GetViaGrid, 0},
    {RouterFixResults, &CRoutingParameters::GetFixResults, 0},
    {RouterEffort, &CRoutingParameters::GetEffort, 0},
    {RouterRoutingPasses, &CRoutingParameters::GetRoutingPasses, 0},
    {RouterSmoothingPasses, &CRoutingParameters::GetSmoothingPasses, 0},
    {RouterAddVias, &CRoutingParameters::GetAddVias, 0},
    {RouterFinalSmooth, &CRoutingParameters::GetFinalSmooth, 0},
    {RouterOptimalExit, &CRoutingParameters::GetOptimalExit, 0},
    {RouterMitre, &CRoutingParameters::GetMitre, 0},
    {RouterFurtherSwitch, nullptr, 0},
    {RouterMode, nullptr, 2},
    {RouterLength12, nullptr, 0},
    {RouterLength13, nullptr, 0},
    {RouterLength14, nullptr, 0},
    {RouterLength15, nullptr, 0},
}};

// The order in which the dialog stores the settings.
inline constexpr std::array<int, 16> kRouterSaveOrder = {
    RouterTrackGrid, RouterViaGrid,     RouterLength15,  RouterLength14,     RouterLength12,
    RouterLength13,  RouterAddVias,     RouterFinalSmooth, RouterMitre,      RouterFurtherSwitch,
    RouterFixResults, RouterOptimalExit, RouterEffort,   RouterRoutingPasses, RouterSmoothingPasses,
    RouterMode,
};

// A setting's value, or its default when the design holds none. Ids outside
// 0 to 15 read as 0.
long ReadRouterSetting(const CRoutingParameters& parameters, int id);

// The transfer file's word for a router mode.
std::string_view RouterModeWord(long mode);

}  // namespace vlmport

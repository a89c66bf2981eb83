/*
 * Looks up a router setting by its id in the header's table, and turns a mode number into its
 * word.
 */
#include "export/router_settings.h"

namespace vlmport {

long ReadRouterSetting(const CRoutingParameters& parameters, int id) {
    if (id < 0 || id >= static_cast<int>(kRouterSettings.size())) return 0;
    // The id serves as the index, so rows must stay in id order.
    const RouterSettingRow& row = kRouterSettings[static_cast<std::size_t>(id)];
    if (row.getter) return (parameters.*row.getter)();
    long value = row.fallback;
    parameters.GetValue(id, value);
    return value;
}

std::string_view RouterModeWord(long mode) {
    switch (mode) {
        case 0: return "Preview";
        case 1: return "Memory";
        default: return "Multi";
    }
}

}  // namespace vlmport

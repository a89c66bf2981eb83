/*
 * Keeps one on/off switch per registry section, read as a number in which any value but 0 means
 * on.
 */
#include "report_switch.h"

#include "utility/settings.h"

namespace routerrun {

namespace {

constexpr const char* kWantReport = "WantReport";

}  // namespace

bool GetWantReport(const char* section) {
    long value = 1;
    CAppRegistry(section).GetValue(kWantReport, value);
    return value != 0;
}

void SetWantReport(const char* section, bool want) { CAppRegistry(section).SetValue(kWantReport, want); }

}  // namespace routerrun

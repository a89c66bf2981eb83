#pragma once
// The per-user switch of the routing report: the value "WantReport" (default
// on) in the registry section of the router driver.
namespace routerrun {

bool GetWantReport(const char* section);
void SetWantReport(const char* section, bool want);

}  // namespace routerrun

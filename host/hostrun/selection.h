#pragma once
// The selection the answers file gives ("selected net NAME", "selected part
// NAME"), made in the open design before a design command runs.
#include <string>

class CDesign;

namespace hostrun {

// Selects the named nets and every symbol instance of the named parts; false
// (the first missing name in *error) when a name is not in the design.
bool ApplyScriptedSelection(CDesign* design, std::string* error);

}  // namespace hostrun

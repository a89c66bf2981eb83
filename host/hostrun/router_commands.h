#pragma once
// The autorouter drivers' design commands, whose entries take more than the
// open design: hostrun calls them as the host's menu and tool do.
#include <string>

#include "hostrun/entry_table.h"
#include "runtime/plugin.h"

class CDesign;

namespace hostrun {

// RouteAllNets is called with no drawing and not silent. A router Process
// is the host's tool road: the plug-in's Export writes the design file into
// a private folder, then Process runs on the design. Whether the entries
// were found and called. The caller guards the call against exceptions.
bool CallRouterCommand(host::PluginLibrary& plugin, const std::string& pluginName, const Entry& entry,
                       CDesign* design);

}  // namespace hostrun

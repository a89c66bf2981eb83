// The library's start-up: its dialogs and strings are the host's, so it
// joins the host's chain by name only.
#include "runtime/module.h"

namespace {

host::PluginModule gModule("morvaleport");

}  // namespace

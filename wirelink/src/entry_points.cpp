// The plug-in's start-up: it joins the host's chain of loaded modules.
#include "runtime/module.h"

namespace {

host::PluginModule gModule("wirelink");

}  // namespace

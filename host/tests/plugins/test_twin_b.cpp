// Test plug-in: exports the same bare names as its twin, and registers its
// own text for message 4001, so a test can tell which one answered.
#include "runtime/module.h"

namespace twin {
const host::MessageEntry kMessages[] = {{4001, "twin B"}};
host::PluginModule gModule("test_twin_b", kMessages);

// Same qualified name in both twins; each must call its own.
int Internal() { return 'B'; }
}  // namespace twin

HOST_PLUGIN_EXPORT int TwinAnswer() { return twin::Internal(); }
HOST_PLUGIN_EXPORT const char* TwinName() { return "test_twin_b"; }

/*
 * Keeps the list of live PluginModule objects: construction registers a module's messages and
 * appends it, destruction undoes both.
 */
#include "runtime/module.h"

#include <algorithm>

namespace host {

namespace {

std::vector<const PluginModule*>& Modules() {
    static std::vector<const PluginModule*> modules;
    return modules;
}

}  // namespace

PluginModule::PluginModule(const char* name, const MessageEntry* messages, std::size_t count)
    : m_name(name ? name : "") {
    if (messages && count) RegisterMessages(this, messages, count);
    Modules().push_back(this);
}

PluginModule::~PluginModule() {
    UnregisterMessages(this);
    auto& modules = Modules();
    // remove closes the gap without reordering the other pointers, so LoadedModules still reports
    // load order after an unload.
    modules.erase(std::remove(modules.begin(), modules.end(), this), modules.end());
}

std::vector<std::string> LoadedModules() {
    std::vector<std::string> names;
    for (const PluginModule* module : Modules()) names.push_back(module->Name());
    return names;
}

}  // namespace host

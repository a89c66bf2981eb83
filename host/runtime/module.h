#pragma once
// A plug-in's start-up: one static PluginModule object in the plug-in joins
// the host's chain (its name and message table) when the library is loaded
// and leaves it when the library is unloaded.
//
//   static const host::MessageEntry kMessages[] = {{4001, "..."}};
//   static host::PluginModule gModule("ultimate", kMessages);
#include <cstddef>
#include <string>
#include <vector>

#include "afx/messages.h"

// Marks an entry point the host calls by its bare name (plug-ins are built with hidden visibility).
#define HOST_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace host {

class PluginModule {
public:
    explicit PluginModule(const char* name) : PluginModule(name, nullptr, 0) {}
    template <std::size_t N>
    PluginModule(const char* name, const MessageEntry (&messages)[N]) : PluginModule(name, messages, N) {}
    PluginModule(const char* name, const MessageEntry* messages, std::size_t count);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

// Names of the plug-ins loaded now, in load order.
std::vector<std::string> LoadedModules();

}  // namespace host

/*
 * Finds a plug-in's shared library, opens it with dlopen and ties the handle to a PluginLibrary,
 * so addresses got from Symbol must not be used after that object is gone.
 */
#include "runtime/plugin.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace host {

namespace {

std::string RunningProgramFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

}  // namespace

std::string PluginDirectory() {
    // An empty variable counts as unset. Without it, a program at /opt/suite/bin/hostrun gives
    // /opt/suite/bin/../plugins, normalised as text to /opt/suite/plugins.
    if (const char* dir = std::getenv("SUITE_PLUGIN_DIR"); dir != nullptr && *dir != '\0') return dir;
    return (std::filesystem::path(RunningProgramFolder()) / ".." / "plugins").lexically_normal().string();
}

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& nameOrPath, std::string* error) {
    if (nameOrPath.empty()) {
        if (error) *error = "no plug-in name given";
        return nullptr;
    }
    std::string path = nameOrPath.find('/') != std::string::npos
                           ? nameOrPath
                           : (std::filesystem::path(PluginDirectory()) / ("lib" + nameOrPath + ".so")).string();
    dlerror();
    // RTLD_NOW resolves undefined functions here, so a plug-in missing one fails to load with a
    // reason instead of failing at a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (error) {
            const char* why = dlerror();
            *error = why ? why : ("cannot load " + path);
        }
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle, std::move(path)));
}

void* PluginLibrary::Symbol(const char* name) const {
    if (name == nullptr) return nullptr;
    return dlsym(m_handle, name);
}

PluginLibrary::~PluginLibrary() {
    if (m_handle != nullptr) dlclose(m_handle);
}

}  // namespace host

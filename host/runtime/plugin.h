#pragma once
// Loading plug-ins: each plug-in is a shared library in one folder, opened
// with its own symbols kept local so that several plug-ins may export the
// same bare entry-point names side by side.
#include <memory>
#include <string>

namespace host {

// The folder plug-ins are loaded from: env SUITE_PLUGIN_DIR, else
// <folder of the running program>/../plugins.
std::string PluginDirectory();

class PluginLibrary {
public:
    // "zipper" loads <PluginDirectory()>/libzipper.so; a name with a '/' is
    // taken as a path. Null on failure, with the reason in *error if given.
    static std::unique_ptr<PluginLibrary> Load(const std::string& nameOrPath, std::string* error = nullptr);

    // The address of an exported symbol; null when the plug-in lacks it.
    void* Symbol(const char* name) const;
    template <class F>
    F* Function(const char* name) const { return reinterpret_cast<F*>(Symbol(name)); }

    const std::string& Path() const { return m_path; }

    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

private:
    PluginLibrary(void* handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}
    void* m_handle;
    std::string m_path;
};

}  // namespace host

/*
 * Resolves a library name and a function name to an address with dlopen and dlsym. The module is
 * handed out only once the symbol is found, so a failed call leaves the caller nothing to unload.
 */
#include "utility/load_function.h"

#include <dlfcn.h>

#include <string>

#include "utility/process.h"

namespace {

std::string SharedLibraryName(std::string name) {
    constexpr std::string_view kWindowsSuffix = ".dll";
    // The name must be longer than the suffix: "Init.DLL" becomes "Init.so", while a bare ".dll"
    // stays as it is.
    if (name.size() > kWindowsSuffix.size()) {
        std::string suffix = name.substr(name.size() - kWindowsSuffix.size());
        for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (suffix == kWindowsSuffix) name.replace(name.size() - kWindowsSuffix.size(), kWindowsSuffix.size(), ".so");
    }
    return name;
}

}  // namespace

bool LoadFunction(const char* library, HMODULE& module, const char* function, FARPROC& address) {
    module = nullptr;
    address = nullptr;
    if (!library || !*library || !function || !*function) return false;
    const std::string name = SharedLibraryName(library);
    void* handle = nullptr;
    if (name.find('/') == std::string::npos)
        handle = dlopen((std::string(GetProgramPath().GetString()) + name).c_str(), RTLD_NOW | RTLD_LOCAL);
    // A name with a slash skips the program folder and is opened as written.
    if (!handle) handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    void* symbol = dlsym(handle, function);
    if (!symbol) {
        dlclose(handle);
        return false;
    }
    module = handle;
    address = reinterpret_cast<FARPROC>(symbol);
    return true;
}

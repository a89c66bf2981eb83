#include "utility/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string DataRoot() {
    if (const char* root = std::getenv("HOST_DATA_DIR"); root && *root) return root;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/exchange-suite";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/exchange-suite";
}

}  // namespace

bool GetDataFolder(int kind, CString& folder) {
    std::string path = DataRoot();
    if (path.back() != '/') path += '/';
    path += std::to_string(kind) + "/";
    folder = path;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

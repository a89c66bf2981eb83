#include "utility/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "settingsfile/settings_file.h"
#include "utility/app_error.h"

namespace {

constexpr UINT kMsgNoDataFolder = 61723;

// Empty when no home folder is known: a folder relative to wherever the run
// starts, or in a shared one, could be anyone's.
std::string DataRoot() {
    if (const char* root = std::getenv("HOST_DATA_DIR"); root && *root) return root;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/exchange-suite";
    const std::string home = host::UserHomeFolder();
    return home.empty() ? std::string() : home + "/.local/share/exchange-suite";
}

}  // namespace

bool GetDataFolder(int kind, CString& folder) {
    std::string path = DataRoot();
    if (path.empty()) {
        folder.Empty();
        // Said once: every later call meets the same lack.
        static const bool reported = [] {
            CAppError::ReportError(kMsgNoDataFolder);
            return true;
        }();
        (void)reported;
        return false;
    }
    if (path.back() != '/') path += '/';
    path += std::to_string(kind) + "/";
    folder = path;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

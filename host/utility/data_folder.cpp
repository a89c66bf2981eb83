#include "utility/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "settingsfile/owned_path.h"
#include "settingsfile/settings_file.h"
#include "utility/app_error.h"

namespace {

constexpr UINT kMsgNoDataFolder = 61723;
constexpr UINT kMsgDataFolderRefused = 61725;
constexpr UINT kMsgFoundFileRefused = 61726;

// The root that HOST_DATA_DIR names, taken as named; empty when unset.
std::string NamedDataRoot() {
    const char* root = std::getenv("HOST_DATA_DIR");
    return root && *root ? root : std::string();
}

// Said once: every later call meets the same lack.
void ReportNoDataFolder(const std::string& refusal) {
    static const bool reported = [&refusal] {
        if (refusal.empty()) CAppError::ReportError(kMsgNoDataFolder);
        else CAppError::ReportError(kMsgDataFolderRefused, refusal.c_str());
        return true;
    }();
    (void)reported;
}

// The kind's folder: below the root that HOST_DATA_DIR names (the kind's
// folder is found there, not named), else as FindUserPath finds it. Without
// a home folder (or in one another user controls) there is none: a folder
// relative to wherever the run starts, or in a shared one, could be anyone's.
host::FoundPath FindKindFolder(const std::string& kindFolder) {
    if (std::string root = NamedDataRoot(); !root.empty()) {
        if (root.back() != '/') root += '/';
        std::string path = root + kindFolder;
        if (std::string why = host::WhyNotOwnPath(root, path, false); !why.empty()) return {{}, std::move(why)};
        return {std::move(path), {}, true};
    }
    return host::FindUserPath("XDG_DATA_HOME", ".local/share", "exchange-suite/" + kindFolder);
}

}  // namespace

bool GetDataFolder(int kind, CString& folder) {
    const std::string kindFolder = std::to_string(kind) + "/";
    host::FoundPath found = FindKindFolder(kindFolder);
    std::error_code error;
    if (!found.path.empty()) {
        if (found.named) std::filesystem::create_directories(found.path, error);
        else host::MakeOwnFolders(found.path);
        // A folder that was missing may have been made first by another user: look again.
        found = FindKindFolder(kindFolder);
    }
    if (found.path.empty()) {
        folder.Empty();
        ReportNoDataFolder(found.refusal);
        return false;
    }
    folder = found.path;
    return std::filesystem::is_directory(found.path, error);
}

bool UseFoundFile(const CString& folder, const CString& file, const char* variable) {
    const std::string why = host::WhyNotOwnPath(folder.str(), file.str(), false);
    if (why.empty()) return true;
    CAppError::ReportError(kMsgFoundFileRefused, file.GetString(), why.c_str(), variable);
    return false;
}

void KeepFoundFile(const CString& file) { host::KeepFromOthers(file.str()); }

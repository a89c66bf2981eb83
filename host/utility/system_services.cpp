/*
 * Passes waits to the host's clock, appends user actions to one process-wide list, and makes
 * private folders below the temporary folder. A folder's path and its stop registration are set
 * together in Make and dropped together in Remove.
 */
#include "utility/system_services.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "runtime/clock.h"
#include "utility/app_error.h"

void Sleep(DWORD milliseconds) { host::GetClock().SleepMs(milliseconds); }

namespace host {

namespace {

std::vector<UserAction>& Actions() {
    static std::vector<UserAction> actions;
    return actions;
}

}  // namespace

CString GetTempFolder() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder && *folder ? folder : "/tmp";
    if (path.back() != '/') path += '/';
    return CString(path.c_str());
}

bool PrivateFolder::Make(const char* prefix) {
    Remove();
    std::string pattern = std::string(GetTempFolder().GetString()) + (prefix ? prefix : "") + "XXXXXX";
    // Lives until Make returns, so it spans both the creation of the folder and its registration
    // in m_onStop.
    const StopSignalsHeld held;
    // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) {
        KeepSystemError(errno);
        return false;
    }
    m_onStop.Hold(pattern.c_str(), RemovedOnStop::Kind::Folder);
    m_path = CString((pattern + "/").c_str());
    return true;
}

void PrivateFolder::Remove() {
    if (m_path.IsEmpty()) return;
    m_onStop.RemoveNow();
    m_path.Empty();
}

const std::vector<UserAction>& RecordedUserActions() { return Actions(); }

void ClearUserActions() { Actions().clear(); }

}  // namespace host

void NotifyUserAction(int action, CDesign* design, const CString& text, void*) {
    host::Actions().push_back({action, design, text.GetString()});
}

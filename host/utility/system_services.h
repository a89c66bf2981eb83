#pragma once
// Small services of the operating system as the plug-ins call them: waits
// on the host's clock, the temporary folder, private folders for one run's
// files, and the host's note that the user changed a design.
#include <string>
#include <vector>

#include "afx/basics.h"
#include "afx/string.h"
#include "utility/removed_on_stop.h"

class CDesign;

// Waits on the host's clock (tests run such waits at once).
void Sleep(DWORD milliseconds);

namespace host {

// The system's temporary folder with a trailing '/': env TMPDIR, else /tmp.
CString GetTempFolder();
// A new folder only the user can enter, inside the temporary folder, for
// one run's files. It goes with all it holds when this goes, or when a
// stopping signal ends the process before that.
class PrivateFolder {
public:
    PrivateFolder() = default;
    ~PrivateFolder() { Remove(); }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Named from the prefix and six random characters; false (system error
    // kept) when none could be made.
    bool Make(const char* prefix);
    // Removes it with all it holds (a link in it goes, not what it names).
    void Remove();
    bool IsMade() const { return !m_path.IsEmpty(); }
    // With a trailing '/'; empty before Make and after Remove.
    const CString& Path() const { return m_path; }

private:
    CString m_path;
    RemovedOnStop m_onStop;
};

// A recorded call of NotifyUserAction.
struct UserAction {
    int action;
    const CDesign* design;
    std::string text;
};
const std::vector<UserAction>& RecordedUserActions();
void ClearUserActions();

}  // namespace host

// Tells the host that a user action of the kind happened on the design (recorded).
void NotifyUserAction(int action, CDesign* design, const CString& text, void* data);

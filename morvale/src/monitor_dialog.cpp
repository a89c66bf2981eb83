/*
 * Runs the simulation tool on a board and shows its progress in a dialog. The two processes talk
 * through an ini file in the document's folder: the tool writes counts, bars and its state, the
 * monitor writes the Shell Processing flag to pause, resume or stop it. OnInitDialog locks the
 * folder, fills that file and starts a timer; the first tick with the window visible starts the
 * tool, and later ticks go through Poll and CheckState to Finish, Abort or a question to the user.
 * m_pProcess, m_TimerId and m_bFinished tell the timer handler how far the run has got.
 */
#include "monitor_dialog.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/clock.h"
#include "utility/app_error.h"
#include "utility/application.h"
#include "utility/file_path.h"
#include "utility/messages.h"
#include "utility/process.h"
#include "utility/registry.h"
#include "utility/regular_file.h"
#include "utility/replacing_file.h"
#include "utility/ui.h"

namespace morvale {

namespace {

// kMsgStages is a base, not a message of its own here: the stage number is added to it, so stage 5
// shows text 36105.
constexpr UINT kMsgClose = 36000, kMsgNotStarted = 36001, kMsgComponents = 36002, kMsgStop = 36003,
               kMsgExitCode = 36004, kMsgNoFile = 36005, kMsgProblem = 36006, kMsgNoDetails = 36007,
               kMsgError = 36008, kMsgWarning = 36009, kMsgGoOn = 36010, kMsgStages = 36100;
constexpr UINT_PTR kTimer = 1;
// The first two ids are also the dialog's results: OnCommand passes them to EndDialog, and Process
// in entry_points.cpp switches on the literal numbers 1101 and 1102, so both places must change
// together.
constexpr int IDC_RESULTS = 1101, IDC_ANALYSER = 1102, IDC_DOCUMENT = 1027, IDC_ACTIVITY = 1029,
              IDC_SKIN = 1030, IDC_COUPLING = 1032, IDC_TOTAL_M = 1021, IDC_TASK = 1034, IDC_OVERALL = 1035;

constexpr const char* kLimits = "Processing Limits";
constexpr const char* kBars = "Progress Bars";
constexpr const char* kFlags = "Flags";
constexpr const char* kStage = "Processing Stage";
constexpr const char* kComponents = "Generated Components";

// An initializer_list only refers to its values. Those of the table below live as long as the
// table; a section built in a function and returned would be left pointing at dead ones.
struct InitialSection {
    const char* name;
    std::initializer_list<std::pair<const char*, const char*>> keys;
};

// The keys and values a run starts from. The flags matter most: CheckState takes "Not Active" as
// nothing to report, while a "Completed" left from an earlier run would end this one at the first
// poll.
const InitialSection kInitialFile[] = {
    {"Layout Elements", {{"Polygons", ""}, {"RTrackSegments", ""}, {"RTrackSegments(Polygons)", ""},
                         {"TTrackSegments", ""}, {"TTrackSegments(Polygons)", ""}, {"CPads", ""}, {"RPads", ""}, {"Vias", ""}}},
    {kLimits, {{"MaxLength", ""}, {"SkinEffect", ""}, {"Coupling", ""}, {"GroundPlane", ""}}},
    {"Layout Subdivision", {{"Elements", ""}, {"LLinks", ""}, {"CLinks", ""}}},
    {kComponents, {{"TotalR", ""}, {"TotalC", ""}, {"TotalL", ""}, {"TotalM", ""}, {"TotalN", ""}, {"OriginalR", ""},
                   {"OriginalC", ""}, {"OriginalL", ""}, {"OriginalM", ""}, {"OriginalN", ""}, {"NewR", ""},
                   {"NewC", ""}, {"NewL", ""}, {"NewM", ""}, {"NewN", ""}}},
    {kBars, {{"TaskProgress", "0"}, {"OverallProgress", "0"}}},
    {kFlags, {{"Morvale Processing", "Not Active"}, {"Shell Processing", "Active"}, {"Write", "0"}}},
    {kStage, {{"Job", ""}, {"ProgramStep", ""}, {"Activity", ""}}},
};

enum class Formatter { None, FirstWord, AfterFive };

// Pairs keys of one section with the dialog controls that show them. TotalM and Activity are not
// in the table because UpdateDisplay turns them into message texts, and SkinEffect and Coupling
// are shown by ReadSettingsFile.
struct DisplayRow {
    const char* section;
    std::initializer_list<std::pair<const char*, int>> keys;
    Formatter formatter;
};

const DisplayRow kDisplay[] = {
    {"Layout Elements",
     {{"Polygons", 1001}, {"RTrackSegments", 1002}, {"RTrackSegments(Polygons)", 1003}, {"TTrackSegments", 1004},
      {"TTrackSegments(Polygons)", 1005}, {"CPads", 1006}, {"RPads", 1007}, {"Vias", 1008}},
     Formatter::None},
    {kLimits, {{"MaxLength", 1033}, {"GroundPlane", 1031}}, Formatter::FirstWord},
    {"Layout Subdivision", {{"Elements", 1009}, {"LLinks", 1010}, {"CLinks", 1011}}, Formatter::None},
    {kComponents,
     {{"TotalR", 1012}, {"TotalC", 1015}, {"TotalL", 1018}, {"TotalN", 1024}, {"OriginalR", 1013}, {"OriginalC", 1016},
      {"OriginalL", 1019}, {"OriginalM", 1022}, {"OriginalN", 1025}, {"NewR", 1014}, {"NewC", 1017}, {"NewL", 1020},
      {"NewM", 1023}, {"NewN", 1026}},
     Formatter::None},
    {kStage, {{"ProgramStep", 1028}}, Formatter::AfterFive},
};

// FirstWord drops a unit, so "12.5 mm" becomes "12.5", and a value without a blank stays whole.
// AfterFive cuts a five-character lead, so "Step 3 mesh" becomes "3 mesh", and a value of five
// characters or fewer becomes empty.
CString Format(Formatter formatter, const CString& value) {
    const std::string text(value.GetString());
    switch (formatter) {
        case Formatter::FirstWord: return CString(text.substr(0, text.find(' ')).c_str());
        case Formatter::AfterFive: return CString(text.size() > 5 ? text.substr(5).c_str() : "");
        default: return value;
    }
}

CString Message(UINT id) { return CString(host::MessageText(id).c_str()); }

// A null insert counts as empty text.
CString Formatted(UINT id, const char* insert) {
    return CString(host::InsertArguments(host::MessageText(id), {insert ? insert : ""}).c_str());
}

// Why the folder's lock could not be taken, naming the lock and, as far as
// the system tells, who has it.
std::string LockRefusal(host::FileLock::Refusal refusal, int error, const std::string& lock) {
    using Refusal = host::FileLock::Refusal;
    // The holder is looked up after the refusal and may be unknown by then, so the texts below
    // also read well with no process number and no user name.
    const host::FileLock::Holder holder = host::FileLock::HolderOf(lock);
    const std::string process = holder.pid ? "process " + std::to_string(holder.pid) : "a process";
    switch (refusal) {
        case Refusal::Held:
            return "The lock " + lock + " is held by another simulation run in this folder: " + process +
                   (holder.owner.empty() ? "" : " of user " + holder.owner) + ".";
        case Refusal::Unreadable:
            return "The lock " + lock + (holder.owner.empty() ? "" : " belongs to user " + holder.owner) +
                   " and cannot be opened by this user (" + std::strerror(error) + "); " +
                   (holder.pid ? "it is held by " + process + "."
                               : "no run holds it now, so it was left by a run that ended; it is left as it is.");
        case Refusal::NotALock:
            return lock + " is in the way: it is no lock of a simulation run, and it is left as it is.";
        default: return "The lock " + lock + " could not be made: " + host::ReplacingFile::ErrorText(error) + ".";
    }
}

// Folds only the letters A to Z, whatever the locale. A text shorter than the word does not match;
// an empty word matches any text.
bool StartsWithNoCase(const std::string& text, const char* word) {
    for (std::size_t i = 0; word[i]; ++i) {
        if (i >= text.size()) return false;
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(word[i])) return false;
    }
    return true;
}

bool EqualsNoCase(const std::string& text, const char* word) {
    return text.size() == std::char_traits<char>::length(word) && StartsWithNoCase(text, word);
}

// The run-time's atoi: the leading integer, 0 when there is none.
long LeadingInteger(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// Looked at without following a link.
bool IsRegularOrAbsent(const char* path) {
    // lstat reports on a link itself, so a link counts as not regular even when its target is a
    // plain file. Only ENOENT counts as absent; a path that cannot be examined for another reason
    // is refused.
    struct stat status {};
    if (::lstat(path, &status) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

// A program path with blanks is quoted, so that the command line's split keeps it whole.
CString ProgramText(const CString& path) {
    const std::string text(path.GetString());
    return text.find(' ') == std::string::npos ? path : CString(("\"" + text + "\"").c_str());
}

// The value is preset to the fallback before the registry is asked, which gives both programs a
// plain file name to start with.
CString RegistryValue(const char* suffix, const char* name, const char* fallback) {
    CString value = fallback;
    CRegistry("Software\\" + CApplication::GetCompanyName(true) + suffix, HKEY_LOCAL_MACHINE).GetValue(name, value);
    return value;
}

}  // namespace

CMorvaleMainDlg::CMorvaleMainDlg(CDocument* document, const CString& args)
    : CDialog(kTemplate), m_Arguments(args), m_pDocument(document) {
    // The paths below append their file names to this folder without a separator, so it has to end
    // in one.
    m_Folder = CFilePath(document ? document->GetPathName() : CString()).GetDirectory();
}

CString CMorvaleMainDlg::ProgressPath() const { return m_Folder + "Progress.~lp"; }

CString CMorvaleMainDlg::FinishedPath() const { return m_Folder + "Finished.~lp"; }

CString CMorvaleMainDlg::LockPath() const { return m_Folder + "Progress.~lk"; }

// The order counts: ReadSettingsFile writes into the progress file, so that file must be made
// first, and the timer starts last because its first tick may start the tool. FALSE is returned
// because the focus was set by hand to the Cancel button.
BOOL CMorvaleMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_OverallProgress.AttachTo(this, IDC_OVERALL);
    m_TaskProgress.AttachTo(this, IDC_TASK);
    m_AnalyserPath = RegistryValue("\\Analyser", "PATH", "analyser.exe");
    m_ToolPath = RegistryValue("\\Morvale", "EXEPATH", "morvale0.exe");
    // The dialog has already been told to end at this point, and no timer is running that could
    // start the tool.
    if (!CreateProgressFile()) return FALSE;
    GetDlgItem(IDC_RESULTS)->EnableWindow(FALSE);
    GetDlgItem(IDC_ANALYSER)->EnableWindow(FALSE);
    GetDlgItem(IDCANCEL)->SetFocus();
    for (CProgressCtrl* bar : {&m_OverallProgress, &m_TaskProgress}) {
        bar->SetRange32(0, 100);
        bar->SetStep(1);
        bar->SetPos(0);
    }
    SetDlgItemText(IDC_DOCUMENT, CFilePath(m_pDocument ? m_pDocument->GetPathName() : CString()).GetFileName());
    for (int id = 1001; id <= 1026; ++id) SetDlgItemText(id, "0");
    for (int id = 1030; id <= 1033; ++id) SetDlgItemText(id, "0.000");
    ReadSettingsFile();
    StartTimer();
    return FALSE;
}

bool CMorvaleMainDlg::CreateProgressFile() {
    const CString lockPath = LockPath();
    if (!m_FolderLock.TryLock(std::string(lockPath.GetString()))) {
        // errno is saved at once, since building the message texts may change it before
        // LockRefusal uses it.
        const int error = errno;
        CAppError::ReportError(Formatted(kMsgNoFile, ProgressPath()) + " " +
                               LockRefusal(m_FolderLock.LastRefusal(), error, lockPath.str()).c_str());
        EndDialog(IDCANCEL);
        return false;
    }
    // The progress file has a fixed name in a folder that others may write
    // to: whatever stands there that is no regular file (a link above all)
    // is refused and left alone, never followed.
    bool existed = false;
    // This comes after the lock, so a second monitor in the same folder cannot reset the file of a
    // run in progress. A failure gives the lock back, since no run will own the folder.
    if (!IsRegularOrAbsent(ProgressPath()) || !m_ProgressFile.Open(ProgressPath(), existed, false)) {
        m_FolderLock.Release();
        CAppError::ReportError(kMsgNoFile, ProgressPath());
        EndDialog(IDCANCEL);
        return false;
    }
    for (const InitialSection& section : kInitialFile)
        for (const auto& [key, value] : section.keys) m_ProgressFile.WriteString(section.name, key, value);
    return true;
}

// Takes two limits from the ini file named after the document, shows them and hands them to the
// tool through the progress file. A missing file is no error and leaves the limits empty.
void CMorvaleMainDlg::ReadSettingsFile() {
    CFilePath path(m_pDocument ? m_pDocument->GetPathName() : CString());
    path.SetExtension("ini");
    CIniFile settings;
    bool existed = false;
    if (!settings.Open(path, existed, true)) {
        // The run goes on with the tool's own limits; the user learns why.
        CAppError::ReportError(Formatted(kMsgNoFile, path.GetPath()) + " " + CAppError::GetLastErrorString());
        return;
    }
    if (!existed) return;
    char text[64];
    // Zero means not set: the field keeps its "0.000" and the progress file its empty value.
    // Otherwise the value is scaled down by a million, so 1500000000 is shown and passed on as
    // 1500.
    if (const double frequency = settings.GetDouble("MorvaleSimulation", "PrincipalFrequency", 0); frequency != 0) {
        std::snprintf(text, sizeof text, "%.7g", frequency / 1000000);
        SetDlgItemText(IDC_SKIN, text);
        m_ProgressFile.WriteDouble(kLimits, "SkinEffect", frequency / 1000000);
    }
    // The same rule with a factor of 1000, so 0.002 is passed on as 2. The display is rounded to
    // seven significant digits, while the file is given the number itself.
    if (const double radius = settings.GetDouble("MorvaleSimulation", "CouplingRadius", 0); radius != 0) {
        std::snprintf(text, sizeof text, "%.7g", radius * 1000);
        SetDlgItemText(IDC_COUPLING, text);
        m_ProgressFile.WriteDouble(kLimits, "Coupling", radius * 1000);
    }
}

void CMorvaleMainDlg::StartTimer() { m_TimerId = SetTimer(kTimer, m_Interval); }

// May be called when no timer runs. The id is set back to zero because AdaptTimer takes zero to
// mean that a timer must be started.
void CMorvaleMainDlg::StopTimer() {
    if (m_TimerId) KillTimer(m_TimerId);
    m_TimerId = 0;
}

void CMorvaleMainDlg::OnTimer(UINT_PTR id) {
    if (id != kTimer) return;
    // The tool waits for a visible window; until then Poll returns at once for want of a process
    // and the next tick tries again. m_bFinished prevents a second start after Finish, which also
    // leaves m_pProcess null.
    if (!m_pProcess && !m_bFinished && IsWindowVisible())
        StartTool();
    else
        Poll();
}

void CMorvaleMainDlg::StartTool() {
    // The arguments follow the program with nothing between, so they must bring their own leading
    // blank: " board.cad" gives "morvale0.exe board.cad 17".
    const CString commandLine = ProgramText(m_ToolPath) + m_Arguments + " 17";
    // The tool works in the document's folder, where its input and the progress file lie.
    m_pProcess = host::ChildProcess::StartCommandLine(commandLine, std::string(m_Folder.GetString()));
    if (m_pProcess) return;
    const CString text = Formatted(kMsgNotStarted, m_ToolPath);
    // Stops the timer before the report opens. Otherwise a tick during the report would find no
    // process and try to start the tool again.
    Pause();
    CAppError::ReportError(text);
    RemoveProgressFile();
    EndDialog(IDCANCEL);
}

// Serves both the progress file and the finished file. A key the given file lacks leaves its
// control as it was, so the finished file need not repeat every count.
void CMorvaleMainDlg::UpdateDisplay(const CIniFile& file) {
    for (const DisplayRow& row : kDisplay)
        for (const auto& [key, id] : row.keys)
            if (file.HasKey(row.section, key)) SetDlgItemText(id, Format(row.formatter, file.GetString(row.section, key)));
    // The TotalM field gets a message instead of the number, as soon as the tool has written any
    // value there. The stored text also marks this as done, so it happens once in a run.
    if (m_CompletionText.IsEmpty() && !file.GetString(kComponents, "TotalM").IsEmpty()) {
        m_CompletionText = Message(kMsgComponents);
        SetDlgItemText(IDC_TOTAL_M, m_CompletionText);
    }
    const CString activity = file.GetString(kStage, "Activity");
    char* end = nullptr;
    const long stage = std::strtol(activity, &end, 10);
    // The whole text must be a number from 3 to 31: "4" shows message 36104, while "4 x", "2" or
    // an empty value leaves the last activity standing.
    if (!activity.IsEmpty() && end && *end == '\0' && stage >= 3 && stage <= 31)
        SetDlgItemText(IDC_ACTIVITY, Message(kMsgStages + static_cast<UINT>(stage)));
}

// Acts on the state the tool last wrote. Any text other than the four known words goes to
// ToolMessage, which may end the dialog; after a warning the user accepts, the result is false and
// the run goes on.
bool CMorvaleMainDlg::CheckState() {
    const std::string state(m_ProgressFile.GetString(kFlags, "Morvale Processing").GetString());
    if (EqualsNoCase(state, "Completed")) {
        Finish();
        return true;
    }
    if (EqualsNoCase(state, "Active") || EqualsNoCase(state, "Not Active") || EqualsNoCase(state, "Aborted")) return false;
    ToolMessage(state.c_str());
    return IsEnded();
}

void CMorvaleMainDlg::ToolMessage(const CString& value) {
    const std::string v(value.GetString());
    const bool warning = StartsWithNoCase(v, "Warning");
    // A bare number other than zero is an error code, so "12" is an error. "0" or an unknown word
    // is neither warning nor error and is ignored.
    const bool error = StartsWithNoCase(v, "Error") || (!warning && LeadingInteger(v) != 0);
    if (!warning && !error) return;
    CString text;
    // A '#' in the state says that details lie in the document's .ERR file; without it a general
    // text is shown.
    const auto hash = v.find('#');
    if (hash == std::string::npos) {
        text = Message(kMsgProblem);
    } else {
        CFilePath details(m_pDocument ? m_pDocument->GetPathName() : CString());
        details.SetExtension("ERR");
        // The tool writes the details as a file; a fifo or device in its
        // place would hold the monitor up, so it counts as no details.
        std::string whole;
        if (host::ReadRegularFile(details.GetPath().GetString(), whole)) {
            text = whole.c_str();
        } else {
            // errno tells why the read failed and must be saved before Message can change it. Only
            // a folder or other non-regular file in the way is named to the user.
            const int error = errno;
            text = Message(kMsgNoDetails);
            if (error == EISDIR || error == host::ReplacingFile::kNotRegularFile)
                text += ("\n" + std::string(details.GetPath()) + ": " + host::ReplacingFile::ErrorText(error)).c_str();
        }
    }
    // The caption takes what stands between the keyword and the '#': "Warning low memory#" gives "
    // low memory", and "12" stays whole. The keywords hold no '#', so hash is never smaller than
    // keyword and the subtraction cannot wrap.
    const std::size_t keyword = warning ? 7 : StartsWithNoCase(v, "Error") ? 5 : 0;
    const std::string tail = v.substr(keyword, hash == std::string::npos ? std::string::npos : hash - keyword);
    if (warning) {
        const CString caption = Message(kMsgWarning) + tail.c_str();
        text += Message(kMsgGoOn);
        // A message box keeps handling window messages, so the timer must be off or its ticks
        // would read the same warning and open further boxes. The Paused flag makes the tool wait
        // for the answer.
        Pause();
        if (MessageBox(text, caption, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
            Resume();
        } else {
            Abort();
            EndDialog(IDCANCEL);
        }
        return;
    }
    const CString caption = Message(kMsgError) + tail.c_str();
    Pause();
    MessageBox(text, caption, MB_OK);
    Abort();
    EndDialog(IDCANCEL);
}

void CMorvaleMainDlg::Poll() {
    // After the tool's handle has been closed there is nothing left to watch.
    if (!m_pProcess) return;
    const int task = static_cast<int>(m_ProgressFile.GetInteger(kBars, "TaskProgress", 0));
    const int overall = static_cast<int>(m_ProgressFile.GetInteger(kBars, "OverallProgress", 0));
    m_TaskProgress.SetPos(task);
    m_OverallProgress.SetPos(overall);
    UpdateDisplay(m_ProgressFile);
    // CheckState may have finished or aborted the run and so cleared m_pProcess, which the code
    // below uses. Nothing may touch the process before this test.
    if (CheckState() || IsEnded() || !m_pProcess) return;

    // m_Changes goes up when a bar moved and down when it stood still above zero. While both bars
    // are at zero it stays as it is, so a slow start does not lengthen the interval.
    if ((task != m_LastTask || overall != m_LastOverall) && (task != 0 || overall != 0)) {
        m_LastTask = task;
        m_LastOverall = overall;
        ++m_Changes;
    } else if (!m_pProcess->IsRunning()) {
        const int code = m_pProcess->ExitCode();
        if (code != 0) {
            const CString text = Formatted(kMsgExitCode, std::to_string(code).c_str());
            SetDlgItemText(IDC_ACTIVITY, text);
            Pause();
            CAppError::ReportError(text);
            CloseTool();
            RemoveProgressFile();
            StopTimer();
            EndDialog(IDCANCEL);
            return;
        }
        // The tool ended with code 0 but its last state may only just have been written. After
        // half a second the state is read once more; if it still says nothing, the run counts as
        // finished.
        host::GetClock().SleepMs(500);
        if (!CheckState() && !IsEnded()) Finish();
        return;
    } else if (task != 0 || overall != 0) {
        --m_Changes;
    }
    AdaptTimer();
}

// Halves the interval after two more moving polls than still ones, and doubles it in the opposite
// case. From 400 ms it goes to 200 and 100, or to 800 and 1600, and stays there. Single changes
// that alternate cancel out.
void CMorvaleMainDlg::AdaptTimer() {
    if (m_Changes <= 1 && m_Changes >= -1) return;
    const UINT previous = m_Interval;
    if (m_Changes > 0 && m_Interval > kMinInterval) m_Interval /= 2;
    if (m_Changes < 0 && m_Interval < kMaxInterval) m_Interval *= 2;
    m_Changes = 0;
    // A new interval takes effect only through a new timer. At a limit the interval is unchanged
    // and the running timer is kept.
    if (m_Interval != previous) StopTimer();
    if (!m_TimerId) StartTimer();
}

void CMorvaleMainDlg::Pause() {
    StopTimer();
    m_ProgressFile.WriteString(kFlags, "Shell Processing", "Paused");
}

void CMorvaleMainDlg::Resume() {
    // The word is "Not Active", not the "Active" the file began with. The fake tool in the tests
    // waits for exactly this text after a warning, so the two sides must agree on it.
    m_ProgressFile.WriteString(kFlags, "Shell Processing", "Not Active");
    StartTimer();
}

void CMorvaleMainDlg::RemoveProgressFile() {
    // The file goes while the lock is still held. In the other order a second run could take the
    // folder and have its new progress file removed here.
    m_ProgressFile.Remove();
    m_FolderLock.Release();
}

void CMorvaleMainDlg::CloseTool() {
    // Closing the handle stops the watching, not the tool.
    if (m_pProcess) m_pProcess->Detach();
    // A null m_pProcess is the sign of no tool for Poll, Abort and IsToolRunning alike.
    m_pProcess.reset();
}

// Does nothing without a process, so Process may call it again after the dialog has ended. The
// progress file must stay until the tool has ended or been killed, because the request to stop is
// read from it; the tool has five seconds to obey.
void CMorvaleMainDlg::Abort() {
    if (!m_pProcess) return;
    if (m_pProcess->IsRunning()) {
        m_ProgressFile.WriteString(kFlags, "Shell Processing", "Aborted");
        if (!m_pProcess->WaitFor(5000)) m_pProcess->Kill();
    }
    CloseTool();
    RemoveProgressFile();
    StopTimer();
}

void CMorvaleMainDlg::Finish() {
    // Set before the process is dropped, so that no state looks like a run still to be started.
    m_bFinished = true;
    // The tool may end below 100: the fake tool's overall bar stops at 80.
    m_TaskProgress.SetPos(100);
    m_OverallProgress.SetPos(100);
    CloseTool();
    RemoveProgressFile();
    StopTimer();
    GetDlgItem(IDC_RESULTS)->EnableWindow(TRUE);
    if (!m_AnalyserPath.IsEmpty()) GetDlgItem(IDC_ANALYSER)->EnableWindow(TRUE);
    // This caption is more than a label: OnCancel compares it to tell a finished run from one
    // still going.
    SetDlgItemText(IDCANCEL, Message(kMsgClose));
    CIniFile finished;
    bool existed = false;
    const bool opened = finished.Open(FinishedPath(), existed, true);
    if (opened && existed) {
        UpdateDisplay(finished);
    } else {
        CAppError::ReportError(kMsgNoFile, FinishedPath());
    }
    // Removed once shown, so that a later run that leaves no results cannot display these.
    if (opened) finished.Remove();
}

BOOL CMorvaleMainDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDC_RESULTS || LOWORD(wParam) == IDC_ANALYSER)) {
        // The button's id becomes the result of DoModal, and Process does the work for it after
        // the dialog has closed.
        EndDialog(LOWORD(wParam));
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CMorvaleMainDlg::OnCancel() {
    CString caption;
    GetDlgItem(IDCANCEL)->GetWindowText(caption);
    // After Finish the button closes the dialog without a question. The button's caption before
    // that must differ from this message, or a running tool would be left without asking.
    if (caption == Message(kMsgClose)) {
        EndDialog(IDCANCEL);
        return;
    }
    // The tool and the polling both rest while the question is open. No is the default button, so
    // a hasty Enter lets the run go on.
    Pause();
    if (AfxMessageBox(Message(kMsgStop), MB_YESNO | MB_DEFBUTTON2, 0) == IDYES) {
        Abort();
        EndDialog(IDCANCEL);
    } else {
        Resume();
    }
}

BOOL CMorvaleMainDlg::DestroyWindow() {
    // The timer belongs to the window, so it is stopped while the window still exists.
    StopTimer();
    return CDialog::DestroyWindow();
}

void CMorvaleMainDlg::StartAnalyser() {
    std::string arguments(m_Arguments.GetString());
    // Strips the leading blank that StartTool needs, then takes the rest as one path: " board.cad"
    // leads to "board.an3". Arguments of blanks alone are erased whole.
    arguments.erase(0, arguments.find_first_not_of(' '));
    CFilePath board(arguments.c_str());
    board.SetExtension("an3");
    const CString commandLine = ProgramText(m_AnalyserPath) + " " + board.GetPath();
    auto analyser = host::ChildProcess::StartCommandLine(commandLine, std::string(m_Folder.GetString()));
    if (!analyser) {
        CAppError::ReportError(Formatted(kMsgNotStarted, m_AnalyserPath));
        return;
    }
    // Asked before Detach, while the process is still held. It catches only an analyser that has
    // ended by this moment; a later failure goes unreported.
    const bool ended = !analyser->IsRunning();
    analyser->Detach();  // the analyser goes on after the monitor
    if (ended) CAppError::ReportError((std::string(m_AnalyserPath) + " failed to start").c_str());
}

}  // namespace morvale

#pragma once
// CMorvaleMainDlg: starts the simulation tool minimised and follows it
// through the progress file that both sides read and write, passes its
// warnings and errors on, lets the user stop it, and offers the results and
// the analyser once the run has finished.
#include <memory>

#include "afx/document.h"
#include "afx/window.h"
#include "utility/child_process.h"
#include "utility/file_lock.h"
#include "utility/ini_file.h"

namespace morvale {

class CMorvaleMainDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 12500;
    static constexpr UINT kInitialInterval = 400;
    static constexpr UINT kMinInterval = 100;
    static constexpr UINT kMaxInterval = 1600;

    CMorvaleMainDlg(CDocument* document, const CString& args);

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}  // no OK button: Enter does not end the run
    void OnCancel() override;
    BOOL DestroyWindow() override;

    // Stops a running tool: asks it to stop, waits, then ends it by force.
    void Abort();
    bool IsToolRunning() const { return m_pProcess && m_pProcess->IsRunning(); }
    // Starts the analyser on the board file's ".an3" file (not watched).
    void StartAnalyser();

    CProgressCtrl m_OverallProgress;
    CProgressCtrl m_TaskProgress;
    CString m_AnalyserPath;
    CString m_Arguments;
    CString m_ToolPath;
    CIniFile m_ProgressFile;
    std::unique_ptr<host::ChildProcess> m_pProcess;
    UINT_PTR m_TimerId = 0;
    UINT m_Interval = kInitialInterval;
    CString m_CompletionText;

    CString ProgressPath() const;
    CString FinishedPath() const;
    CString LockPath() const;

private:
    bool CreateProgressFile();
    void ReadSettingsFile();
    void StartTool();
    void Poll();
    void UpdateDisplay(const CIniFile& file);
    // True when the run was finished (or ended) by the state check.
    bool CheckState();
    void ToolMessage(const CString& value);
    void AdaptTimer();
    void Pause();
    void Resume();
    void StartTimer();
    void StopTimer();
    void Finish();
    void CloseTool();
    // The run no longer needs the progress file: it goes, and the folder is free.
    void RemoveProgressFile();

    CDocument* m_pDocument;
    CString m_Folder;
    // Held while this run owns the folder's progress file: the tool's file
    // name is fixed, so a second run from the same folder must not share it.
    // The lock file is our own addition; a file of its name that this run
    // did not make is never removed.
    host::FileLock m_FolderLock;
    // Progress seen by this run: it starts afresh for every run.
    int m_LastTask = 0;
    int m_LastOverall = 0;
    int m_Changes = 0;
    bool m_bFinished = false;
};

}  // namespace morvale

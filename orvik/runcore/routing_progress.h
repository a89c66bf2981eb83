#pragma once
// The routing run's core, shared by the autorouter drivers: the progress
// dialog whose work step starts the router, polls its status file, hands
// the user's stop to the router through the quit file and asks what to do
// with the result; and the end of a run (read-back, report, fixing, file
// deletion). A driver supplies the command line and how a status is shown.
#include <string>
#include <vector>

#include "afx/window.h"
#include "panelkit/progress_dialog.h"
#include "run_files.h"
#include "status_file.h"
#include "utility/child_process.h"

class CDesign;

namespace routerrun {

// How the run's progress dialog ended.
enum RunResult {
    kRouterEnded = 0,      // the router ended by itself
    kStoppedKeep = 1,      // stopped; keep what was routed
    kStoppedNoChoice = 2,  // stopped; the cancel dialog was closed without a choice
    kStoppedDiscard = 3,   // stopped; discard the routing
    kCannotStart = 4,      // a router runs already, or it could not be started
};

// Host messages and help of the run.
constexpr UINT kMsgRouterRunning = 22583;
constexpr UINT kHelpRouter = 2321;
// How long a router that was told to quit may take before it is ended.
constexpr int kQuitWaitMs = 30000;

// The question after the user stopped the run. Each driver has its own
// template, help and first radio button; the last two buttons are the same:
// 1020 keeps (1) and 1021 discards (3); closing it without a choice, or
// with an earlier button of the group, gives 2.
struct CancelDialogLayout {
    UINT templateId;
    UINT helpId;
    int firstRadio;  // the group's first button, selected when the dialog opens
};
inline constexpr CancelDialogLayout kAutoRouterCancelLayout = {22551, kHelpRouter, 1020};

class CRoutingCancelDialog : public CDialog {
public:
    enum { IDD = 22551, IDC_KEEP = 1020, IDC_DISCARD = 1021 };
    explicit CRoutingCancelDialog(CWnd* parent = nullptr);
    explicit CRoutingCancelDialog(const CancelDialogLayout& layout, CWnd* parent = nullptr);
    ~CRoutingCancelDialog() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_Result = kStoppedNoChoice;

private:
    CancelDialogLayout m_Layout;
    bool m_bHelpPushed = false;
};

class CRoutingProgress : public CProgressDialog {
public:
    CRoutingProgress(CDesign* design, const RunFiles& files);

    int GetRunResult() const { return m_RunResult; }
    // How the router ended (after DoModal): started, its exit code, ended by a signal.
    bool RouterStarted() const { return m_Router.Started(); }
    int RouterExitCode() const { return m_Router.ExitCode(); }

protected:
    // The router's argument vector; empty when no router program is found.
    virtual std::vector<std::string> RouterCommand() = 0;
    // The text that marks a router's window title.
    virtual const char* RouterTitleMarker() const = 0;
    // The message shown when a router's window is open already.
    virtual UINT RouterRunningMessage() const { return kMsgRouterRunning; }
    // Sets the range and title before the router starts.
    virtual void PrepareProgress() {}
    // Shows a status read with at least one line.
    virtual void ShowStatus(const StatusLines& status) = 0;
    // Asks what to do after the user stopped the run; a RunResult.
    virtual int AskAfterStop();
    // The file whose appearance tells the router to quit.
    virtual CString QuitFilePath() const { return m_Files.Path("qit"); }

    CDesign* m_pDesign;
    const RunFiles& m_Files;
    StatusLines m_Status;

private:
    void OnProcess() override;
    bool OnAbortMessage() override;
    void PollRouter();

    host::ChildProcess m_Router;
    bool m_bStopRequested = false;
    int m_RunResult = kRouterEnded;
};

}  // namespace routerrun

#include "routing_progress.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "utility/app_error.h"
#include "utility/stoppable_run.h"
#include "utility/system_services.h"
#include "utility/ui.h"

namespace routerrun {

namespace {

constexpr int kStartWaitMs = 4000;
constexpr int kPollWaitMs = 500;

}  // namespace

// --- the cancel dialog ---------------------------------------------------------------

CRoutingCancelDialog::CRoutingCancelDialog(CWnd* parent) : CRoutingCancelDialog(kAutoRouterCancelLayout, parent) {}

CRoutingCancelDialog::CRoutingCancelDialog(const CancelDialogLayout& layout, CWnd* parent)
    : CDialog(layout.templateId, parent), m_Layout(layout) {}

CRoutingCancelDialog::~CRoutingCancelDialog() {
    if (m_bHelpPushed) CHelpContext::Pop();
}

BOOL CRoutingCancelDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckRadioButton(m_Layout.firstRadio, IDC_DISCARD, m_Layout.firstRadio);
    if (!m_bHelpPushed) CHelpContext::Push(m_Layout.helpId);
    m_bHelpPushed = true;
    return TRUE;
}

void CRoutingCancelDialog::OnOK() {
    const int checked = GetCheckedRadioButton(m_Layout.firstRadio, IDC_DISCARD);
    if (checked == IDC_KEEP)
        m_Result = kStoppedKeep;
    else if (checked == IDC_DISCARD)
        m_Result = kStoppedDiscard;
    CDialog::OnOK();
}

// --- the progress dialog ---------------------------------------------------------------

CRoutingProgress::CRoutingProgress(CDesign* design, const RunFiles& files) : m_pDesign(design), m_Files(files) {}

int CRoutingProgress::AskAfterStop() {
    CRoutingCancelDialog dialog(this);
    dialog.DoModal();
    return dialog.m_Result;
}

bool CRoutingProgress::OnAbortMessage() {
    if (CProgressDialog::OnAbortMessage()) m_bStopRequested = true;
    // The dialog stays open until the poll has told the router to quit.
    return false;
}

void CRoutingProgress::OnProcess() {
    for (const std::string& title : host::RunningWindowTitles()) {
        if (title.find(RouterTitleMarker()) != std::string::npos) {
            CAppError::ReportError(RouterRunningMessage());
            m_RunResult = kCannotStart;
            return;
        }
    }
    PrepareProgress();
    std::remove(QuitFilePath().GetString());

    const std::vector<std::string> command = RouterCommand();
    // A router ended by force takes what it started with it.
    m_Router.SetOwnProcessGroup(true);
    if (command.empty()) host::KeepSystemError(ENOENT);
    // The host told to stop ends the router at once; the poll sees it end.
    host::StopGuard stopGuard;
    if (command.empty() || !m_Router.Start(command, RouterTitleMarker())) {
        CAppError::ReportLastError();
        m_RunResult = kCannotStart;
        return;
    }
    stopGuard.Watch(m_Router.Pid(), true);
    m_Router.SetBeforeReap([&stopGuard] { stopGuard.Unwatch(); });
    Sleep(kStartWaitMs);
    PollRouter();

    // Nothing the router writes is read or deleted while it may still write:
    // a router told to quit gets its time, then it is ended. It is always reaped.
    if (!m_Router.WaitFor(kQuitWaitMs, 10)) m_Router.Kill();
    m_Router.SetBeforeReap(nullptr);
    // Then the run's folder goes with the host (it is held for removal on a
    // stop): nothing will read it.
    stopGuard.EndIfStopped(nullptr);
}

void CRoutingProgress::PollRouter() {
    const std::string statusPath = m_Files.Path("rts").GetString();
    for (;;) {
        ReadStatusFile(statusPath, m_Status);
        if (m_Status.count > 0) ShowStatus(m_Status);
        const bool running = m_Router.IsRunning();
        if (running) {
            CheckForCancel();
            if (m_bStopRequested) {
                std::ofstream(QuitFilePath().GetString(), std::ios::binary);
                m_RunResult = AskAfterStop();
                Sleep(kPollWaitMs);
                std::remove(statusPath.c_str());
                return;
            }
        }
        Sleep(kPollWaitMs);
        if (!running) {
            std::remove(statusPath.c_str());
            return;
        }
    }
}

}  // namespace routerrun

/*
 * Runs a long piece of work inside a modal dialog: DoModal opens the dialog, calls OnProcess and
 * gives back the result, all in one synchronous call. Derived classes put their work in OnProcess
 * and call CheckForCancel from it, which is where a scripted cancel comes in. Changes of range,
 * position or message go through Notify to one listener shared by all progress dialogs.
 */
#include "panelkit/progress_dialog.h"

#include <utility>

#include "runtime/script.h"
#include "utility/messages.h"

IMPLEMENT_RUNTIME_CLASS(CProgressDialog, CDialog)

namespace {

std::function<void(const host::ProgressState&)>& Listener() {
    static std::function<void(const host::ProgressState&)> listener;
    return listener;
}

}  // namespace

namespace host {
void SetProgressListener(std::function<void(const ProgressState&)> listener) { Listener() = std::move(listener); }
}  // namespace host

CProgressDialog::CProgressDialog(CWnd* parent) : CDialog(host::kProgressDialogTemplate, parent) {}

// OnInitDialog and OnProcess may end the dialog themselves, so IsEnded is asked after each and
// their result is kept. Otherwise a confirmed cancel gives IDCANCEL and a full run IDOK.
INT_PTR CProgressDialog::DoModal() {
    BeginModal();
    m_bCancelled = false;
    OnInitDialog();
    if (!IsEnded()) OnProcess();
    if (!IsEnded()) EndDialog(m_bCancelled ? IDCANCEL : IDOK);
    return GetResult();
}

BOOL CProgressDialog::OnInitDialog() { return CDialog::OnInitDialog(); }

void CProgressDialog::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

// A progress dialog has no OK button; Enter does nothing.
void CProgressDialog::OnOK() {}

// Does not end the dialog itself: the work step has to notice the flag and return. Once confirmed,
// further cancels do nothing, so OnAbort runs once per run; a refusal leaves the flag clear and a
// later cancel asks again.
void CProgressDialog::OnCancel() {
    if (m_bCancelled) return;
    if (OnAbortMessage()) {
        m_bCancelled = true;
        OnAbort();
    }
}

BOOL CProgressDialog::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }

void CProgressDialog::OnProcess() {}

bool CProgressDialog::OnAbortMessage() { return true; }

void CProgressDialog::OnAbort() {}

void CProgressDialog::EndDialog(int result) { CDialog::EndDialog(result); }

void CProgressDialog::OnTimer(UINT_PTR id) { CDialog::OnTimer(id); }

void CProgressDialog::SetRange(int upper, int lower, int position, int step) {
    m_upper = upper;
    m_lower = lower;
    m_position = position;
    m_step = step;
    Notify();
}

void CProgressDialog::SetPos(int position) {
    m_position = position;
    Notify();
}

void CProgressDialog::StepIt() {
    m_position += m_step;
    Notify();
}

void CProgressDialog::SetMessage(UINT messageId) { SetMessage(host::MessageText(messageId).c_str()); }

void CProgressDialog::SetMessage(const char* text) {
    m_message = text;
    Notify();
}

void CProgressDialog::SetWindowTextA(UINT messageId) { SetWindowTextA(host::MessageText(messageId).c_str()); }

void CProgressDialog::SetWindowTextA(const char* text) {
    // The mark stays set when the title changes later.
    if (host::Script::IsCancelTitle(text)) m_bCancelAimedHere = true;
    CWnd::SetWindowTextA(text);
}

bool CProgressDialog::CheckForCancel() {
    // Checks are no longer counted once the run is cancelled. The flag is read again afterwards
    // because OnAbortMessage may have refused.
    if (!m_bCancelled && host::Script::CountCancelCheck(m_bCancelAimedHere)) OnCancel();
    return m_bCancelled;
}

void CProgressDialog::Notify() {
    // The state holds references to the title and message, so a listener must copy any text it
    // wants to keep after the call.
    if (Listener()) Listener()(host::ProgressState{State().text, m_message, m_position, m_lower, m_upper});
}

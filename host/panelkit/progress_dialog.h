#pragma once
// CProgressDialog: the host's modal progress dialog. Headless, DoModal runs
// OnInitDialog and then the work step OnProcess synchronously; the work
// step reports progress and asks CheckForCancel whether the user wants to
// stop (scripted with host::Script::CancelAtCheck).
#include <functional>

#include "afx/window.h"

class CProgressDialog : public CDialog {
    DECLARE_RUNTIME_CLASS(CProgressDialog)
public:
    explicit CProgressDialog(CWnd* parent = nullptr);

    // Virtual operations in the host's slot order.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // The user's Cancel: asks OnAbortMessage and, when the user confirms, OnAbort.
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The work step, called once after the dialog opens.
    virtual void OnProcess();
    // True when the user confirms that the run is to stop.
    virtual bool OnAbortMessage();
    virtual void OnAbort();
    void EndDialog(int result) override;
    void OnTimer(UINT_PTR id) override;

    // (upper, lower, position, step); the plug-ins pass (n, 0, 0, 1).
    void SetRange(int upper, int lower, int position, int step);
    void SetPos(int position);
    void StepIt();
    void SetMessage(UINT messageId);
    void SetMessage(const char* text);
    // The title; a dialog that has shown the title a scripted titled cancel
    // names is the one that cancel aims at.
    void SetWindowTextA(const char* text);
    void SetWindowTextA(UINT messageId);
    // True once the user has asked to stop (and confirmed it).
    bool CheckForCancel();

    int GetPos() const { return m_position; }
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }
    const CString& GetMessage() const { return m_message; }
    bool IsCancelled() const { return m_bCancelled; }

    // Host-owned byte that callers set; the dialog does not read it.
    BYTE m_Flag = 0;

private:
    void Notify();
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
    int m_step = 1;
    CString m_message;
    bool m_bCancelled = false;
    bool m_bCancelAimedHere = false;
};

namespace host {

// The host's template id of the progress dialog.
constexpr UINT kProgressDialogTemplate = 30000;

struct ProgressState {
    const CString& title;
    const CString& message;
    int position;
    int lower;
    int upper;
};
// Called on every change of a progress dialog's position or message (hostrun shows a line); null to stop.
void SetProgressListener(std::function<void(const ProgressState&)> listener);

}  // namespace host

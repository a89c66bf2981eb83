#pragma once
// CResizeDialog: a dialog in a real, resizable window (GTK) that restores
// and keeps its size in the settings store under the key it is given. It
// runs its own event loop while modal; timers and notifications reach the
// dialog's virtual handlers on that one thread.
#include <map>
#include <string>

#include "afx/window.h"
#include "framework/win_app.h"

using GtkWidget = struct _GtkWidget;

// The window system's notification header.
struct NMHDR {
    void* hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

class CResizeDialog : public CDialog {
public:
    explicit CResizeDialog(UINT templateId, CWnd* parent = nullptr);
    ~CResizeDialog() override;

    // Key under which the size is kept ("Width", "Height"); empty: not kept.
    void SetSizeRegistryKey(const char* key) { m_sizeKey = key ? key : ""; }
    const std::string& GetSizeRegistryKey() const { return m_sizeKey; }

    // Opens the window, runs OnInitDialog, shows it and runs until EndDialog.
    // -1 when no window can be made (no display).
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void EndDialog(int result) override;

    // A notification from an embedded control: wParam the control id, lParam
    // its record. TRUE when handled (then *pResult is the answer).
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // These also act on the real window, alongside the control state.
    void SetWindowTextA(const char* text);
    void SetWindowText(const char* text) { SetWindowTextA(text); }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unused = nullptr);
    BOOL KillTimer(UINT_PTR id);
    void SetIcon(HICON icon, BOOL bigIcon);

    GtkWidget* GetWindow() const { return m_window; }
    // Where the template's controls stand.
    GtkWidget* GetClientArea() const { return m_client; }
    bool HasTimer(UINT_PTR id) const { return m_gtkTimers.count(id) != 0; }

private:
    static int OnTimerSource(void* data);
    void RestoreSize(int& width, int& height) const;
    void KeepSize() const;
    void CloseWindow();

    std::string m_sizeKey;
    GtkWidget* m_window = nullptr;
    GtkWidget* m_client = nullptr;
    struct _GMainLoop* m_loop = nullptr;
    struct TimerSource {
        CResizeDialog* dialog;
        UINT_PTR id;
    };
    std::map<UINT_PTR, std::pair<unsigned, TimerSource*>> m_gtkTimers;
};

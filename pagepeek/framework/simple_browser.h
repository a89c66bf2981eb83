#pragma once
// CSimpleBrowser: an embedded web browser (a WebKit view) that reports each
// navigation to its dialog before it happens. The dialog's OnNotify gets a
// Notification with code 0; a result of 1 cancels the navigation.
#include "afx/string.h"
#include "framework/resize_dialog.h"

using WebKitWebView = struct _WebKitWebView;

class CSimpleBrowser {
public:
    struct Notification {
        NMHDR hdr;
        CString url;
        // False for what the page or the view does by itself: the start
        // page's own load, a redirect, a frame inside the page.
        bool byUser = true;
    };
    static constexpr UINT kNavigateNotification = 0;

    CSimpleBrowser() = default;
    ~CSimpleBrowser();
    CSimpleBrowser(const CSimpleBrowser&) = delete;
    CSimpleBrowser& operator=(const CSimpleBrowser&) = delete;

    // Puts the view into the container; notifications go to the dialog under the control id.
    void Create(CResizeDialog* dialog, UINT controlId, GtkWidget* container);
    // True: the view shows no dialogs of its own (script alerts, prompts,
    // permission and file requests); such requests are answered "no".
    void PutSilent(bool silent) { m_silent = silent; }
    bool IsSilent() const { return m_silent; }

    // Shows the HTML text as the current page.
    void Write(const char* html);
    void Navigate(const char* address);

    WebKitWebView* GetView() const { return m_view; }

    // True from a Write or Navigate until that page has loaded (or failed).
    bool IsLoading() const { return m_loading; }
    void LoadEnded() { m_loading = false; }

    // Asks the dialog about a navigation to the address; true when it cancelled it.
    bool NotifyNavigation(const char* address, bool byUser = true);

private:
    CResizeDialog* m_dialog = nullptr;
    UINT m_controlId = 0;
    WebKitWebView* m_view = nullptr;
    bool m_silent = false;
    bool m_loading = false;
};

#pragma once
// The start page's dialog: shows the placeholder page, requests the start
// page once after a short wait and once the placeholder has loaded, and
// sends every navigation the user starts away from it to the system's browser.
#include "framework/html_browser.h"

namespace pagepeek {

// Shown until the start page is requested.
extern const char* const kPlaceholderPage;
constexpr UINT kStartTimerId = 1;
constexpr UINT kStartDelayMs = 250;

class CPagepeekDlg : public CHtmlBrowser {
public:
    CPagepeekDlg(UINT placeholderId, UINT templateId, CWnd* parent = nullptr);

    CString m_URL;
    HICON m_hIcon = nullptr;
    UINT_PTR m_nTimer = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnTimer(UINT_PTR id) override;
};

}  // namespace pagepeek

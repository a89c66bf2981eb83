#include "src/pagepeek_dlg.h"

#include "src/resource.h"
#include "afx/messages.h"
#include "src/start_address.h"
#include "utility/application.h"
#include "utility/web_access.h"

namespace pagepeek {

const char* const kPlaceholderPage =
    "<html><head><style type=\"text/css\"> * { font-family:verdana,arial; font-size:1.0em; } </style></head>"
    "<body><p>Live update in progress...</p></body></html>";

CPagepeekDlg::CPagepeekDlg(UINT placeholderId, UINT templateId, CWnd* parent)
    : CHtmlBrowser(placeholderId, templateId, parent) {}

BOOL CPagepeekDlg::OnInitDialog() {
    CHtmlBrowser::OnInitDialog();
    SetWindowTextA(host::InsertArguments(host::MessageText(IDS_TITLE), {CApplication::m_ProductName.GetString()}).c_str());
    m_Browser.PutSilent(true);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    Write(kPlaceholderPage);
    m_nTimer = SetTimer(kStartTimerId, kStartDelayMs, nullptr);
    return TRUE;
}

void CPagepeekDlg::DoDataExchange(CDataExchange* pDX) { CHtmlBrowser::DoDataExchange(pDX); }

void CPagepeekDlg::OnTimer(UINT_PTR) {
    // Asked for before the placeholder has loaded, the start page would
    // cancel it and leave the view blank for as long as the page takes.
    if (m_Browser.IsLoading()) return;
    KillTimer(m_nTimer);
    m_URL = WithoutTrailingSlash(m_URL);
    Navigate(m_URL.GetString());
}

BOOL CPagepeekDlg::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    const auto* notification = reinterpret_cast<const CSimpleBrowser::Notification*>(lParam);
    if (!notification || notification->hdr.code != CSimpleBrowser::kNavigateNotification) return FALSE;
    if (StaysInDialog(notification->url, m_URL)) return FALSE;
    if (!notification->byUser) {
        // Only what the user follows leaves: the start page's redirects and
        // its frames load here, as long as they are web pages.
        if (IsWebPageAddress(notification->url)) return FALSE;
        if (pResult) *pResult = 1;
        return TRUE;
    }
    // Refused schemes are cancelled all the same: the page must not go there either.
    CWebAccess::StartBrowser(notification->url.GetString());
    if (pResult) *pResult = 1;
    return TRUE;
}

}  // namespace pagepeek

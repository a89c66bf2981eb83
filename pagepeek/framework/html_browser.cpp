/*
 * Joins the resizable dialog to its browser, which can be created only in OnInitDialog, once
 * DoModal has made the client area.
 */
#include "framework/html_browser.h"

CHtmlBrowser::CHtmlBrowser(UINT placeholderId, UINT templateId, CWnd* parent)
    : CResizeDialog(templateId, parent), m_placeholderId(placeholderId) {}

BOOL CHtmlBrowser::OnInitDialog() {
    CResizeDialog::OnInitDialog();
    m_Browser.Create(this, m_placeholderId, GetClientArea());
    return TRUE;
}

void CHtmlBrowser::DoDataExchange(CDataExchange* pDX) { CResizeDialog::DoDataExchange(pDX); }

#pragma once
// CHtmlBrowser: a resizable dialog with an embedded browser put where the
// template's placeholder control stands.
#include "framework/resize_dialog.h"
#include "framework/simple_browser.h"

class CHtmlBrowser : public CResizeDialog {
public:
    CHtmlBrowser(UINT placeholderId, UINT templateId, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void Write(const char* html) { m_Browser.Write(html); }
    void Navigate(const char* address) { m_Browser.Navigate(address); }

    CSimpleBrowser& GetBrowser() { return m_Browser; }
    UINT GetPlaceholderId() const { return m_placeholderId; }

protected:
    CSimpleBrowser m_Browser;

private:
    UINT m_placeholderId;
};

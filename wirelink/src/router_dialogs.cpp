#include "router_dialogs.h"

#include "design/workspace.h"
#include "utility/ui.h"

namespace wirelink {

namespace {
constexpr UINT kHelpRouter = 2428;
}  // namespace

CRouterDialog::CRouterDialog(CDesign* design, const CString& doFilePath, const CString& sessionPath, CWnd* parent)
    : CDialog(IDD, parent),
      m_pDesign(design),
      m_DoFilePath(doFilePath),
      m_SessionPath(sessionPath),
      m_NetClassSlot(CWorkspace::Allocate(nullptr, 0)) {}

CRouterDialog::~CRouterDialog() {
    CWorkspace::Free(m_NetClassSlot);
    if (m_RouteSet != -1) CWorkspace::Free(m_RouteSet);
    if (m_bHelpPushed) CHelpContext::Pop();
}

int CRouterDialog::TakeRouteSet() {
    const int slot = m_RouteSet;
    m_RouteSet = -1;
    return slot;
}

BOOL CRouterDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_bHelpPushed) CHelpContext::Push(kHelpRouter);
    m_bHelpPushed = true;
    return TRUE;
}

void CRouterDialog::DoDataExchange(CDataExchange*) {}

void CRouterDialog::OnOK() { EndDialog(IDOK); }

BOOL CRouterDialog::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }

bool CRouterDialog::CheckSurfaceMountLayers(CDesign*) { return true; }

void CRouterDialog::LoadSettings() {}
void CRouterDialog::SaveSettings() {}
void CRouterDialog::RefreshControls() {}
void CRouterDialog::BuildRouteSet() {}

}  // namespace wirelink

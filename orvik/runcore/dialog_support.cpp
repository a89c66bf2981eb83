/*
 * Carries a router dialog from opening to the route set its caller takes. The base class allocates
 * a net-class slot on construction and lends it to the net-class dialog; BuildRouteSet turns the
 * marks found there into a set of nets, and TakeRouteSet hands that set out. The destructor frees
 * the slot and a set nobody took. Apart from this, a layer check walks the component instances.
 */
#include "dialog_support.h"

#include "afx/window.h"
#include "design/design.h"
#include "design/instance.h"
#include "design/layer.h"
#include "design/net.h"
#include "design/style.h"
#include "design/workspace.h"
#include "layoutkit/router_net_classes.h"
#include "utility/app_error.h"
#include "utility/ui.h"

namespace routerrun {

CHelpedDialog::CHelpedDialog(UINT templateId, UINT helpId, CWnd* parent)
    : CDialog(templateId, parent), m_HelpId(helpId) {}

CHelpedDialog::~CHelpedDialog() {
    // The flag is set in OnInitDialog, so a dialog that was constructed but never shown does not
    // pop a context pushed by someone else.
    if (m_bHelpPushed) CHelpContext::Pop();
}

BOOL CHelpedDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // A dialog shown again keeps the one context it pushed.
    if (!m_bHelpPushed) CHelpContext::Push(m_HelpId);
    m_bHelpPushed = true;
    return TRUE;
}

CRouterDialogBase::CRouterDialogBase(UINT templateId, UINT helpId, CDesign* design, CWnd* parent)
    : CHelpedDialog(templateId, helpId, parent), m_pDesign(design), m_NetClassSlot(CWorkspace::Allocate(nullptr, 0)) {}

CRouterDialogBase::~CRouterDialogBase() {
    CWorkspace::Free(m_NetClassSlot);
    if (m_RouteSet != -1) CWorkspace::Free(m_RouteSet);
}

int CRouterDialogBase::TakeRouteSet() {
    const int slot = m_RouteSet;
    // Clearing the member passes ownership on: the destructor and a later BuildRouteSet leave the
    // taken slot alone, and a second call gives -1.
    m_RouteSet = -1;
    return slot;
}

void CRouterDialogBase::BuildRouteSet() {
    if (m_RouteSet != -1) CWorkspace::Free(m_RouteSet);
    m_RouteSet = routerrun::BuildRouteSet(m_pDesign, m_NetClassSlot);
}

BOOL CRouterDialogBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
        case IDC_SAVE_AND_CLOSE:
            // When the transfer from the controls fails, the dialog stays open and nothing is
            // saved.
            if (!UpdateData(TRUE)) return TRUE;
            SaveSettings();
            EndDialog(IDC_SAVE_AND_CLOSE);
            return TRUE;
        case IDC_DEFAULTS:
            ResetSettings();
            LoadSettings();
            RefreshControls();
            return TRUE;
        case IDC_NET_CLASSES: {
            CRouterNetClasses netClasses(m_pDesign, m_NetClassSlot, nullptr);
            netClasses.DoModal();
            return TRUE;
        }
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

bool CheckSurfaceMountLayers(CDesign* design, UINT message, bool onlyWithPads) {
    CLayer* top = design->FindLayer(3, SideTop, UsageElectrical, nullptr);
    CLayer* bottom = design->FindLayer(3, SideBottom, UsageElectrical, nullptr);
    // With both layers found no part can fail, so the walk is skipped.
    if (top && bottom) return true;
    POSITION pos = nullptr;
    for (CComponentInstance* component = design->FirstComponentInstance(pos); component;
         component = design->NextComponentInstance(pos)) {
        POSITION first = nullptr;
        CSymbolInstance* symbol = component->FirstSymbolInstance(first);
        if (!symbol || (onlyWithPads && symbol->CountPads() == 0) || !symbol->IsSurfaceMount()) continue;
        // A mirrored symbol needs the bottom layer, others the top. The first part without its
        // layer ends the walk, so the message is reported once.
        if (!(symbol->IsMirrored() ? bottom : top)) {
            CAppError::ReportError(message);
            return false;
        }
    }
    return true;
}

int BuildRouteSet(CDesign* design, int netClassSlot) {
    if (CWorkspace::GetCount(netClassSlot, design) == 0) return -1;
    const int routeSet = CWorkspace::Allocate(nullptr, 0);
    POSITION pos = nullptr;
    for (CNet* net = design->FirstNet(pos); net; net = design->NextNet(pos)) {
        CNetClass* netClass = net->GetNetClass();
        // The marks are exclusions: with classes A and B and only B marked, nets of A get 1 and
        // nets of B stay unmarked. If every class is marked, the slot comes back empty, which
        // differs from -1.
        if (netClass && !netClass->HasValue(netClassSlot)) net->SetValue(routeSet, 1);
    }
    return routeSet;
}

void EnableControl(CWnd* dialog, int id, bool enable) { dialog->GetDlgItem(id)->EnableWindow(enable ? TRUE : FALSE); }

// A box in the indeterminate state counts as not checked.
bool IsChecked(const CWnd* dialog, int id) { return dialog->IsDlgButtonChecked(id) == BST_CHECKED; }

}  // namespace routerrun

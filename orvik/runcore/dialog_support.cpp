#include "dialog_support.h"

#include "afx/window.h"
#include "design/design.h"
#include "design/instance.h"
#include "design/layer.h"
#include "design/net.h"
#include "design/style.h"
#include "design/workspace.h"
#include "utility/app_error.h"

namespace routerrun {

bool CheckSurfaceMountLayers(CDesign* design, UINT message, bool onlyWithPads) {
    CLayer* top = design->FindLayer(3, SideTop, UsageElectrical, nullptr);
    CLayer* bottom = design->FindLayer(3, SideBottom, UsageElectrical, nullptr);
    if (top && bottom) return true;
    POSITION pos = nullptr;
    for (CComponentInstance* component = design->FirstComponentInstance(pos); component;
         component = design->NextComponentInstance(pos)) {
        POSITION first = nullptr;
        CSymbolInstance* symbol = component->FirstSymbolInstance(first);
        if (!symbol || (onlyWithPads && symbol->CountPads() == 0) || !symbol->IsSurfaceMount()) continue;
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
        if (netClass && !netClass->HasValue(netClassSlot)) net->SetValue(routeSet, 1);
    }
    return routeSet;
}

void EnableControl(CWnd* dialog, int id, bool enable) { dialog->GetDlgItem(id)->EnableWindow(enable ? TRUE : FALSE); }

bool IsChecked(const CWnd* dialog, int id) { return dialog->IsDlgButtonChecked(id) == BST_CHECKED; }

}  // namespace routerrun

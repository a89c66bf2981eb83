#pragma once
// What the router dialogs of both drivers share: the help context each
// dialog stands under, the frame of the router dialog (its net-class slot,
// the route set it builds, and the save-and-close, defaults and net-class
// buttons), the test that every surface-mount part has a copper layer on
// its side, and small control helpers.
#include "afx/basics.h"
#include "afx/window.h"

class CDesign;

namespace routerrun {

// A dialog that pushes its help context when it first opens and pops it
// when it is destroyed.
class CHelpedDialog : public CDialog {
public:
    ~CHelpedDialog() override;
    BOOL OnInitDialog() override;

protected:
    CHelpedDialog(UINT templateId, UINT helpId, CWnd* parent);

private:
    UINT m_HelpId;
    bool m_bHelpPushed = false;
};

// The router dialog's frame. The dialog gives its settings' load, save,
// reset and refresh; the frame answers the buttons every router dialog has.
class CRouterDialogBase : public CHelpedDialog {
public:
    enum { IDC_DEFAULTS = 1024, IDC_SAVE_AND_CLOSE = 1027, IDC_NET_CLASSES = 1067 };

    ~CRouterDialogBase() override;

    // The slot marking the nets to route (-1: every net), built on OK; the
    // caller takes it over and frees it.
    int TakeRouteSet();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    CRouterDialogBase(UINT templateId, UINT helpId, CDesign* design, CWnd* parent);

    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;
    virtual void ResetSettings() = 0;
    virtual void RefreshControls() = 0;

    void BuildRouteSet();
    int NetClassSlot() const { return m_NetClassSlot; }

    CDesign* m_pDesign;

private:
    int m_NetClassSlot;
    int m_RouteSet = -1;
};

// False, with message `message` reported, when a surface-mount part lies on
// a side that has no electrical layer. `onlyWithPads` leaves out parts
// whose first symbol instance has no pads.
bool CheckSurfaceMountLayers(CDesign* design, UINT message, bool onlyWithPads);

// The slot marking with 1 every net whose net class is not marked in
// `netClassSlot`; -1 (every net) when nothing is marked there. Nets without
// a net class are left out. The caller frees the slot.
int BuildRouteSet(CDesign* design, int netClassSlot);

void EnableControl(CWnd* dialog, int id, bool enable);
bool IsChecked(const CWnd* dialog, int id);

}  // namespace routerrun

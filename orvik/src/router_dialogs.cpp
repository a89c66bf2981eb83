/*
 * Lets the user set the options of a routing run and stores them in the design's RouterSettings.
 * The router dialog loads the settings into its members, shows them through the data exchange, and
 * writes them back only on OK, once the exchange and the surface mount check have passed. In
 * between, RefreshControls works on the controls themselves, so that boxes which depend on each
 * other stay in step. The costs dialog opens from the router dialog and stores its four values on
 * its own OK.
 */
#include "router_dialogs.h"

#include "dialog_support.h"
#include "router_settings.h"
#include "utility/app_error.h"
#include "utility/ui.h"

namespace orvik {

namespace {

constexpr UINT kHelpRouter = 2321;
constexpr UINT kMsgSurfaceMountSide = 22593;
constexpr UINT kMsgAngle45 = 22598;
constexpr UINT kMsgAngle90 = 22599;
// Controls of the dialog template that this router does not use.
constexpr int kUnusedControls[] = {1055, 1056, 1057, 1058};

// One step of the run: its on box, zero-passes box, passes edit and spin, and
// the passes an enabled edit gets when it holds 0.
struct StepControls {
    // The upper value ends the range of the spin, which starts at 1 for every step. Having no
    // passes at all is chosen with the zero box instead.
    int on, zero, passes, spin, fallback, upper;
};
constexpr StepControls kRouting = {CRouterDialog::IDC_ROUTING_ON, CRouterDialog::IDC_ROUTING_ZERO,
                                   CRouterDialog::IDC_ROUTING_PASSES, CRouterDialog::IDC_ROUTING_SPIN, 20, 999};
constexpr StepControls kCleaning = {CRouterDialog::IDC_CLEANING_ON, CRouterDialog::IDC_CLEANING_ZERO,
                                    CRouterDialog::IDC_CLEANING_PASSES, CRouterDialog::IDC_CLEANING_SPIN, 4, 999};
constexpr StepControls kFanout = {CRouterDialog::IDC_FANOUT_ON, CRouterDialog::IDC_FANOUT_ZERO,
                                  CRouterDialog::IDC_FANOUT_PASSES, CRouterDialog::IDC_FANOUT_SPIN, 4, 5};

using routerrun::EnableControl;
using routerrun::IsChecked;

// A set zero-passes box stores 0 passes; a clear one with no passes switches the step off.
void SettleStep(int& on, int zero, long& passes) {
    // With the zero box set, an edit of 20 is stored as 0 and the step stays on. With the box
    // clear, 0 passes turn the step off. The stored 0 is also what ticks the zero box at the next
    // load.
    if (zero)
        passes = 0;
    else if (passes <= 0)
        on = 0;
}

}  // namespace

// --- router dialog ---------------------------------------------------------------------------

CRouterDialog::CRouterDialog(CDesign* design, CWnd* parent)
    : CRouterDialogBase(IDD, kHelpRouter, design, parent) {}

// The order counts: the base class sets the dialog up first, the angle list must have its entries
// before LoadSettings selects one, and RefreshControls reads the boxes that LoadSettings has
// filled.
BOOL CRouterDialog::OnInitDialog() {
    CRouterDialogBase::OnInitDialog();
    for (int id : kUnusedControls) HideControl(this, id);
    const StepControls steps[] = {kRouting, kCleaning, kFanout};
    for (int i = 0; i < 3; ++i) {
        m_Spins[i].AttachTo(this, steps[i].spin);
        m_Spins[i].SetRange32(1, steps[i].upper);
    }
    m_Angle.AttachTo(this, IDC_ROUTE_ANGLE);
    // Filled only while empty, so entries that are already there are not doubled.
    if (m_Angle.GetCount() == 0) {
        // The last argument is the value stored as the route angle: the exporter writes 0 as
        // forty-five degrees and 1 as ninety.
        AddComboEntry(&m_Angle, kMsgAngle45, 0);
        AddComboEntry(&m_Angle, kMsgAngle90, 1);
    }
    LoadSettings();
    RefreshControls();
    return TRUE;
}

// Serves both directions, members to controls and back. The angle list is not part of it:
// LoadSettings selects its entry and SaveSettings reads it.
void CRouterDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_ROUTING_ON, m_RoutingOn);
    DDX_Check(pDX, IDC_ROUTING_ZERO, m_RoutingZero);
    DDX_Text(pDX, IDC_ROUTING_PASSES, m_RoutingPasses);
    DDX_Check(pDX, IDC_CLEANING_ON, m_CleaningOn);
    DDX_Check(pDX, IDC_CLEANING_ZERO, m_CleaningZero);
    DDX_Text(pDX, IDC_CLEANING_PASSES, m_CleaningPasses);
    DDX_Check(pDX, IDC_FANOUT_ON, m_FanoutOn);
    DDX_Check(pDX, IDC_FANOUT_ZERO, m_FanoutZero);
    DDX_Text(pDX, IDC_FANOUT_PASSES, m_FanoutPasses);
    DDX_Check(pDX, IDC_MINIMUM_WIDTHS, m_MinimumWidths);
    DDX_Check(pDX, IDC_KEEP_TRACKS, m_KeepTracks);
    DDX_Check(pDX, IDC_KEEP_ARCS, m_KeepArcs);
    DDX_Check(pDX, IDC_FIX_TRACKS, m_FixTracks);
    DDX_Check(pDX, IDC_VIEW_INTERMEDIATE, m_ViewIntermediate);
    DDX_Check(pDX, IDC_WANT_REPORT, m_WantReport);
}

void CRouterDialog::LoadSettings() {
    RouterSettings settings(m_pDesign);
    m_RoutingOn = settings.GetRoutingOn();
    m_RoutingPasses = settings.GetRoutingPasses();
    // The zero boxes are not settings of their own. They follow from a count of 0, even for a step
    // that is off.
    m_RoutingZero = m_RoutingPasses == 0;
    m_CleaningOn = settings.GetCleaningOn();
    m_CleaningPasses = settings.GetCleaningPasses();
    m_CleaningZero = m_CleaningPasses == 0;
    m_FanoutOn = settings.GetFanoutOn();
    m_FanoutPasses = settings.GetFanoutPasses();
    m_FanoutZero = m_FanoutPasses == 0;
    m_MinimumWidths = settings.GetUseMinimumWidths();
    m_KeepTracks = settings.GetKeepExistingTracks();
    m_KeepArcs = settings.GetKeepArcConnections();
    m_FixTracks = settings.GetFixRoutedTracks();
    m_ViewIntermediate = settings.GetViewIntermediate();
    m_WantReport = orvik::GetWantReport();
    UpdateData(FALSE);
    SelectComboEntry(&m_Angle, static_cast<DWORD_PTR>(settings.GetRouteAngle()));
}

// Reads the state from the controls, not from the members, so it must run after the members have
// been shown.
void CRouterDialog::RefreshControls() {
    for (const StepControls& step : {kRouting, kCleaning, kFanout}) {
        const bool on = IsChecked(this, step.on);
        // The count can be edited only while the step is on and its zero box is clear.
        const bool passes = on && !IsChecked(this, step.zero);
        EnableControl(this, step.passes, passes);
        EnableControl(this, step.spin, passes);
        EnableControl(this, step.zero, on);
        BOOL translated = FALSE;
        // The translated flag tells a real 0 from text that is no number. Only a real 0 is
        // replaced, by 20 for routing and by 4 for cleaning and fanout. Other text stays for the
        // exchange to judge.
        if (passes && GetDlgItemInt(step.passes, &translated) == 0 && translated)
            SetDlgItemInt(step.passes, static_cast<UINT>(step.fallback));
    }
    const bool routingPasses = IsChecked(this, IDC_ROUTING_ON) && !IsChecked(this, IDC_ROUTING_ZERO);
    EnableControl(this, IDC_KEEP_TRACKS, routingPasses);
    // Existing tracks can be kept only when routing makes passes, so the box is cleared as well as
    // disabled. The line below reads it afterwards, and so enables the box for arcs in that case.
    if (!routingPasses) CheckDlgButton(IDC_KEEP_TRACKS, BST_UNCHECKED);
    EnableControl(this, IDC_KEEP_ARCS, !IsChecked(this, IDC_KEEP_TRACKS));
}

// Expects members freshly taken from the controls. The three steps are settled first, so that the
// on boxes and counts go into the settings in agreement.
void CRouterDialog::SaveSettings() {
    SettleStep(m_RoutingOn, m_RoutingZero, m_RoutingPasses);
    SettleStep(m_CleaningOn, m_CleaningZero, m_CleaningPasses);
    SettleStep(m_FanoutOn, m_FanoutZero, m_FanoutPasses);
    RouterSettings settings(m_pDesign);
    settings.Set(kRoutingOn, m_RoutingOn != 0);
    settings.Set(kRoutingPasses, m_RoutingPasses);
    settings.Set(kCleaningOn, m_CleaningOn != 0);
    settings.Set(kCleaningPasses, m_CleaningPasses);
    settings.Set(kFanoutOn, m_FanoutOn != 0);
    settings.Set(kFanoutPasses, m_FanoutPasses);
    settings.Set(kUseMinimumWidths, m_MinimumWidths != 0);
    settings.Set(kKeepExistingTracks, m_KeepTracks != 0);
    settings.Set(kKeepArcConnections, m_KeepArcs != 0);
    settings.Set(kFixRoutedTracks, m_FixTracks != 0);
    settings.Set(kViewIntermediate, m_ViewIntermediate != 0);
    // This choice is kept through a function of its own, not in the RouterSettings object.
    orvik::SetWantReport(m_WantReport != 0);
    const DWORD_PTR angle = GetSelectedItemData(&m_Angle);
    // With no entry selected, the stored angle stays as it was.
    if (angle != static_cast<DWORD_PTR>(CB_ERR)) settings.Set(kRouteAngle, static_cast<long>(angle));
}

bool CRouterDialog::CheckSurfaceMountLayers(CDesign* design) {
    return routerrun::CheckSurfaceMountLayers(design, kMsgSurfaceMountSide, true);
}

void CRouterDialog::ResetSettings() { RouterSettings(m_pDesign).Reset(); }

void CRouterDialog::OnOK() {
    // The exchange has told the user why it refused a value (its range, or
    // that it is no number); no system error belongs to it.
    if (!UpdateData(TRUE)) return;
    // Both checks come before the first setting is stored. If either refuses, the dialog stays
    // open and the settings are unchanged.
    if (!CheckSurfaceMountLayers(m_pDesign)) return;
    SaveSettings();
    // Must happen before the dialog ends, because ExportDialog takes the route set from it right
    // afterwards.
    BuildRouteSet();
    EndDialog(IDOK);
}

BOOL CRouterDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only clicks are handled here. Other notifications, such as changes in an edit, go to the
    // base class.
    if (HIWORD(wParam) != BN_CLICKED) return CRouterDialogBase::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
        case IDC_ROUTING_ON:
        case IDC_CLEANING_ON:
        case IDC_FANOUT_ON:
        case IDC_ROUTING_ZERO:
        case IDC_CLEANING_ZERO:
        case IDC_FANOUT_ZERO:
        case IDC_KEEP_TRACKS:
            UpdateData(TRUE);
            RefreshControls();
            return TRUE;
        case IDC_COSTS: {
            // The router dialog holds none of the four costs, so it has nothing to reload when
            // this one closes.
            CCostsDialog costs(m_pDesign, this);
            costs.DoModal();
            return TRUE;
        }
        default:
            return CRouterDialogBase::OnCommand(wParam, lParam);
    }
}

// --- costs dialog -----------------------------------------------------------------------------

CCostsDialog::CCostsDialog(CDesign* design, CWnd* parent)
    : CHelpedDialog(IDD, kHelpRouter, parent), m_pDesign(design) {}

// The spins start at 1, though the settings may hold less. The exporter takes a via cost of 0 or
// less as vias switched off.
BOOL CCostsDialog::OnInitDialog() {
    CHelpedDialog::OnInitDialog();
    const int spins[] = {IDC_START_PASS_SPIN, IDC_RIPUP_SPIN, IDC_VIA_SPIN, IDC_PLANE_VIA_SPIN};
    for (int i = 0; i < 4; ++i) {
        m_Spins[i].AttachTo(this, spins[i]);
        m_Spins[i].SetRange32(1, 999);
    }
    RouterSettings settings(m_pDesign);
    m_StartPass = settings.GetStartPass();
    m_RipupCost = settings.GetStartRipupCost();
    m_ViaCost = settings.GetViaCost();
    m_PlaneViaCost = settings.GetPlaneViaCost();
    UpdateData(FALSE);
    return TRUE;
}

void CCostsDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_START_PASS, m_StartPass);
    DDX_Text(pDX, IDC_RIPUP_COST, m_RipupCost);
    DDX_Text(pDX, IDC_VIA_COST, m_ViaCost);
    DDX_Text(pDX, IDC_PLANE_VIA_COST, m_PlaneViaCost);
}

// Stores the costs at once, without waiting for OK in the router dialog. Input that the exchange
// refuses keeps this dialog open and changes no setting.
void CCostsDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    RouterSettings settings(m_pDesign);
    settings.Set(kStartPass, m_StartPass);
    settings.Set(kStartRipupCost, m_RipupCost);
    settings.Set(kViaCost, m_ViaCost);
    settings.Set(kPlaneViaCost, m_PlaneViaCost);
    EndDialog(IDOK);
}

}  // namespace orvik

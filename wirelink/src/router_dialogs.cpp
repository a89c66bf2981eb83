/*
 * Shows the run's settings, stores them on the design and writes the do-file from them. Values
 * travel from the stored settings into the members and by UpdateData into the controls, and on OK
 * back the same way. OK then checks the board, saves, writes the do-file and builds the route set,
 * and closes only if nothing before that failed. The table of steps ties each switch to its passes
 * edit, spin and upper limit, so ranges and enabling follow one source. The report choice is the
 * exception: the caller stores it.
 */
#include "router_dialogs.h"

#include "costs_dialog.h"
#include "design/design.h"
#include "dialog_support.h"
#include "do_file.h"
#include "router_settings.h"
#include "rules_dialog.h"
#include "utility/app_error.h"
#include "utility/ui.h"
#include "value_ranges.h"

namespace wirelink {

namespace {

constexpr UINT kHelpRouter = 2428;
constexpr UINT kMsgNoBoard = 8741;
constexpr UINT kMsgSurfaceMountSide = 8743;

using routerrun::EnableControl;
using routerrun::IsChecked;

// One step of the run: its on box, passes edit and spin, and the spin's range.
struct StepControls {
    int on, passes, spin, upper;
};
// The order fixes which entry of m_Spins serves which step, and the four rows match that array's
// size. The lower limit is 1 for each step and is not in the table.
constexpr StepControls kSteps[] = {
    {CRouterDialog::IDC_FANOUT_ON, CRouterDialog::IDC_FANOUT_PASSES, CRouterDialog::IDC_FANOUT_SPIN, 10},
    {CRouterDialog::IDC_ROUTING_ON, CRouterDialog::IDC_ROUTING_PASSES, CRouterDialog::IDC_ROUTING_SPIN, 999},
    {CRouterDialog::IDC_FILTERING_ON, CRouterDialog::IDC_FILTER_PASSES, CRouterDialog::IDC_FILTER_SPIN, 5},
    {CRouterDialog::IDC_CLEANING_ON, CRouterDialog::IDC_CLEANING_PASSES, CRouterDialog::IDC_CLEANING_SPIN, 5},
};

// The passes an edit takes: its spin's range.
void DDV_Passes(CDataExchange* pDX, int passesId, long passes) {
    // Uses the same limits as the spins, since a number can also be typed: 11 fanout passes are
    // refused, 10 are taken. An id that is in no row goes unchecked.
    for (const StepControls& step : kSteps)
        if (step.passes == passesId) DDV_MinMaxLong(pDX, passes, 1, step.upper);
}

}  // namespace

CRouterDialog::CRouterDialog(CDesign* design, const CString& doFilePath, const CString& sessionPath, CWnd* parent)
    : CRouterDialogBase(IDD, kHelpRouter, design, parent),
      m_DoFilePath(doFilePath),
      m_SessionPath(sessionPath),
      m_TrackGridEdit(design),
      m_ViaGridEdit(design) {}

// The spins and grid edits are attached before LoadSettings, whose exchange fills the grid edits.
// RefreshControls comes last because it reads the check boxes that LoadSettings has just set.
BOOL CRouterDialog::OnInitDialog() {
    CRouterDialogBase::OnInitDialog();
    HideControl(this, IDC_UNUSED);
    for (int i = 0; i < 4; ++i) {
        m_Spins[i].AttachTo(this, kSteps[i].spin);
        m_Spins[i].SetRange32(1, kSteps[i].upper);
    }
    m_TrackGridEdit.AttachTo(this, IDC_TRACK_GRID);
    m_ViaGridEdit.AttachTo(this, IDC_VIA_GRID);
    LoadSettings();
    RefreshControls();
    return TRUE;
}

// Runs in both directions, for LoadSettings and for OK. Each range check follows its own field
// directly, because a refused value sends the user back to the control exchanged last.
void CRouterDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_BUS_DIAGONAL, m_BusDiagonal);
    DDX_Check(pDX, IDC_FANOUT_ON, m_FanoutOn);
    DDX_Text(pDX, IDC_FANOUT_PASSES, m_FanoutPasses);
    DDV_Passes(pDX, IDC_FANOUT_PASSES, m_FanoutPasses);
    DDX_Check(pDX, IDC_ROUTING_ON, m_RoutingOn);
    DDX_Text(pDX, IDC_ROUTING_PASSES, m_RoutingPasses);
    DDV_Passes(pDX, IDC_ROUTING_PASSES, m_RoutingPasses);
    DDX_Check(pDX, IDC_FILTERING_ON, m_FilteringOn);
    DDX_Text(pDX, IDC_FILTER_PASSES, m_FilterPasses);
    DDV_Passes(pDX, IDC_FILTER_PASSES, m_FilterPasses);
    DDX_Check(pDX, IDC_CLEANING_ON, m_CleaningOn);
    DDX_Text(pDX, IDC_CLEANING_PASSES, m_CleaningPasses);
    DDV_Passes(pDX, IDC_CLEANING_PASSES, m_CleaningPasses);
    DDX_Check(pDX, IDC_RECORNER_DIAGONAL, m_RecornerDiagonal);
    DDX_Check(pDX, IDC_MINIMUM_WIDTHS, m_MinimumWidths);
    DDX_Check(pDX, IDC_KEEP_TRACKS, m_KeepTracks);
    DDX_Check(pDX, IDC_KEEP_ARCS, m_KeepArcs);
    DDX_Check(pDX, IDC_FIX_TRACKS, m_FixTracks);
    DDX_Check(pDX, IDC_VIEW_INTERMEDIATE, m_ViewIntermediate);
    DDX_Check(pDX, IDC_WANT_REPORT, m_WantReport);
    DDX_FormatEdit(pDX, m_TrackGridEdit, m_TrackGrid);
    // The check gets the design as well as the value, unlike the pass counts, whose limits are
    // fixed in the table.
    DDV_RouterLength(pDX, m_pDesign, m_TrackGrid);
    DDX_FormatEdit(pDX, m_ViaGridEdit, m_ViaGrid);
    DDV_RouterLength(pDX, m_pDesign, m_ViaGrid);
}

// Overwrites the members and then the controls, so anything typed but not yet saved is lost.
void CRouterDialog::LoadSettings() {
    const RouterSettings settings(m_pDesign);
    m_BusDiagonal = settings.GetBool(kBusDiagonal);
    m_FanoutOn = settings.GetBool(kFanoutOn);
    m_FanoutPasses = settings.Get(kFanoutPasses);
    m_RoutingOn = settings.GetBool(kRoutingOn);
    m_RoutingPasses = settings.Get(kRoutingPasses);
    m_FilteringOn = settings.GetBool(kFilteringOn);
    m_FilterPasses = settings.Get(kFilterPasses);
    m_CleaningOn = settings.GetBool(kCleaningOn);
    m_CleaningPasses = settings.Get(kCleaningPasses);
    m_RecornerDiagonal = settings.GetBool(kRecornerDiagonal);
    m_MinimumWidths = settings.GetBool(kUseMinimumWidths);
    m_KeepTracks = settings.GetBool(kKeepExistingTracks);
    m_KeepArcs = settings.GetBool(kKeepArcConnections);
    m_FixTracks = settings.GetBool(kFixRoutedTracks);
    m_ViewIntermediate = settings.GetBool(kViewIntermediate);
    // Qualified because the class has a GetWantReport of its own, which would just return the
    // member being set.
    m_WantReport = wirelink::GetWantReport();
    m_TrackGrid = settings.Get(kTrackGrid);
    m_ViaGrid = settings.Get(kViaGrid);
    UpdateData(FALSE);
}

// Reads the boxes themselves, not the members, so it is right straight after a click, before any
// exchange.
void CRouterDialog::RefreshControls() {
    for (const StepControls& step : kSteps) {
        const bool on = IsChecked(this, step.on);
        EnableControl(this, step.passes, on);
        EnableControl(this, step.spin, on);
    }
    // Arcs matter only when tracks are being unrouted: the export skips the unrouting when
    // existing tracks are kept, so the box is greyed then.
    EnableControl(this, IDC_KEEP_ARCS, !IsChecked(this, IDC_KEEP_TRACKS));
}

// Stores the members as they are, so the controls must have been exchanged into them first. The
// report box is left out; the caller fetches it through GetWantReport.
void CRouterDialog::SaveSettings() {
    RouterSettings settings(m_pDesign);
    settings.Set(kBusDiagonal, m_BusDiagonal != 0);
    settings.Set(kFanoutOn, m_FanoutOn != 0);
    settings.Set(kFanoutPasses, m_FanoutPasses);
    settings.Set(kRoutingOn, m_RoutingOn != 0);
    settings.Set(kRoutingPasses, m_RoutingPasses);
    settings.Set(kFilteringOn, m_FilteringOn != 0);
    settings.Set(kFilterPasses, m_FilterPasses);
    settings.Set(kCleaningOn, m_CleaningOn != 0);
    settings.Set(kCleaningPasses, m_CleaningPasses);
    settings.Set(kRecornerDiagonal, m_RecornerDiagonal != 0);
    settings.Set(kUseMinimumWidths, m_MinimumWidths != 0);
    settings.Set(kKeepExistingTracks, m_KeepTracks != 0);
    settings.Set(kKeepArcConnections, m_KeepArcs != 0);
    settings.Set(kFixRoutedTracks, m_FixTracks != 0);
    settings.Set(kViewIntermediate, m_ViewIntermediate != 0);
    settings.Set(kTrackGrid, m_TrackGrid);
    settings.Set(kViaGrid, m_ViaGrid);
}

bool CRouterDialog::CheckSurfaceMountLayers(CDesign* design) {
    return routerrun::CheckSurfaceMountLayers(design, kMsgSurfaceMountSide, false);
}

// Changes the stored settings alone; the members and controls keep their old values until
// LoadSettings runs.
void CRouterDialog::ResetSettings() { RouterSettings(m_pDesign).Reset(); }

// The order counts. Checks that can refuse come first, so a refused value, a missing board or a
// misplaced part leaves the stored settings untouched and the dialog open.
void CRouterDialog::OnOK() {
    // The exchange has told the user why it refused a value (its range, or
    // that it is no number); no system error belongs to it.
    if (!UpdateData(TRUE)) return;
    if (m_pDesign->CountBoard() == 0) {
        CAppError::ReportError(kMsgNoBoard);
        return;
    }
    if (!CheckSurfaceMountLayers(m_pDesign)) return;
    // Before WriteDoFile, which takes the router's commands from the stored settings and not from
    // this dialog's members.
    SaveSettings();
    // Without its commands the router would run on nothing the user chose:
    // the user has been told why, and the dialog stays open.
    if (!WriteDoFile(m_pDesign, NetClassSlot(), m_SessionPath, m_DoFilePath)) return;
    // Left until the do-file is written, so a failed write, after which the user may press OK
    // again, builds no route set.
    BuildRouteSet();
    EndDialog(IDOK);
}

// Handles clicks on its own controls only. Other notifications, such as typing in an edit, and the
// remaining buttons, among them OK, defaults, save-and-close and net classes, go on to the base
// class.
BOOL CRouterDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED) return CRouterDialogBase::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
        case IDC_FANOUT_ON:
        case IDC_ROUTING_ON:
        case IDC_FILTERING_ON:
        case IDC_CLEANING_ON:
        case IDC_KEEP_TRACKS:
            RefreshControls();
            return TRUE;
        case IDC_COSTS: {
            // Opened on the design, not on this dialog's members, and its answer is not looked at:
            // nothing here is reloaded or saved afterwards. The rules dialog is run the same way.
            CCostsDialog costs(m_pDesign, this);
            costs.DoModal();
            return TRUE;
        }
        case IDC_RULES: {
            CRulesDialog rules(m_pDesign, this);
            rules.DoModal();
            return TRUE;
        }
        default:
            return CRouterDialogBase::OnCommand(wParam, lParam);
    }
}

}  // namespace wirelink

/*
 * Runs the router dialog and its mitre dialog, and turns their state into the router's command
 * file and options. Controls and members meet in DoDataExchange, and OnCommand reacts to clicks
 * and typing by re-reading the controls and enabling what the chosen mode allows. On OK the
 * settings go to the design first, then WriteDoFile writes the grids and, in batch mode, the
 * routing commands, reading the mitre choices from the dialog member and the net class marks from
 * the workspace allocated in the constructor. GetRouterParameters needs the path that WriteDoFile
 * stores, so it is only useful after a successful OK.
 */
#include "router_dialog.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "design/design.h"
#include "dsnbridge/command_text.h"
#include "layoutkit/router_net_classes.h"
#include "names.h"
#include "utility/app_error.h"
#include "utility/file_path.h"
#include "utility/process.h"

namespace dsnbridge {

namespace {

constexpr UINT kMsgNoBoard = 8616;

// Controls the batch mode switches on and off together.
constexpr int kBatchControls[] = {8608, 8604, 8620, 8633, 8621, 8619, 8618, 8623, 8612, 8614, 8625};
// The "route" command's controls.
constexpr int kRouteControls[] = {CRouterDialog::IDC_ROUTE, CRouterDialog::IDC_SPIN_ROUTE,
                                  CRouterDialog::IDC_ROUTE_PASSES, CRouterDialog::IDC_LABEL_ROUTE};

// The counts the spins step through, which are also all the router takes.
struct SpinRange {
    int spin;
    int edit;
    int low;
    int high;
};
// The via factor starts at 1 while the pass counts may be 0. OnInitDialog looks entries up by the
// spin's id and ExchangeCount by the edit's id, so both checks follow a change made here.
constexpr SpinRange kSpinRanges[] = {
    {CRouterDialog::IDC_SPIN_ROUTE, CRouterDialog::IDC_ROUTE_PASSES, 0, 999},
    {CRouterDialog::IDC_SPIN_CLEAN, CRouterDialog::IDC_CLEAN_PASSES, 0, 999},
    {CRouterDialog::IDC_SPIN_FACTOR, CRouterDialog::IDC_VIA_FACTOR, 1, 999},
};

// A count typed into a spin's edit, checked against the spin's range.
void ExchangeCount(CDataExchange* pDX, int edit, int& value) {
    DDX_Text(pDX, edit, value);
    // The range check has to follow the exchange of the same edit directly, because a failed check
    // puts the focus back on the control exchanged last. An edit that is not in the table is
    // exchanged without a range.
    for (const SpinRange& range : kSpinRanges)
        if (range.edit == edit) DDV_MinMaxInt(pDX, value, range.low, range.high);
}

// A grid in the design's units: not negative, and no longer than design
// units can hold. Minus zero is zero, so that "-0" never reaches the router.
void ExchangeGrid(CDataExchange* pDX, int edit, double& value, int units) {
    DDX_Text(pDX, edit, value);
    DDV_MinMaxDouble(pDX, value, 0.0, CDesign::DsuToUserUnits(std::numeric_limits<int>::max(), units));
    // Minus zero compares equal to 0.0, so this assignment replaces its sign; "%g" would otherwise
    // print "-0" into the grid commands.
    if (pDX->m_bSaveAndValidate && value == 0.0) value = 0.0;
}

void Enable(CWnd* dialog, int id, bool enable) { dialog->GetDlgItem(id)->EnableWindow(enable ? TRUE : FALSE); }

// The text with control characters shown as '?', for a message about it.
CString Printable(const CString& text) {
    std::string shown = text.str();
    // The cast matters where char is signed: without it every byte from 0x80 up would count as
    // negative, fall below 0x20 and turn into '?', spoiling names with accented letters.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return CString(shown);
}

}  // namespace

// --- paths -------------------------------------------------------------------------------

CString GetDsnFilePath(CDesign* design) {
    CFilePath path(design->GetPathName());
    path.SetExtension("dsn");
    return path.GetPath();
}

CString GetSesFilePath(CDesign* design) {
    CFilePath path(design->GetPathName());
    path.SetExtension("ses");
    return path.GetPath();
}

CString GetDesignFolder(CDesign* design) {
    CFilePath path(design->GetPathName());
    return path.GetDrive() + path.GetDirectory();
}

bool DoFileNetName(const CNet* net, CString& token) {
    // The token is filled in even when the answer is false, so a caller has to test the result
    // before using it.
    token = SpecctraNetName(net);
    // Quotes become "__" and blanks and parentheses are quoted by the name
    // rules; a line break would still end the command.
    return !HasControlCharacter(token);
}

namespace {

// DoFileNetName, telling the user about a net that has to be left out.
bool CommandNetName(const CNet* net, CString& token) {
    // Both WriteNetSelection and WriteFixNets come through here, so one net can be reported twice
    // in a single export.
    if (DoFileNetName(net, token)) return true;
    CAppError::ReportError(FormatString("Net %s is left out of the router's commands: its name cannot stand on one "
                                        "command line.",
                                        Printable(net->GetName()).GetString()));
    return false;
}

}  // namespace

// --- mitre dialog --------------------------------------------------------------------------

CMitreParameters::CMitreParameters(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CMitreParameters::OnInitDialog() {
    CDialog::OnInitDialog();
    // The controls must hold the members' values before UpdateControls runs, because it reads the
    // check boxes and not the members.
    UpdateData(FALSE);
    UpdateControls();
    return TRUE;
}

// The values have no range check: a negative one, such as the initial -1, is legal and makes
// WriteMiter name the option without a number.
void CMitreParameters::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_DEFAULT, m_UseDefault);
    DDX_Check(pDX, IDC_PIN, m_Pin);
    DDX_Check(pDX, IDC_BEND, m_Bend);
    DDX_Check(pDX, IDC_TJUNCTION, m_TJunction);
    DDX_Check(pDX, IDC_SLANT, m_Slant);
    DDX_Text(pDX, IDC_PIN_VALUE, m_PinValue);
    DDX_Text(pDX, IDC_BEND_VALUE, m_BendValue);
    DDX_Text(pDX, IDC_BEND_SECOND, m_BendSecond);
    DDX_Text(pDX, IDC_TJUNCTION_VALUE, m_TJunctionValue);
    DDX_Text(pDX, IDC_SLANT_VALUE, m_SlantValue);
}

void CMitreParameters::EnableOption(int check, std::initializer_list<int> values) {
    // Asks the button itself, so the answer is current even when the members have not been
    // exchanged yet.
    const bool on = IsDlgButtonChecked(check) == BST_CHECKED;
    for (int id : values) Enable(this, id, on);
}

void CMitreParameters::UpdateControls() {
    // The default check is left out of the lists below, so it stays usable and the user can switch
    // back. With the default off, the option checks come alive first and each value then follows
    // its own check.
    const bool useDefault = IsDlgButtonChecked(IDC_DEFAULT) == BST_CHECKED;
    for (int id : {IDC_PIN, IDC_BEND, IDC_TJUNCTION, IDC_SLANT, IDC_LABEL_FIRST, IDC_LABEL_SECOND})
        Enable(this, id, !useDefault);
    if (useDefault) {
        for (int id : {IDC_PIN_VALUE, IDC_BEND_VALUE, IDC_BEND_SECOND, IDC_TJUNCTION_VALUE, IDC_SLANT_VALUE})
            Enable(this, id, false);
        return;
    }
    EnableOption(IDC_PIN, {IDC_PIN_VALUE});
    EnableOption(IDC_BEND, {IDC_BEND_VALUE, IDC_BEND_SECOND});
    EnableOption(IDC_TJUNCTION, {IDC_TJUNCTION_VALUE});
    EnableOption(IDC_SLANT, {IDC_SLANT_VALUE});
}

BOOL CMitreParameters::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
            // No exchange is needed here, since UpdateControls looks at the button. The members
            // catch up at the next UpdateData.
            case IDC_DEFAULT: UpdateControls(); return TRUE;
            case IDC_PIN: UpdateData(TRUE); EnableOption(IDC_PIN, {IDC_PIN_VALUE}); return TRUE;
            case IDC_BEND: UpdateData(TRUE); EnableOption(IDC_BEND, {IDC_BEND_VALUE, IDC_BEND_SECOND}); return TRUE;
            case IDC_TJUNCTION: UpdateData(TRUE); EnableOption(IDC_TJUNCTION, {IDC_TJUNCTION_VALUE}); return TRUE;
            case IDC_SLANT: UpdateData(TRUE); EnableOption(IDC_SLANT, {IDC_SLANT_VALUE}); return TRUE;
            default: break;
        }
    }
    // Everything not handled above, OK and Cancel included, is left to the base class.
    return CDialog::OnCommand(wParam, lParam);
}

namespace {

// An option's value goes out whether or not it is chosen; the answer is whether it is.
bool Chosen(int check, double set, double& value) {
    // Setting the value first lets WriteMiter take the second bend value without testing the
    // answer again, as both bend getters depend on the same check.
    value = set;
    return check != 0;
}

}  // namespace

bool CMitreParameters::GetPin(double& value) const { return Chosen(m_Pin, m_PinValue, value); }
bool CMitreParameters::GetBend(double& value) const { return Chosen(m_Bend, m_BendValue, value); }
bool CMitreParameters::GetBendSecond(double& value) const { return Chosen(m_Bend, m_BendSecond, value); }
bool CMitreParameters::GetTJunction(double& value) const { return Chosen(m_TJunction, m_TJunctionValue, value); }
bool CMitreParameters::GetSlant(double& value) const { return Chosen(m_Slant, m_SlantValue, value); }

// --- router dialog: controls ------------------------------------------------------------------

CRouterDialog::CRouterDialog(CDesign* design, CWnd* parent)
    : CDialog(IDD, parent), m_pDesign(design), m_NetClassWorkspace(CWorkspace::Allocate(nullptr, 0)) {}

CRouterDialog::~CRouterDialog() {
    // WriteDoFile resets the pointer after closing, so this closes only a file that was left open
    // and never closes one twice.
    if (m_DoFile) std::fclose(m_DoFile);
    CWorkspace::Free(m_NetClassWorkspace);
}

BOOL CRouterDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_SpinRoute.AttachTo(this, IDC_SPIN_ROUTE);
    m_SpinClean.AttachTo(this, IDC_SPIN_CLEAN);
    m_SpinFactor.AttachTo(this, IDC_SPIN_FACTOR);
    // Each spin finds its limits in the table through its control id, which is why the spins must
    // be attached before this loop.
    for (CSpinButtonCtrl* spin : {&m_SpinRoute, &m_SpinClean, &m_SpinFactor})
        for (const SpinRange& range : kSpinRanges)
            if (range.spin == spin->GetDlgCtrlID()) spin->SetRange32(range.low, range.high);
    const CRoutingParameters* settings = m_pDesign->GetRoutingParameters();
    // The design keeps the wire grid in design units while the dialog shows it in user units;
    // StoreRouterSettings converts back.
    m_WireGrid = CDesign::DsuToUserUnits(static_cast<int>(settings->GetTrackGrid()), m_pDesign->GetUnits());
    // The via grid setting holds a factor, not a length. The length is worked out from it: a
    // factor of 2 on a wire grid of 5 gives a via grid of 10.
    m_ViaGridFactor = static_cast<int>(settings->GetViaGrid());
    m_Mitre = settings->GetMitre() ? 1 : 0;
    m_FixResults = settings->GetFixResults() ? 1 : 0;
    m_RoutePasses = static_cast<int>(settings->GetRoutingPasses());
    m_CleanPasses = static_cast<int>(settings->GetSmoothingPasses());
    m_ViaGrid = m_ViaGridFactor * m_WireGrid;
    CheckRadioButton(IDC_MODE_GRIDS, IDC_MODE_BATCH, m_Mode == 1 ? IDC_MODE_BATCH : IDC_MODE_GRIDS);
    // Runs before the exchange because UpdateRouteMode may clear one of the two routing members,
    // and UpdateData must then show the final state. Mode, routing choice, bus, clean and graphics
    // are not loaded from the design; they keep the members' values.
    EnableForMode();
    UpdateData(FALSE);
    return TRUE;
}

void CRouterDialog::DoDataExchange(CDataExchange* pDX) {
    // Values out of range are refused here, so that the dialog stays open
    // and nothing of them reaches the design's settings or the do-file.
    const int units = m_pDesign->GetUnits();
    ExchangeGrid(pDX, IDC_WIRE_GRID, m_WireGrid, units);
    ExchangeCount(pDX, IDC_VIA_FACTOR, m_ViaGridFactor);
    // The via grid is read from its own edit, so the number standing there is what WriteGrids
    // prints, even if it differs from factor times wire grid. StoreRouterSettings keeps only the
    // factor.
    ExchangeGrid(pDX, IDC_VIA_GRID, m_ViaGrid, units);
    ExchangeCount(pDX, IDC_ROUTE_PASSES, m_RoutePasses);
    ExchangeCount(pDX, IDC_CLEAN_PASSES, m_CleanPasses);
    // The two mode buttons have the via factor's edit between their ids.
    if (pDX->m_bSaveAndValidate)
        m_Mode = IsDlgButtonChecked(IDC_MODE_BATCH) == BST_CHECKED ? 1 : 0;
    else
        CheckRadioButton(IDC_MODE_GRIDS, IDC_MODE_BATCH, m_Mode == 1 ? IDC_MODE_BATCH : IDC_MODE_GRIDS);
    DDX_Check(pDX, IDC_SMART_ROUTE, m_SmartRoute);
    DDX_Check(pDX, IDC_BUS, m_Bus);
    DDX_Check(pDX, IDC_ROUTE, m_Route);
    DDX_Check(pDX, IDC_CLEAN, m_Clean);
    DDX_Check(pDX, IDC_MITRE, m_Mitre);
    DDX_Check(pDX, IDC_FIX_RESULTS, m_FixResults);
    DDX_Check(pDX, IDC_GRAPHICS, m_Graphics);
}

void CRouterDialog::EnableForMode() {
    const bool batch = m_Mode == 1;
    // The routing controls and the mitre button are not in this list because they depend on more
    // than the mode: the first on which routing command is chosen, the second on the mitre check.
    // They are settled after it.
    for (int id : kBatchControls) Enable(this, id, batch);
    if (batch) {
        UpdateRouteMode();
        Enable(this, IDC_MITRE_OPTIONS, m_Mitre != 0);
        return;
    }
    for (int id : kRouteControls) Enable(this, id, false);
    Enable(this, IDC_SMART_ROUTE, false);
    Enable(this, IDC_MITRE_OPTIONS, false);
}

void CRouterDialog::UpdateRouteMode() {
    // "route" and "smart_route" exclude each other.
    if (m_Route) {
        // Route wins if both members are set, since the other is cleared before it is tested
        // below. With neither set, both boxes are enabled so that either can be chosen; the pass
        // count then keeps the state it had, so after unticking smart route it stays disabled
        // until route is ticked.
        Enable(this, IDC_SMART_ROUTE, false);
        for (int id : kRouteControls) Enable(this, id, true);
        m_SmartRoute = 0;
    } else {
        Enable(this, IDC_SMART_ROUTE, true);
    }
    if (m_SmartRoute) {
        Enable(this, IDC_SMART_ROUTE, true);
        for (int id : kRouteControls) Enable(this, id, false);
        m_Route = 0;
    } else {
        Enable(this, IDC_ROUTE, true);
    }
    // The members may have been changed above, so the boxes are brought back in line with them.
    CheckDlgButton(IDC_SMART_ROUTE, m_SmartRoute ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ROUTE, m_Route ? BST_CHECKED : BST_UNCHECKED);
}

void CRouterDialog::ShowViaGrid() {
    m_ViaGrid = m_ViaGridFactor * m_WireGrid;
    // Writes just this one edit. A full UpdateData(FALSE) would also rewrite the edit the user is
    // typing in. The text has at most six significant digits and is what the next exchange reads
    // back.
    SetDlgItemText(IDC_VIA_GRID, FormatString("%g", m_ViaGrid));
}

BOOL CRouterDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // While the user types, the text is parsed leniently instead of through UpdateData: an empty
    // edit counts as 0 and raises no message. The range check waits for the next UpdateData(TRUE).
    if (code == EN_CHANGE && (id == IDC_WIRE_GRID || id == IDC_VIA_FACTOR)) {
        CString text;
        GetDlgItemText(id, text);
        if (id == IDC_WIRE_GRID)
            m_WireGrid = std::atof(text);
        else
            m_ViaGridFactor = std::atoi(text);
        ShowViaGrid();
        return TRUE;
    }
    if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    switch (id) {
        case IDC_MODE_GRIDS:
        case IDC_MODE_BATCH:
            // A refused value leaves the enabled state as it was, since the members may then be
            // only partly exchanged.
            if (UpdateData(TRUE)) EnableForMode();
            return TRUE;
        case IDC_ROUTE:
        case IDC_SMART_ROUTE:
            if (UpdateData(TRUE)) UpdateRouteMode();
            return TRUE;
        case IDC_MITRE:
            if (UpdateData(TRUE)) Enable(this, IDC_MITRE_OPTIONS, m_Mitre != 0);
            return TRUE;
        case IDC_GRAPHICS:
            UpdateData(TRUE);
            return TRUE;
        case IDC_MITRE_OPTIONS:
            // The result is not needed: the choices stay in the member dialog, where WriteMiter
            // reads them.
            m_MitreDialog.DoModal();
            return TRUE;
        case IDC_NET_CLASSES: {
            // The dialog gets the same workspace that WriteNetSelection later tests on each net's
            // class.
            CRouterNetClasses classes(m_pDesign, m_NetClassWorkspace, nullptr);
            classes.DoModal();
            return TRUE;
        }
        case IDC_SAVE_SETTINGS:
            // Keep the settings and leave without writing a file.
            if (StoreRouterSettings()) EndDialog(IDCANCEL);
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

bool CRouterDialog::StoreRouterSettings() {
    // Nothing is stored unless every control passes its check, so the design never receives half
    // of a refused dialog.
    if (!UpdateData(TRUE)) return false;
    CRoutingParameters* settings = m_pDesign->GetRoutingParameters();
    settings->SetValue(CRoutingParameters::TrackGrid, CDesign::DsuFromUserUnits(m_WireGrid, m_pDesign->GetUnits()));
    settings->SetValue(CRoutingParameters::ViaGrid, m_ViaGridFactor);
    settings->SetValue(CRoutingParameters::Mitre, m_Mitre ? 1 : 0);
    settings->SetValue(CRoutingParameters::FixResults, m_FixResults ? 1 : 0);
    settings->SetValue(CRoutingParameters::RoutingPasses, m_RoutePasses);
    settings->SetValue(CRoutingParameters::SmoothingPasses, m_CleanPasses);
    return true;
}

void CRouterDialog::OnOK() {
    if (!StoreRouterSettings()) return;
    // The settings are already stored at this point, so they survive even without a board. The
    // dialog stays open after the message.
    if (m_pDesign->CountBoard() < 1) {
        CAppError::ReportError(kMsgNoBoard);
        return;
    }
    // Without its command file the router would run blind: the export stops.
    EndDialog(WriteDoFile() ? IDOK : IDCANCEL);
}

// --- the do-file ----------------------------------------------------------------------------

bool CRouterDialog::WriteDoFile() {
    // The overload with an error code does not throw; a failed lookup falls back to /tmp.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) folder = "/tmp";
    // mkstemps replaces the six X's in place, so the string holds the real file name afterwards.
    // The 3 passed to it is the length of the ".do" suffix and has to change with it.
    std::string name = (folder / "routerXXXXXX.do").string();
    // A new file of our own (mode 0600): never a name someone could have put there first.
    const int fd = ::mkstemps(name.data(), 3);
    if (fd < 0 || !(m_DoFile = ::fdopen(fd, "wb"))) {
        // Until fdopen succeeds the descriptor is ours to close; afterwards it belongs to the
        // stream and goes with fclose.
        if (fd >= 0) ::close(fd);
        CAppError::ReportError(FormatString("The router's command file could not be created in %s.",
                                            folder.string().c_str()));
        return false;
    }
    m_DoFilePath = CString(name);
    // Both modes write the grids. The rest is for batch mode, in the order the router is to carry
    // it out: choose nets, route, clean, mitre, fix, then save the session.
    WriteGrids();
    if (m_Mode == 1) {
        WriteNetSelection();
        if (m_Bus) WriteDoFileLine("bus");
        WriteRouteCommands();
        if (m_Clean) WriteDoFileLine(FormatString("clean %d", m_CleanPasses));
        // With smart route the mitre is already asked for inside that command, so a separate line
        // would repeat it.
        if (!m_SmartRoute && m_Mitre) WriteMiter();
        if (m_FixResults) WriteFixNets();
        const CString session = GetSessionPath(m_pDesign);
        // A path that cannot be written on a command line costs only the session line; the other
        // commands stand and the file still counts as written.
        if (!CommandPath(session))
            CAppError::ReportError(FormatString("The session path %s cannot be handed to the router; it writes no "
                                                "session.",
                                                Printable(session).GetString()));
        else
            WriteDoFileLine(FormatString("write session \"%s\"", session.GetString()));
    }
    // The error flag has to be read before the stream is closed. Closing can fail too, when the
    // last buffered text does not reach the disk, so both results are needed before the file
    // counts as complete.
    const bool written = std::ferror(m_DoFile) == 0;
    const bool closed = std::fclose(m_DoFile) == 0;
    m_DoFile = nullptr;
    if (!written || !closed) {
        CAppError::ReportError(FormatString("The router's command file %s could not be written.", name.c_str()));
        return false;
    }
    return true;
}

void CRouterDialog::WriteDoFileLine(const CString& line) {
    // A text file: every line ends with CR LF.
    std::fputs(line, m_DoFile);
    // Write errors are not tested per line, because the stream's error flag stays set until
    // WriteDoFile looks at it. The text passed in must not contain a line break, or it would
    // become two commands.
    std::fputs("\r\n", m_DoFile);
}

void CRouterDialog::WriteGrids() {
    WriteDoFileLine(FormatString("grid wire %g", m_WireGrid));
    WriteDoFileLine(FormatString("grid via %g", m_ViaGrid));
}

void CRouterDialog::WriteNetSelection() {
    bool first = true;
    POSITION pos = nullptr;
    // Nets whose class is marked in the workspace are taken out of the selection. The "select all
    // nets" line is held back until the first such net, so without one no selection is written.
    // With marked nets A and B the lines are: select all nets, unselect net A, unselect net B.
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        CNetClass* netClass = net->GetNetClass();
        if (!netClass || !netClass->HasValue(m_NetClassWorkspace)) continue;
        CString token;
        if (!CommandNetName(net, token)) continue;
        if (first) WriteDoFileLine("select all nets");
        first = false;
        WriteDoFileLine(CString("unselect net ") + token);
    }
}

void CRouterDialog::WriteRouteCommands() {
    // With neither command chosen no routing line is written, while clean, mitre and fix may still
    // follow.
    if (m_SmartRoute)
        WriteDoFileLine(m_Mitre ? "smart_route (auto_fanout off) (auto_miter on)" : "smart_route (auto_fanout off)");
    else if (m_Route)
        WriteDoFileLine(FormatString("route %d", m_RoutePasses));
}

void CRouterDialog::WriteMiter() {
    if (m_MitreDialog.UseDefault()) {
        WriteDoFileLine("miter");
        return;
    }
    // Each chosen option adds one group, and a negative value drops its number while 0 is kept. A
    // pin of 2.5 with bends of 1 and 3 gives "miter (pin 2.5) (bend 1 3)"; a second bend value
    // counts only when the first is not negative. With nothing chosen the line is the bare
    // "miter", as for the default.
    CString line = "miter";
    double value = 0;
    double second = 0;
    if (m_MitreDialog.GetPin(value)) line += value < 0 ? CString(" (pin)") : FormatString(" (pin %g)", value);
    if (m_MitreDialog.GetBend(value)) {
        m_MitreDialog.GetBendSecond(second);
        if (value < 0)
            line += " (bend)";
        else if (second < 0)
            line += FormatString(" (bend %g)", value);
        else
            line += FormatString(" (bend %g %g)", value, second);
    }
    if (m_MitreDialog.GetTJunction(value))
        line += value < 0 ? CString(" (tjunction)") : FormatString(" (tjunction %g)", value);
    if (m_MitreDialog.GetSlant(value)) line += value < 0 ? CString(" (slant)") : FormatString(" (slant %g)", value);
    WriteDoFileLine(line);
}

void CRouterDialog::WriteFixNets() {
    POSITION pos = nullptr;
    // Goes through all nets of the design, including those WriteNetSelection took out of the
    // selection.
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        CString token;
        if (!CommandNetName(net, token)) continue;
        WriteDoFileLine(CString("fix net ") + token);
    }
}

// --- paths and options --------------------------------------------------------------------------

// Whole paths, even for a folder holding a blank: the router starts in the
// DSN file's folder, which need not be the design's, and each path is
// handed over as one argument.
CString CRouterDialog::GetSessionPath(CDesign* design) {
    CFilePath path(design->GetPathName());
    path.SetExtension("ses");
    return path.GetPath();
}

CString CRouterDialog::GetStatusPath(CDesign* design) {
    CFilePath path(design->GetPathName());
    path.SetExtension("sts");
    return path.GetPath();
}

CString CRouterDialog::GetRouterParameters() {
    // The do-file path is empty until WriteDoFile has created the file, so this must come after
    // OK.
    CString options = CString("-do ") + host::QuoteCommandArgument(m_DoFilePath.str()).c_str();
    // The grids mode ends here: its file holds no routing commands, so the router is neither told
    // to quit nor given a status file.
    if (m_Mode != 1) return options;
    options += CString(" -s ") + host::QuoteCommandArgument(GetStatusPath(m_pDesign).str()).c_str();
    options += " -quit";
    if (!m_Graphics) options += " -nog";
    return options;
}

}  // namespace dsnbridge

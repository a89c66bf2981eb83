/*
 * Lets the user edit one Gerber, drill or BOM entry of the import data. Each dialog fills its
 * controls from the entry in OnInitDialog, keeps them in step in OnCommand, and writes the entry
 * back in OnOK, which ends the dialog only after its checks pass. The Gerber and drill dialogs
 * share a base that handles the number format, the offsets, the window position and the help
 * context; ShowFormat has to run before TakeFormat, since it sets the unit in which the offset
 * texts are read. The BOM dialog works on its own copy of the column numbers, and in the entry the
 * sign of a number tells whether that column is used.
 */
#include "set/edit_dialogs.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "afx/messages.h"
#include "design/design.h"
#include "panelkit/combo_fillers.h"
#include "set/layer_guess.h"
#include "set/tsi_data.h"
#include "set/tsi_messages.h"
#include "utility/app_error.h"
#include "utility/ui.h"
#include "utility/window_position.h"

namespace tessellan {

namespace {

// The digit combos list 0 up to this number in order, so a list position is itself the digit
// count.
constexpr int kMaxDigits = 6;

// A length typed in a user unit, without the locale; false when it is no number.
bool ParseUserLength(const CString& text, int units, int& dsu) {
    // The view only points into the text, so trimming copies nothing; it must not outlive the
    // string.
    std::string_view digits = text.view();
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus sign, so one leading plus is dropped here.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    // The number must reach the end of the text: "2,5" stops at the comma and is refused, whatever
    // the locale. std::from_chars also reads "inf" and "nan", hence the test for a finite value.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return false;
    // The result is written only on success, so a refused text leaves the caller's value alone.
    dsu = CDesign::DsuFromUserUnits(value, units);
    return true;
}

// The selected count is passed as a list position, which holds because the list starts at 0.
// TakeFormat reads the position back the same way.
void FillDigits(CComboBox& combo, int selected) {
    combo.ResetContent();
    for (int digits = 0; digits <= kMaxDigits; ++digits) combo.AddString(std::to_string(digits).c_str());
    combo.SetCurSel(selected);
}

// Returns nothing so that an OnOK can report and leave in one return statement, with the dialog
// still open.
void ReportMissing(const char* what) { CAppError::ReportError(what); }

// The first call for an id makes the combo object and attaches it to the control; later calls give
// the same object. The map owns it and never moves it, so a reference stays good while other
// combos are being added, as ShowFormat relies on.
CComboBox& AttachedCombo(std::map<int, std::unique_ptr<CComboBox>>& combos, CWnd* dialog, int id) {
    auto& combo = combos[id];
    if (!combo) {
        combo = std::make_unique<CComboBox>();
        combo->AttachTo(dialog, id);
    }
    return *combo;
}

}  // namespace

// ---- number format and offsets --------------------------------------------

CTessellanEditFormat::CTessellanEditFormat(UINT templateId, CTSIData& data, CTSIDataFile& entry, CWnd* parent)
    : CDialog(templateId, parent), m_Data(data), m_Entry(entry) {}

CTessellanEditFormat::~CTessellanEditFormat() {
    // A dialog the script left open ends without DestroyWindow.
    if (m_bOpened) CHelpContext::Pop();
}

CComboBox& CTessellanEditFormat::Combo(int id) { return AttachedCombo(m_Combos, this, id); }

// Can be null, and callers test for that: without a design the layer lists stay empty and the
// offsets are shown in thou.
CDesign* CTessellanEditFormat::Design() const { return m_Data.m_pDesign; }

// Called from the OnInitDialog of the derived dialogs, once the window exists. The help context
// pushed here is popped once, by DestroyWindow or else by the destructor, and m_bOpened records
// that the pop is still due.
void CTessellanEditFormat::Opened() {
    RestoreWindowPositionAndSize(this, kWindowSection);
    CHelpContext::Push(kTSIHelpContext);
    m_bOpened = true;
    SetDlgItemText(IdFileName, m_Entry.m_Path);
}

BOOL CTessellanEditFormat::DestroyWindow() {
    if (m_bOpened) {
        // The position is saved before the base call, while there is still a window to ask.
        SaveWindowPosition(this, kWindowSection);
        CHelpContext::Pop();
        // Cleared so that the destructor does not pop a second time.
        m_bOpened = false;
    }
    return CDialog::DestroyWindow();
}

// Units and zero suppression carry their values as item data, so TakeFormat does not depend on the
// order of those lists. The digit counts go by position instead.
void CTessellanEditFormat::ShowFormat(const CNumberFormat& format, int offsetX, int offsetY) {
    CComboBox& units = Combo(IdUnits);
    units.ResetContent();
    AddComboEntry(&units, MsgUnitsInch, CNumberFormat::Inch);
    AddComboEntry(&units, MsgUnitsMillimetre, CNumberFormat::Millimetre);
    SelectComboEntry(&units, static_cast<DWORD_PTR>(format.m_Units));
    FillDigits(Combo(IdInteger), format.m_Integer);
    FillDigits(Combo(IdDecimal), format.m_Decimal);
    CComboBox& zero = Combo(IdZero);
    zero.ResetContent();
    AddComboEntry(&zero, MsgZeroLeading, CNumberFormat::LeadingOmitted);
    AddComboEntry(&zero, MsgZeroTrailing, CNumberFormat::TrailingOmitted);
    AddComboEntry(&zero, MsgZeroNone, CNumberFormat::AllDigits);
    SelectComboEntry(&zero, static_cast<DWORD_PTR>(format.m_ZeroSuppression));

    // From here on this is the unit of the two offset texts. It must change together with them, or
    // the same figures would be read as another length.
    m_OffsetUnits = Design() ? Design()->GetUnits() : UnitsThou;
    FillUnitCombo(&Combo(IdOffsetUnits), m_OffsetUnits);
    SetDlgItemText(IdOffsetX, CDesign::DsuToString(offsetX, m_OffsetUnits, 3, 0));
    SetDlgItemText(IdOffsetY, CDesign::DsuToString(offsetY, m_OffsetUnits, 3, 0));
}

// Keeps the lengths and changes only their figures: each text is read in the old unit, turned into
// dsu, and written in the new one.
void CTessellanEditFormat::OnOffsetUnitsChanged() {
    const DWORD_PTR chosen = GetSelectedItemData(&Combo(IdOffsetUnits));
    if (chosen == static_cast<DWORD_PTR>(CB_ERR)) return;
    const int units = static_cast<int>(chosen);
    for (int id : {static_cast<int>(IdOffsetX), static_cast<int>(IdOffsetY)}) {
        CString text;
        GetDlgItemText(id, text);
        int dsu = 0;
        // A value that cannot be read is left for OK to refuse.
        if (ParseUserLength(text, m_OffsetUnits, dsu)) SetDlgItemText(id, CDesign::DsuToString(dsu, units, 3, 0));
    }
    // Set only after the loop, because both fields still have to be read in the old unit.
    m_OffsetUnits = units;
}

// The offsets are read first, so a refusal leaves the format untouched. offsetX may already be
// written when offsetY is refused, which is why callers pass local variables. A combo without a
// selection keeps the value the format came with, so callers start from a copy of the entry's
// format.
bool CTessellanEditFormat::TakeFormat(CNumberFormat& format, int& offsetX, int& offsetY) {
    CString textX, textY;
    GetDlgItemText(IdOffsetX, textX);
    GetDlgItemText(IdOffsetY, textY);
    if (!ParseUserLength(textX, m_OffsetUnits, offsetX) || !ParseUserLength(textY, m_OffsetUnits, offsetY)) {
        AfxMessageBox(host::kMsgEnterNumber, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const DWORD_PTR units = GetSelectedItemData(&Combo(IdUnits));
    if (units != static_cast<DWORD_PTR>(CB_ERR)) format.SetUnits(static_cast<int>(units));
    if (int integer = Combo(IdInteger).GetCurSel(); integer >= 0) format.m_Integer = integer;
    if (int decimal = Combo(IdDecimal).GetCurSel(); decimal >= 0) format.m_Decimal = decimal;
    const DWORD_PTR zero = GetSelectedItemData(&Combo(IdZero));
    if (zero != static_cast<DWORD_PTR>(CB_ERR)) format.m_ZeroSuppression = static_cast<int>(zero);
    return true;
}

BOOL CTessellanEditFormat::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IdOffsetUnits && HIWORD(wParam) == CBN_SELCHANGE) {
        OnOffsetUnitsChanged();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// ---- Gerber -------------------------------------------------------------------

CTessellanEditGerber::CTessellanEditGerber(CTSIData& data, CTSIGerberFile& entry, CWnd* parent)
    : CTessellanEditFormat(kEditGerberTemplate, data, entry, parent), m_Gerber(entry) {}

BOOL CTessellanEditGerber::OnInitDialog() {
    CDialog::OnInitDialog();
    Opened();
    CDesign* design = Design();
    // Missing layers are filled in on the entry itself, ahead of OK, and the combos below then
    // select them.
    if (design && !m_Gerber.m_pFlashLayer && design->GetDefaults())
        m_Gerber.m_pFlashLayer = design->GetDefaults()->GetPadLayer();
    if (design && !m_Gerber.m_pDrawLayer) {
        m_Gerber.m_pDrawLayer = GuessGerberLayer(*design, m_Data, m_Gerber);
        // Done only for a layer guessed just now; UpdateControls applies a similar rule to
        // whatever layer is selected.
        if (m_Gerber.m_ImportDrawAs == CTSIGerberFile::Tracks && m_Gerber.m_pDrawLayer &&
            m_Gerber.m_pDrawLayer->GetUsage() == UsageDocumentation)
            m_Gerber.m_ImportDrawAs = CTSIGerberFile::Copper;
    }

    for (int id : {static_cast<int>(IdFlashLayer), static_cast<int>(IdDrawLayer)}) {
        CComboBox& combo = Combo(id);
        combo.ResetContent();
        POSITION pos;
        // Without a design the loop never starts, so pos is not read unset.
        for (CLayer* layer = design ? design->FirstLayer(pos) : nullptr; layer; layer = design->NextLayer(pos)) {
            if (layer->IsSpan()) continue;
            int index = combo.AddString(layer->GetName());
            // The pointer is filed under the index that AddString returned, so it stays with its
            // name even if the combo sorts its entries.
            combo.SetItemData(index, reinterpret_cast<DWORD_PTR>(layer));
        }
        SelectComboEntry(&combo, reinterpret_cast<DWORD_PTR>(id == IdFlashLayer ? m_Gerber.m_pFlashLayer
                                                                                 : m_Gerber.m_pDrawLayer));
    }

    // OnOK uses this flag again: with drill data present it neither asks for a flash layer nor
    // stores the hidden combo's choice.
    m_bDrillInList = m_Data.HasKind(CTSIDataFile::NCDrill);
    if (m_bDrillInList) {
        // The holes come from the drill data: the flashes only find their pads.
        CheckDlgButton(IdImportFlash, BST_CHECKED);
        GetDlgItem(IdFlashLayer)->ShowWindow(SW_HIDE);
    } else {
        CheckDlgButton(IdImportFlash, m_Gerber.m_bImportFlash ? BST_CHECKED : BST_UNCHECKED);
    }
    CheckDlgButton(IdImportDraw, m_Gerber.m_bImportDraw ? BST_CHECKED : BST_UNCHECKED);
    const int drawAs = m_Gerber.m_ImportDrawAs == CTSIGerberFile::BoardOutline ? IdBoardOutline
                       : m_Gerber.m_ImportDrawAs == CTSIGerberFile::Copper    ? IdCopper
                                                                              : IdTracks;
    // The first two arguments are the ends of the id range that gets cleared, so all three radio
    // buttons must have ids within it.
    CheckRadioButton(IdCopper, IdBoardOutline, drawAs);
    ShowFormat(m_Gerber.m_Format, m_Gerber.m_OffsetX, m_Gerber.m_OffsetY);
    // Comes last because it reads the check boxes, the radio buttons and the draw layer set above.
    UpdateControls();
    return TRUE;
}

CLayer* CTessellanEditGerber::SelectedLayer(int comboId) {
    // CB_ERR is tested before the cast, as it would otherwise pass for a layer pointer.
    const DWORD_PTR data = GetSelectedItemData(&Combo(comboId));
    return data == static_cast<DWORD_PTR>(CB_ERR) ? nullptr : reinterpret_cast<CLayer*>(data);
}

// Derives the enabled state from the controls alone, not from the entry, so it can be run after
// any change.
void CTessellanEditGerber::UpdateControls() {
    const bool flash = IsDlgButtonChecked(IdImportFlash) == BST_CHECKED;
    for (int id : {1059, 1065, 1072}) GetDlgItem(id)->EnableWindow(flash);
    const bool draw = IsDlgButtonChecked(IdImportDraw) == BST_CHECKED;
    const bool outline = IsDlgButtonChecked(IdBoardOutline) == BST_CHECKED;
    for (int id : {1061, 1063}) GetDlgItem(id)->EnableWindow(draw);
    // A board outline needs no draw layer, and OnOK does not ask for one then.
    for (int id : {1064, 1066}) GetDlgItem(id)->EnableWindow(draw && !outline);
    const CLayer* layer = SelectedLayer(IdDrawLayer);
    // No selected layer counts as not electrical. If Tracks is ticked and the user picks a
    // documentation layer, the choice drops to Copper, and it stays Copper when an electrical
    // layer is picked again.
    const bool electrical = layer && layer->GetUsage() == UsageElectrical;
    GetDlgItem(IdTracks)->EnableWindow(draw && electrical);
    // Tracks join into nets, which only an electrical layer carries.
    if (!electrical && IsDlgButtonChecked(IdTracks) == BST_CHECKED) CheckRadioButton(IdCopper, IdBoardOutline, IdCopper);
}

BOOL CTessellanEditGerber::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Clicks are matched by an id range, so a new button that affects the others needs an id
    // inside it or a test of its own. Other commands, such as a change of the offset unit, go on
    // to the base class.
    if ((code == BN_CLICKED && id >= IdImportFlash && id <= IdBoardOutline) ||
        (code == CBN_SELCHANGE && (id == IdDrawLayer || id == IdFlashLayer))) {
        UpdateControls();
        return TRUE;
    }
    return CTessellanEditFormat::OnCommand(wParam, lParam);
}

void CTessellanEditGerber::OnOK() {
    const bool flash = IsDlgButtonChecked(IdImportFlash) == BST_CHECKED;
    const bool draw = IsDlgButtonChecked(IdImportDraw) == BST_CHECKED;
    const bool outline = IsDlgButtonChecked(IdBoardOutline) == BST_CHECKED;
    CLayer* flashLayer = SelectedLayer(IdFlashLayer);
    CLayer* drawLayer = SelectedLayer(IdDrawLayer);
    // Everything is checked before anything is stored: a refusal leaves the entry as it was.
    if (flash && !m_bDrillInList && !flashLayer) return ReportMissing("??? flash layer");
    if (draw && !outline && !drawLayer) return ReportMissing("??? draw layer");
    // TakeFormat works on this copy, and the entry receives it only at the end.
    CNumberFormat format = m_Gerber.m_Format;
    int offsetX = 0, offsetY = 0;
    if (!TakeFormat(format, offsetX, offsetY)) return;

    if (!flash) {
        // Only the flag is cleared; the stored layer and its name remain. The same goes for
        // drawing below.
        m_Gerber.m_bImportFlash = false;
    } else if (!m_bDrillInList) {
        // Cannot be null here: the check above has refused a ticked flash import without a layer.
        m_Gerber.m_pFlashLayer = flashLayer;
        m_Gerber.m_FlashLayerName = flashLayer->GetName();
        m_Gerber.m_bImportFlash = true;
    } else {
        // The box is hidden, so the layer is ours to choose: the one where flashes find their holes.
        UseThroughFlashLayer(Design(), m_Gerber);
    }
    m_Gerber.m_OffsetX = offsetX;
    m_Gerber.m_OffsetY = offsetY;
    if (!draw) {
        m_Gerber.m_bImportDraw = false;
    } else if (outline) {
        m_Gerber.m_ImportDrawAs = CTSIGerberFile::BoardOutline;
        m_Gerber.m_bImportDraw = true;
    } else {
        m_Gerber.m_ImportDrawAs =
            IsDlgButtonChecked(IdTracks) == BST_CHECKED ? CTSIGerberFile::Tracks : CTSIGerberFile::Copper;
        m_Gerber.m_pDrawLayer = drawLayer;
        m_Gerber.m_DrawLayerName = drawLayer->GetName();
        m_Gerber.m_bImportDraw = true;
    }
    m_Gerber.m_Format = format;
    EndDialog(IDOK);
}

// ---- NC drill -------------------------------------------------------------------

CTessellanEditDrill::CTessellanEditDrill(CTSIData& data, CTSINCDrillFile& entry, CWnd* parent)
    : CTessellanEditFormat(kEditDrillTemplate, data, entry, parent), m_Drill(entry) {}

BOOL CTessellanEditDrill::OnInitDialog() {
    CDialog::OnInitDialog();
    Opened();
    CDesign* design = Design();
    if (design && !m_Drill.m_pLayer) m_Drill.m_pLayer = design->GetThroughHoleSpan();
    CComboBox& spans = Combo(IdLayer);
    spans.ResetContent();
    POSITION pos;
    for (CLayerSpan* span = design ? design->FirstLayerSpan(pos) : nullptr; span; span = design->NextLayerSpan(pos)) {
        int index = spans.AddString(span->GetName());
        // Cast to CLayer* first, because both the selection below and OnOK treat the item data as
        // a CLayer*. The address of a base part need not equal that of the whole object.
        spans.SetItemData(index, reinterpret_cast<DWORD_PTR>(static_cast<CLayer*>(span)));
    }
    SelectComboEntry(&spans, reinterpret_cast<DWORD_PTR>(m_Drill.m_pLayer));
    // The span is shown but cannot be changed here; OnOK still reads it back from the combo.
    spans.EnableWindow(FALSE);
    ShowFormat(m_Drill.m_Format, m_Drill.m_OffsetX, m_Drill.m_OffsetY);
    return TRUE;
}

void CTessellanEditDrill::OnOK() {
    const DWORD_PTR data = GetSelectedItemData(&Combo(IdLayer));
    CLayer* layer = data == static_cast<DWORD_PTR>(CB_ERR) ? nullptr : reinterpret_cast<CLayer*>(data);
    if (!layer) return ReportMissing("??? draw layer");
    // As in the Gerber dialog, a copy takes the edits, so refused offsets leave the entry as it
    // was.
    CNumberFormat format = m_Drill.m_Format;
    int offsetX = 0, offsetY = 0;
    if (!TakeFormat(format, offsetX, offsetY)) return;
    m_Drill.m_pLayer = layer;
    m_Drill.m_LayerName = layer->GetName();
    m_Drill.m_OffsetX = offsetX;
    m_Drill.m_OffsetY = offsetY;
    m_Drill.m_Format = format;
    EndDialog(IDOK);
}

// ---- BOM --------------------------------------------------------------------------

namespace {
// Nine keeps every column number to one digit, which matches the text limit of 1 on the combos.
constexpr int kColumnChoices = 9;
}

CTessellanEditBOM::CTessellanEditBOM(CTSIData& data, CTSIBOMFile& entry, CWnd* parent)
    : CDialog(kEditBOMTemplate, parent), m_Data(data), m_BOM(entry) {}

CComboBox& CTessellanEditBOM::Combo(int id) { return AttachedCombo(m_Combos, this, id); }

// Gives a reference so that OnOK can assign through it. The numbering must agree with
// kColumnCombos and kColumnChecks, which are indexed by the same setting; a number outside 0 to 4
// gives the number column.
int& CTessellanEditBOM::Column(int setting) {
    switch (setting) {
        case 0: return m_BOM.m_PartColumn;
        case 1: return m_BOM.m_QuantityColumn;
        case 2: return m_BOM.m_NamesColumn;
        case 3: return m_BOM.m_TextColumn;
        case 4: return m_BOM.m_SecondTextColumn;
        default: return m_BOM.m_NumberColumn;
    }
}

void CTessellanEditBOM::ShowColumn(int setting) {
    // Columns count from 1 and list positions from 0: column 3 is at position 2.
    Combo(kColumnCombos[setting]).SetCurSel(m_Columns[setting] - 1);
}

BOOL CTessellanEditBOM::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IdFileName, m_BOM.m_Path);
    SetDlgItemText(IdLines, m_BOM.m_FirstLine + "\r\n" + m_BOM.m_SecondLine);
    SetDlgItemText(IdSeparator, m_BOM.m_Separator);
    CheckDlgButton(IdHeader, m_BOM.m_bHasHeader ? BST_CHECKED : BST_UNCHECKED);
    for (int setting = 0; setting < 6; ++setting) {
        CComboBox& combo = Combo(kColumnCombos[setting]);
        combo.ResetContent();
        for (int column = 1; column <= kColumnChoices; ++column) combo.AddString(std::to_string(column).c_str());
        combo.LimitText(1);
        const int value = Column(setting);
        // The sign is dropped here and read separately below: -4 gives column 4, unticked and
        // greyed. Values out of range are pulled in, so 0 becomes 1 and 12 becomes 9.
        m_Columns[setting] = std::clamp(std::abs(value), 1, kColumnChoices);
        ShowColumn(setting);
        // Setting 0, the part column, is in use whatever its sign.
        const bool used = setting == 0 || value > 0;
        if (kColumnChecks[setting]) CheckDlgButton(kColumnChecks[setting], used ? BST_CHECKED : BST_UNCHECKED);
        combo.EnableWindow(used);
    }
    return TRUE;
}

void CTessellanEditBOM::OnColumnChosen(int setting) {
    // Without a selection GetCurSel gives -1, so chosen is 0 and the former column is shown again.
    const int chosen = Combo(kColumnCombos[setting]).GetCurSel() + 1;
    if (chosen < 1) {
        ShowColumn(setting);
        return;
    }
    // With part on 1 and names on 3, choosing 3 for part moves names to 1. Unticked settings take
    // part in the exchange too.
    const int old = m_Columns[setting];
    // Two settings never share a column: the one that had it takes the old number.
    for (int other = 0; other < 6; ++other)
        if (other != setting && m_Columns[other] == chosen) {
            m_Columns[other] = old;
            // Setting the selection from code sends no CBN_SELCHANGE, so the exchange does not
            // start another one.
            ShowColumn(other);
        }
    m_Columns[setting] = chosen;
}

void CTessellanEditBOM::OnColumnChecked(int setting) {
    // Only the combo is greyed; the number stays in m_Columns and is there again when the box is
    // ticked.
    Combo(kColumnCombos[setting]).EnableWindow(IsDlgButtonChecked(kColumnChecks[setting]) == BST_CHECKED);
}

BOOL CTessellanEditBOM::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (int setting = 0; setting < 6; ++setting) {
        if (code == CBN_SELCHANGE && id == kColumnCombos[setting]) {
            OnColumnChosen(setting);
            return TRUE;
        }
        // A zero in kColumnChecks stands for a setting without a check box and must not be matched
        // against an id.
        if (code == BN_CLICKED && kColumnChecks[setting] && id == kColumnChecks[setting]) {
            OnColumnChecked(setting);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CTessellanEditBOM::OnOK() {
    CString separator;
    GetDlgItemText(IdSeparator, separator);
    // Checked before anything is stored, so a refusal leaves the entry unchanged and the dialog
    // open.
    if (separator.GetLength() != 1) {
        CAppError::ReportError(MsgSeparatorLength);
        return;
    }
    m_BOM.m_Separator = separator;
    m_BOM.m_bHasHeader = IsDlgButtonChecked(IdHeader) == BST_CHECKED;
    for (int setting = 0; setting < 6; ++setting) {
        // Setting 0 is tested first, so no check box is asked about it.
        const bool used = setting == 0 || IsDlgButtonChecked(kColumnChecks[setting]) == BST_CHECKED;
        // An unused column is stored as its negative, so OnInitDialog can offer the same number
        // next time: 4 unticked is stored as -4.
        Column(setting) = used ? m_Columns[setting] : -m_Columns[setting];
    }
    EndDialog(IDOK);
}

}  // namespace tessellan

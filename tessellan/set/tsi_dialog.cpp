/*
 * Turns chosen or dropped paths into entries and keeps three things in step: the list box lines,
 * the CTSIData entries their item pointers refer to, and the design the imports fill. AddFile
 * makes sure of a design, recognises the file, lets the user edit it and stores it in m_Data;
 * InsertLine then places its line and reorders the data to match. The list box decides the order
 * while m_Data owns the entries, so a line goes before its entry is deleted. OK leaves the design
 * open for the import; other endings close it if the dialog created it.
 */
#include "set/tsi_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "afx/file_dialog.h"
#include "afx/messages.h"
#include "bom/import_bom.h"
#include "conduix/new_document.h"
#include "design/design.h"
#include "drill/import_nc_drill.h"
#include "gerber/sniff_gerber.h"
#include "minor/folder_setup.h"
#include "panelkit/technology_files.h"
#include "set/edit_dialogs.h"
#include "set/skipped_files.h"
#include "set/tsi_messages.h"
#include "utility/app_error.h"
#include "utility/data_folder.h"
#include "utility/documents.h"
#include "utility/regular_file.h"
#include "utility/settings.h"
#include "utility/ui.h"
#include "utility/window_position.h"

namespace tessellan {

namespace {

constexpr int kTabStops[] = {50, 200, 260, 290, 320};
// The host's data folder of the user's own settings files.
constexpr int kSettingsDataFolder = 26;

// A millimetre drill file that gives no digits: readers disagree on them, so
// the user is told which ones the dialog shows before it opens.
void ReportUnknownDrillFormat(const CTSIDataFile& entry) {
    const auto* drill = dynamic_cast<const CTSINCDrillFile*>(&entry);
    if (!drill) return;
    const CNumberFormat& format = drill->m_Format;
    // With 3 integer and 3 decimal digits the text is "3.3 " and then the zero rule's message; a
    // suppression other than TrailingOmitted or AllDigits is shown as leading.
    const std::string digits = std::to_string(format.m_Integer) + "." + std::to_string(format.m_Decimal) + " " +
                               host::MessageText(format.m_ZeroSuppression == CNumberFormat::TrailingOmitted ? MsgZeroTrailing
                                                 : format.m_ZeroSuppression == CNumberFormat::AllDigits   ? MsgZeroNone
                                                                                                          : MsgZeroLeading);
    CAppError::ReportError(MsgDrillFormatUnknown, entry.m_Path, digits.c_str());
}

}  // namespace

// ---- drop target ------------------------------------------------------------

std::vector<CString> CDropTarget::DroppedFiles(COleDataObject* data) {
    std::vector<CString> files;
    HDROP drop = data ? data->GetGlobalData(CF_HDROP) : nullptr;
    if (!drop) return files;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT k = 0; k < count; ++k) {
        // Each name is read whole, however long it is.
        const UINT length = DragQueryFileA(drop, k, nullptr, 0);
        if (length == 0) continue;
        // The length leaves out the terminating null: a name of 12 characters needs a buffer of
        // 13, which is cut back to 12 after the call.
        std::string name(length + 1, '\0');
        DragQueryFileA(drop, k, name.data(), length + 1);
        name.resize(length);
        files.emplace_back(name);
    }
    return files;
}

DROPEFFECT CDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) {
    // The copy cursor appears under the same condition on which OnDrop accepts, so data without
    // file names is refused before the button is released.
    return DroppedFiles(data).empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
}

BOOL CDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) {
    std::vector<CString> files = DroppedFiles(data);
    if (files.empty()) return FALSE;
    m_Dialog.AddFiles(files);
    return TRUE;
}

// ---- the dialog ---------------------------------------------------------------

std::function<std::unique_ptr<CTSIBOMFile>(const CString&)>& CTSIDialog::BOMSniffer() {
    // The static is handed out by reference, so assigning to it changes the test for later AddFile
    // calls; an empty function switches the BOM test off.
    static std::function<std::unique_ptr<CTSIBOMFile>(const CString&)> sniffer = SniffBOMFile;
    return sniffer;
}

CTSIDialog::CTSIDialog(CTSIData& data, CWnd* parent)
    : CDialog(kTSIDialogTemplate, parent), m_Data(data), m_DropTarget(*this) {
    // Read before the window exists: OnInitDialog needs m_AutoSave to decide whether the kept
    // settings file is loaded.
    const CAppRegistry section(kGerberImportSection);
    section.GetValue("SettingsPath", m_SettingsPath);
    section.GetValue("AutoSave", m_AutoSave);
}

CTSIDialog::~CTSIDialog() {
    // A dialog the script left open ends without OnOK, OnCancel or DestroyWindow.
    if (m_bHelpPushed) {
        CHelpContext::Pop();
        m_bHelpPushed = false;
    }
    // On IDOK the design must outlive the dialog, as the import fills it next. After OnCancel this
    // call does nothing, since the created flag is already cleared.
    if (GetResult() != IDOK) CloseCreatedDesign();
    m_DropTarget.Revoke();
}

CString CTSIDialog::AutoSavePath() {
    CString folder;
    GetDataFolder(kSettingsDataFolder, folder);
    // No data folder (the host has said why): no name in the current folder instead.
    if (folder.IsEmpty()) return folder;
    const CString path = folder + "GerberImport." + CString(host::MessageText(MsgSettingsExtension));
    // A file that another user put there, or linked elsewhere, is neither read nor written.
    return UseFoundFile(folder, path, "HOST_DATA_DIR") ? path : CString();
}

void CTSIDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdTechnology, m_TechCombo);
    DDX_Control(pDX, IdList, m_List);
    DDX_Check(pDX, IdAutoSave, m_AutoSave);
}

BOOL CTSIDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    RestoreWindowPositionAndSize(this, kWindowSection);
    CHelpContext::Push(kTSIHelpContext);
    m_bHelpPushed = true;
    m_DropTarget.Register(this);
    m_List.SetTabStops(static_cast<int>(std::size(kTabStops)), kTabStops);
    FillTechFileComboBox(&m_TechCombo, RUNTIME_CLASS(CPcbDesign));
    SelectTechnology(GetLastTechnologyFile(RUNTIME_CLASS(CPcbDesign)));
    GetDlgItem(IdTechnologyText)->ShowWindow(SW_HIDE);
    m_List.ResetContent();
    // Files() returns a separate vector of pointers, so the loop is not disturbed when InsertLine
    // reorders the data underneath it.
    for (CTSIDataFile* entry : m_Data.Files()) InsertLine(entry);
    if (const CString path = m_AutoSave ? AutoSavePath() : CString(); !path.IsEmpty()) LoadSettingsFile(path, false);
    OnSelectionChange();
    return TRUE;
}

CString CTSIDialog::TechnologyFile() const {
    CString file;
    // No selection means SelectTechnology put a name that is not offered into the edit field, so
    // the window text is the choice.
    const int selected = m_TechCombo.GetCurSel();
    if (selected >= 0) m_TechCombo.GetLBText(selected, file);
    else m_TechCombo.GetWindowText(file);
    return file;
}

void CTSIDialog::SelectTechnology(const CString& file) {
    const int index = file.IsEmpty() ? CB_ERR : m_TechCombo.FindStringExact(-1, file);
    if (index != CB_ERR) {
        m_TechCombo.SetCurSel(index);
    } else {
        // A file that is not (or no longer) offered is still the choice; the design's creation tells when it is missing.
        m_TechCombo.SetCurSel(-1);
        m_TechCombo.SetWindowText(file);
    }
}

void CTSIDialog::CloseCreatedDesign() {
    // A design that was in the data without being created here is neither closed nor cleared. For
    // a created one the pointer is cleared too, so that nothing uses the closed document.
    if (m_bCreatedDesign && m_Data.m_pDesign) CloseDocument(m_Data.m_pDesign);
    if (m_bCreatedDesign) m_Data.m_pDesign = nullptr;
    m_bCreatedDesign = false;
}

void CTSIDialog::EnsureDesign() {
    // With an empty list an existing design is given up and a new one made below. With lines in
    // the list it is kept, because the entries refer to its layers.
    if (m_List.GetCount() == 0 && m_Data.m_pDesign) {
        CloseCreatedDesign();
        // CloseCreatedDesign leaves a design made elsewhere in place; dropping the pointer here
        // makes the creation below run in that case too.
        m_Data.m_pDesign = nullptr;
        // The next design may be made with another technology.
        m_TechCombo.EnableWindow(TRUE);
        m_TechCombo.ShowWindow(SW_SHOW);
        GetDlgItem(IdTechnologyText)->ShowWindow(SW_HIDE);
        GetDlgItem(IdCreateDesign)->EnableWindow(TRUE);
        GetDlgItem(IdFolderSetup)->EnableWindow(TRUE);
    }
    const CString technology = TechnologyFile();
    if (!m_Data.m_pDesign) {
        CDocument* document = CreateNewDocument(FindDocTemplate("PCB Design"), technology, "");
        m_Data.m_pDesign = dynamic_cast<CDesign*>(document);
        // A document of another type cannot take the imports, and without this it would stay open
        // with nothing here referring to it.
        if (!m_Data.m_pDesign && document) CloseDocument(document);
        m_bCreatedDesign = m_Data.m_pDesign != nullptr;
    }
    // When creation failed, the technology controls are left as they are, so the user can choose
    // another file and try again.
    if (!m_Data.m_pDesign) return;
    m_TechCombo.EnableWindow(FALSE);
    m_TechCombo.ShowWindow(SW_HIDE);
    GetDlgItem(IdTechnologyText)->SetWindowText(technology);
    GetDlgItem(IdTechnologyText)->ShowWindow(SW_SHOW);
    GetDlgItem(IdCreateDesign)->EnableWindow(FALSE);
    GetDlgItem(IdFolderSetup)->EnableWindow(FALSE);
}

int CTSIDialog::PositionFor(const CTSIDataFile& entry) const {
    const auto* gerber = dynamic_cast<const CTSIGerberFile*>(&entry);
    auto order = [this](const CLayer* layer) {
        // No layer or no design gives -1, so two such files compare as if they were on one layer.
        return layer && m_Data.m_pDesign ? m_Data.m_pDesign->GetLayerOrder(layer) : -1;
    };
    int position = 0;
    for (int i = 0; i < m_List.GetCount(); ++i) {
        const auto* line = static_cast<const CTSIDataFile*>(m_List.GetItemDataPtr(i));
        if (!line || line == &entry) continue;
        // Kinds stand in ascending order of m_Kind: each line of a lower kind moves the position
        // to just after it.
        if (line->m_Kind < entry.m_Kind) {
            position = i + 1;
        } else if (line->m_Kind == entry.m_Kind && entry.m_Kind != CTSIDataFile::Gerber) {
            position = i;
        } else if (line->m_Kind == entry.m_Kind) {
            // Per layer in the design's layer order; on one layer a file goes
            // before the files drawn as less (tracks, then copper, then outline).
            const auto* other = dynamic_cast<const CTSIGerberFile*>(line);
            // A Gerber entry that is not drawn passes over the other Gerber lines and lands after
            // the last line of a lower kind, or at the top when there is none.
            if (!gerber || !other || !gerber->m_bImportDraw || !other->m_bImportDraw) continue;
            const int lineOrder = order(other->m_pDrawLayer), entryOrder = order(gerber->m_pDrawLayer);
            if (lineOrder == entryOrder) {
                if (other->m_ImportDrawAs < gerber->m_ImportDrawAs) position = i;
            } else if (lineOrder < entryOrder) {
                position = i + 1;
            }
        }
    }
    return position;
}

int CTSIDialog::InsertLine(CTSIDataFile* entry) {
    CString line;
    entry->GetDescription(line);
    // The entry must already be in m_Data, and its pointer must be set on the line before
    // SyncDataOrder, which finds entries through these pointers. Without the pointer the new entry
    // would keep its old place in the data.
    const int index = m_List.InsertString(PositionFor(*entry), line);
    m_List.SetItemDataPtr(index, entry);
    SyncDataOrder();
    return index;
}

void CTSIDialog::AppendLine(CTSIDataFile* entry) {
    CString line;
    entry->GetDescription(line);
    m_List.SetItemDataPtr(m_List.AddString(line), entry);
}

void CTSIDialog::SyncDataOrder() {
    // After step i the first i + 1 entries of the data match the list box. For data A, B, C and
    // lines C, A, B, step 0 moves C to the front and the later steps change nothing. Entries
    // without a line end up behind the others.
    for (int i = 0; i < m_List.GetCount(); ++i) {
        auto* entry = static_cast<CTSIDataFile*>(m_List.GetItemDataPtr(i));
        if (std::unique_ptr<CTSIDataFile> taken = m_Data.Release(entry)) m_Data.Insert(i, std::move(taken));
    }
}

void CTSIDialog::DeleteLine(int index) {
    // The pointer is fetched while the line still exists, and the entry is deleted last, so the
    // list box holds no pointer to a deleted entry.
    auto* entry = static_cast<CTSIDataFile*>(m_List.GetItemDataPtr(index));
    m_List.DeleteString(index);
    m_Data.Remove(entry);
}

int CTSIDialog::EditEntry(CTSIDataFile& entry) {
    // The entry's class picks the dialog, which works on the entry itself; AddFile calls this
    // before the entry is in m_Data. An entry of another class counts as cancelled, so AddFile
    // drops it.
    if (auto* gerber = dynamic_cast<CTSIGerberFile*>(&entry)) {
        CTessellanEditGerber dialog(m_Data, *gerber, this);
        return static_cast<int>(dialog.DoModal());
    }
    if (auto* drill = dynamic_cast<CTSINCDrillFile*>(&entry)) {
        CTessellanEditDrill dialog(m_Data, *drill, this);
        return static_cast<int>(dialog.DoModal());
    }
    if (auto* bom = dynamic_cast<CTSIBOMFile*>(&entry)) {
        CTessellanEditBOM dialog(m_Data, *bom, this);
        return static_cast<int>(dialog.DoModal());
    }
    return IDCANCEL;
}

CTSIDataFile* CTSIDialog::AddFile(const CString& path) {
    // The test matters while the list is still empty: calling EnsureDesign unconditionally would
    // close and remake the design for each file of a batch until one is listed.
    if (!m_Data.m_pDesign) EnsureDesign();
    // A missing file, a folder or a fifo is no file of any kind: the user
    // learns which it is, and no test of a kind waits on it.
    if (const int error = host::RegularFileReadError(path.str())) {
        CAppError::ReportError(MsgFileSkipped, path, UnreadableReason(error).c_str());
        return nullptr;
    }
    // A header starting with "%" also passes the drill test: Gerber is tried first.
    std::unique_ptr<CTSIDataFile> entry = SniffGerberFile(path);
    // Stays Stated when the file turns out to be Gerber, so the drill format message below is not
    // raised for it.
    EDrillFormat drillFormat = EDrillFormat::Stated;
    if (!entry) entry = SniffDrillFile(path, &drillFormat);
    if (!entry && BOMSniffer()) entry = BOMSniffer()(path);
    if (!entry) {
        CAppError::ReportError(MsgNoKnownKind, path);
        return nullptr;
    }
    entry->m_Path = path;
    if (drillFormat == EDrillFormat::Unknown) ReportUnknownDrillFormat(*entry);
    // On cancel the unique_ptr deletes the entry, which has not reached the data or the list box
    // yet.
    if (EditEntry(*entry) != IDOK) return nullptr;
    // Must come before Insert: once the new drill file is in the data, HasKind would be true and
    // the first one could not be told from later ones.
    if (entry->m_Kind == CTSIDataFile::NCDrill && !m_Data.HasKind(CTSIDataFile::NCDrill)) FlashesFindHoles();
    // Appended for now; InsertLine works out the real place and moves the entry there.
    CTSIDataFile* kept = m_Data.Insert(-1, std::move(entry));
    const int line = InsertLine(kept);
    // Index -1 clears the whole selection of the list, leaving the new line as the one selected.
    m_List.SetSel(-1, FALSE);
    m_List.SetSel(line, TRUE);
    // Selecting from code sends no LBN_SELCHANGE, so the buttons are brought up to date by hand.
    OnSelectionChange();
    return kept;
}

void CTSIDialog::FlashesFindHoles() {
    // From now on the edit dialog hides the flash layer: the Gerber files
    // already listed could no longer be given the layer their holes need.
    for (int i = 0; i < m_List.GetCount(); ++i) {
        auto* gerber = dynamic_cast<CTSIGerberFile*>(static_cast<CTSIDataFile*>(m_List.GetItemDataPtr(i)));
        if (!gerber) continue;
        UseThroughFlashLayer(m_Data.m_pDesign, *gerber);
        CString line;
        gerber->GetDescription(line);
        // The line is replaced to show the new description, which would lose its selection. It
        // returns to the same index, so the data's order still matches. GetSel may give -1 on
        // error, hence the comparison with 0.
        const bool selected = m_List.GetSel(i) > 0;
        m_List.DeleteString(i);
        m_List.InsertString(i, line);
        m_List.SetItemDataPtr(i, gerber);
        if (selected) m_List.SetSel(i, TRUE);
    }
}

void CTSIDialog::AddFiles(const std::vector<CString>& paths) {
    // Called once for the whole batch, so a design left over from an emptied list is replaced
    // before the first file is read.
    EnsureDesign();
    for (const CString& path : paths) AddFile(path);
}

void CTSIDialog::OnSelectionChange() {
    const bool selected = m_List.GetSelCount() > 0;
    const bool lines = m_List.GetCount() > 0;
    GetDlgItem(IdRemove)->EnableWindow(selected);
    GetDlgItem(IdEdit)->EnableWindow(selected);
    GetDlgItem(IdRemoveAll)->EnableWindow(lines);
    GetDlgItem(IdSaveSettings)->EnableWindow(lines);
}

void CTSIDialog::RemoveSelected() {
    // From the bottom up, so that deleting a line does not shift those still to be looked at.
    for (int i = m_List.GetCount() - 1; i >= 0; --i)
        if (m_List.GetSel(i) > 0) DeleteLine(i);
    OnSelectionChange();
}

void CTSIDialog::RemoveAllEntries() {
    // At once: taking the lines out one by one looks each entry up in the data.
    m_List.ResetContent();
    // The design stays open after this; the next EnsureDesign call finds the list empty and
    // replaces it.
    m_Data.RemoveAll();
    OnSelectionChange();
}

void CTSIDialog::EditSelected() {
    if (m_List.GetSelCount() != 1) return;
    int index = 0;
    m_List.GetSelItems(1, &index);
    auto* entry = static_cast<CTSIDataFile*>(m_List.GetItemDataPtr(index));
    if (!entry || EditEntry(*entry) != IDOK) return;
    // Removes just the line; the entry stays in m_Data. Its changed layer or drawing type may give
    // it another place, so InsertLine positions it afresh.
    m_List.DeleteString(index);
    const int line = InsertLine(entry);
    m_List.SetSel(-1, FALSE);
    m_List.SetSel(line, TRUE);
    OnSelectionChange();
}

void CTSIDialog::OnAddFilesCommand() {
    EnsureDesign();
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                       CString(host::MessageText(MsgDataFileFilter)), this);
    // The design was made before the file dialog opened, so it remains even when the user cancels;
    // without one no file is added.
    if (dialog.DoModal() != IDOK || !m_Data.m_pDesign) return;
    for (POSITION pos = dialog.GetStartPosition(); pos;) AddFile(dialog.GetNextPathName(pos));
}

void CTSIDialog::OnLoadSettingsCommand() {
    CFileDialog dialog(TRUE, CString(host::MessageText(MsgSettingsExtension)), m_SettingsPath,
                       OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, CString(host::MessageText(MsgSettingsFilter)), this);
    if (dialog.DoModal() != IDOK) return;
    m_SettingsPath = dialog.GetPathName();
    // Stored before the load, so the path is offered again next time even if the file turns out to
    // be unreadable.
    CAppRegistry(kGerberImportSection).SetValue("SettingsPath", m_SettingsPath.GetString());
    LoadSettingsFile(m_SettingsPath, true);
}

void CTSIDialog::OnSaveSettingsCommand() {
    CFileDialog dialog(FALSE, CString(host::MessageText(MsgSettingsExtension)), m_SettingsPath,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, CString(host::MessageText(MsgSettingsFilter)), this);
    if (dialog.DoModal() != IDOK) return;
    SaveSettingsFile(dialog.GetPathName());
}

void CTSIDialog::OnFolderSetup() {
    if (FolderSetupDialog(1, this) != IDOK) return;
    // Refilling the combo box can lose the choice, so it is read first; SelectTechnology restores
    // it even when the new folders no longer offer it.
    const CString kept = TechnologyFile();
    FillTechFileComboBox(&m_TechCombo, RUNTIME_CLASS(CPcbDesign));
    SelectTechnology(kept);
}

BOOL CTSIDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IdList) {
        if (code == LBN_SELCHANGE) {
            // The user's selection is taken over first, because OnSelectionChange sets the buttons
            // from the list's selection.
            m_List.TakeUserSelection();
            OnSelectionChange();
        } else if (code == LBN_DBLCLK) {
            EditSelected();
        }
        return TRUE;
    }
    // Notifications other than clicks, such as those of the technology combo box, go to the base
    // class, as do the OK and Cancel buttons through the default case below.
    if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    switch (id) {
        case IdAddFiles: OnAddFilesCommand(); return TRUE;
        case IdRemove: RemoveSelected(); return TRUE;
        case IdRemoveAll: RemoveAllEntries(); return TRUE;
        case IdEdit: EditSelected(); return TRUE;
        case IdLoadSettings: OnLoadSettingsCommand(); return TRUE;
        case IdSaveSettings: OnSaveSettingsCommand(); return TRUE;
        case IdFolderSetup: OnFolderSetup(); return TRUE;
        case IdCreateDesign: EnsureDesign(); return TRUE;
        default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CTSIDialog::SaveOnClose() {
    // Read straight from the check box, because OnCancel comes here without an UpdateData call.
    m_AutoSave = IsDlgButtonChecked(IdAutoSave) == BST_CHECKED ? 1 : 0;
    CAppRegistry(kGerberImportSection).SetValue("AutoSave", m_AutoSave);
    // An empty path, from AutoSave being off or no usable file, skips the save; KeepFoundFile runs
    // after a successful save only.
    if (const CString path = m_AutoSave ? AutoSavePath() : CString(); !path.IsEmpty() && SaveSettingsFile(path))
        KeepFoundFile(path);
}

void CTSIDialog::OnOK() {
    // A failed exchange leaves the dialog open with nothing saved.
    if (!UpdateData(TRUE)) return;
    SetLastTechnologyFile(RUNTIME_CLASS(CPcbDesign), TechnologyFile());
    SaveOnClose();
    // The import takes its files from m_Data, so their order there must be the one the user sees.
    SyncDataOrder();
    EndDialog(IDOK);
}

void CTSIDialog::OnCancel() {
    // Saved before the design is closed, because the Gerber entries hold pointers to layers of
    // that design.
    SaveOnClose();
    CloseCreatedDesign();
    EndDialog(IDCANCEL);
}

BOOL CTSIDialog::DestroyWindow() {
    // The position can be read only while the window exists, so this precedes the base call.
    SaveWindowPosition(this, kWindowSection);
    if (m_bHelpPushed) CHelpContext::Pop();
    // Clearing the flag keeps the destructor from popping a help context that belongs to someone
    // else.
    m_bHelpPushed = false;
    m_DropTarget.Revoke();
    return CDialog::DestroyWindow();
}

}  // namespace tessellan

#pragma once
// CTSIDialog: the multi-file import's file list. Files come in by a file
// dialog or dropped from the shell; each is recognised as Gerber, NC drill
// or BOM and set up in the edit dialog of its kind. The dialog chooses the
// technology file, creates the PCB design the imports fill, and saves and
// loads the whole list as an XML settings file (on request, or every time
// it closes when "AutoSave" is set).
#include <functional>
#include <memory>
#include <vector>

#include "afx/list_box.h"
#include "afx/ole_drop.h"
#include "afx/window.h"
#include "set/tsi_data.h"

class CXMLSettings;

namespace tessellan {

class CTSIDialog;

// Files dropped on the dialog go to AddFiles.
class CDropTarget : public COleDropTarget {
public:
    explicit CDropTarget(CTSIDialog& dialog) : m_Dialog(dialog) {}
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    // The file names the data carries (empty when it carries none).
    static std::vector<CString> DroppedFiles(COleDataObject* data);

private:
    CTSIDialog& m_Dialog;
};

class CTSIDialog : public CDialog {
public:
    // Controls.
    enum : int {
        IdTechnology = 1028,
        IdTechnologyText = 1082,
        IdFolderSetup = 1026,
        IdCreateDesign = 1027,
        IdList = 1049,
        IdAddFiles = 1050,
        IdRemove = 1051,
        IdRemoveAll = 1052,
        IdLoadSettings = 1053,
        IdSaveSettings = 1054,
        IdEdit = 1055,
        IdAutoSave = 1081,
    };

    CTSIDialog(CTSIData& data, CWnd* parent = nullptr);
    ~CTSIDialog() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;

    // Recognises the file (Gerber, then NC drill, then BOM), lets the user set
    // it up and puts it in the list; null when it is no known kind or the user
    // cancelled.
    CTSIDataFile* AddFile(const CString& path);
    void AddFiles(const std::vector<CString>& paths);
    // Creates the design when there is none (closing one left from an empty list first).
    void EnsureDesign();
    bool LoadSettingsFile(const CString& path, bool report);
    // False (reported) when the file cannot be written.
    bool SaveSettingsFile(const CString& path);

    // The settings file kept when "AutoSave" is set; empty without a data folder.
    static CString AutoSavePath();
    // Where the entry's line goes among the list's lines.
    int PositionFor(const CTSIDataFile& entry) const;
    // Runs the edit dialog of the entry's kind: IDOK or IDCANCEL.
    int EditEntry(CTSIDataFile& entry);

    // How a BOM file is recognised: SniffBOMFile unless replaced.
    static std::function<std::unique_ptr<CTSIBOMFile>(const CString&)>& BOMSniffer();

    CListBox& List() { return m_List; }
    CComboBox& TechnologyCombo() { return m_TechCombo; }
    bool CreatedDesign() const { return m_bCreatedDesign; }

    CString m_SettingsPath;
    int m_AutoSave = 0;

private:
    // Puts the entry (already in the data) into the list box at its position.
    int InsertLine(CTSIDataFile* entry);
    // Puts the entry (the data's last) at the end of the list box.
    void AppendLine(CTSIDataFile* entry);
    // Takes the line out of the list box and the entry out of the data; deletes it.
    void DeleteLine(int index);
    // Keeps the data's list in the list box's order.
    void SyncDataOrder();
    // The Gerber entries listed take the through layer for their flashes (a first drill file comes in).
    void FlashesFindHoles();
    void RemoveSelected();
    void RemoveAllEntries();
    void EditSelected();
    void OnSelectionChange();
    void OnAddFilesCommand();
    void OnLoadSettingsCommand();
    void OnSaveSettingsCommand();
    void OnFolderSetup();
    void CloseCreatedDesign();
    CString TechnologyFile() const;
    void SelectTechnology(const CString& file);
    void SaveOnClose();
    // Why an entry of a settings file was left out: a message number and its two inserts.
    struct EntryProblem {
        UINT message = 0;
        CString first, second;
    };
    // One entry of the settings file; null (with the reason) when it cannot be made.
    std::unique_ptr<CTSIDataFile> ReadEntry(const ::CXMLSettings& settings, const CString& key, EntryProblem& problem);

    CTSIData& m_Data;
    CListBox m_List;
    CComboBox m_TechCombo;
    CDropTarget m_DropTarget;
    bool m_bCreatedDesign = false;
    bool m_bHelpPushed = false;
};

}  // namespace tessellan

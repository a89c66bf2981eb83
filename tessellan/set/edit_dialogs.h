#pragma once
// The edit dialogs of the file list's entries: one for Gerber files (layers
// for flashes and draws, what the draws become, number format, offset), one
// for NC drill files (layer span, number format, offset) and one for BOM
// files (separator, header, columns). OK writes the values into the entry.
#include <map>
#include <memory>

#include "afx/window.h"
#include "set/file_entries.h"

class CDesign;
class CLayer;

namespace tessellan {

class CTSIData;

// Number format and offset controls the Gerber and drill dialogs share.
class CTessellanEditFormat : public CDialog {
public:
    enum : int {
        IdFileName = 1048,
        IdOffsetX = 1035,
        IdOffsetY = 1036,
        IdUnits = 1068,
        IdZero = 1069,
        IdInteger = 1070,
        IdDecimal = 1071,
        IdOffsetUnits = 1073,
    };

    ~CTessellanEditFormat() override;

protected:
    CTessellanEditFormat(UINT templateId, CTSIData& data, CTSIDataFile& entry, CWnd* parent);
    CComboBox& Combo(int id);
    void ShowFormat(const CNumberFormat& format, int offsetX, int offsetY);
    // False (the user told) when an offset cannot be read.
    bool TakeFormat(CNumberFormat& format, int& offsetX, int& offsetY);
    void OnOffsetUnitsChanged();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;
    void Opened();
    CDesign* Design() const;

    CTSIData& m_Data;
    CTSIDataFile& m_Entry;
    int m_OffsetUnits = 1;
    bool m_bOpened = false;
    std::map<int, std::unique_ptr<CComboBox>> m_Combos;
};

class CTessellanEditGerber : public CTessellanEditFormat {
public:
    enum : int {
        IdImportFlash = 1058,
        IdFlashLayer = 1059,
        IdImportDraw = 1060,
        IdCopper = 1061,
        IdTracks = 1062,
        IdBoardOutline = 1063,
        IdDrawLayer = 1064,
    };

    CTessellanEditGerber(CTSIData& data, CTSIGerberFile& entry, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateControls();
    CLayer* SelectedLayer(int comboId);
    CTSIGerberFile& m_Gerber;
    bool m_bDrillInList = false;
};

class CTessellanEditDrill : public CTessellanEditFormat {
public:
    enum : int { IdLayer = 1064 };

    CTessellanEditDrill(CTSIData& data, CTSINCDrillFile& entry, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CTSINCDrillFile& m_Drill;
};

class CTessellanEditBOM : public CDialog {
public:
    enum : int {
        IdFileName = 1048,
        IdSeparator = 1049,
        IdLines = 1050,
        IdHeader = 1078,
    };
    // The six column settings in their order (part, quantity, names, text,
    // second text, number): combo boxes, and the check boxes of the last five.
    static constexpr int kColumnCombos[6] = {1074, 1075, 1077, 1080, 1085, 1082};
    static constexpr int kColumnChecks[6] = {0, 1073, 1076, 1081, 1084, 1083};

    CTessellanEditBOM(CTSIData& data, CTSIBOMFile& entry, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnColumnChosen(int setting);
    void OnColumnChecked(int setting);
    int& Column(int setting);
    CComboBox& Combo(int id);
    void ShowColumn(int setting);

    CTSIData& m_Data;
    CTSIBOMFile& m_BOM;
    std::map<int, std::unique_ptr<CComboBox>> m_Combos;
    int m_Columns[6] = {};  // the shown numbers (1 to 9)
};

}  // namespace tessellan

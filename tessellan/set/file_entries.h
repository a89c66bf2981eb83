#pragma once
// The entries of the multi-file import's file list: one per Gerber, NC drill
// or BOM file, each with the settings its import runs with. The dialogs edit
// them, the settings file stores them, and the import reads them.
#include "afx/object.h"
#include "afx/string.h"
#include "gerber/number_format.h"

class CDesign;
class CLayer;

namespace tessellan {

class CTSIDataFile : public CObject {
    DECLARE_RUNTIME_CLASS(CTSIDataFile)
public:
    enum Kind { Gerber = 1, NCDrill = 2, BOM = 3 };

    CTSIDataFile() = default;
    CTSIDataFile(const CString& path, int kind) : m_Path(path), m_Kind(kind) {}
    ~CTSIDataFile() override = default;

    // The list box line: the kind's name, a tab, the file's name and extension,
    // and what the kind adds to it.
    virtual CString GetDescription(CString& line) const;
    // Copies path and kind; the kinds copy their own settings too.
    virtual void Assign(const CTSIDataFile& entry);

    CString m_Path;
    int m_Kind = 0;
};

class CTSIGerberFile : public CTSIDataFile {
    DECLARE_RUNTIME_CLASS(CTSIGerberFile)
public:
    enum DrawAs { BoardOutline = 0, Copper = 1, Tracks = 2 };

    CTSIGerberFile() : CTSIDataFile(CString(), Gerber) {}
    CString GetDescription(CString& line) const override;
    void Assign(const CTSIDataFile& entry) override;

    CNumberFormat m_Format;
    int m_OffsetX = 0;
    int m_OffsetY = 0;
    CLayer* m_pDrawLayer = nullptr;
    CString m_DrawLayerName;
    CLayer* m_pFlashLayer = nullptr;
    CString m_FlashLayerName;
    bool m_bImportFlash = true;
    bool m_bImportDraw = true;
    int m_ImportDrawAs = Tracks;
};

class CTSINCDrillFile : public CTSIDataFile {
    DECLARE_RUNTIME_CLASS(CTSINCDrillFile)
public:
    CTSINCDrillFile() : CTSIDataFile(CString(), NCDrill) {}
    CString GetDescription(CString& line) const override;
    void Assign(const CTSIDataFile& entry) override;

    CNumberFormat m_Format;
    int m_OffsetX = 0;
    int m_OffsetY = 0;
    CLayer* m_pLayer = nullptr;  // in practice the layer span of the holes
    CString m_LayerName;
};

class CTSIBOMFile : public CTSIDataFile {
    DECLARE_RUNTIME_CLASS(CTSIBOMFile)
public:
    CTSIBOMFile() : CTSIDataFile(CString(), BOM) {}
    CString GetDescription(CString& line) const override;
    void Assign(const CTSIDataFile& entry) override;

    bool m_bHasHeader = true;
    CString m_Separator = CString(" ");
    // A column n > 0 is read from column n (counted from 1); n < 0 is not read
    // (the dialog shows column -n, unchecked).
    int m_PartColumn = 1;
    int m_QuantityColumn = 2;
    int m_NamesColumn = 3;
    int m_TextColumn = -4;
    int m_SecondTextColumn = -5;
    int m_NumberColumn = -6;
    CString m_FirstLine;
    CString m_SecondLine;
};

// With drill data in the list, a Gerber entry's flashes go to the design's
// through layer ("All Layers"): only there does a flash look for its hole,
// and one without a hole still becomes a pad of its draw layer's side.
// Nothing changes when the design has no such layer.
void UseThroughFlashLayer(const CDesign* design, CTSIGerberFile& entry);

}  // namespace tessellan

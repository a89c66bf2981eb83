#pragma once
// CMorvaleOut: writes a PCB design as the simulation tool's board file, a
// text file of fixed-width, comma-separated records. The file's text is
// made in memory first and written under a temporary name that replaces the
// board file only once it is complete.
#include <string>

#include "design/design.h"
#include "panelkit/progress_dialog.h"
#include "conduix/result.h"
#include "field_names.h"
#include "settings_dialog.h"

namespace morvaleport {

// Design units to whole thou, halves away from zero.
long ToThou(long long designUnits);

// The record writer: every field after the first on a line is preceded by
// ",", numbers and texts are right-aligned in their widths.
class BoardText {
public:
    void Number(int width, long value);
    void Text(int width, const char* text);
    void Raw(const char* text);
    void EndLine() { Raw("\n"); }
    const std::string& Get() const { return m_text; }

private:
    void Separate();
    std::string m_text;
    bool m_bLineStart = true;
};

class CMorvaleOut : public CProgressDialog {
public:
    CMorvaleOut();
    ~CMorvaleOut() override;
    CMorvaleOut(const CMorvaleOut&) = delete;
    CMorvaleOut& operator=(const CMorvaleOut&) = delete;

    void OnProcess() override;

    // Walks the used electrical layers: false (message 20004 reported) when
    // the design needs copper layers beyond one top and one bottom metal.
    bool LayerTest(CDesign* design);
    bool HasTopMetal() const { return m_bTopMetal; }
    bool HasBottomMetal() const { return m_bBottomMetal; }

    // The export run: settings step and dialog, then the board file and the
    // marker beside it; only a completed run appends the tool's arguments.
    ConduixResult Run(const CString& path, CDesign* design, CString& args);

    // Writes the whole board file's text for the design.
    std::string MakeText(CDesign* design);

    ConduixResult m_Result = ConduixNone;
    CMorvaleIntrfcDialog m_Dialog;
    CDesign* m_pDesign = nullptr;
    CString m_Path;
    // Through-side pads are written as "A" for the settings file and as 1 for
    // control statements.
    bool m_bControlStatements = false;

private:
    void Number();
    void Header();
    void ViaTable();
    void Tracks();
    void DesignCopper();
    void FreePads();
    void FreeTexts();
    void Components();
    void LayersUsed();

    int NumberOf(const CDesignItem* item) const;
    int LayerNumber(const CLayer* layer) const;
    CString PadLayerCode(const CLayer* layer) const;
    void TrackHeader(const CNet* net);
    void NodeHeader();
    void NodeRow(const CPoint& point, int width, int layer, const CNode* node, const CSegment* curve);
    void ConnectionColumns(const CNode* node);
    void CurveColumns(const CSegment* segment);
    void TrackRows(const CTrack& track, int layer, const CNode* first, const CNode* second);
    void CopperNodes(const CFreeCopper& copper, bool withNetName);
    void Polygon(const char* netName, int layer, const std::vector<CPoint>& points);
    void CopperPolygon(const CFreeCopper& copper, const CNet* net);
    void TextPolygon(const CFreeText& text);
    void PadsHeader();
    void PadRow(const CPadItem& pad, const char* pin, const char* name);
    void ItemCopperAndTexts(const CSymbolInstance& symbol);

    BoardText m_Out;
    // Net and part names as written: made safe for a field, and still distinct.
    FieldNames m_NetNames;
    FieldNames m_PartNames;
    int m_Slot = -1;
    int m_UnnamedPolygons = 0;
    bool m_bTopMetal = false;
    bool m_bBottomMetal = false;
};

}  // namespace morvaleport

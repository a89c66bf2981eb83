#pragma once
// CExportSpecctra: writes a PCB design as a Specctra DSN file. Dsnbridge's
// own commands build it on their stack; the autorouter drivers derive their
// exporters from it, pick the router variant and override the hooks to add
// forms of their own. The drivers are compiled against this layout: keep
// the data members and the virtual operations in their order.
#include "afx/string.h"
#include "conduix/form_export.h"
#include "design/spacing.h"
#include "figura/angle.h"
#include "dsnbridge/router_type.h"

class CArea;
class CBoard;
class CBox;
class CDesign;
class CFreeCopper;
class CLayer;
class CNet;
class CPadStyle;
class CSegment;
class CShape;
class CSymbolInstance;
class CWorkspace;

class DSNBRIDGE_EXPORT CExportSpecctra : public CFormExport {
public:
    explicit CExportSpecctra(bool withRouterDialog = true);
    ~CExportSpecctra() override;
    CExportSpecctra(const CExportSpecctra&) = delete;
    CExportSpecctra& operator=(const CExportSpecctra&) = delete;

    ESpecctraRouterType GetRouterType() { return m_RouterType; }
    void SetRouterType(ESpecctraRouterType type) { m_RouterType = type; }
    // A slot in which the wiring marks the connections around tracks with arcs; the caller frees it.
    void SetUnrouteIgnoreWorkspace(int slot) { m_UnrouteIgnoreWorkspace = slot; }
    void SetUseMinimumWidth(bool useMinimum) { m_UseMinimumWidth = useMinimum; }
    bool UseMinimumWidth() const { return m_UseMinimumWidth; }
    // The router's command-line options made by the router dialog (empty without it).
    CString GetSpecctraParameters() const { return m_SpecctraParameters; }
    CString GetLayerName(CLayer* layer);

protected:
    void WriteLength(long length, bool block) override;
    void WriteNetName(CNet* net);
    void WritePadStyleName(CPadStyle* style, int side);
    void WritePadStyleName(CPadStyle* style, CString& suffix);

private:
    void ExportDialog() override;
    void Process() override;
    CFormExportWriter* GetWriter() override;

    // Hooks, each called at one place of the file.
    virtual void WriteGlobalRules();
    virtual void WriteOptionalSettings();
    virtual void WriteOptionalNetSettings(CNet* net);
    virtual void WriteOptionalClassRules();
    virtual void WriteNetClasses();
    virtual void WriteOptionalNetData(CNet* net, CSpacings::ESpacingType type);
    virtual void WriteSymInstData(CSymbolInstance* instance);
    virtual void WriteOptionalLayerRules(CLayer* layer);

    // --- run ---------------------------------------------------------------
    bool RunRouterDialog(CString& options);
    void WritePCB();
    void WriteParserForm();
    void WriteResolutionForm();
    void WritePlacementForm();
    void WriteLibraryForm();
    void WriteNetworkForm();
    void WriteWiringForm();
    void PrepareSymbols();

    // --- output primitives -------------------------------------------------
    void WritePoint(const CPoint& point, const CPoint& reference);
    void WriteRotation(CAngle angle);
    void WriteSide(bool mirrored);
    void WriteLayerName(CLayer* layer);
    void WriteShape(const CShape& shape, bool filled, CLayer* layer, int width, const CPoint& reference);
    void WriteCircle(const CShape& shape, CLayer* layer, int width, const CPoint& reference);
    void WritePoly(const CShape& shape, CLayer* layer, int width, const CPoint& reference);
    void WritePath(const CShape& shape, CLayer* layer, int width, const CPoint& reference);
    void WriteOutlineForm(const char* keyword, const CShape& shape, CLayer* layer, int width,
                          const CPoint& reference);
    void WriteRectangle(const CShape& shape, CLayer* layer, int width, const CPoint& reference);
    void WriteShapePoints(const CShape& shape, const CPoint& reference, bool straightArcs, int width,
                          bool splitSlants);
    void WriteSegment(const CSegment& segment, bool& first, const CPoint& reference, bool straightArcs, int width,
                      bool splitSlants);
    void WriteArcAsLines(const CSegment& segment, const CPoint& reference, int width);
    void WriteLineAsShortSegments(const CSegment& segment, const CPoint& reference, int width);

    // --- names kept in workspace slots (owned by the writer) -----------------
    CString* StoreName(int slot, CWorkspace* holder, const CString& name);
    const CString* FindName(int slot, const CWorkspace* holder) const;
    void DeleteNames();

    // --- structure -----------------------------------------------------------
    void WriteStructureForm();
    void WriteLayerDescriptions();
    void WriteLayerType(CLayer* layer);
    void WriteLayerDirection(CLayer* layer);
    void WriteBoundaryInfo();
    void ChooseMainBoard();
    void MarkExtraBoards();
    void WriteBoundaryRectangle(const CBox& box);
    void WriteSignalBoundary(const CShape& outline, int width, bool splitSlants);
    void WriteAreaBoundaries();
    void WriteExtraBoardBoundaries();
    void WriteMergedBoundary();
    CBox GrownDesignExtents();
    void WriteSplitPlanes();
    void WritePlaneForm(CArea* area);
    void WriteConnectableTemplates();
    void WriteKeepouts();
    void WriteBoardCutouts();
    void WriteFreeCopper(CDesign* design);
    void WriteFreeCopper(CSymbolInstance* instance);
    void WriteCopperKeepouts(CFreeCopper* copper);
    void WriteTextKeepout(CLayer* layer, const CBox& extents);
    void WriteViasToUse();
    void NameUnnamedViaStyles();
    void NameUnnamedClassViaStyles();
    void MarkViaStyles();
    bool WriteMarkedViaStyles();
    bool WriteDefaultViaStyle();
    void WriteClearance(const char* type, long value);
    void WriteGrids();

    // --- data ------------------------------------------------------------
    CFormExportWriter* m_Writer;
    CBoard* m_pMainBoard;
    int m_PadStyleNameWorkspace;
    int m_DeviantNameWorkspace;
    int m_DeviantCountWorkspace;
    int m_SurfaceStyleWorkspace;
    int m_ItemNameWorkspace;
    int m_ViaStyleWorkspace;
    int m_SpanNameWorkspace;
    int m_PlaneLayerWorkspace;
    int m_NameCounter;
    int m_UnrouteIgnoreWorkspace;
    int m_CopperPadWorkspace;
    int m_ExtraBoardWorkspace;
    int m_InnerLayerWorkspace;
    int m_ListedPinWorkspace;
    bool m_UseMinimumWidth;
    CString m_SpecctraParameters;
    bool m_WithRouterDialog;
    ESpecctraRouterType m_RouterType;
    int m_Units;
};

/*
 * Declares an exporter that enters through the operations it overrides from the form export base
 * and writes the design as nested forms, one private step per form. Preparation steps settle names
 * and marks first, and the writing steps look them up, so that a symbol, padstack or via is called
 * the same wherever the file mentions it. Those names and marks hang on design objects through
 * numbered workspace slots, whose numbers are data members here. Shapes of all kinds go down to a
 * small set of output primitives that share one reference point and width.
 */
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

#include <vector>

// Forward declarations are enough for types used here by pointer or reference. The spacing header
// is included in full because its nested enum is a parameter type, and a nested enum cannot be
// declared without its class.
class CArea;
class CBoard;
class CBox;
class CConnection;
class CDesign;
class CFreeCopper;
class CFreePad;
class CLayer;
class CLayerSpan;
class CNet;
class CNetClass;
class CNode;
class CPadInstance;
class CPadItem;
class CPadStyle;
class CSegment;
class CShape;
class CSymbol;
class CSymbolInstance;
class CTrack;
class CVia;
class CWorkspace;
// Keep the keyword struct in step with the definition: some compilers encode class or struct in
// exported names, and a mismatch then fails at link time.
struct CPadException;

// Drivers place their own members behind this object, so even a member added at the end moves
// theirs and requires building them again. Non-virtual operations can be added or reordered
// without touching the layout.
class DSNBRIDGE_EXPORT CExportSpecctra : public CFormExport {
public:
    explicit CExportSpecctra(bool withRouterDialog = true);
    ~CExportSpecctra() override;
    CExportSpecctra(const CExportSpecctra&) = delete;
    CExportSpecctra& operator=(const CExportSpecctra&) = delete;

    // Not const, so it cannot be called through a const exporter, unlike UseMinimumWidth.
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
    // Overrides a virtual operation of the base, so lengths written by base code pass through here
    // too; a change of scale or rounding reaches those as well.
    void WriteLength(long length, bool block) override;
    // Open to the drivers so that their own forms name a net as the rest of the file does.
    // CommandNetNames and the session reader rely on the same naming, so a change here has to
    // reach them too.
    void WriteNetName(CNet* net);
    void WritePadStyleName(CPadStyle* style, int side);
    // The suffix is a non-const reference, so a temporary or a string literal cannot be passed.
    // The overload above takes a side number in its place.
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
    // The declarations below do not follow the file's order: in a DSN file the structure form,
    // declared further down, comes between resolution and placement.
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
    // The width stands between two flags, and int and bool convert silently, so swapped arguments
    // still compile. Check the order at each call.
    void WriteShapePoints(const CShape& shape, const CPoint& reference, bool straightArcs, int width,
                          bool splitSlants);
    // The flag first is passed by reference and carries state from one segment to the next. Use
    // one variable for a whole outline and a fresh one for the next outline.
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
    // Extra boards are those other than the main one, so the main board has to be chosen before
    // this runs.
    void MarkExtraBoards();
    void WriteBoundaryRectangle(const CBox& box);
    void WriteSignalBoundary(const CShape& outline, int width, bool splitSlants);
    void WriteAreaBoundaries();
    void WriteExtraBoardBoundaries();
    void WriteMergedBoundary();
    // Returns a CBox by value although the type is only declared here; code that calls it needs
    // the full definition.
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
    // Works from the marks in the via style slot, so MarkViaStyles has to come first.
    bool WriteMarkedViaStyles();
    bool WriteDefaultViaStyle();
    void WriteClearance(const char* type, long value);
    void WriteGrids();

    // --- library: preparation --------------------------------------------------
    void PrepareDeviantSymbols();
    void PrepareFreePadStyles();
    bool NeedDeviantSymbol(CSymbolInstance* instance);
    void PrepareDeviantSymbolName(CSymbolInstance* instance);
    bool HasAssociatedCopperPadShapes(CSymbol* symbol);
    void PrepareCopperPadStyles(CSymbol* symbol);
    bool HasSurfaceMount(CSymbolInstance* instance);
    bool HasSurfaceMount(CSymbol* symbol);
    void PrepareSMDPadStyles(CSymbolInstance* instance);
    void PrepareSMDPadStyles(CSymbol* symbol);
    CString SpecctraDeviantPadStyleName(CString& name, CDesign* design);
    CString SpecctraDeviantSymbolName(CString& name, CDesign* design);

    // --- library: padstacks ----------------------------------------------------
    void WritePadStacks();
    void WriteDesignPadStacks();
    void WriteClassViaPadStacks();
    void WriteSymbolPadStacks();
    // The three overloads differ in the second argument alone. A literal 0 picks the side version,
    // and nullptr is ambiguous between layer and span, so a null pointer needs its type.
    void WritePadStyle(CPadStyle* style, int side);
    void WritePadStyle(CPadStyle* style, CLayer* inner);
    void WritePadStyle(CPadStyle* style, CLayerSpan* span);
    void WritePadStyleVariants(CPadStyle* style);
    void WriteLayerPadShape(CPadStyle* style, CLayer* layer);
    void WriteDeviantPadStyleNames(CSymbol* symbol);
    void WriteDeviantPadStyleNames(CSymbolInstance* instance);
    // The number is passed by reference, so its value carries over between the calls for one
    // owner. The earlier styles are handed in for comparison.
    void WritePrivatePadStyle(CPadStyle* style, const std::vector<CPadStyle*>& earlier, const CString& owner,
                              int& number);
    void WriteCopperPadStyleNames(CSymbol* symbol);
    void WriteCopperPadStyle(const std::vector<CFreeCopper*>& items, CFreePad* pad, CPadStyle* style,
                             const CString& name, int side);
    void WriteFRCopperPadStyle(const std::vector<CFreeCopper*>& items, CFreePad* pad, CPadStyle* style, int side);
    CLayer* CopperPadLayer(CFreeCopper* copper, int side);
    void WriteDeviantFreePadStyleNames();

    // --- library: pad shapes ---------------------------------------------------
    void WritePadShapeDimensions(int shape, int size, int second, CLayer* layer, bool connectOff);
    void WritePadStyleDimensions(CPadStyle* style, CLayer* layer);
    void WritePadStyleDimensions(const CPadException& exception, CLayer* layer);
    void WriteDrillShapeDimensions(CPadStyle* style, CLayer* layer, bool connectOff);
    // These three helpers are static and hand their result back through out, so they use no
    // exporter state. Their sizes follow out, unlike in WritePadShapeDimensions, where they follow
    // the shape number directly.
    static void CreateRectangleShape(int shape, CShape& out, int size, int second);
    static void CreateFingerShape(int shape, CShape& out, int size, int second);
    static void CreateBulletShape(int shape, CShape& out, int size, int second);

    // --- library: images -------------------------------------------------------
    void WritePackages();
    void WritePackage(CSymbol* symbol);
    void WritePackage(CSymbolInstance* instance);
    void WritePackage(CFreePad* pad);
    void WritePackage(CVia* via);
    void WriteSymbolOutlines(CSymbol* symbol);
    void WriteSymbolOutlines(CSymbolInstance* instance);
    void WriteSymbolPins(CSymbol* symbol);
    void WriteSymbolPins(CSymbolInstance* instance);
    void WriteSymbolCopper(CSymbol* symbol);
    void WriteSymbolCopper(CSymbolInstance* instance);
    void WriteItemShape(const char* keyword, CFreeCopper* item, const CPoint& reference);
    void WritePin(CPadItem* pad, CFreePad* namedPad, int number, const CPoint& reference, CPadInstance* instancePad);
    void WriteHoleKeepouts(CPadItem* pad, const CPoint& reference);
    void WriteViaPadStackName(CVia* via);

    // --- placement -------------------------------------------------------------
    void WriteComponentPlacements();
    void WriteFreePadPlacements();
    void WriteProtectedViaPlacements();
    void WriteSymbolName(CSymbolInstance* instance);
    void WriteOnePinComponent(const CString& name, const CPoint& position);
    // The session reader rebuilds free-pad names with a counter of its own, so a change to the
    // pattern or the counting order must be made there too, or the names no longer meet.
    CString NextFreePadName(CFreePad* pad);
    CString NextProtectedViaName(CVia* via);
    CString NextItemName(const char* pattern, CWorkspace* item);

    // --- network ---------------------------------------------------------------
    void WriteNet(CNet* net);
    void WriteNetRule(CNet* net);
    void WriteNetPins(CNet* net);
    bool ListInternallyConnectedPin(CPadInstance* pad, CNet* net);
    void WriteNetClass(CNetClass* netClass, const std::vector<CNet*>& nets);
    void WriteNetDescriptor(CNet* net, CSpacings::ESpacingType type);

    // --- wiring ----------------------------------------------------------------
    void WriteTracksAndVias(CNet* net, const std::vector<CFreeCopper*>& copper);
    void WriteNetTracks(CNet* net);
    void WriteNetCopper(CNet* net, const std::vector<CFreeCopper*>& copper);
    void WriteNetVias(CNet* net);
    void WriteTestpoints();
    int GetTrackFixStatus(const CTrack* track);
    // A DSN path carries one width for all its points. A track with segments of, say, 10 and 20
    // cannot keep both in a single path and has to be split.
    bool DifferingTrackWidths(const CTrack* track);
    void WriteTrackAsWire(CTrack* track, CNet* net, bool fixed);
    void WriteTrackShape(CTrack* track);
    void WriteTrackAsIndividualSegments(CTrack* track);
    void WriteRoutingType(const char* type);
    // These marks have to outlast the exporter: the session reader takes such a slot to know which
    // connections its unrouting leaves alone.
    void MarkUnrouteIgnore(CConnection* connection);
    void MarkUnrouteIgnoreAround(CNode* node);
    void WriteCopperShapeAsIndividualWirePolys(CFreeCopper* copper, CNet* net);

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

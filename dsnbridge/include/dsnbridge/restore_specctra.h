#pragma once
// CRestoreSpecctra: reads the result of a routing run (a session file, top
// form "session", or a routes file, top form "routes") back into an open
// PCB design: the design's nets are unrouted except the connections the
// caller protects, every wire and via of the file is rebuilt and tied to
// the net's pads, vias, copper or new junctions, and the nets are tidied
// and re-planned. Dsnbridge's commands and the autorouter drivers build it
// on their stack:
//
//   CRestoreSpecctra reader;
//   reader.SetViewStatusFile(false);
//   reader.SetUnrouteIgnoreWorkspace(slot);
//   if (reader.Restore(path, design) == ConduixCompleted) ...
//
// A read that does not complete (a file error, a name the design lacks, the
// user's cancel) leaves the design exactly as it was. The drivers are
// compiled against this layout: keep the data members and the virtual
// operations in their order.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "afx/string.h"
#include "conduix/form_import.h"
#include "dsnbridge/router_type.h"
#include "figura/angle.h"

class CComponentInstance;
class CConnection;
class CDesign;
class CFreeCopper;
class CFreePad;
class CLayer;
class CLayerSpan;
class CNet;
class CNode;
class CPadInstance;
class CPadStyle;
class CShape;
class CSymbolInstance;
class CTrack;

namespace dsnbridge {
struct RestoreIndex;
}

class DSNBRIDGE_EXPORT CRestoreSpecctra : public CFormImport {
public:
    CRestoreSpecctra();
    ~CRestoreSpecctra() override;
    CRestoreSpecctra(const CRestoreSpecctra&) = delete;
    CRestoreSpecctra& operator=(const CRestoreSpecctra&) = delete;

    // Show the router's status file after a completed read (default on).
    void SetViewStatusFile(bool view);
    void SetRouterType(ESpecctraRouterType type) { m_RouterType = type; }
    ESpecctraRouterType GetRouterType() { return m_RouterType; }
    // A slot marking the connections the unrouting leaves alone; the caller owns it.
    void SetUnrouteIgnoreWorkspace(int slot) { m_UnrouteIgnoreWorkspace = slot; }
    // The whole read; only ConduixCompleted means that the routes are in the design.
    ConduixResult Restore(const CString& path, CDesign* design);

    // The name with its "#0oo" escapes turned back into characters.
    static CString UnscrambleName(const CString& name);

    // Validity test: the top form is found (a file exception otherwise).
    bool Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) override;

private:
    void Process() override;
    void TidyNet(CNet* net) override;
    CFormImportReader* GetFormReader() override;
    long ReadLength(CFormItem* form) override;
    CAngle ReadRotation(CFormItem* form) override;
    void Close() override;

    // --- reading steps ---------------------------------------------------------
    void ReadDesign();
    bool ReadRoutes(CFormItem* form);
    bool ReadResolution(CFormItem* form);
    bool ReadStructure(CFormItem* form);
    bool ReadRules(CFormItem* form);
    bool ReadClearance(CFormItem* form);
    bool ReadLibraryForms(CFormItem* form);
    bool ReadPadStacks(CFormItem* form);
    bool ReadSpanLayer(CFormItem* form, CLayer*& first, CLayer*& last);
    bool ReadNetwork(CFormItem* form);
    bool ReadNetForm(CFormItem* form);
    bool ReadTrack(CFormItem* form, CNet* net);
    bool ReadTrackShape(CFormItem* form, CTrack* track, CPoint origin);
    bool ReadPath(CFormItem* form, CShape* shape, CLayer*& layer, int& width, CPoint origin);
    bool ReadShapePoints(CFormItem* form, CShape* shape, CPoint origin);
    bool ReadConnect(CFormItem* form, CNode*& start, CNode*& end, CNet* net);
    bool ReadTerminal(CFormItem* form, CNode*& node, CNet* net);
    CPadInstance* FindSymPinNumber(CSymbolInstance* instance, int number);
    CFreePad* TryFreePads(CNet* net, CString& name);
    CNode* FindCopperTerminal(CNet* net, CPoint& point, CLayer* layer);
    CNode* FindPhysicalNodeInNet(CNet* net);
    bool ReadVia(CFormItem* form, CNet* net);
    bool ReadLayer(CFormItem* form, CLayer*& layer);
    CFreeCopper* FindNearCopper(CNet* net, const CPoint& point, const CLayer* layer, CPoint& nearest);
    void PrepareFreePads();
    CString NextFreePadName(CFreePad* pad);
    void DisplayStatusFile();

    // Members that no reading step calls.
    bool ReadCircle(CFormItem* form, CShape* shape, CLayer*& layer, CPoint origin);
    bool ReadPoly(CFormItem* form, CShape* shape, CLayer*& layer, int& width, CPoint origin);
    bool ReadRectangle(CFormItem* form, CShape* shape, CLayer*& layer, CPoint origin);
    bool ReadNet(CFormItem* form, CNet*& net);
    bool ReadMirrored(CFormItem* form);
    void ResetTrackChangeFlag();
    void CreateEssentialLayers();

    // --- helpers of this library ---------------------------------------------------
    // A point of the file in design units with the origin added; a point off
    // the 32-bit range is a file error.
    CPoint ReadFilePoint(CFormItem* form, CPoint origin);
    // The design units of one file unit, from the resolution.
    double DsuPerFileUnit() const;
    // How far a wire end may lie from the node it is tied to.
    int EndTolerance() const;
    // A node of the net at the point on the layer (the first in net order), or null.
    CNode* FindNetNode(CNet* net, const CPoint& point, CLayer* layer, int tolerance);
    // A new junction of the net at the point, tied to the net by an unrouted connection.
    CNode* AddJunction(CNet* net, const CPoint& point);
    // Reports a wire from a node back to itself (of no length, or out and
    // back) with its line and leaves it out.
    bool LeaveOutWire(CNet* net, bool noLength);
    bool IsIgnoredWire(CNet* net, CNode* start, CNode* end, const CTrack& track);
    bool CheckForStop();
    // The net a file names: through the writer's name table, then by the
    // name as read, then by its unscrambled form.
    CNet* FindFileNet(const CString& name);
    // Reads each form nested in `form` with `step`, closing each and showing
    // progress; false at the first step that fails. A cancel ends the walk.
    bool ReadEach(CFormItem* form, const std::function<bool(CFormItem*)>& step);

    // --- data ------------------------------------------------------------------
    CFormItem* m_pTopForm;
    CFormImportReader* m_pReader;
    CLayerSpan* m_pThroughSpan;
    int m_NameWorkspace;
    int m_FreePadCounter;
    int m_UnrouteIgnoreWorkspace;
    double m_Resolution;
    CPoint m_DesignOrigin;
    bool m_ViewStatusFile;
    std::unordered_map<std::string, CPadStyle*> m_PadStackStyles;
    std::unordered_map<std::string, CLayerSpan*> m_PadStackSpans;
    std::unordered_map<std::string, CComponentInstance*> m_ComponentNames;
    ESpecctraRouterType m_RouterType;
    int m_Units;
    // The rebuilt free-pad names the name slot points at.
    std::deque<CString> m_FreePadNames;
    // Lookups kept for the time of one read (nodes by place, copper by net...).
    std::unique_ptr<dsnbridge::RestoreIndex> m_pIndex;
};

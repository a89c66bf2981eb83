#pragma once
// CVLMDesign: what the transfer format needs on top of the host's design:
// find-or-add of layers, styles and net classes by their values, the
// file's layer numbering, the no-net name, items by position, counts, and
// building nets from points (nodes, vias, routed segments with track
// splitting, joining two-track junctions, the copper edge test). Nets by
// file name and net building go through lookups kept beside the design.
#include <vector>

#include "afx/string.h"
#include "design/design.h"
#include "net_index.h"
#include "net_names.h"

namespace vlmport {

class CVLMDesign {
public:
    CVLMDesign() = default;
    explicit CVLMDesign(CDesign* design) : m_pDesign(design) {}
    virtual ~CVLMDesign();

    void SetDesign(CDesign* design);
    CDesign* GetDesign() const { return m_pDesign; }

    // --- layers ---------------------------------------------------------
    // The first layer of that side and usage (for side 2 also of that name,
    // in any case); added when missing and allowed, else null.
    CLayer* FindLayer(const char* name, int side, int usage, bool add);
    // The file's numbering of a usage (usage 1 counts as 2): the top layer,
    // the inner layers in layer order, the bottom layer.
    std::vector<CLayer*> LayerNumbering(int usage) const;
    // The n-th layer (from 1) of a usage's numbering, or null.
    CLayer* GetLayerByNumber(int usage, int n) const;
    CLayer* FirstLayer(int usage, int& pos) const;
    CLayer* NextLayer(int usage, int& pos) const;
    int CountLayers(int usage) const;
    // 0 for a layer on side 3, else its place in its usage's numbering; a
    // usage-1 layer takes the number of its side's electrical layer (0 when
    // there is none).
    int GetLayerNumber(const CLayer* layer) const;
    // The layer a node item stands on: a via the all-layers layer, other
    // items their own.
    CLayer* GetItemLayer(const CNodeItem* item) const;
    bool SharesLayer(const CNodeItem* item, CLayer* layer) const;

    // --- styles and classes (names beginning with "[" are passed over) -----
    CLineStyle* FindLineStyle(int width);
    CTrackStyle* FindTrackStyle(int width);
    CTextStyle* FindTextStyle(int height, int lineWidth);
    CPadStyle* FindPadStyle(int shape, int size, int secondSize, int drill);
    CNetClass* FindNetClass(int kind, CTrackStyle* nominal, CTrackStyle* minimum, CPadStyle* via);
    // The default junction style of a PCB design; null in a schematic.
    CPadStyle* GetJunctionStyle() const;

    // --- names ----------------------------------------------------------
    // "^^COPPER", or with the first number from 1 that no net bears; kept.
    const CString& GetNoNetName();
    // FindNetByFileName's net, and a net added so that it finds it.
    CNet* FindNetByFileName(const CString& name);
    CNet* AddNet(const CString& name);

    // --- items by position ----------------------------------------------
    CFreePad* GetFreePad(int n) const;  // from 1
    static CPadInstance* GetPad(const CSymbolInstance* instance, int n);  // from 1
    // The gate is the suffix's first character minus 'a' (0 when empty).
    static CSymbolInstance* GetSymbolInstance(const CComponentInstance* instance, const char* gateSuffix);
    static CGate* GetGate(const CComponent* component, int index);

    // --- counts -----------------------------------------------------------
    int CountSymbolInstances() const;
    // Nodes that are component pads, vias or free pads.
    static int CountNetNodes(const CNet* net);
    static int CountNetSegments(const CNet* net);
    int CountCopper(bool closed, int usage) const;

    // --- net building -----------------------------------------------------
    // Adds the item as a node; junctions of the net at its place that share
    // its layer hand their connections over to it.
    CNode* AddNode(CNet* net, CNodeItem* item);
    // A via of the style at the point unless the net has one of an equal
    // style there; gives the via's node either way.
    CNode* AddVia(CNet* net, const CPoint& point, CPadStyle* style);
    // A routed connection from a to b on the layer; null when a equals b or
    // the segment exists already.
    CTrackSegment* AddRoutedSegment(CNet* net, const CPoint& a, const CPoint& b, CLayer* layer, CAngle sweep,
                                    bool direction, CTrackStyle* style);
    // Splits a routed connection at the end of the segment of that index;
    // null when it is the last segment.
    CJunction* SplitTrack(CConnection* connection, int segmentIndex);
    void JoinTwoTrackJunctions(CNet* net);
    // One routed segment of a block of the transfer text, as read.
    struct RoutedSegment {
        CPoint start;
        CPoint end;
        CLayer* layer = nullptr;
        CAngle sweep;
        bool direction = false;
        CTrackStyle* style = nullptr;
        bool fixed = false;
    };
    // Adds a block's routed segments to the net as AddRoutedSegment would one
    // by one, each fixed as read. When the caller joins the net right after
    // (`joined`), runs may be built as JoinTwoTrackJunctions leaves them.
    void AddRoutedBlock(CNet* net, const std::vector<RoutedSegment>& segments, bool joined);
    // Whether free copper of the net (or of no net) on the layer, of that
    // width, has this chord as a straight segment or among an arc's chords.
    bool IsCopperEdge(const CPoint& start, const CPoint& end, int width, const CLayer* layer, const CNet* net,
                      CAngle sweep, bool direction) const;

private:
    CNode* AddJunction(CNet* net, const CPoint& point, CLayer* layer);
    bool AddRoutedRuns(CNet* net, const std::vector<RoutedSegment>& segments);
    static bool IsJunctionNode(const CNode* node);
    static bool HasJunction(const CNet* net);
    void DropIfUnconnected(CNet* net, CNode* junction);
    // The first node of the net in use at the point that shares the layer.
    CNode* FirstNodeAt(const CPoint& point, CLayer* layer) const;

    CDesign* m_pDesign = nullptr;
    CString m_NoNetName;
    CNetNameIndex m_NetNames;
    CNetIndex m_NetIndex;
};

}  // namespace vlmport

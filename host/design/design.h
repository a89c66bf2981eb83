#pragma once
// CDesign: the design database of one PCB or schematic document. It owns
// every item (through its content), hands out First/Next walks in design
// order, finds and adds styles, layers, nets and parts (finds are index
// lookups giving the first match in design order), and keeps undo levels.
#include <functional>
#include <memory>
#include <vector>

#include "afx/document.h"
#include "design/component.h"
#include "design/graphics.h"
#include "design/instance.h"
#include "design/layer.h"
#include "design/net.h"
#include "design/parameters.h"
#include "design/settings.h"
#include "design/spacing.h"
#include "design/style.h"
#include "design/symbol.h"

class CDesignDrawing;
class CBus;

namespace host {
struct DesignContent;
class DesignIndex;
struct UndoLevel;
}  // namespace host

// User-unit codes.
enum EUserUnits { UnitsMillimetre = 0, UnitsThou = 1, UnitsInch = 2, UnitsCentimetre = 3, UnitsMil = 4 };

// DsuToString flags.
enum EDsuStringFlags { DsuWithUnits = 1, DsuTrimZeros = 2 };

// The import marker the importers that fill a new design set.
constexpr int kDesignImportMarker = 26001;

class CDesign : public CDocument {
    DECLARE_RUNTIME_CLASS(CDesign)
public:
    CDesign();
    ~CDesign() override;
    CDesign(const CDesign&) = delete;
    CDesign& operator=(const CDesign&) = delete;

    bool IsPcb() const;

    // --- identity -------------------------------------------------------
    const CString& GetDesignName() const;
    void SetDesignName(const char* name);
    int GetDesignSource() const;
    void SetDesignSource(int messageId);
    const CString& GetSourceFile() const;
    void SetSourceFile(const char* path);
    // Set by the importers that fill a new design, before SetDesignSource.
    int m_ImportMarker = 0;
    // Cleared while an import places its references, set again after.
    bool m_bReferencesLoaded = true;
    const CPoint& GetOrigin() const;
    void SetOrigin(const CPoint& p);
    // The box that bounds the drawing: the working area, the same box as GetAreaBox.
    const CBox& GetOuterBox() const;
    void SetOuterBox(const CBox& box);
    // The working (sheet) area.
    const CBox& GetAreaBox() const;
    void SetAreaBox(const CBox& box);
    // Box of every item; `includeOrigin` adds the origin point.
    CBox GetExtents(bool includeOrigin = false) const;
    // Character that stands for a bar over text.
    char GetBarChar() const { return '~'; }
    CDesignColours* GetDesignColours();
    const CDesignColours* GetDesignColours() const;
    // The document's first view; none in the stand-in.
    CDesignDrawing* GetFirstDrawing() const { return nullptr; }

    // --- units ------------------------------------------------------------
    static int ThouToDsu(int thou);
    // Value in a user unit (EUserUnits) to design units, halves away from zero.
    static int DsuFromUserUnits(double value, int units);
    static double DsuToUserUnits(int dsu, int units);
    // A length in the design's units and precision.
    CString DsuToString(int dsu, bool withUnits = false) const;
    static CString DsuToString(int dsu, int units, int precision, int flags);
    CString LengthToString(int dsu) const { return DsuToString(dsu, true); }
    int GetUnits() const;
    void SetUnits(int units);
    int GetPrecision() const;
    void SetPrecision(int precision);
    bool IsMetric() const;
    static const char* GetUnitsString(int units);
    const char* GetUnitsString() const { return GetUnitsString(GetUnits()); }

    // --- settings ---------------------------------------------------------
    CDefaults* GetDefaults() const;
    CGrid* GetWorkingGrid() const;
    CRoutingParameters* GetRoutingParameters() const;
    CDesignSpacings* GetDesignSpacings() const;
    CTextStyle* GetPinNumberTextStyle() const;
    CTextStyle* GetPinNameTextStyle() const;
    CTextStyle* GetSymbolNameTextStyle() const;

    // --- layers -----------------------------------------------------------
    // mode bits: 1 the side must match, 2 the (effective) usage, 4 the layer
    // type (a null type: an untyped layer whose own usage matches).
    CLayer* FindLayer(int mode, int side, int usage, const CLayerType* type) const;
    CLayer* FindLayer(const char* name) const;
    CLayer* AddLayer(const char* name, CLayerType* type, int usage, int side, CNet* net = nullptr);
    void DeleteLayer(CLayer* layer);
    CLayer* FirstLayer(POSITION& pos) const;
    CLayer* NextLayer(POSITION& pos) const;
    int CountLayers() const;
    bool IsLayerUsed(const CLayer* layer) const;
    // Top, inner and bottom electrical layers first, then the others, each
    // group keeping its order.
    void SetDefaultLayerOrder();
    // Moves a layer to a place of the order (-1: the end).
    void SetLayerInOrder(CLayer* layer, int position);
    int GetLayerOrder(const CLayer* layer) const;

    CLayerType* FindLayerType(const char* name) const;
    CLayerType* AddLayerType(const char* name, int usage);
    CLayerType* FirstLayerType(POSITION& pos) const;
    CLayerType* NextLayerType(POSITION& pos) const;
    int CountLayerTypes() const;

    CLayerSpan* FindLayerSpan(const CLayer* first, const CLayer* last) const;
    CLayerSpan* AddLayerSpan(const char* name, CLayer* first, CLayer* last);
    // The design's through-hole span, added when missing.
    CLayerSpan* AddThroughHoleSpan();
    CLayerSpan* GetThroughHoleSpan() const;
    CLayerSpan* FirstLayerSpan(POSITION& pos) const;
    CLayerSpan* NextLayerSpan(POSITION& pos) const;
    int CountLayerSpans() const;

    // --- styles -----------------------------------------------------------
    CPadStyle* AddPadStyle(const char* name, int shape, int size, int length, int third, int fourth, int drill,
                           int further, bool plated, int holeSecond, int holeThird, int spare, bool holeFlag);
    CPadStyle* AddPadStyle(const char* name, const CPadStyleValues& values);
    CPadStyle* AddPadStyle(const CPadStyle& localStyle);
    CPadStyle* FindPadStyle(int shape, int size, int length, int third, int fourth, int drill, int further,
                            bool plated, int holeSecond, int holeThird, int spare, bool holeFlag) const;
    CPadStyle* FindPadStyle(const CPadStyleValues& values) const;
    CPadStyle* FindPadStyle(const char* name) const;
    // The first named style equal to the given one (values and exceptions), or null.
    CPadStyle* FindPadStyleMatch(const CPadStyle* style) const;
    // The same find, adding a copy of the given style (under its name) when nothing matches.
    CPadStyle* FindOrAddPadStyleMatch(const CPadStyle* style);
    CPadStyle* FirstPadStyle(POSITION& pos) const;
    CPadStyle* NextPadStyle(POSITION& pos) const;
    int CountPadStyles() const;
    void DeletePadStyle(CPadStyle* style);

    CTrackStyle* AddTrackStyle(const char* name, int width);
    CTrackStyle* FindTrackStyle(int width) const;
    CTrackStyle* FindTrackStyle(const char* name) const;
    // The first style of the same width, added (under the given style's name) when missing.
    CTrackStyle* FindTrackStyleMatch(const CTrackStyle* style);
    CTrackStyle* FirstTrackStyle(POSITION& pos) const;
    CTrackStyle* NextTrackStyle(POSITION& pos) const;
    int CountTrackStyles() const;
    bool IsTrackStyleUsed(const CTrackStyle* style) const;

    CLineStyle* AddLineStyle(const char* name, int width);
    CLineStyle* FindLineStyle(int width) const;
    CLineStyle* FindLineStyle(const char* name) const;
    // The first style of the same width, added (under the given style's name) when missing.
    CLineStyle* FindLineStyleMatch(const CLineStyle* style);
    CLineStyle* FirstLineStyle(POSITION& pos) const;
    CLineStyle* NextLineStyle(POSITION& pos) const;
    int CountLineStyles() const;
    bool IsLineStyleUsed(const CLineStyle* style) const;

    CTextStyle* AddTextStyle(const char* name, int height, int lineWidth, bool flag = false, const char* font = nullptr);
    CTextStyle* FindTextStyle(int height, int lineWidth, bool flag = false, const char* font = nullptr,
                              const char* otherFont = nullptr) const;
    CTextStyle* FirstTextStyle(POSITION& pos) const;
    CTextStyle* NextTextStyle(POSITION& pos) const;
    int CountTextStyles() const;

    CNetClass* AddNetClass(const char* name, int kind, CTrackStyle* nominal, CTrackStyle* minimum, CPadStyle* via);
    CNetClass* FindNetClass(const char* name) const;
    CNetClass* FirstNetClass(POSITION& pos) const;
    CNetClass* NextNetClass(POSITION& pos) const;
    int CountNetClasses() const;

    // --- nets -------------------------------------------------------------
    // Names may be empty (unnamed nets); AddNet does not look for an existing net.
    CNet* AddNet(const char* name);
    CNet* FindNet(const char* name) const;
    CNet* FirstNet(POSITION& pos) const;
    CNet* NextNet(POSITION& pos) const;
    int CountNets() const;
    void DeleteNet(CNet* net);
    // Points every copper item, area and layer that names `from` at `to` (may be null).
    void RenameNetReferences(CNet* from, CNet* to);
    // Deletes nets without nodes (a net a bus carries is not empty); gives how many went.
    int DeleteEmptyNets();
    // Whether a bus of the design carries the net (design/bus.cpp).
    bool IsBusNet(const CNet* net) const;

    // --- library ----------------------------------------------------------
    CSymbol* AddSymbol(const char* name);
    // A copy of a symbol under a new name.
    CSymbol* AddSymbol(const CSymbol& symbol, const char* name);
    CSymbol* FindSymbol(const char* name) const;
    CSymbol* FirstSymbol(POSITION& pos) const;
    CSymbol* NextSymbol(POSITION& pos) const;
    int CountSymbols() const;
    void DeleteSymbol(CSymbol* symbol);

    CComponent* AddComponent(const char* name, const char* package);
    // Exact name and package; several components may share a name.
    CComponent* FindComponent(const char* name, const char* package) const;
    CComponent* FirstComponent(POSITION& pos) const;
    CComponent* NextComponent(POSITION& pos) const;
    // Components of one name.
    CComponent* FirstComponent(POSITION& pos, const char* name) const;
    CComponent* NextComponent(POSITION& pos, const char* name) const;
    int CountComponents() const;
    void DeleteComponent(CComponent* component);
    // A copy of a component (gates, attributes) under a name and package.
    CComponent* CopyComponent(const CComponent* component, const char* name, const char* package);

    // --- placed parts -----------------------------------------------------
    // An instance of the component (name, package; an empty package takes the
    // first component of the name): one symbol instance per gate, or one of
    // the PCB symbol for a part without gates; each with a pad instance per
    // symbol pad. Null when the part, a symbol, or (unless allowed) a free
    // name is missing; GetLastError then tells why.
    CComponentInstance* AddComponentInstance(const char* name, const char* componentName, const char* package,
                                             const char* value, bool placed, bool allowDuplicateName, bool unused);
    CComponentInstance* FindComponentInstance(const char* name) const;
    CComponentInstance* FirstComponentInstance(POSITION& pos) const;
    CComponentInstance* NextComponentInstance(POSITION& pos) const;
    int CountComponentInstances() const;
    void DeleteComponentInstance(CComponentInstance* instance);
    // The first name from `name` on that no component instance bears: the
    // name's trailing number is raised (a name without one gets "1", "2"...).
    CString NextFreeComponentName(const char* name) const;

    // Why the last add was refused (EDesignError), 0 when it was not.
    int GetLastError() const { return m_LastError; }

    // --- free items -------------------------------------------------------
    CFreePad* AddPad(CPadStyle* style, const CPoint& position, CLayer* layer = nullptr);
    // A copy of a local pad; null (GetLastError) for a pad without a style.
    CFreePad* AddPad(const CFreePad& localPad, bool unused = false);
    CFreePad* FirstPad(POSITION& pos) const;
    CFreePad* NextPad(POSITION& pos) const;
    int CountPads() const;
    void DeletePad(CFreePad* pad);

    CFreeText* AddText(const CFreeText& localText);
    CFreeText* FirstText(POSITION& pos) const;
    CFreeText* NextText(POSITION& pos) const;
    int CountText() const;
    void DeleteText(CFreeText* text);

    CFreeCopper* AddCopper();
    CFreeCopper* AddCopper(const CFreeCopper& localCopper);
    CFreeCopper* FirstCopper(POSITION& pos) const;
    CFreeCopper* NextCopper(POSITION& pos) const;
    int CountCopper() const;
    void DeleteCopper(CFreeCopper* copper);

    CBoard* AddBoard();
    CBoard* AddBoard(const CBoard& localBoard);
    CBoard* FirstBoard(POSITION& pos) const;
    CBoard* NextBoard(POSITION& pos) const;
    int CountBoard() const;
    void DeleteBoard(CBoard* board);

    CArea* AddArea();
    CArea* AddArea(const CArea& localArea);
    CArea* FirstArea(POSITION& pos) const;
    CArea* NextArea(POSITION& pos) const;
    int CountAreas() const;
    void DeleteArea(CArea* area);

    COverlay* AddOverlay();
    COverlay* FirstOverlay(POSITION& pos) const;
    COverlay* NextOverlay(POSITION& pos) const;
    int CountOverlays() const;
    void DeleteOverlay(COverlay* overlay);

    // Buses of a schematic (design/bus.h).
    CBus* AddBus(const CBus& localBus, bool unused = true);
    CBus* FirstBus(POSITION& pos) const;
    CBus* NextBus(POSITION& pos) const;
    int CountBuses() const;

    CDrillTable* AddDrillTable();
    CLayerStack* AddLayerStack();

    // Every value position of the design's items (instances, their pads, free pads).
    CValuePosition* FirstValuePosition(POSITION& pos) const;
    CValuePosition* NextValuePosition(POSITION& pos) const;

    // Moves every item (and the origin) by an offset.
    void Shift(const CPoint& offset);

    // --- undo -------------------------------------------------------------
    // Opens a level: from here on the design keeps what changes (design/undo.cpp).
    void StartUndoLevel(int id);
    // Drops the newest level of that id: its changes stay.
    void EndUndoLevel(int id);
    // Puts the design back as it was when the newest level started, in
    // place, and drops that level.
    void UndoCurrentLevel();
    int GetUndoDepth() const { return static_cast<int>(m_UndoLevels.size()); }

    // --- host machinery ---------------------------------------------------
    // Every item the design owns, parents before children.
    void ForEachItem(const std::function<void(CDesignItem&)>& fn) const;
    // Called by items whose indexed values (names, widths...) changed.
    void OnItemChanged(CDesignItem* item);
    // Gives an item and all it owns to this design; `parent` is the item
    // that owns it (null for an item of the design's own lists).
    void Adopt(CDesignItem& item, CDesignItem* parent = nullptr);

protected:
    // Fills a new design with the content a new document of its kind has.
    void MakeDefaultContent(bool pcb);

private:
    friend class CPartsList;
    friend struct host::UndoLevel;
    host::DesignContent& Content() const { return *m_pContent; }
    void DetachFromNet(CNodeItem* item);

    std::unique_ptr<host::DesignContent> m_pContent;
    std::unique_ptr<host::DesignIndex> m_pIndex;
    std::vector<std::unique_ptr<host::UndoLevel>> m_UndoLevels;
    int m_LastError = 0;
    mutable std::vector<CValuePosition*> m_ValuePositionWalk;
};

// Why an add was refused.
enum EDesignError {
    DesignErrorNone = 0,
    DesignErrorNoComponent = 1,
    DesignErrorNoSymbol = 2,
    DesignErrorNameInUse = 3,
    DesignErrorNoStyle = 4,
};

class CPcbDesign : public CDesign {
    DECLARE_RUNTIME_CLASS(CPcbDesign)
public:
    CPcbDesign();
};

class CScmDesign : public CDesign {
    DECLARE_RUNTIME_CLASS(CScmDesign)
public:
    CScmDesign();
};

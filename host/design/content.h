#pragma once
// Everything a design holds, in one copyable value: copying it copies every
// item deeply (registering each copy in the active clone map). Undo levels
// keep only what changes (UndoLevel). Host-internal.
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "design/design.h"
#include "design/item_pool.h"
#include "layoutkit/parts_list.h"

namespace host {

// The design-wide values, which an undo level keeps whole.
struct DesignValues {
    CString designName;
    int designSource = 0;
    CString sourceFile;
    CPoint origin;
    CBox areaBox;
    int units = UnitsThou;
    int precision = 2;
    int nextId = 1;

    CGrid grid;
    CDesignColours colours;
    CRoutingParameters routing;
    CDesignSpacings spacings;
};

struct DesignContent : DesignValues {
    // Styles the defaults fall back on, and the three special text styles
    // (pin numbers, pin names, symbol names); not among the design's styles.
    ItemList<CPadStyle> builtinPadStyles;
    ItemList<CTrackStyle> builtinTrackStyles;
    ItemList<CLineStyle> builtinLineStyles;
    ItemList<CTextStyle> builtinTextStyles;
    ItemList<CDefaults> defaults;

    ItemList<CLayerType> layerTypes;
    ItemList<CLayer> layers;
    ItemList<CLayerSpan> spans;
    ItemList<CPadStyle> padStyles;
    ItemList<CTrackStyle> trackStyles;
    ItemList<CLineStyle> lineStyles;
    ItemList<CTextStyle> textStyles;
    ItemList<CNetClass> netClasses;
    ItemList<CSymbol> symbols;
    ItemList<CComponent> components;
    ItemList<CComponentInstance> componentInstances;
    ItemList<CFreePad> pads;
    ItemList<CFreeText> texts;
    ItemList<CFreeCopper> copper;
    ItemList<CBoard> boards;
    ItemList<CArea> areas;
    ItemList<COverlay> overlays;
    ItemList<CDesignItem> drawings;
    // Last, and cleared first when the content goes (see ~DesignContent).
    ItemList<CNet> nets;
    // Layoutkit's parts list, made on demand.
    PartsListSlot partsList;

    DesignContent() = default;
    DesignContent(const DesignContent&) = delete;
    DesignContent& operator=(const DesignContent&) = delete;
    ~DesignContent() {
        CNet::ContentTeardown teardown;  // the pads the nodes hold go next
        nets.Clear();
    }

    // Calls fn(index, list) for every top-level list, in the order of the
    // members above (built-in styles before the design's own).
    static constexpr int kListCount = 24;
    template <class Fn>
    void ForEachList(Fn fn) {
        int i = 0;
        fn(i++, builtinPadStyles);
        fn(i++, builtinTrackStyles);
        fn(i++, builtinLineStyles);
        fn(i++, builtinTextStyles);
        fn(i++, defaults);
        fn(i++, layerTypes);
        fn(i++, layers);
        fn(i++, spans);
        fn(i++, padStyles);
        fn(i++, trackStyles);
        fn(i++, lineStyles);
        fn(i++, textStyles);
        fn(i++, netClasses);
        fn(i++, symbols);
        fn(i++, components);
        fn(i++, componentInstances);
        fn(i++, pads);
        fn(i++, texts);
        fn(i++, copper);
        fn(i++, boards);
        fn(i++, areas);
        fn(i++, overlays);
        fn(i++, drawings);
        fn(i++, nets);
    }

    // Calls fn for every top-level list's items (not their children).
    template <class Fn>
    void ForEachTopItem(Fn fn) const {
        builtinPadStyles.ForEach(fn);
        builtinTrackStyles.ForEach(fn);
        builtinLineStyles.ForEach(fn);
        builtinTextStyles.ForEach(fn);
        defaults.ForEach(fn);
        layerTypes.ForEach(fn);
        layers.ForEach(fn);
        spans.ForEach(fn);
        padStyles.ForEach(fn);
        trackStyles.ForEach(fn);
        lineStyles.ForEach(fn);
        textStyles.ForEach(fn);
        netClasses.ForEach(fn);
        symbols.ForEach(fn);
        components.ForEach(fn);
        componentInstances.ForEach(fn);
        pads.ForEach(fn);
        texts.ForEach(fn);
        copper.ForEach(fn);
        boards.ForEach(fn);
        areas.ForEach(fn);
        overlays.ForEach(fn);
        drawings.ForEach(fn);
        nets.ForEach(fn);
    }
};

// What a started undo level keeps (design/undo.cpp): the design-wide values
// as they were, and from then on, once per top-level item, a copy of the item
// made just before it first changed (or was deleted); what the level adds is
// told by the identifying numbers it hands out.
struct UndoLevel {
    int id = 0;
    // As they were; items numbered from start.nextId on were made in this level.
    DesignValues start;
    int importMarker = 0;
    bool referencesLoaded = true;
    // The parts list, kept whole: it is short and lives outside the item lists.
    std::optional<std::vector<CPartsListEntry>> partsList;

    // Places of each of the content's lists when the level started (in
    // DesignContent::ForEachList order); the order itself only once a list
    // is reordered (deleted items stand by their old address).
    std::vector<std::size_t> listSizes;
    std::vector<std::optional<std::vector<const CDesignItem*>>> listOrders;

    struct KeptItem {
        std::unique_ptr<CDesignItem> copy;
        int list = -1;
        std::size_t index = 0;
        // Every item of the original's tree with its counterpart in the copy.
        std::vector<std::pair<const CDesignItem*, CDesignItem*>> pairs;
        // The originals are named by their addresses until the level goes:
        // a new item must not take the cell of one deleted meanwhile.
        PinnedCells pins;
        void PinOriginals();
    };
    std::unordered_map<const CDesignItem*, KeptItem> items;
    struct KeptValues {
        std::vector<CWorkspace::Entry> entries;
        int topId = 0;
    };
    std::unordered_map<const CDesignItem*, KeptValues> values;

    // With the undo check on: what the design looked like, to compare after undo.
    std::string checkDump;
    std::vector<std::string> checkValues;

    UndoLevel() = default;
    UndoLevel(const UndoLevel&) = delete;
    UndoLevel& operator=(const UndoLevel&) = delete;
    ~UndoLevel();

    static void Start(CDesign& design, int id);
    static void End(CDesign& design, int id);
    static void Undo(CDesign& design);
    static void NoteChange(CDesign& design, CDesignItem& item);
    static void NoteValues(CDesign& design, CDesignItem& item);
    // Before one of the content's lists is reordered (its address given).
    static void NoteOrder(CDesign& design, const void* list);
    static void ForgetNodeItem(CNode& node);

private:
    void Keep(CDesign& design, CDesignItem& top);
    void KeepValues(const CDesignItem& holder, int topId);
    void KeepOrder(DesignContent& content, int list);
    void FillDeleted(std::vector<const CDesignItem*>& order, int list) const;
    void MergeInto(UndoLevel& older);
    void Rename(const CloneMap& map);
    void Restore(CDesign& design);
};

// Deletes an item of one of the design's lists (an open undo level keeps it first).
template <class T>
void DropItem(ItemList<T>& list, T* item) {
    if (!list.Contains(item)) return;
    item->WillChange();
    list.Delete(item);
}

// Whether undo levels check themselves against a full dump (tests): on in
// debug builds, HOST_UNDO_CHECK=0/1 overrides.
bool UndoCheckEnabled();
void SetUndoCheck(bool on);

}  // namespace host

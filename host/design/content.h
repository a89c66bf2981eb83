#pragma once
// Everything a design holds, in one copyable value: copying it copies every
// item deeply (registering each copy in the active clone map), which is how
// undo levels keep their snapshot. Host-internal.
#include "design/design.h"
#include "layoutkit/parts_list.h"

namespace host {

struct DesignContent {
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
    // Last, so that nets go first: their nodes let go of the pads they hold.
    ItemList<CNet> nets;
    // Layoutkit's parts list, made on demand.
    PartsListSlot partsList;

    DesignContent() = default;
    DesignContent(const DesignContent&) = default;
    DesignContent& operator=(const DesignContent&) = delete;
    ~DesignContent() { nets.Clear(); }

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

// What a started undo level keeps.
struct UndoLevel {
    int id = 0;
    std::unique_ptr<DesignContent> content;
    int importMarker = 0;
    bool referencesLoaded = true;
    // Workspace values of the design's holders, in each slot's order, set
    // on the copies when the level is undone.
    struct Value {
        int slot;
        CDesignItem* holder;
        std::intptr_t value;
    };
    std::vector<Value> workspace;
};

}  // namespace host

// CDesign: nets, symbols, components, placed parts and free items.
#include <cctype>
#include <functional>
#include <string>

#include "design/content.h"
#include "design/design.h"
#include "design/design_index.h"
#include "utility/app_error.h"

namespace {

// Keeps the design's nets, symbols, components, placed parts and free items in ordered lists, with
// a lookup index beside them for the kinds that are found by name. An add builds or copies the
// item, hands it to its list and has the design adopt it; kinds with an index then go through
// OnItemChanged. A delete runs the other way: pointers and net nodes that refer to the item are
// cleared, its index entries are erased, and DropItem comes last. Adds that can be refused leave
// their reason in m_LastError and in CAppError and return null. The last part walks value
// positions and shifts the placed content.
std::string Key(const char* text) { return text ? std::string(text) : std::string(); }

// Host messages of refused adds, kept as the last error for the caller to report.
constexpr UINT kMessageNoComponent = 20901;
constexpr UINT kMessageNoSymbol = 20902;
constexpr UINT kMessageNameInUse = 20903;
constexpr UINT kMessageNoPadStyle = 20904;

// The list takes ownership through the unique_ptr, so the pointer handed back is borrowed and must
// not be deleted by the caller. Adopt gets the stored item, after it has its place in the list.
template <class T>
T* Keep(CDesign* design, host::ItemList<T>& list, std::unique_ptr<T> item) {
    T* stored = list.Add(std::move(item));
    design->Adopt(*stored);
    return stored;
}

}  // namespace

// --- nets -------------------------------------------------------------------

CNet* CDesign::AddNet(const char* name) {
    // No check is made for a net that already has this name. With duplicates, FindNet gives the
    // first in design order.
    CNet* net = Keep(this, Content().nets, std::make_unique<CNet>(name));
    OnItemChanged(net);
    return net;
}

// A null or empty name does not mean "no net" here: it finds the first net that has no name.
CNet* CDesign::FindNet(const char* name) const { return static_cast<CNet*>(m_pIndex->netNames.First(host::NameView(name))); }
CNet* CDesign::FirstNet(POSITION& pos) const { return Content().nets.First(pos); }
CNet* CDesign::NextNet(POSITION& pos) const { return Content().nets.Next(pos); }
int CDesign::CountNets() const { return Content().nets.Count(); }

// Order matters here: pointers to the net are cleared first, then the index entry goes, then the
// net itself.
void CDesign::DeleteNet(CNet* net) {
    host::DesignContent& c = Content();
    if (!c.nets.Contains(net)) return;
    // Copper, areas and layers hold plain pointers to their net, which would dangle once it is
    // gone. A null target leaves them without a net.
    RenameNetReferences(net, nullptr);
    // The index reads its key as a view into the net's own name, so the entry has to go while the
    // net still exists.
    m_pIndex->netNames.Erase(net);
    host::DropItem(Content().nets, net);
}

// Repoints references and leaves both nets as they are, names included. A null from would match
// each copper, area and layer that has no net and assign it to the other net.
void CDesign::RenameNetReferences(CNet* from, CNet* to) {
    // Copper, areas and layers name nets; they live in these lists (and in
    // the trees of symbols and placed parts), never inside the nets, so the
    // walk leaves the nets' own trees out and merging nets one after another
    // stays linear in the design.
    std::function<void(CDesignItem&)> visit = [&](CDesignItem& item) {
        // The three kinds are tested one by one because the walk hands over plain design items,
        // and an item of another kind simply fails the casts.
        if (auto* copper = dynamic_cast<CFreeCopper*>(&item); copper && copper->GetNet() == from) copper->SetNet(to);
        if (auto* area = dynamic_cast<CArea*>(&item); area && area->GetNet() == from) area->SetNet(to);
        if (auto* layer = dynamic_cast<CLayer*>(&item); layer && layer->GetNet() == from) layer->SetNet(to);
        // The lambda can call itself because visit is a named std::function captured by reference.
        // This step reaches copper nested in symbols and in the symbol instances of placed parts.
        item.ForEachChild(visit);
    };
    host::DesignContent& c = Content();
    c.copper.ForEach(visit);
    c.areas.ForEach(visit);
    c.layers.ForEach(visit);
    c.spans.ForEach(visit);
    c.symbols.ForEach(visit);
    c.componentInstances.ForEach(visit);
}

int CDesign::DeleteEmptyNets() {
    // The nets are collected first because DeleteNet takes them out of the very list that ForEach
    // is walking.
    std::vector<CNet*> empty;
    Content().nets.ForEach([&](CNet& net) {
        // A bus net stays even with no nodes.
        if (net.CountNodes() == 0 && !IsBusNet(&net)) empty.push_back(&net);
    });
    // Each deletion walks copper, areas, layers, spans, symbols and placed parts once, so the cost
    // is the number of empty nets times the size of those lists.
    for (CNet* net : empty) DeleteNet(net);
    return static_cast<int>(empty.size());
}

void CDesign::DetachFromNet(CNodeItem* item) {
    // A null item or one without a node is left alone. A node that is found must belong to a net,
    // since GetNet is used without a test.
    if (CNode* node = item ? item->GetNode() : nullptr) node->GetNet()->DeleteNode(node);
}

// --- symbols ----------------------------------------------------------------

CSymbol* CDesign::AddSymbol(const char* name) {
    CSymbol* symbol = Keep(this, Content().symbols, std::make_unique<CSymbol>(name));
    OnItemChanged(symbol);
    return symbol;
}

CSymbol* CDesign::AddSymbol(const CSymbol& symbol, const char* name) {
    std::unique_ptr<CSymbol> copy = host::CopyItem(symbol);
    // The copy gets its new name before it is stored, so it never stands in the list under the
    // source's name. The source symbol is not changed.
    copy->SetName(name);
    CSymbol* stored = Keep(this, Content().symbols, std::move(copy));
    OnItemChanged(stored);
    return stored;
}

CSymbol* CDesign::FindSymbol(const char* name) const {
    return static_cast<CSymbol*>(m_pIndex->symbolNames.First(host::NameView(name)));
}

CSymbol* CDesign::FirstSymbol(POSITION& pos) const { return Content().symbols.First(pos); }
CSymbol* CDesign::NextSymbol(POSITION& pos) const { return Content().symbols.Next(pos); }
int CDesign::CountSymbols() const { return Content().symbols.Count(); }

void CDesign::DeleteSymbol(CSymbol* symbol) {
    if (!Content().symbols.Contains(symbol)) return;
    // Instances of the symbol keep their pads but lose the link to it.
    Content().componentInstances.ForEach([symbol](CComponentInstance& instance) {
        instance.m_SymbolInstances.ForEach([symbol](CSymbolInstance& s) {
            if (s.m_pSymbol != symbol) return;
            // The fields below are written directly and not through setters, so the change is
            // announced here, before the first write.
            s.WillChange();
            s.m_pSymbol = nullptr;
            s.m_Pads.ForEach([](CPadInstance& pad) {
                // A pad without a style of its own first takes over the one GetStyle gives now.
                // Doing this after the source pad is cut off would be too late for a style that
                // comes from there.
                if (!pad.GetOwnStyle()) pad.SetStyle(pad.GetStyle());
                pad.m_pSourcePad = nullptr;
            });
        });
    });
    m_pIndex->symbolNames.Erase(symbol);
    host::DropItem(Content().symbols, symbol);
}

// --- components -------------------------------------------------------------

CComponent* CDesign::AddComponent(const char* name, const char* package) {
    CComponent* component = Keep(this, Content().components, std::make_unique<CComponent>(name, package));
    OnItemChanged(component);
    return component;
}

CComponent* CDesign::FindComponent(const char* name, const char* package) const {
    // Name and package must both match, and a null package means the empty package, not any
    // package. AddComponentInstance has its own fallback for a package left out.
    return static_cast<CComponent*>(m_pIndex->components.First({host::NameView(name), host::NameView(package)}));
}

CComponent* CDesign::FirstComponent(POSITION& pos) const { return Content().components.First(pos); }
CComponent* CDesign::NextComponent(POSITION& pos) const { return Content().components.Next(pos); }

// Walks the list from the start and passes over other names, so several packages of one component
// name can be visited. Pass the same name to NextComponent, which goes on from the position left
// here.
CComponent* CDesign::FirstComponent(POSITION& pos, const char* name) const {
    CComponent* c = FirstComponent(pos);
    while (c && c->GetName() != name) c = NextComponent(pos);
    return c;
}

CComponent* CDesign::NextComponent(POSITION& pos, const char* name) const {
    CComponent* c = NextComponent(pos);
    while (c && c->GetName() != name) c = NextComponent(pos);
    return c;
}

int CDesign::CountComponents() const { return Content().components.Count(); }

void CDesign::DeleteComponent(CComponent* component) {
    if (!Content().components.Contains(component)) return;
    // Placed parts outlive their component: they stay in the design and only their pointer to it
    // is cleared.
    Content().componentInstances.ForEach([component](CComponentInstance& instance) {
        if (instance.m_pComponent != component) return;
        instance.WillChange();
        instance.m_pComponent = nullptr;
    });
    // A component is filed twice, under name with package and under name alone, and both entries
    // read their keys from it. Leaving either behind would let a later find return a component
    // that is gone.
    m_pIndex->components.Erase(component);
    m_pIndex->componentNames.Erase(component);
    host::DropItem(Content().components, component);
}

CComponent* CDesign::CopyComponent(const CComponent* component, const char* name, const char* package) {
    if (!component) return nullptr;
    std::unique_ptr<CComponent> copy = host::CopyItem(*component);
    // Both parts of the key are set before the copy is stored, so it is not filed under the
    // source's name and package.
    copy->SetName(name);
    copy->SetPackage(package);
    CComponent* stored = Keep(this, Content().components, std::move(copy));
    OnItemChanged(stored);
    return stored;
}

// --- component instances ----------------------------------------------------

CComponentInstance* CDesign::AddComponentInstance(const char* name, const char* componentName, const char* package,
                                                  const char* value, bool placed, bool allowDuplicateName, bool) {
    // Clears the result of an earlier call, so that a success does not leave an old error
    // standing.
    m_LastError = DesignErrorNone;
    CComponent* component = FindComponent(componentName, package);
    // Only a package left out falls back to the name alone; a package that was given but not found
    // is refused. With "R" present in packages "A" and "B", in that order, a null package picks
    // "A", while "C" fails.
    if (!component && (!package || !*package))
        component = static_cast<CComponent*>(m_pIndex->componentNames.First(Key(componentName)));
    if (!component) {
        m_LastError = DesignErrorNoComponent;
        CAppError::SetLastError(kMessageNoComponent, componentName, package);
        return nullptr;
    }
    // The name is looked up only when duplicates are not allowed. A null name counts as the empty
    // name, so it collides with a part that has none.
    if (!allowDuplicateName && FindComponentInstance(name)) {
        m_LastError = DesignErrorNameInUse;
        CAppError::SetLastError(kMessageNameInUse, name);
        return nullptr;
    }
    // One symbol instance per gate; a part without gates is drawn with its footprint.
    std::vector<std::pair<const CGate*, CSymbol*>> drawings;
    POSITION pos;
    for (CGate* gate = component->FirstGate(pos); gate; gate = component->NextGate(pos)) {
        // A gate that names no symbol is drawn with the component's footprint. The result may be
        // null and is judged in the loop further down.
        CSymbol* symbol = gate->GetSymbolName().IsEmpty() ? component->FindPcbSymbol() : gate->GetSymbol();
        drawings.emplace_back(gate, symbol);
    }
    // The null gate marks the footprint drawing. A component with two gates gets two symbol
    // instances, one without gates gets exactly one.
    if (drawings.empty()) drawings.emplace_back(nullptr, component->FindPcbSymbol());
    // All drawings are checked before anything is built, so one missing symbol refuses the whole
    // part and leaves the design unchanged.
    for (const auto& [gate, symbol] : drawings) {
        if (!symbol) {
            m_LastError = DesignErrorNoSymbol;
            CAppError::SetLastError(kMessageNoSymbol, gate ? gate->GetSymbolName() : component->GetPcbSymbol(),
                                    componentName);
            return nullptr;
        }
    }
    // The instance is put together outside the design and enters the list only when its symbol
    // instances are built.
    auto instance = std::make_unique<CComponentInstance>();
    instance->m_Name = name;
    instance->m_pComponent = component;
    // When the package was left out, the part records the package of the component that was found.
    // In the example with "R" above, it stores "A".
    instance->m_Package.Set(package && *package ? std::string_view(package) : component->GetPackage().view());
    instance->m_Value.Set(value ? value : "");
    for (const auto& [gate, symbol] : drawings) {
        auto symbolInstance = std::make_unique<CSymbolInstance>();
        symbolInstance->m_bPlaced = placed;
        // Each symbol instance goes into the part's list, and the part is set as owner, before
        // Build runs on it.
        CSymbolInstance* stored = instance->m_SymbolInstances.Add(std::move(symbolInstance));
        instance->m_SymbolInstances.SetOwner(*instance);
        stored->Build(symbol, gate, !IsPcb());
    }
    CComponentInstance* stored = Keep(this, Content().componentInstances, std::move(instance));
    OnItemChanged(stored);
    return stored;
}

CComponentInstance* CDesign::FindComponentInstance(const char* name) const {
    return static_cast<CComponentInstance*>(m_pIndex->instanceNames.First(host::NameView(name)));
}

CComponentInstance* CDesign::FirstComponentInstance(POSITION& pos) const { return Content().componentInstances.First(pos); }
CComponentInstance* CDesign::NextComponentInstance(POSITION& pos) const { return Content().componentInstances.Next(pos); }
int CDesign::CountComponentInstances() const { return Content().componentInstances.Count(); }

void CDesign::DeleteComponentInstance(CComponentInstance* instance) {
    if (!Content().componentInstances.Contains(instance)) return;
    // Nets hold nodes on the part's pads and on the terminals of its copper. Both are taken off
    // their nets first, or the nets would keep nodes for items that no longer exist.
    instance->m_SymbolInstances.ForEach([this](CSymbolInstance& s) {
        s.m_Pads.ForEach([this](CPadInstance& pad) { DetachFromNet(&pad); });
        s.m_Copper.ForEach([this](CFreeCopper& copper) {
            POSITION pos;
            for (CCopperTerminal* t = copper.FirstTerminal(pos); t; t = copper.NextTerminal(pos)) DetachFromNet(t);
        });
    });
    m_pIndex->instanceNames.Erase(instance);
    host::DropItem(Content().componentInstances, instance);
}

CString CDesign::NextFreeComponentName(const char* name) const {
    // Splits the name into a stem and its trailing digits and counts up from there. "R12" becomes
    // "R" and 12 and tries R13 first; "U" has no digits and tries U1; a null name tries "1".
    std::string text = Key(name);
    // Ends as the index of the first trailing digit. The cast to unsigned char in the loop keeps
    // bytes above 127 from reaching isdigit as negative values, which is undefined.
    std::size_t digits = text.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1]))) --digits;
    std::string stem = text.substr(0, digits);
    // Eighteen digits fit an unsigned long long, while stoull throws on a value that does not.
    // Leading zeros are lost in the conversion, so "R007" leads to R8.
    std::string number = text.substr(digits);
    // Numbers too long to count are read as a fresh start.
    unsigned long long n = number.empty() || number.size() > 18 ? 0 : std::stoull(number);
    for (;;) {
        // The count is raised before the first try, so the given name is not returned even if it
        // is free. With R13 taken, "R12" gives R14. The name is not reserved: it stays free until
        // a part is added under it.
        std::string candidate = stem + std::to_string(++n);
        if (!FindComponentInstance(candidate.c_str())) return CString(candidate);
    }
}

// --- free pads --------------------------------------------------------------

CFreePad* CDesign::AddPad(CPadStyle* style, const CPoint& position, CLayer* layer) {
    // The temporary pad lives only for this call; the other overload stores a copy of it.
    return AddPad(CFreePad(style, position, layer));
}

CFreePad* CDesign::AddPad(const CFreePad& localPad, bool) {
    m_LastError = DesignErrorNone;
    // A pad must have a style, and this is tested before the copy is made.
    if (!localPad.GetStyle()) {
        m_LastError = DesignErrorNoStyle;
        CAppError::SetLastError(kMessageNoPadStyle);
        return nullptr;
    }
    std::unique_ptr<CFreePad> pad = host::CopyItem(localPad);
    // A pad without a layer gets the default pad layer. If there is none, mode 3 (1 for side plus
    // 2 for usage) looks for the first copper layer on all sides. If that fails too, the pad is
    // stored without a layer.
    if (!pad->GetLayer()) {
        CLayer* layer = GetDefaults()->GetPadLayer();
        pad->SetLayer(layer ? layer : FindLayer(3, SideAll, UsageCopper, nullptr));
    }
    // Free pads are in none of the lookup indexes, so storing and adopting the pad is enough.
    return Keep(this, Content().pads, std::move(pad));
}

CFreePad* CDesign::FirstPad(POSITION& pos) const { return Content().pads.First(pos); }
CFreePad* CDesign::NextPad(POSITION& pos) const { return Content().pads.Next(pos); }
int CDesign::CountPads() const { return Content().pads.Count(); }

void CDesign::DeletePad(CFreePad* pad) {
    if (!Content().pads.Contains(pad)) return;
    DetachFromNet(pad);
    // Styles that name this pad as their owner stay in the design, but must not keep pointing at
    // it.
    Content().padStyles.ForEach([pad](CPadStyle& style) {
        if (style.GetOwnerPad() == pad) style.SetOwnerPad(nullptr);
    });
    host::DropItem(Content().pads, pad);
}

// --- texts, copper, boards, areas, overlays ---------------------------------

CFreeText* CDesign::AddText(const CFreeText& localText) { return Keep(this, Content().texts, host::CopyItem(localText)); }
CFreeText* CDesign::FirstText(POSITION& pos) const { return Content().texts.First(pos); }
CFreeText* CDesign::NextText(POSITION& pos) const { return Content().texts.Next(pos); }
int CDesign::CountText() const { return Content().texts.Count(); }
void CDesign::DeleteText(CFreeText* text) { host::DropItem(Content().texts, text); }

CFreeCopper* CDesign::AddCopper() { return Keep(this, Content().copper, std::make_unique<CFreeCopper>()); }
CFreeCopper* CDesign::AddCopper(const CFreeCopper& localCopper) {
    return Keep(this, Content().copper, host::CopyItem(localCopper));
}
CFreeCopper* CDesign::FirstCopper(POSITION& pos) const { return Content().copper.First(pos); }
CFreeCopper* CDesign::NextCopper(POSITION& pos) const { return Content().copper.Next(pos); }
int CDesign::CountCopper() const { return Content().copper.Count(); }

void CDesign::DeleteCopper(CFreeCopper* copper) {
    if (!Content().copper.Contains(copper)) return;
    POSITION pos;
    // The nodes on the copper's terminals come off their nets while the terminals can still be
    // reached through the copper.
    for (CCopperTerminal* t = copper->FirstTerminal(pos); t; t = copper->NextTerminal(pos)) DetachFromNet(t);
    // Areas keep their own references to copper, so each area is asked to let go of this one
    // before it is dropped.
    Content().areas.ForEach([copper](CArea& area) { area.RemoveCopper(copper); });
    host::DropItem(Content().copper, copper);
}

CBoard* CDesign::AddBoard() { return Keep(this, Content().boards, std::make_unique<CBoard>()); }
CBoard* CDesign::AddBoard(const CBoard& localBoard) { return Keep(this, Content().boards, host::CopyItem(localBoard)); }
CBoard* CDesign::FirstBoard(POSITION& pos) const { return Content().boards.First(pos); }
CBoard* CDesign::NextBoard(POSITION& pos) const { return Content().boards.Next(pos); }
int CDesign::CountBoard() const { return Content().boards.Count(); }
void CDesign::DeleteBoard(CBoard* board) { host::DropItem(Content().boards, board); }

CArea* CDesign::AddArea() { return Keep(this, Content().areas, std::make_unique<CArea>()); }
CArea* CDesign::AddArea(const CArea& localArea) { return Keep(this, Content().areas, host::CopyItem(localArea)); }
CArea* CDesign::FirstArea(POSITION& pos) const { return Content().areas.First(pos); }
CArea* CDesign::NextArea(POSITION& pos) const { return Content().areas.Next(pos); }
int CDesign::CountAreas() const { return Content().areas.Count(); }
void CDesign::DeleteArea(CArea* area) { host::DropItem(Content().areas, area); }

COverlay* CDesign::AddOverlay() { return Keep(this, Content().overlays, std::make_unique<COverlay>()); }
COverlay* CDesign::FirstOverlay(POSITION& pos) const { return Content().overlays.First(pos); }
COverlay* CDesign::NextOverlay(POSITION& pos) const { return Content().overlays.Next(pos); }
int CDesign::CountOverlays() const { return Content().overlays.Count(); }
void CDesign::DeleteOverlay(COverlay* overlay) { host::DropItem(Content().overlays, overlay); }

CDrillTable* CDesign::AddDrillTable() {
    // The drawings list holds mixed kinds as CDesignItem, so the template argument is spelled out:
    // deduction would get CDesignItem from the list and CDrillTable from the pointer. The cast
    // back is right because the item was just made as a drill table.
    return static_cast<CDrillTable*>(Keep<CDesignItem>(this, Content().drawings, std::make_unique<CDrillTable>()));
}

CLayerStack* CDesign::AddLayerStack() {
    return static_cast<CLayerStack*>(Keep<CDesignItem>(this, Content().drawings, std::make_unique<CLayerStack>()));
}

// --- value positions and moving -----------------------------------------------

CValuePosition* CDesign::FirstValuePosition(POSITION& pos) const {
    // The walk runs over a list of pointers gathered here. The list is a single member, so
    // starting a second walk replaces the one in progress, and deleting items during a walk leaves
    // stale pointers in it.
    m_ValuePositionWalk.clear();
    auto collect = [this](CDesignItem& item) {
        // Nothing is transformed here; the call serves to reach each value position and note its
        // address.
        item.TransformValuePositions([this](CValuePosition& v) { m_ValuePositionWalk.push_back(&v); });
    };
    Content().componentInstances.ForEach([&](CComponentInstance& instance) {
        collect(instance);
        POSITION spos;
        for (CSymbolInstance* s = instance.FirstSymbolInstance(spos); s; s = instance.NextSymbolInstance(spos)) {
            collect(*s);
            POSITION ppos;
            for (CPadInstance* pad = s->FirstPad(ppos); pad; pad = s->NextPad(ppos)) collect(*pad);
        }
    });
    Content().pads.ForEach(collect);
    // A null position makes NextValuePosition start at index 0. It also covers a design without
    // value positions, for which null comes back.
    pos = nullptr;
    return NextValuePosition(pos);
}

CValuePosition* CDesign::NextValuePosition(POSITION& pos) const {
    // With three values the indexes run 0, 1, 2; the next step gives 3, which ends the walk with a
    // null position. Calling again with that null position starts over at the first value.
    std::size_t index = pos ? host::PositionToIndex(pos) + 1 : 0;
    if (index >= m_ValuePositionWalk.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = host::IndexToPosition(index);
    return m_ValuePositionWalk[index];
}

void CDesign::Shift(const CPoint& offset) {
    host::DesignContent& c = Content();
    // For placed parts and free pads the value positions are moved by this separate step. The
    // symbols and components lists are not walked, so definitions keep their coordinates.
    auto shiftValues = [&](CDesignItem& item) {
        item.TransformValuePositions([&](CValuePosition& v) { v.Shift(offset); });
    };
    c.componentInstances.ForEach([&](CComponentInstance& instance) {
        shiftValues(instance);
        instance.m_SymbolInstances.ForEach([&](CSymbolInstance& s) { s.Shift(offset); });
    });
    c.pads.ForEach([&](CFreePad& pad) {
        pad.Shift(offset);
        shiftValues(pad);
    });
    c.texts.ForEach([&](CFreeText& text) { text.Shift(offset); });
    c.copper.ForEach([&](CFreeCopper& copper) { copper.Shift(offset); });
    c.boards.ForEach([&](CBoard& board) { board.Shift(offset); });
    c.areas.ForEach([&](CArea& area) { area.Shift(offset); });
    c.overlays.ForEach([&](COverlay& overlay) { overlay.Shift(offset); });
    c.nets.ForEach([&](CNet& net) {
        POSITION pos;
        // Only items owned by their node are moved here. Pads and copper terminals on a net belong
        // to the lists above and have moved already: a pad at 100 shifted by 10 would end at 120
        // instead of 110.
        for (CNode* node = net.FirstNode(pos); node; node = net.NextNode(pos))
            if (node->OwnsItem())
                if (auto* point = dynamic_cast<CPadItem*>(node->GetItem())) point->Shift(offset);
        for (CConnection* con = net.FirstConnection(pos); con; con = net.NextConnection(pos)) {
            CTrack* track = con->GetTrack();
            // A connection need not have a track, and then there is nothing to move.
            if (!track) continue;
            track->MoveStart(track->GetStart() + offset);
            // A segment stores both of its ends as absolute points, so both get the offset.
            for (CTrackSegment& s : track->Segments()) {
                s.SetStart(s.GetStart() + offset);
                s.SetEnd(s.GetEnd() + offset);
            }
        }
    });
}

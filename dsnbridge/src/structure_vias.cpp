// The via form (with the naming of unnamed via styles, which the router
// can only refer to by padstack name), the global rule form and the grids.
#include <algorithm>
#include <functional>
#include <map>

#include "design/design.h"
#include "design_walks.h"
#include "dsnbridge/export_specctra.h"
#include "names.h"

namespace {

// Warning given when via styles had to be added to the design.
constexpr UINT kViaStylesAddedWarning = 8618;
// Clearance between vias of one net on a surface pad: the smallest there is.
constexpr long kSameNetViaClearance = 1;

// The kinds of item that clearances are looked up for; SpacingTypeOf turns each into the number
// the spacing table is indexed by.
enum class ItemKind { Track, Via, FreePad, Board };

// One clearance name with the two kinds whose spacing it takes.
struct ClearanceRow {
    const char* type;
    ItemKind first;
    ItemKind second;
};
// Pins and surface pads share the FreePad kind, so their rows read the same cell: "pin_wire" and
// "smd_wire" get equal values, as do "pin_pin", "smd_smd" and "smd_pin".
constexpr ClearanceRow kClearanceRows[] = {
    {"wire_area", ItemKind::Track, ItemKind::Board},     {"wire_wire", ItemKind::Track, ItemKind::Track},
    {"via_wire", ItemKind::Via, ItemKind::Track},        {"via_via", ItemKind::Via, ItemKind::Via},
    {"via_area", ItemKind::Via, ItemKind::Board},        {"pin_wire", ItemKind::FreePad, ItemKind::Track},
    {"pin_via", ItemKind::FreePad, ItemKind::Via},       {"pin_pin", ItemKind::FreePad, ItemKind::FreePad},
    {"pin_area", ItemKind::FreePad, ItemKind::Board},    {"smd_wire", ItemKind::FreePad, ItemKind::Track},
    {"smd_via", ItemKind::FreePad, ItemKind::Via},       {"smd_smd", ItemKind::FreePad, ItemKind::FreePad},
    {"smd_pin", ItemKind::FreePad, ItemKind::FreePad},   {"smd_area", ItemKind::FreePad, ItemKind::Board},
};
constexpr const char* kSameNetViaRow = "smd_via_same_net";

int SpacingTypeOf(ItemKind kind) {
    switch (kind) {
        case ItemKind::Track:
            return CSpacings::GetSpacingType(RUNTIME_CLASS(CTrack));
        case ItemKind::Via:
            return CSpacings::GetSpacingType(RUNTIME_CLASS(CVia));
        case ItemKind::FreePad:
            return CSpacings::GetSpacingType(RUNTIME_CLASS(CFreePad));
        case ItemKind::Board:
            return CSpacings::GetSpacingType(RUNTIME_CLASS(CBoard));
    }
    return CSpacings::SpacingNone;
}

// Calls fn for every via that stands at a node of a net.
void ForEachNetVia(const CDesign* design, const std::function<void(CVia*)>& fn) {
    POSITION netPos = nullptr;
    for (CNet* net = design->FirstNet(netPos); net; net = design->NextNet(netPos)) {
        POSITION pos = nullptr;
        // Nodes that hold something other than a via fail the cast and are passed over. Vias that
        // belong to no net are not reached by this walk.
        for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos))
            if (auto* via = dynamic_cast<CVia*>(node->GetItem())) fn(via);
    }
}

// The values a via style is compared by: its shape alone, plated, without exceptions.
CPadStyleValues ViaValues(const CPadStyle* style) {
    CPadStyleValues values;
    values.shape = style->GetShape();
    values.size = style->GetSize();
    // The length is set to zero for shapes that have no second dimension. Otherwise a leftover
    // length, say 5 against 0, would keep two equal vias from matching.
    values.length = CPadStyle::HasSecondDimension(style->GetShape()) ? style->GetLength() : 0;
    values.drill = style->GetDrill();
    values.plated = true;
    return values;
}

}  // namespace

// The steps depend on each other: naming swaps the styles of vias, so marking must come after it,
// and writing goes by the marks. The default style is used only when no marked style was written.
// Both writers leave the form open for the closing here, and with no style at all no form appears.
void CExportSpecctra::WriteViasToUse() {
    NameUnnamedViaStyles();
    NameUnnamedClassViaStyles();
    MarkViaStyles();
    bool open = WriteMarkedViaStyles();
    if (!open) open = WriteDefaultViaStyle();
    if (open) CloseForm(true);
}

// Gives each net via with an unnamed style a named style of equal values: one found in the design,
// or else a newly added one. This changes the vias in the design itself, not only the output.
void CExportSpecctra::NameUnnamedViaStyles() {
    int number = 1;
    bool added = false;
    // Named styles by their values, first in design order; filled only when needed.
    std::map<CPadStyleValues, CPadStyle*> named;
    bool namedFilled = false;
    ForEachNetVia(m_pDesign, [&](CVia* via) {
        CPadStyle* style = via->GetStyle();
        if (!style || !style->GetName().IsEmpty()) return;
        const CPadStyleValues values = ViaValues(style);
        CPadStyle* found = m_pDesign->FindPadStyle(values);
        // The unnamed style itself matches its own values; only a named style gives the router a name.
        if (found && found->GetName().IsEmpty()) {
            // The map is filled at most once, on the first via that needs it. Since emplace keeps
            // an existing entry, the first of several named styles with equal values wins.
            if (!namedFilled) {
                POSITION pos = nullptr;
                for (CPadStyle* s = m_pDesign->FirstPadStyle(pos); s; s = m_pDesign->NextPadStyle(pos))
                    if (!s->GetName().IsEmpty()) named.emplace(s->GetValues(), s);
                namedFilled = true;
            }
            auto it = named.find(values);
            found = it == named.end() ? nullptr : it->second;
        }
        if (!found) {
            found = m_pDesign->AddPadStyle(
                dsnbridge::UnusedPadStyleName(m_pDesign, dsnbridge::kViaStyleName, number), values);
            // Once the map is filled it is not read from the design again, so a style added later
            // must be entered by hand. Otherwise a further via with the same values could get yet
            // another style.
            if (namedFilled) named.emplace(values, found);
            added = true;
        }
        // The via is pointed at the named style, while the unnamed one stays as it is, without a
        // name.
        via->SetStyle(found);
    });
    // Given at most once per export, after the walk, however many styles were added.
    if (added && m_RouterType == RouterTypeSpecctra) Warning(kViaStylesAddedWarning);
}

// Unlike the vias above, the class keeps its style and the style itself is given a name. A second
// class sharing that style then finds it named and skips it.
void CExportSpecctra::NameUnnamedClassViaStyles() {
    int number = 1;
    POSITION pos = nullptr;
    for (CNetClass* netClass = m_pDesign->FirstNetClass(pos); netClass; netClass = m_pDesign->NextNetClass(pos)) {
        CPadStyle* style = netClass->GetViaStyle();
        if (!style || !style->GetName().IsEmpty()) continue;
        style->SetName(dsnbridge::UnusedPadStyleName(m_pDesign, dsnbridge::kUnnamedClassViaName, number));
        // Marked here because MarkViaStyles reaches classes only through their nets, and would
        // miss a class that no net uses.
        style->SetValue(m_ViaStyleWorkspace, 1);
    }
}

// Marks the styles that net vias stand on and those of the classes that nets belong to. A style
// used twice is simply set again, so it is still listed once.
void CExportSpecctra::MarkViaStyles() {
    ForEachNetVia(m_pDesign, [&](CVia* via) {
        if (CPadStyle* style = via->GetStyle()) style->SetValue(m_ViaStyleWorkspace, 1);
    });
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        CNetClass* netClass = net->GetNetClass();
        if (CPadStyle* style = netClass ? netClass->GetViaStyle() : nullptr) style->SetValue(m_ViaStyleWorkspace, 1);
    }
}

bool CExportSpecctra::WriteMarkedViaStyles() {
    bool open = false;
    POSITION pos = nullptr;
    for (CWorkspace* holder = CWorkspace::First(m_ViaStyleWorkspace, pos); holder;
         holder = CWorkspace::Next(m_ViaStyleWorkspace, pos)) {
        auto* style = dynamic_cast<CPadStyle*>(holder);
        if (!style) continue;
        // Opened only on the first real style, so that the caller can still open the form for the
        // default style when there is none.
        if (!open) OpenForm("via", true);
        open = true;
        WritePadStyleName(style, SideAll);
        WriteLine();
        int number = 1;
        POSITION spanPos = nullptr;
        for (CLayerSpan* span = m_pDesign->FirstLayerSpan(spanPos); span; span = m_pDesign->NextLayerSpan(spanPos)) {
            // A through-hole span gets no suffixed name of its own; the style has been written for
            // all sides just above.
            if (span->IsThroughHoleSpan()) continue;
            const CString* spanName = FindName(m_SpanNameWorkspace, span);
            // The number moves on only when a span has no name yet. With two such spans the first
            // style stores names numbered 1 and 2, and later styles find these and use the same
            // suffixes.
            if (!spanName) spanName = StoreName(m_SpanNameWorkspace, span, FormatString(dsnbridge::kSpanName, number++));
            CString suffix = *spanName;
            WritePadStyleName(style, suffix);
        }
    }
    return open;
}

// Tries the default via style, or a match for it when it has no name, and then falls back to the
// first pad style of the design. On true the form is left open and the caller must close it; on
// false nothing was written.
bool CExportSpecctra::WriteDefaultViaStyle() {
    CPadStyle* style = m_pDesign->GetDefaults()->GetViaStyle();
    if (style && style->GetName().IsEmpty()) style = m_pDesign->FindPadStyleMatch(style);
    if (!style) {
        POSITION pos = nullptr;
        style = m_pDesign->FirstPadStyle(pos);
    }
    if (!style) return false;
    OpenForm("via", true);
    WritePadStyleName(style, SideAll);
    WriteLine();
    return true;
}

void CExportSpecctra::WriteGlobalRules() {
    const CDesignSpacings* spacings = m_pDesign->GetDesignSpacings();
    OpenForm("rule", true);
    for (const ClearanceRow& row : kClearanceRows)
        WriteClearance(row.type, spacings->GetValue(SpacingTypeOf(row.first), SpacingTypeOf(row.second)));
    WriteClearance(kSameNetViaRow, kSameNetViaClearance);
    // Takes the largest of the minimum widths of the net classes: 6, 10 and 8 give 10. Without any
    // class it stays 0.
    int widest = 0;
    POSITION pos = nullptr;
    for (CNetClass* netClass = m_pDesign->FirstNetClass(pos); netClass; netClass = m_pDesign->NextNetClass(pos))
        widest = std::max(widest, netClass->GetMinimumWidth());
    LengthForm("width", widest, false);
    CloseForm(true);
}

// Writes one clearance on a line of its own, the length first and the type nested after it.
void CExportSpecctra::WriteClearance(const char* type, long value) {
    OpenForm("clearance", false);
    WriteLength(value, false);
    Form("type", type, false);
    CloseForm(false);
    WriteLine();
}

void CExportSpecctra::WriteGrids() {
    // With a track grid of 5 and a via grid of 2, the lengths written are 10 for vias and 5 for
    // wires.
    const CRoutingParameters* router = m_pDesign->GetRoutingParameters();
    // The design keeps the via grid as a multiple of the wire grid; the router wants a length.
    LengthForm("grid via", router->GetViaGrid() * router->GetTrackGrid(), true);
    LengthForm("grid wire", router->GetTrackGrid(), true);
    LengthForm("grid place", m_pDesign->GetWorkingGrid()->GetStep(), true);
}

// The library form and its padstacks: one per pad style and variant (sides,
// inner layer, layer spans), the private padstacks of symbols and deviant
// instances, and the padstacks of free pads whose style has no name.
#include "design/design.h"
#include "design_walks.h"
#include "dsnbridge/export_specctra.h"
#include "names.h"

namespace {

// Layers that the Quillpath router reserves for itself get no pad shapes.
constexpr const char* kQuillpathKeepoutLayer = "KEEPOUT";
// Prefix of the names the via writer gives to unnamed net-class via styles.
constexpr const char* kUnnamedClassViaPrefix = "IsUnNamed";
constexpr int kUnnamedClassViaPrefixLength = 9;

bool IsPrivateTo(const CPadStyle* style, const CFreePad* pad) { return style && style->GetOwnerPad() == pad; }

}  // namespace

void CExportSpecctra::WriteLibraryForm() {
    OpenForm("library", true);
    // Padstacks come first: writing them also stores the invented names in
    // m_PadStyleNameWorkspace, which the pins of the images rely on.
    WritePadStacks();
    WritePackages();
    CloseForm(true);
}

void CExportSpecctra::WritePadStacks() {
    // The design styles go first, while unnamed ones still have no stored name and are passed
    // over. The symbol and free-pad passes then invent names for the ones their pads use.
    WriteDesignPadStacks();
    WriteClassViaPadStacks();
    WriteSymbolPadStacks();
    WriteDeviantFreePadStyleNames();
}

void CExportSpecctra::WriteDesignPadStacks() {
    POSITION pos = nullptr;
    for (CPadStyle* style = m_pDesign->FirstPadStyle(pos); style; style = m_pDesign->NextPadStyle(pos)) {
        // A style without a name would give a padstack without one, which
        // breaks the file; such styles are written under the names that the
        // private and free-pad padstacks invent for them.
        if (style->GetName().IsEmpty() && !FindName(m_PadStyleNameWorkspace, style)) continue;
        WritePadStyle(style, SideAll);
        // PrepareFreePadStyles and PrepareSMDPadStyles set this flag, so they must run before the
        // padstacks are written.
        if (style->HasValue(m_SurfaceStyleWorkspace)) {
            WritePadStyle(style, SideTop);
            WritePadStyle(style, SideBottom);
        }
        if (style->HasValue(m_ViaStyleWorkspace)) {
            POSITION spanPos = nullptr;
            for (CLayerSpan* span = m_pDesign->FirstLayerSpan(spanPos); span;
                 span = m_pDesign->NextLayerSpan(spanPos))
                WritePadStyle(style, span);
        }
        CLayer* inner = nullptr;
        if (style->GetValue(m_InnerLayerWorkspace, inner) && inner) WritePadStyle(style, inner);
    }
}

void CExportSpecctra::WriteClassViaPadStacks() {
    POSITION pos = nullptr;
    for (CNetClass* netClass = m_pDesign->FirstNetClass(pos); netClass; netClass = m_pDesign->NextNetClass(pos)) {
        CPadStyle* via = netClass->GetViaStyle();
        // Null via styles and ordinary names are passed over; IsUnNamed3, for instance, is cut to
        // its first nine characters and matches.
        if (via && via->GetName().Left(kUnnamedClassViaPrefixLength) == kUnnamedClassViaPrefix)
            WritePadStyle(via, SideAll);
    }
}

void CExportSpecctra::WriteSymbolPadStacks() {
    POSITION pos = nullptr;
    for (CSymbol* symbol = m_pDesign->FirstSymbol(pos); symbol; symbol = m_pDesign->NextSymbol(pos)) {
        // PrepareCopperPadStyles sets this mark on symbols with copper tied to terminals. A marked
        // symbol does not go through the private-style naming below.
        if (symbol->HasValue(m_CopperPadWorkspace))
            WriteCopperPadStyleNames(symbol);
        else
            WriteDeviantPadStyleNames(symbol);
    }
    for (CComponentInstance* component = m_pDesign->FirstComponentInstance(pos); component;
         component = m_pDesign->NextComponentInstance(pos)) {
        POSITION instancePos = nullptr;
        CSymbolInstance* instance = component->FirstSymbolInstance(instancePos);
        // This asks for IsDeviant, not NeedDeviantSymbol: an instance that has its own image only
        // because it is mirrored gets no private padstacks here.
        if (instance && instance->IsDeviant()) WriteDeviantPadStyleNames(instance);
    }
}

void CExportSpecctra::WritePadStyle(CPadStyle* style, int side) {
    OpenForm("padstack", true);
    WritePadStyleName(style, side);
    POSITION pos = nullptr;
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos)) {
        if (!dsnbridge::IsPadstackLayer(layer)) continue;
        if (m_RouterType == RouterTypeQuillpath && layer->GetName() == kQuillpathKeepoutLayer) continue;
        // A one-sided padstack has its pad shape only on layers of that side. For Specctra a
        // drilled style also shows its hole on the other layers; for other routers
        // WriteHoleKeepouts blocks the hole in the image instead.
        if (side == SideAll || side == layer->GetSide())
            WriteLayerPadShape(style, layer);
        else if (m_RouterType == RouterTypeSpecctra && style->GetDrill() != 0)
            WriteDrillShapeDimensions(style, layer, false);
    }
    CloseForm(true);
}

void CExportSpecctra::WritePadStyle(CPadStyle* style, CLayer* inner) {
    OpenForm("padstack", true);
    WritePadStyleName(style, SideInner);
    WriteLayerPadShape(style, inner);
    CloseForm(true);
}

void CExportSpecctra::WritePadStyle(CPadStyle* style, CLayerSpan* span) {
    const CString* spanName = FindName(m_SpanNameWorkspace, span);
    // Checked before the form opens, so a span without a stored name leaves nothing behind.
    // WriteViaPadStackName then uses the plain padstack for vias of that span.
    if (!spanName) return;
    OpenForm("padstack", true);
    CString suffix = *spanName;
    WritePadStyleName(style, suffix);
    POSITION pos = nullptr;
    for (CLayer* layer = m_pDesign->FirstLayer(pos); layer; layer = m_pDesign->NextLayer(pos)) {
        if (!span->GetCommonLayer(layer)) continue;
        if (layer->GetUsage() != UsageCopper) {
            const CLayerType* type = layer->GetType();
            // A layer without a type counts as electrical here; one with another type gets no
            // shape although the span contains it.
            if (!type || type->GetUsage() == UsageElectrical) WriteLayerPadShape(style, layer);
            continue;
        }
        // A generic side layer carries the style's exception for that side's electrical layer.
        const CPadException* exception = layer->GetSide() != SideAll ? style->GetException(layer, false) : nullptr;
        // A copper layer for all sides has no exception, and a side may have no electrical layer;
        // in both cases this stays null and nothing is written for the layer.
        CLayer* electrical = exception ? m_pDesign->FindLayer(3, layer->GetSide(), UsageElectrical, nullptr) : nullptr;
        if (electrical) WritePadStyleDimensions(*exception, electrical);
    }
    CloseForm(true);
}

// Writes the same variants as WriteDesignPadStacks except those for layer spans. Callers store the
// invented name first, because a style without one would give a nameless padstack.
void CExportSpecctra::WritePadStyleVariants(CPadStyle* style) {
    WritePadStyle(style, SideAll);
    if (style->HasValue(m_SurfaceStyleWorkspace)) {
        WritePadStyle(style, SideTop);
        WritePadStyle(style, SideBottom);
    }
    CLayer* inner = nullptr;
    if (style->GetValue(m_InnerLayerWorkspace, inner) && inner) WritePadStyle(style, inner);
}

void CExportSpecctra::WriteLayerPadShape(CPadStyle* style, CLayer* layer) {
    if (const CPadException* exception = style->GetException(layer, false))
        WritePadStyleDimensions(*exception, layer);
    else
        WritePadStyleDimensions(style, layer);
}

void CExportSpecctra::WriteDeviantPadStyleNames(CSymbol* symbol) {
    int number = 1;
    std::vector<CPadStyle*> earlier;
    POSITION pos = nullptr;
    for (CFreePad* pad = symbol->FirstPad(pos); pad; pad = symbol->NextPad(pos)) {
        CPadStyle* style = pad->GetStyle();
        // A design style without a name has no padstack of its own either:
        // the first symbol that uses it names it as it names private styles.
        const bool unnamed = style && style->GetName().IsEmpty() && !FindName(m_PadStyleNameWorkspace, style);
        // Once the first pad has stored a name for an unnamed design style, later pads with that
        // style no longer count as unnamed and are passed over. That keeps this pass from writing
        // its padstack again.
        if (!IsPrivateTo(style, pad) && !unnamed) continue;
        WritePrivatePadStyle(style, earlier, symbol->GetName(), number);
        earlier.push_back(style);
    }
}

void CExportSpecctra::WriteDeviantPadStyleNames(CSymbolInstance* instance) {
    int number = 1;
    std::vector<CPadStyle*> earlier;
    const CString name = instance->GetName();
    POSITION pos = nullptr;
    for (CPadInstance* pad = instance->FirstPad(pos); pad; pad = instance->NextPad(pos)) {
        // An instance pad's private style is the one it holds of its own.
        CPadStyle* style = pad->GetOwnStyle();
        if (!style) continue;
        WritePrivatePadStyle(style, earlier, name, number);
        earlier.push_back(style);
    }
}

void CExportSpecctra::WritePrivatePadStyle(CPadStyle* style, const std::vector<CPadStyle*>& earlier,
                                           const CString& owner, int& number) {
    for (CPadStyle* other : earlier) {
        // Equal styles within one owner share a padstack. For owner U1 with styles A, a copy of A,
        // and B, the first is named "U1 1", the copy takes that name without a new padstack, and B
        // becomes "U1 2".
        if (!(*other == *style)) continue;
        const CString* shared = FindName(m_PadStyleNameWorkspace, other);
        StoreName(m_PadStyleNameWorkspace, style, shared ? *shared : other->GetName());
        return;
    }
    // The counter belongs to the caller and moves on only here, so shared styles leave no gaps in
    // the numbers.
    CString name = FormatString(dsnbridge::kDeviantName, owner.GetString(), number++);
    StoreName(m_PadStyleNameWorkspace, style, SpecctraDeviantPadStyleName(name, m_pDesign));
    WritePadStyleVariants(style);
}

void CExportSpecctra::WriteDeviantFreePadStyleNames() {
    int number = 1;
    POSITION pos = nullptr;
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) {
        CPadStyle* style = pad->GetStyle();
        if (!style || !style->GetName().IsEmpty()) continue;
        CString name = dsnbridge::UnusedPadStyleName(m_pDesign, dsnbridge::kFreePadStyleName, number);
        // The name is escaped further if a pad style of the design already has it, and is stored
        // before the variants are written under it.
        StoreName(m_PadStyleNameWorkspace, style, SpecctraDeviantPadStyleName(name, m_pDesign));
        WritePadStyleVariants(style);
    }
}

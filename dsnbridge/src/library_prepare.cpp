// The pass before the placement form: which instances need an image of
// their own, which pad styles need side and inner-layer padstacks, and
// which symbols tie copper to their pads.
#include "design/design.h"
#include "design_walks.h"
#include "dsnbridge/export_specctra.h"
#include "names.h"

namespace {

CSymbolInstance* FirstSymbolInstance(const CComponentInstance* component) {
    POSITION pos = nullptr;
    return component->FirstSymbolInstance(pos);
}

}  // namespace

// Has to finish before the library form: the flags and names stored here decide which padstack
// variants and images get written.
void CExportSpecctra::PrepareSymbols() {
    PrepareDeviantSymbols();
    PrepareFreePadStyles();
}

void CExportSpecctra::PrepareDeviantSymbols() {
    POSITION pos = nullptr;
    for (CComponentInstance* component = m_pDesign->FirstComponentInstance(pos); component;
         component = m_pDesign->NextComponentInstance(pos)) {
        CSymbolInstance* instance = FirstSymbolInstance(component);
        CSymbol* symbol = instance ? instance->GetSymbol() : nullptr;
        if (!symbol) continue;
        if (NeedDeviantSymbol(instance)) PrepareDeviantSymbolName(instance);
        if (HasAssociatedCopperPadShapes(symbol)) PrepareCopperPadStyles(symbol);
        // The instance's pads can hold other styles than the symbol's, so both sets are marked.
        // Repeating this for each component that uses the symbol only sets the same value 1 again.
        if (HasSurfaceMount(instance)) PrepareSMDPadStyles(instance);
        if (HasSurfaceMount(symbol)) PrepareSMDPadStyles(symbol);
    }
}

void CExportSpecctra::PrepareFreePadStyles() {
    POSITION pos = nullptr;
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos)) {
        CPadStyle* style = pad->GetStyle();
        if (!style) continue;
        switch (dsnbridge::PadSide(pad->GetLayer())) {
            case SideInner:
                // The layer itself is stored rather than a flag, because the inner padstack holds
                // a shape on that one layer.
                style->SetValue(m_InnerLayerWorkspace, pad->GetLayer());
                break;
            case SideTop:
            case SideBottom:
                style->SetValue(m_SurfaceStyleWorkspace, 1);
                break;
            default:
                break;
        }
    }
}

// WritePackages asks again later, so mirroring, pads and router type must not change in between.
// For Specctra only IsDeviant matters, because its images get no hole keepouts.
bool CExportSpecctra::NeedDeviantSymbol(CSymbolInstance* instance) {
    if (instance->IsDeviant()) return true;
    if (m_RouterType == RouterTypeSpecctra || !instance->IsMirrored()) return false;
    // A mirrored copy of the symbol would put a drilled surface pad's keepouts on the wrong side.
    POSITION pos = nullptr;
    for (CPadInstance* pad = instance->FirstPad(pos); pad; pad = instance->NextPad(pos)) {
        CPadStyle* style = pad->GetStyle();
        if (dsnbridge::PadSide(pad->GetLayer()) != SideAll && style && style->GetDrill() != 0) return true;
    }
    return false;
}

void CExportSpecctra::PrepareDeviantSymbolName(CSymbolInstance* instance) {
    CSymbol* symbol = instance->GetSymbol();
    // The counter lives on the symbol and starts at 1. For symbol DIP14 the first such instance is
    // named "DIP14 1" and leaves 2 behind, so the next one is "DIP14 2".
    int number = 1;
    symbol->GetValue(m_DeviantCountWorkspace, number);
    symbol->SetValue(m_DeviantCountWorkspace, number + 1);
    CString name = FormatString(dsnbridge::kDeviantName, symbol->GetName().GetString(), number);
    StoreName(m_DeviantNameWorkspace, instance, SpecctraDeviantSymbolName(name, m_pDesign));
}

bool CExportSpecctra::HasAssociatedCopperPadShapes(CSymbol* symbol) {
    POSITION pos = nullptr;
    for (CFreeCopper* copper = symbol->FirstCopper(pos); copper; copper = symbol->NextCopper(pos)) {
        CLayer* layer = copper->GetLayer();
        // Terminal number 0 means copper tied to no pad; one tied piece on an electrical layer
        // settles the answer.
        if (layer && layer->GetUsage() == UsageElectrical && copper->GetTerminalNumber() != 0) return true;
    }
    return false;
}

void CExportSpecctra::PrepareCopperPadStyles(CSymbol* symbol) {
    POSITION pos = nullptr;
    for (CFreePad* pad = symbol->FirstPad(pos); pad; pad = symbol->NextPad(pos))
        if (CPadStyle* style = pad->GetStyle()) style->SetValue(m_CopperPadWorkspace, 1);
    // This mark on the symbol, not the ones on the styles, sends WriteSymbolPadStacks to
    // WriteCopperPadStyleNames.
    symbol->SetValue(m_CopperPadWorkspace, 1);
}

// Inner layers count too: one pad that is not on all sides is enough.
bool CExportSpecctra::HasSurfaceMount(CSymbolInstance* instance) {
    POSITION pos = nullptr;
    for (CPadInstance* pad = instance->FirstPad(pos); pad; pad = instance->NextPad(pos))
        if (dsnbridge::PadSide(pad->GetLayer()) != SideAll) return true;
    return false;
}

bool CExportSpecctra::HasSurfaceMount(CSymbol* symbol) {
    POSITION pos = nullptr;
    for (CFreePad* pad = symbol->FirstPad(pos); pad; pad = symbol->NextPad(pos))
        if (dsnbridge::PadSide(pad->GetLayer()) != SideAll) return true;
    return false;
}

// Marks the style of every pad, through pads included, so a single surface pad marks all styles of
// the instance for top and bottom padstacks.
void CExportSpecctra::PrepareSMDPadStyles(CSymbolInstance* instance) {
    POSITION pos = nullptr;
    for (CPadInstance* pad = instance->FirstPad(pos); pad; pad = instance->NextPad(pos))
        if (CPadStyle* style = pad->GetStyle()) style->SetValue(m_SurfaceStyleWorkspace, 1);
}

void CExportSpecctra::PrepareSMDPadStyles(CSymbol* symbol) {
    POSITION pos = nullptr;
    for (CFreePad* pad = symbol->FirstPad(pos); pad; pad = symbol->NextPad(pos))
        if (CPadStyle* style = pad->GetStyle()) style->SetValue(m_SurfaceStyleWorkspace, 1);
}

// The names handed in always hold a blank, so each escape count gives a new name.
CString CExportSpecctra::SpecctraDeviantPadStyleName(CString& name, CDesign* design) {
    CString unique = name;
    // Each round escapes the original name, not the last attempt: an attempt has no special
    // characters left, so escaping it again would change nothing and the loop would not end. "U1
    // 1" becomes "U1#0401", then "U1#040#0401".
    for (int count = 1; design->FindPadStyle(unique); ++count) unique = dsnbridge::EscapeName(name, count);
    return unique;
}

CString CExportSpecctra::SpecctraDeviantSymbolName(CString& name, CDesign* design) {
    CString unique = name;
    // A name that no symbol of the design has is returned unchanged; otherwise the escape count
    // grows until the lookup finds nothing.
    for (int count = 1; design->FindSymbol(unique); ++count) unique = dsnbridge::EscapeName(name, count);
    return unique;
}

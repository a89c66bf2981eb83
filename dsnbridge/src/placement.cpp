// The placement form: where each component stands, and the free pads and
// protected vias, which the router sees as one-pin components. The names
// handed out here are the ones the images and the pin lists use.
#include "design/design.h"
#include "design_walks.h"
#include "dsnbridge/export_specctra.h"
#include "names.h"

void CExportSpecctra::WritePlacementForm() {
    // The pin lists find each component's reference where the placement left it.
    for (const auto& [component, reference] : dsnbridge::ComponentReferences(m_pDesign))
        StoreName(m_ItemNameWorkspace, component, reference);
    OpenForm("placement", true);
    WriteComponentPlacements();
    WriteFreePadPlacements();
    WriteProtectedViaPlacements();
    CloseForm(true);
}

void CExportSpecctra::WriteComponentPlacements() {
    const CPoint& origin = m_pDesign->GetOrigin();
    POSITION pos = nullptr;
    for (CComponentInstance* component = m_pDesign->FirstComponentInstance(pos); component;
         component = m_pDesign->NextComponentInstance(pos)) {
        POSITION instancePos = nullptr;
        CSymbolInstance* instance = component->FirstSymbolInstance(instancePos);
        if (!instance || !instance->GetSymbol() || !instance->IsPlaced()) continue;
        OpenForm("component", true);
        WriteSymbolName(instance);
        OpenForm("place", *FindName(m_ItemNameWorkspace, component), false);
        WritePoint(instance->GetPosition(), origin);
        WriteSide(instance->IsMirrored());
        WriteRotation(instance->GetRotation());
        WriteSymInstData(instance);
        CloseForm(false);
        WriteLine();
        CloseForm(true);
    }
}

// Their images carry the pad's (or via's) rotation in the pin already; the
// component itself stands unturned, or the router would turn the pad twice.
void CExportSpecctra::WriteFreePadPlacements() {
    POSITION pos = nullptr;
    for (CFreePad* pad = m_pDesign->FirstPad(pos); pad; pad = m_pDesign->NextPad(pos))
        if (dsnbridge::IsRoutableFreePad(pad)) WriteOnePinComponent(NextFreePadName(pad), pad->GetPosition());
}

void CExportSpecctra::WriteProtectedViaPlacements() {
    dsnbridge::ForEachProtectedVia(
        m_pDesign, [this](CVia* via) { WriteOnePinComponent(NextProtectedViaName(via), via->GetPosition()); });
}

void CExportSpecctra::WriteOnePinComponent(const CString& name, const CPoint& position) {
    OpenForm("component", true);
    Write(name, false);
    OpenForm("place", name, false);
    WritePoint(position, m_pDesign->GetOrigin());
    WriteSide(false);
    WriteRotation(CAngle());
    CloseForm(false);
    WriteLine();
    CloseForm(true);
}

void CExportSpecctra::WriteSymbolName(CSymbolInstance* instance) {
    const CString* deviant = FindName(m_DeviantNameWorkspace, instance);
    Write(deviant ? dsnbridge::SpecctraStringName(*deviant) : dsnbridge::SpecctraSymbolName(instance->GetSymbol()),
          false);
}

CString CExportSpecctra::NextFreePadName(CFreePad* pad) { return NextItemName(dsnbridge::kFreePadName, pad); }

CString CExportSpecctra::NextProtectedViaName(CVia* via) { return NextItemName(dsnbridge::kProtectedViaName, via); }

CString CExportSpecctra::NextItemName(const char* pattern, CWorkspace* item) {
    CString name;
    do {
        name = FormatString(pattern, m_NameCounter++);
    } while (m_pDesign->FindComponentInstance(name) || m_pDesign->FindSymbol(name));
    return *StoreName(m_ItemNameWorkspace, item, name);
}

/*
 * Yields one schematic design for a document: a schematic itself, the sheet of a one-sheet
 * project, or a joined design merged from several sheets. The joined design is built on the first
 * request, belongs to the CProjectCollate object and lasts until Set or destruction. JoinSheet
 * brings over symbols, components, instances and then nets, in that order, because nets find their
 * pads through the instances made before them.
 */
#include "layoutkit/project_collate.h"

#include "design/design.h"

IMPLEMENT_RUNTIME_CLASS(CProject, CDocument)

CScmDesign* CProject::GetSheet(int index) const {
    if (index < 0 || index >= CountSheets()) return nullptr;
    return m_Sheets[static_cast<std::size_t>(index)];
}

CProjectCollate::CProjectCollate() = default;

CProjectCollate::~CProjectCollate() = default;

// Drops the joined design even when the same document is set again, so a pointer to it from
// LoadScmDesign must not be used after this call.
void CProjectCollate::Set(CDocument* document) {
    m_pDocument = document;
    m_pJoined.reset();
}

namespace {

// The sheet's symbol again in the joined design: its pads with their
// terminal numbers, which is all that pins and nets need.
void CopySymbol(CScmDesign& joined, const CSymbol& symbol, CPadStyle* pinStyle) {
    CSymbol* copy = joined.AddSymbol(symbol.GetName());
    POSITION pos;
    for (CFreePad* pad = symbol.FirstPad(pos); pad; pad = symbol.NextPad(pos)) {
        // The pad takes the joined design's own pin style, not the style it has on the sheet.
        CFreePad local(pinStyle, pad->GetPosition(), nullptr);
        local.SetNumber(pad->GetNumber());
        copy->AddPad(local);
    }
}

// Finds the matching pad by part name, gate index and terminal number, since the sheet's pointers
// mean nothing in the joined design. Pad 3 on gate 1 of U2 leads to pad 3 on gate 1 of the joined
// U2; a missing link on the way gives null.
CPadInstance* JoinedPad(const CScmDesign& joined, const CPadInstance& pad) {
    const CSymbolInstance* gate = pad.GetSymbolInstance();
    const CComponentInstance* part = gate ? gate->GetComponentInstance() : nullptr;
    const CComponentInstance* joinedPart = part ? joined.FindComponentInstance(part->GetName()) : nullptr;
    const CSymbolInstance* joinedGate = joinedPart ? joinedPart->GetSymbolInstance(gate->GetGateIndex()) : nullptr;
    return joinedGate ? joinedGate->FindPad(pad.GetTerminalNumber()) : nullptr;
}

void JoinSheet(CScmDesign& joined, const CScmDesign& sheet, CPadStyle* pinStyle) {
    POSITION pos;
    // The first sheet to bring a symbol name decides its pads; a later symbol of that name is not
    // compared or merged.
    for (CSymbol* symbol = sheet.FirstSymbol(pos); symbol; symbol = sheet.NextSymbol(pos))
        if (!joined.FindSymbol(symbol->GetName())) CopySymbol(joined, *symbol, pinStyle);
    for (CComponent* part = sheet.FirstComponent(pos); part; part = sheet.NextComponent(pos))
        if (!joined.FindComponent(part->GetName(), part->GetPackage()))
            joined.CopyComponent(part, part->GetName(), part->GetPackage());
    // A part whose gates lie on several sheets is one part of the whole.
    for (CComponentInstance* part = sheet.FirstComponentInstance(pos); part; part = sheet.NextComponentInstance(pos)) {
        // The first sheet with a usable part sets the value text; later sheets add just the
        // attributes whose names are still missing.
        CComponentInstance* joinedPart = joined.FindComponentInstance(part->GetName());
        if (!joinedPart && part->GetComponent())
            joinedPart = joined.AddComponentInstance(part->GetName(), part->GetComponent()->GetName(),
                                                     part->GetComponent()->GetPackage(), part->GetValueText(), true,
                                                     false, false);
        if (!joinedPart) continue;
        POSITION attributePos;
        const CComponentInstance& source = *part;
        for (const CAttribute* attribute = source.FirstAttribute(attributePos); attribute;
             attribute = source.NextAttribute(attributePos))
            if (!joinedPart->FindAttribute(attribute->GetName()))
                joinedPart->AddAttribute(attribute->GetName(), attribute->GetValue());
    }
    // Nets of one name are one net of the whole; a pin keeps the first net it is found on.
    for (CNet* net = sheet.FirstNet(pos); net; net = sheet.NextNet(pos)) {
        // Unnamed nets are not looked up, so those of two sheets are not merged for sharing an
        // empty name.
        CNet* joinedNet = net->GetName().IsEmpty() ? nullptr : joined.FindNet(net->GetName());
        if (!joinedNet) joinedNet = joined.AddNet(net->GetName());
        POSITION nodePos;
        for (CNode* node = net->FirstNode(nodePos); node; node = net->NextNode(nodePos)) {
            const CNodeItem* item = node->GetItem();
            // Only pads are carried over; other nodes and the connections stay behind, so a joined
            // net tells which pins belong together, not how they are wired.
            if (!item || !item->IsKindOf(RUNTIME_CLASS(CPadInstance))) continue;
            CPadInstance* pad = JoinedPad(joined, *static_cast<const CPadInstance*>(item));
            if (pad && !pad->GetNet()) joinedNet->AddNode(pad);
        }
    }
}

}  // namespace

CScmDesign* CProjectCollate::LoadScmDesign(CReportFile*) {
    if (!m_pDocument) return nullptr;
    if (m_pDocument->IsKindOf(RUNTIME_CLASS(CScmDesign))) return static_cast<CScmDesign*>(m_pDocument);
    if (!m_pDocument->IsKindOf(RUNTIME_CLASS(CProject))) return nullptr;
    const auto* project = static_cast<const CProject*>(m_pDocument);
    if (project->CountSheets() == 0) return nullptr;
    if (project->CountSheets() == 1) return project->GetSheet(0);
    // Later calls return the same joined design, so sheet edits made after the first call do not
    // show until Set is called again.
    if (!m_pJoined) {
        m_pJoined = std::make_unique<CScmDesign>();
        CPadStyle* pinStyle = m_pJoined->AddPadStyle("Pin", 0, 2540, 0, 0, 0, 0, 0, false, 0, 0, 0, false);
        // Sheet order matters: where sheets disagree on a symbol, a value or a pin's net, the
        // lower index wins.
        for (int index = 0; index < project->CountSheets(); ++index)
            if (const CScmDesign* sheet = project->GetSheet(index)) JoinSheet(*m_pJoined, *sheet, pinStyle);
    }
    return m_pJoined.get();
}

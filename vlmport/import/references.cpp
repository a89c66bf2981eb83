// References: component instances with their gates, duplicates and their
// renaming, attributes, and the DOS option that mirrors footprints.
#include <algorithm>

#include "design/design.h"
#include "design/transform.h"
#include "import_vlm.h"
#include "instance_names.h"
#include "scope_exit.h"
#include "utility/app_error.h"
#include "utility/settings.h"
#include "vlm_design.h"

namespace vlmport {

namespace {

constexpr UINT kMsgRenamedDuplicate = 8023;
constexpr UINT kMsgTranslatorDuplicates = 8029;
constexpr UINT kMsgNoSymbolInstance = 8030;
constexpr UINT kMsgGateOfAnotherPart = 8037;
constexpr int kCentredAlignment = 2;
constexpr const char* kDuplicatePrefix = "DUP";

CString DuplicateName(const CString& name, int n) {
    CString result;
    result.Format("%s!%d!", name.GetString(), n);
    return result;
}

// How many gates a new instance of the part would offer its gate suffix.
int GatesOfPart(const CDesign& design, const CString& part, const CString& package) {
    const CComponent* component = design.FindComponent(part, package);
    POSITION pos = nullptr;
    if (!component && package.IsEmpty()) component = design.FirstComponent(pos, part);
    // Without the part the instance cannot be added at all; that is reported there.
    return component ? std::max(1, component->CountGates()) : kPartUnknown;
}

// Whether the part line names the instance's own part (any package of it when the line gives none).
bool IsOfPart(const CComponentInstance& instance, const CString& part, const CString& package) {
    const CComponent* component = instance.GetComponent();
    return component && component->GetName() == part && (package.IsEmpty() || component->GetPackage() == package);
}

// A reference whose gate reading points into an instance of another part
// (`owner`, the instance name read) names an instance of the line's part
// instead: the whole reference, or, for the names the writer gives the gates
// of such an instance ("U2aa", "U2ab" of the 7400 "U2a" beside the resistor
// "U2"), the reference without its last letter with that letter as the gate,
// when that instance is of the line's part and has the gate, or is not there
// yet and the part has more than one gate, that one among them.
void ReadOwnPart(const CDesign& design, const CString& reference, const CString& owner, const CString& part,
                 const CString& package, int gatesIfNew, CString& name, CString& suffix) {
    name = reference;
    suffix.Empty();
    const CString stem = reference.Left(reference.GetLength() - 1);
    if (stem.GetLength() <= owner.GetLength()) return;
    const CString gate = reference.Right(1);
    if (const CComponentInstance* own = design.FindComponentInstance(stem)) {
        if (!IsOfPart(*own, part, package) || !CVLMDesign::GetSymbolInstance(own, gate)) return;
    } else if (gatesIfNew < 2 || gate[0] - 'a' < 0 || gate[0] - 'a' >= gatesIfNew) {
        return;
    }
    name = stem;
    suffix = gate;
}

}  // namespace

void CImportVLM::References() {
    int dosMirrorSlot = -1;
    ScopeExit freeSlot([&dosMirrorSlot] {
        if (dosMirrorSlot >= 0) CWorkspace::Free(dosMirrorSlot);
    });
    if (!m_bNativeProduct && m_Version == 4 && m_pDesign->IsPcb()) {
        long mirror = 1;
        CAppRegistry("Open").GetValue("OpenDosMirrorFootprint", mirror);
        if (mirror != 0) dosMirrorSlot = CWorkspace::Allocate(nullptr, 0);
    }
    if (NextToken() != "__references") {
        CAppError::ReportError(kMsgDamagedSection);
        m_Result = ConduixAborted;
        return;
    }
    m_pDesign->m_bReferencesLoaded = false;
    ScopeExit loaded([this] { m_pDesign->m_bReferencesLoaded = true; });
    const int count = ReadInt();
    bool duplicateNoted = false;
    for (int i = 0; i < count && m_Result == ConduixNone; ++i) Reference(dosMirrorSlot, duplicateNoted);
    if (m_Result != ConduixNone) return;
    NextLine();
    RenameDuplicates();
    if (duplicateNoted) Warning(kMsgTranslatorDuplicates);
}

void CImportVLM::Reference(int dosMirrorSlot, bool& duplicateNoted) {
    NextLine();
    const int referenceLine = m_File.GetLineNumber();
    m_Reader.NextTokenView();
    const CString reference = NextToken();
    CString name;
    CString suffix;
    SplitInstanceName(reference, name, suffix);
    NextLine();
    if (name.GetLength() > 3 && name.Left(3) == kDuplicatePrefix) duplicateNoted = true;
    CString partName;
    CString package;
    SplitPartReference(RestOfLine(), partName, package);
    NextLine();

    const bool pcb = m_pDesign->IsPcb();
    // A suffix that selects no symbol instance of the part (R-1, R_1, R#0551)
    // is part of the name the user gave, not a gate.
    const int gatesIfNew = GatesOfPart(*m_pDesign, partName, package);
    ReadReference(*m_pDesign, reference, gatesIfNew, name, suffix);
    // A gate of an instance of another part: taking it would change the
    // line's part (a resistor drawn as a NAND gate, or a gate lost on a
    // resistor). The line keeps its part, and the user is told.
    if (const CComponentInstance* owner = suffix.IsEmpty() ? nullptr : m_pDesign->FindComponentInstance(name);
        owner && !IsOfPart(*owner, partName, package)) {
        const CString ownerName = name;
        ReadOwnPart(*m_pDesign, reference, ownerName, partName, package, gatesIfNew, name, suffix);
        Warning(kMsgGateOfAnotherPart, m_FilePath, FormatString("%d", referenceLine), reference, name);
    }
    // The first reference of a text keeps it: copies of a name are renamed,
    // and connections go to the first of the name.
    m_PlacedReferences.try_emplace(reference.str(), PlacedReference{name, suffix});
    CComponentInstance* instance = m_pDesign->FindComponentInstance(name);
    if (instance && pcb) {
        instance->SetValue(m_DuplicateWorkspace, 1);
        m_bDuplicatesMarked = true;
        // The copies' names are made only here, so counting them per name
        // gives the first free one without probing from 0 each time.
        int& n = m_NextDuplicateNumber[name.str()];
        while (m_pDesign->FindComponentInstance(DuplicateName(name, n))) ++n;
        instance = m_pDesign->AddComponentInstance(DuplicateName(name, n), partName, package, "", false, false, false);
        if (instance) instance->SetPlaced(true);
    } else if (!instance) {
        instance = m_pDesign->AddComponentInstance(name, partName, package, "", false, false, false);
        if (instance) instance->SetPlaced(true);
    }
    CSymbolInstance* symbolInstance = instance ? CVLMDesign::GetSymbolInstance(instance, suffix) : nullptr;
    if (PeekIs("__values")) {
        NextToken();
        ReadAttributes(instance);
    }
    const CPoint position = ReadPoint();
    ReadInt();
    const CAngle rotation = ReadRotation();
    const bool pcbMirror = ReadInt() == 1;
    const bool schematicMirror = ReadInt() == 1;
    const bool mirrored = pcb ? pcbMirror : schematicMirror;
    NextLine();
    CPoint valuePosition = ReadPoint();
    const CAngle valueRotation = ReadRotation();
    const int nameBits = ReadInt();
    if (instance) instance->SetNameDisplayed((nameBits & 1) != 0, (nameBits & 2) != 0, (nameBits & 4) != 0, false);

    if (!symbolInstance) {
        // A refused instance left the host's reason; otherwise say which reference failed.
        if (instance)
            CAppError::ReportError(kMsgNoSymbolInstance, reference, partName);
        else
            CAppError::ReportLastError();
        m_Result = ConduixAborted;
        return;
    }
    symbolInstance->Shift(position);
    if (mirrored) {
        LayerOfToken(m_bNativeProduct ? "15" : "9");
        symbolInstance->Mirror(true, host::kUnsetPoint);
        CSymbol* footprint = symbolInstance->GetSymbol();
        if (dosMirrorSlot >= 0 && footprint && !footprint->HasValue(dosMirrorSlot)) {
            MirrorFootprint(footprint);
            footprint->SetValue(dosMirrorSlot, 1);
        }
    }
    symbolInstance->Rotate(rotation);
    CValuePosition* value = symbolInstance->FindValuePosition(ValueName, true);
    value->SetRotation(valueRotation);
    AnchorShift(valuePosition, value->GetStyle() ? value->GetStyle()->GetHeight() : 0, valueRotation,
                value->GetMirror());
    value->SetPosition(valuePosition);
    if (!m_pDesign->GetAreaBox().Contains(valuePosition)) value->SetPosition(symbolInstance->GetExtents().Centre());
}

void CImportVLM::RenameDuplicates() {
    std::vector<CComponentInstance*> marked;
    POSITION pos = nullptr;
    for (CWorkspace* holder = CWorkspace::First(m_DuplicateWorkspace, pos); holder;
         holder = CWorkspace::Next(m_DuplicateWorkspace, pos)) {
        auto* instance = dynamic_cast<CComponentInstance*>(holder);
        if (instance && instance->GetDesign() == m_pDesign) marked.push_back(instance);
    }
    for (CComponentInstance* instance : marked) {
        const CString name = instance->GetName();
        // Every name up to the one the last copy took is in use and stays
        // so: the search for the next free one goes on from there.
        CString searchFrom = name;
        for (int n = 0;; ++n) {
            CComponentInstance* copy = m_pDesign->FindComponentInstance(DuplicateName(name, n));
            if (!copy) break;
            const CString newName = m_pDesign->NextFreeComponentName(searchFrom);
            searchFrom = newName;
            Warning(kMsgRenamedDuplicate, name, newName);
            copy->SetName(newName);
        }
    }
}

void CImportVLM::ReadAttributes(CDesignItem* item) {
    const int count = ReadInt();
    bool anyDisplayed = false;
    for (int i = 0; i < count; ++i) {
        NextLine();
        CString line = RestOfLine();
        if (!item) continue;
        bool displayed = false;
        if (!line.IsEmpty() && line[0] == '*') {
            displayed = true;
            line = line.Mid(1);
        }
        const int equals = line.Find('=');
        CString name = equals < 0 ? line : line.Left(equals);
        CString value = equals < 0 ? CString() : line.Mid(equals + 1);
        if (!name.IsEmpty() && (name[0] == 'v' || name[0] == 'V')) {
            const int colon = value.Find(':', 1);
            if (colon > 0) {
                name = value.Left(colon);
                value = value.Mid(colon + 1);
            }
        }
        CAttribute* attribute = item->FindAttribute(name);
        if (attribute)
            attribute->SetValue(value);
        else
            attribute = item->AddAttribute(name, value);
        if (attribute) attribute->SetDisplayed(displayed);
        anyDisplayed = anyDisplayed || displayed;
    }
    auto* instance = dynamic_cast<CComponentInstance*>(item);
    if (!anyDisplayed || !instance) return;
    POSITION pos = nullptr;
    for (CSymbolInstance* s = instance->FirstSymbolInstance(pos); s; s = instance->NextSymbolInstance(pos))
        s->SetValueDisplayed(ValueAttributes, true);
}

void CImportVLM::MirrorFootprint(CSymbol* symbol) {
    const std::int32_t x0 = symbol->GetOrigin().x;
    symbol->MirrorAbout(x0);
    // A text keeps its anchor side: its string is moved across by its own width.
    POSITION pos = nullptr;
    for (CFreeText* text = symbol->FirstText(pos); text; text = symbol->NextText(pos)) {
        if (text->GetAlignment() == kCentredAlignment) continue;
        CFreeText probe(text->GetText(), CPoint(0, 0), text->GetStyle());
        probe.SetRotation(text->GetRotation());
        const CBox extents = probe.GetExtents();
        if (extents.IsEmpty()) continue;
        const auto width = static_cast<std::int32_t>(extents.Width());
        const bool reachesRight = std::abs(static_cast<std::int64_t>(extents.Right())) >
                                  std::abs(static_cast<std::int64_t>(extents.Left()));
        text->Shift(CPoint(reachesRight ? -width : width, 0));
    }
}

}  // namespace vlmport

// The builder's components and component instances, nets and net classes.
#include <cstring>
#include <set>

#include "bm_design.h"
#include "bm_messages.h"
#include "bm_pad_finder.h"
#include "design/design.h"
#include "minor/general_preferences.h"
#include "panelkit/progress_dialog.h"
#include "utility/increment_string.h"
#include "utility/messages.h"

namespace carvelin {

namespace {

constexpr int kUnsetCoordinate = -2147483647;

// The package a definition name suggests; the first rule that matches wins.
const char* PackageOf(const std::string& definitionName) {
    CString name(definitionName.c_str());
    name.MakeUpper();
    // The order decides when several rules fit: CAP_SM yields SM, because that test comes before
    // the one for CAP.
    if (name.Find("DIP") >= 0 || name.Find("DIL") >= 0) return "DIL";
    if (name.Find("SIP") >= 0 || name.Find("SIL") >= 0) return "SIL";
    if (name.Find("SM") >= 0 || name.Find("SOIC") >= 0) return "SM";
    if (name.Find("QFP") >= 0) return "QFP";
    if (name.Find("LCC") >= 0) return "LCC";
    // These two must stand at the start of the name, unlike the others; PRESET contains RES but
    // ends up as MISC.
    if (name.Find("CAP") == 0 || name.Find("RES") == 0) return "DSC";
    return "MISC";
}

// Unknown types share the unspecified text. NetClassOf uses the text as the stem of the class
// name.
unsigned NetTypeMessage(int type) {
    switch (type) {
        case NetBus: return kMsgNetTypeBus;
        case NetSignal: return kMsgNetTypeSignal;
        case NetPower: return kMsgNetTypePower;
        default: return kMsgNetTypeUnspecified;
    }
}

constexpr int kPowerClass = 1;

}  // namespace

// Places one instance per usable reference and creates its component when the definition name
// first turns up. m_SymbolTable must already be filled, in the order of m_Definitions. BuildNets
// reads m_InstanceTable, so this has to run first.
void TBMakerDesign::BuildComponents() {
    if (m_pProgress) m_pProgress->SetMessage(kMsgBuildingComponents);
    const bool flipBottom = CGeneralPreferences::GetBmFlipBottomComps();
    // Runs parallel to m_References; a reference that is skipped below keeps its null entry.
    m_InstanceTable.assign(m_References.size(), nullptr);
    for (std::size_t r = 0; r < m_References.size(); ++r) {
        Tick();
        const TRef& ref = m_References[r];
        // Definition numbers count from 1, so definition 1 is found at index 0.
        const int number = ref.DefinitionNumber();
        if (number < 1 || number > static_cast<int>(m_Definitions.size())) continue;
        const TDef& def = m_Definitions[static_cast<std::size_t>(number - 1)];
        CSymbol* symbol = m_SymbolTable[static_cast<std::size_t>(number - 1)];
        if (!symbol) continue;

        CString name(ref.name.empty() ? "XX1" : ref.name.c_str());
        while (m_pDesign->FindComponentInstance(name)) IncrementString(name);

        POSITION pos;
        // The lookup goes by name, so definitions that share a name share one component, with the
        // pins of the first one used.
        CComponent* component = m_pDesign->FirstComponent(pos, def.name.c_str());
        if (!component) {
            component = m_pDesign->AddComponent(def.name.c_str(), "");
            const char* package = PackageOf(def.name);
            component->SetPcbSymbol(symbol->GetName());
            component->SetPackage(package);
            component->SetDefaultPackage(package);
            component->SetPinCount(symbol->CountPads());
            CGate* gate = component->AddGate(0, "", symbol->GetName(), symbol->CountPads());
            // Pin texts that stand twice in a part get "_1", "_2"... on their
            // number so that every pin stays distinct.
            std::vector<int> repeated;
            int n = 0;
            for (const TDefPad& pad : def.pads) {
                ++n;
                const std::string text = pad.pinName.empty() ? std::to_string(pad.pinIndex) : pad.pinName;
                // Tested before SetPin, so a text is compared with earlier pins and not with
                // itself. The first holder keeps its text.
                if (!text.empty() && gate->FindPinNumber(text.c_str()) != -1) repeated.push_back(n - 1);
                component->SetPin(0, n - 1, text.c_str(), pad.pinName.c_str());
            }
            // Renaming waits until the pins are all set, so later texts are seen as taken: with A,
            // A and A_1, the second A becomes A_2.
            for (int pin : repeated) {
                CString renamed = gate->GetPinNum(pin) + "_1";
                while (gate->FindPinNumber(renamed) != -1) IncrementString(renamed);
                component->SetPinNumber(0, pin, renamed);
            }
        }

        CComponentInstance* instance = m_pDesign->AddComponentInstance(
            name, component->GetName(), component->GetDefaultPackage(), "", false, false, false);
        if (!instance) continue;
        m_InstanceTable[r] = instance;
        instance->SetNameDisplayed(ref.nameDisplayed, false, false, false);
        instance->SetPlaced(true);
        if (!ref.value.empty()) instance->AddAttribute("Value", ref.value.c_str());

        CSymbolInstance* placed = instance->GetSymbolInstance(0);
        if (!placed) continue;
        // Pads take their pin texts from the part's table by terminal number.
        POSITION pads;
        CGate* gate = component->FindGate(0);
        for (CPadInstance* pad = placed->FirstPad(pads); pad; pad = placed->NextPad(pads)) {
            // Terminal numbers count from 1 and gate pins from 0.
            const int pin = pad->GetTerminalNumber() - 1;
            if (!gate || pin < 0 || pin >= gate->GetPinCount()) continue;
            pad->SetPinNum(gate->GetPinNum(pin));
            pad->SetPinName(gate->GetPinName(pin));
        }
        placed->Shift(CPoint(BmToDsu(ref.X()), BmToDsu(ref.Y())));

        const bool mirrored = ref.Mirrored() || (flipBottom && def.BottomSide());
        // True for a bottom-side definition whose instance is not going to be mirrored. Its texts
        // are then put on the bottom layer with their own mirror flag flipped. With the flip
        // preference on, mirrored is true and this stays false.
        const bool otherSide = !mirrored && def.BottomSide();
        placed->FindValuePosition(ValueName, true);
        const CPoint nameAt(BmToDsu(ref.X() + ref.dx), BmToDsu(ref.Y() + ref.dy));
        POSITION values;
        for (CValuePosition* value = placed->FirstValuePosition(values); value;
             value = placed->NextValuePosition(values)) {
            value->SetStyle(m_pDesign->GetSymbolNameTextStyle());
            if (m_pThroughLayer) {
                if (otherSide) value->SetMirror(!value->GetMirror());
                value->SetLayer(m_pDesign->FindLayer(3, otherSide ? SideBottom : SideTop, UsageDocumentation, nullptr));
            }
            value->Shift(nameAt);
            value->SetRotation(value->GetRotation() + CAngle(static_cast<double>(ref.nameTurns * 90)));
        }
        placed->Rotate(CAngle(static_cast<double>(ref.Rotation())));
        // An instance that is already mirrored is skipped, as a second mirroring could undo the
        // first.
        if (mirrored && !placed->IsMirrored()) placed->Mirror(true, CPoint(kUnsetCoordinate, kUnsetCoordinate));
    }
}

// Returns the class that agrees in kind, in all three styles and in the type name, or adds a new
// one. Nets with the same sizes and type can thus share a class.
CNetClass* TBMakerDesign::NetClassOf(const TNet& net) {
    CTrackStyle* minimum = TrackStyle(BmToDsu(m_Sizes.TrackWidth(net.minimumCode)));
    CTrackStyle* nominal = TrackStyle(BmToDsu(m_Sizes.TrackWidth(net.nominalCode)));
    int unused = 0;
    CPadStyle* via = PadStyleFor(6, BmToDsu(m_Sizes.PadSize(net.viaCode)), 0, BmToDsu(m_Sizes.DrillSize(net.viaCode)),
                                 kMsgViaStyle, unused);
    const bool power = net.type == NetPower;
    const CString typeName(host::MessageText(NetTypeMessage(net.type)));
    POSITION pos;
    for (CNetClass* c = m_pDesign->FirstNetClass(pos); c; c = m_pDesign->NextNetClass(pos)) {
        if ((c->GetKind() == kPowerClass) != power) continue;
        // Styles are compared by pointer, so equal sizes match only where the style lookups above
        // return the same object.
        if (c->GetMinimumStyle() != minimum || c->GetNominalStyle() != nominal || c->GetViaStyle() != via) continue;
        // Comparing just the beginning lets the numbered classes made below match as well, such as
        // the type name followed by 1 or 2.
        if (c->GetName().Left(typeName.GetLength()).CompareNoCase(typeName) == 0) return c;
    }
    CString name = typeName;
    if (m_pDesign->FindNetClass(name)) {
        name += " 1";
        while (m_pDesign->FindNetClass(name)) IncrementString(name);
    }
    return m_pDesign->AddNetClass(name, power ? kPowerClass : 0, nominal, minimum, via);
}

// Looks for the design's first net class once and adds one if there is none. The answer is kept,
// so classes added later do not change it.
CNetClass* TBMakerDesign::DefaultNetClass() {
    if (!m_bDefaultClassLooked) {
        m_bDefaultClassLooked = true;
        POSITION pos;
        m_pDefaultClass = m_pDesign->FirstNetClass(pos);
        if (!m_pDefaultClass)
            m_pDefaultClass = m_pDesign->AddNetClass(host::MessageText(kMsgDefaultNetClass).c_str(), 0, nullptr,
                                                     nullptr, nullptr);
    }
    return m_pDefaultClass;
}

CNet* TBMakerDesign::AddUnnamedNet() {
    CNet* net = m_pDesign->AddNet("");
    net->SetNetClass(DefaultNetClass());
    // An existing pad finder has to be told about nets added after it was built.
    if (m_pPadFinder) m_pPadFinder->NoteNet(net);
    return net;
}

// Adds a net for each record, even if none of its nodes can be resolved. A node leads through its
// reference to the instance and the definition, then from the pin index to the pad number that
// FindPad needs.
void TBMakerDesign::BuildNets() {
    if (m_pProgress) m_pProgress->SetMessage(kMsgBuildingNets);
    for (const TNet& record : m_Nets) {
        Tick();
        CNet* net = m_pDesign->AddNet(record.name.c_str());
        // A CScmDesign gets no net class, and NetClassOf is then not called, so no styles or
        // classes are made.
        net->SetNetClass(m_pDesign->IsKindOf(RUNTIME_CLASS(CScmDesign)) ? nullptr : NetClassOf(record));
        for (const TNetNode& node : record.nodes) {
            // References count from 0 here, whereas the definition number checked below counts
            // from 1.
            if (node.reference < 0 || node.reference >= static_cast<int>(m_References.size())) continue;
            CComponentInstance* instance = m_InstanceTable[static_cast<std::size_t>(node.reference)];
            const int number = m_References[static_cast<std::size_t>(node.reference)].DefinitionNumber();
            if (!instance || number < 1 || number > static_cast<int>(m_Definitions.size())) continue;
            const TDef& def = m_Definitions[static_cast<std::size_t>(number - 1)];
            const TDefPad* defPad = nullptr;
            for (const TDefPad& pad : def.pads)
                if (pad.pinIndex == node.pin) {
                    defPad = &pad;
                    break;
                }
            CSymbolInstance* placed = instance->GetSymbolInstance(0);
            if (!defPad || !placed) continue;
            // By terminal: a pin text may stand twice in a part or differ
            // from the pad's number text, and the terminal names the pad exactly.
            CPadInstance* pad = placed->FindPad(defPad->number);
            // A pad that already has a node stays on its first net, so a repeated entry adds
            // nothing.
            if (pad && !pad->GetNode()) net->AddNode(pad);
        }
    }
}

}  // namespace carvelin

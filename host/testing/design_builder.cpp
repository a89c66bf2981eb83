/*
 * Builds small designs step by step through the design classes. Pcb or Schematic comes first,
 * since it creates the design and the pad and track styles that RowSymbol and Route use later.
 * From there a test goes from symbol to part to placed instance, then joins pins with Net and lays
 * tracks with Route. Pins are given by instance name and terminal, and PadOf resolves them, so
 * parts must be placed before they are wired.
 */
#include "testing/design_builder.h"

#include <string>

namespace host::testing {

DesignBuilder DesignBuilder::Pcb(int inner) {
    DesignBuilder b(std::make_unique<CPcbDesign>());
    // This reference and the style pointers stay good when the builder is moved, as only the
    // owning pointer moves, not the design.
    CDesign& d = b.Design();
    d.AddLayer("Top", nullptr, UsageElectrical, SideTop);
    // Inner layers are added between Top and Bottom: inner = 2 gives Top, Inner1, Inner2, Bottom.
    for (int i = 1; i <= inner; ++i)
        d.AddLayer(("Inner" + std::to_string(i)).c_str(), nullptr, UsageElectrical, SideInner);
    d.AddLayer("Bottom", nullptr, UsageElectrical, SideBottom);
    d.AddLayer("Top Silk", nullptr, UsageDocumentation, SideTop);
    d.AddLayer("Bottom Silk", nullptr, UsageDocumentation, SideBottom);
    b.m_pPadStyle = d.AddPadStyle("Round60", PadRound, 15240, 0, 0, 0, 8890, 0, true, 0, 0, 0, false);
    b.m_pTrackStyle = d.AddTrackStyle("T10", 2540);
    return b;
}

DesignBuilder DesignBuilder::Schematic() {
    DesignBuilder b(std::make_unique<CScmDesign>());
    b.m_pPadStyle = b.Design().AddPadStyle("Pin", PadRound, 0, 0, 0, 0, 0, 0, false, 0, 0, 0, false);
    b.m_pTrackStyle = b.Design().AddTrackStyle("Wire", 254);
    return b;
}

CLayer* DesignBuilder::AllLayers() const { return m_pDesign->FindLayer(3, SideAll, UsageCopper, nullptr); }

CSymbol* DesignBuilder::RowSymbol(const char* name, int pads, int pitch, CLayer* layer) {
    CSymbol* symbol = m_pDesign->AddSymbol(name);
    for (int i = 0; i < pads; ++i)
        symbol->AddPad(m_pPadStyle, CPoint(i * pitch, 0), layer ? layer : AllLayers());
    return symbol;
}

CComponent* DesignBuilder::Part(const char* name, const char* symbolName) {
    CComponent* part = m_pDesign->AddComponent(name, "");
    if (m_pDesign->IsPcb())
        part->SetPcbSymbol(symbolName);
    else
        part->AddGate(0, "", symbolName, 0);
    return part;
}

CComponentInstance* DesignBuilder::Place(const char* reference, const char* part, const CPoint& at, CAngle rotation,
                                         bool mirrored) {
    CComponentInstance* instance = m_pDesign->AddComponentInstance(reference, part, "", "", true, false, false);
    if (!instance) return nullptr;
    CSymbolInstance* symbol = instance->GetSymbolInstance(0);
    // The order matters: mirroring and then turning by 90 degrees leaves the symbol half a turn
    // away from turning first and then mirroring.
    if (mirrored) symbol->Mirror(true, host::kUnsetPoint);
    symbol->Rotate(rotation);
    symbol->MoveTo(at);
    return instance;
}

namespace {

// Null when the instance is unknown. Only symbol instance 0 is searched, the one that Place
// positions.
CPadInstance* PadOf(const CDesign& design, const Pin& pin) {
    CComponentInstance* instance = design.FindComponentInstance(pin.instance);
    return instance ? instance->GetSymbolInstance(0)->FindPad(pin.terminal) : nullptr;
}

}  // namespace

CNet* DesignBuilder::Net(const char* name, std::initializer_list<Pin> pins) {
    CNet* net = m_pDesign->AddNet(name);
    CNode* previous = nullptr;
    for (const Pin& pin : pins) {
        CNode* node = net->AddNode(PadOf(*m_pDesign, pin));
        // Pins A, B, C give the connections A-B and B-C. A pin without a node breaks the chain,
        // and the next one starts a new chain rather than joining across the gap.
        if (previous && node) net->AddConnection(previous, node);
        previous = node;
    }
    return net;
}

CNode* DesignBuilder::NodeOf(const Pin& pin) const {
    CPadInstance* pad = PadOf(*m_pDesign, pin);
    return pad ? pad->GetNode() : nullptr;
}

CConnection* DesignBuilder::Route(CNet* net, const Pin& from, const Pin& to, CLayer* layer) {
    CNode* a = NodeOf(from);
    CNode* b = NodeOf(to);
    CConnection* connection = net->FindConnection(a, b);
    // Net has already connected neighbouring pins, and that connection is reused; a pair for which
    // none is found gets a new one.
    if (!connection) connection = net->AddConnection(a, b);
    if (!connection) return nullptr;
    CTrack* track = connection->Route(m_pTrackStyle);
    track->SetLayer(layer);
    return connection;
}

}  // namespace host::testing

// The network form: every net with its extra clearance and its pins, then
// the net classes with their widths and vias.
#include <charconv>
#include <unordered_map>

#include "design/design.h"
#include "design_walks.h"
#include "dsnbridge/export_specctra.h"
#include "names.h"

namespace {

struct NetClearanceRow {
    const char* type;
    CSpacings::ESpacingType first;
    CSpacings::ESpacingType second;
};
// Clearances a net with extra clearance carries: the design's value plus the extra.
constexpr NetClearanceRow kNetClearanceRows[] = {
    {"wire_wire", CSpacings::SpacingTrack, CSpacings::SpacingTrack},
    {"via_wire", CSpacings::SpacingVia, CSpacings::SpacingTrack},
    {"pin_via", CSpacings::SpacingVia, CSpacings::SpacingPad},
    {"smd_via", CSpacings::SpacingVia, CSpacings::SpacingPad},
    {"pin_wire", CSpacings::SpacingPad, CSpacings::SpacingTrack},
    {"smd_wire", CSpacings::SpacingPad, CSpacings::SpacingTrack},
    {"wire_area", CSpacings::SpacingBoard, CSpacings::SpacingTrack},
};

bool ReadPinNumber(const CString& text, int& number) {
    const std::string& s = text.str();
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), number);
    return ec == std::errc() && end != s.data();
}

}  // namespace

void CExportSpecctra::WriteNetworkForm() {
    OpenForm("network", true);
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) WriteNet(net);
    WriteNetClasses();
    WriteOptionalClassRules();
    CloseForm(true);
}

void CExportSpecctra::WriteNet(CNet* net) {
    OpenForm("net", dsnbridge::SpecctraNetName(net), true);
    WriteNetRule(net);
    WriteOptionalNetSettings(net);
    WriteNetPins(net);
    CloseForm(true);
}

void CExportSpecctra::WriteNetRule(CNet* net) {
    const int extra = net->GetGuardSpacing();
    if (extra == 0) return;
    const CDesignSpacings* spacings = m_pDesign->GetDesignSpacings();
    OpenForm("rule", false);
    for (const NetClearanceRow& row : kNetClearanceRows)
        WriteClearance(row.type, static_cast<long>(spacings->GetValue(row.first, row.second)) + extra);
    CloseForm(false);
    WriteLine();
}

void CExportSpecctra::WriteNetPins(CNet* net) {
    OpenForm("pins", false);
    POSITION pos = nullptr;
    for (CNode* node = net->FirstNode(pos); node; node = net->NextNode(pos)) {
        CNodeItem* item = node->GetItem();
        if (auto* pad = dynamic_cast<CPadInstance*>(item)) {
            CSymbolInstance* instance = pad->GetSymbolInstance();
            if (!instance || !instance->IsPlaced() || !instance->GetComponentInstance()) continue;
            if (pad->IsInternallyConnected() && !ListInternallyConnectedPin(pad, net)) continue;
            const CString* reference = FindName(m_ItemNameWorkspace, instance->GetComponentInstance());
            if (!reference) continue;
            Write(FormatString("%s-%d", reference->GetString(), pad->GetTerminalNumber()), false);
        } else if (auto* freePad = dynamic_cast<CFreePad*>(item)) {
            if (const CString* name = FindName(m_ItemNameWorkspace, freePad))
                Write(FormatString("%s-1", name->GetString()), false);
        }
    }
    CloseForm(false);
    WriteLine();
}

// Of a group of pins joined inside the part the router needs one in each
// net: the others would only ask for connections the part already makes.
// The mark keeps the net the pin was listed in, so a pin of the group that
// stands in another net is still listed there.
bool CExportSpecctra::ListInternallyConnectedPin(CPadInstance* pad, CNet* net) {
    CSymbolInstance* instance = pad->GetSymbolInstance();
    for (const CString& text : CGatePin::SplitMultiplePins(pad->GetPinNum())) {
        int number = 0;
        if (!ReadPinNumber(text, number)) continue;
        CPadInstance* other = instance->FindPad(number);
        CNet* listedIn = nullptr;
        if (other && other != pad && other->GetValue(m_ListedPinWorkspace, listedIn) && listedIn == net) return false;
    }
    pad->SetValue(m_ListedPinWorkspace, net);
    return true;
}

void CExportSpecctra::WriteNetClasses() {
    // The nets of each class in design order, gathered in one walk.
    std::unordered_map<const CNetClass*, std::vector<CNet*>> members;
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos))
        if (net->GetNetClass()) members[net->GetNetClass()].push_back(net);
    for (CNetClass* netClass = m_pDesign->FirstNetClass(pos); netClass; netClass = m_pDesign->NextNetClass(pos)) {
        auto found = members.find(netClass);
        if (found != members.end()) WriteNetClass(netClass, found->second);
    }
}

void CExportSpecctra::WriteNetClass(CNetClass* netClass, const std::vector<CNet*>& nets) {
    OpenForm("class", dsnbridge::SpecctraNetClassName(netClass), true);
    for (CNet* net : nets) WriteNetName(net);
    WriteLine();
    OpenForm("rule", true);
    LengthForm("width", m_UseMinimumWidth ? netClass->GetMinimumWidth() : netClass->GetNominalWidth(), false);
    CloseForm(true);
    WriteLine();
    if (CPadStyle* via = netClass->GetViaStyle()) {
        OpenForm("circuit", true);
        OpenForm("use_via", false);
        WritePadStyleName(via, SideAll);
        POSITION pos = nullptr;
        for (CLayerSpan* span = m_pDesign->FirstLayerSpan(pos); span; span = m_pDesign->NextLayerSpan(pos)) {
            if (span->IsThroughHoleSpan()) continue;
            const CString* spanName = FindName(m_SpanNameWorkspace, span);
            if (!spanName) continue;
            CString suffix = *spanName;
            WritePadStyleName(via, suffix);
        }
        CloseForm(false);
        WriteLine();
        CloseForm(true);
    }
    CloseForm(true);
}

// The driver's net data stands beside the net form, as a further
// descriptor of the wire or via, not inside the net's name form.
void CExportSpecctra::WriteNetDescriptor(CNet* net, CSpacings::ESpacingType type) {
    Form("net", dsnbridge::SpecctraNetName(net), false);
    WriteOptionalNetData(net, type);
    WriteLine();
}

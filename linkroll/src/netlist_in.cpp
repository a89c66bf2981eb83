#include "netlist_in.h"

#include <string>

#include "abort_message.h"
#include "afx/file.h"
#include "afx/window.h"
#include "design/design.h"
#include "layoutkit/arrange_comps.h"
#include "linkroll_messages.h"
#include "netlist_format.h"
#include "utility/documents.h"
#include "utility/messages.h"

namespace linkroll {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// How many gates an instance of the part would get (a part without gates: one).
int GateCountOf(const CDesign& design, const std::string& part, const std::string& package) {
    const CComponent* component = design.FindComponent(part.c_str(), package.c_str());
    POSITION pos;
    if (!component && package.empty()) component = design.FirstComponent(pos, part.c_str());
    return component ? std::max(1, component->CountGates()) : 0;
}

}  // namespace

CVLMNetlistIn::CVLMNetlistIn() { m_TitleId = kMsgReadingNetlist; }

bool CVLMNetlistIn::Open(const CString& path, CDocTemplate*& docTemplate, bool checkOnly) {
    if (!CSectionImport::Open(path, docTemplate, checkOnly)) return false;
    docTemplate = GetTypedDocTemplate(RUNTIME_CLASS(CPcbDesign));
    if (!FileTest()) CFileException::Throw(CFileException::accessDenied, path);
    return true;
}

bool CVLMNetlistIn::FileTest() {
    bool passes = true;
    while (m_Reader.NextLine()) {
        const std::string& line = m_Reader.GetLine().str();
        if (IsBlankLine(line) || line.front() == '\0' || line.front() == '*' || line.front() == ';') continue;
        passes = LooksLikeBlockStart(line);
        break;
    }
    m_Reader.SetPosition(0);
    return passes;
}

void CVLMNetlistIn::Process() {
    SetWindowTextA(kMsgReadingNetlist);
    SetRange();
    m_pDesign->m_ImportMarker = kDesignImportMarker;
    m_pDesign->SetDesignSource(kMsgNetlistSource);
    m_pDesign->SetSourceFile(m_PathName);
    while (m_Result == ConduixNone && ReadBlock()) {
        if (CheckForCancel()) m_Result = ConduixAborted;
    }
    if (m_Result == ConduixAborted) {
        ShowImportAborted(m_PathName);
        return;
    }
    if (!m_bNoArrange) CArrangeComps::PlaceComponents(m_pDesign);
    ReportSinglePinNets();
    m_Result = ConduixCompleted;
}

std::vector<std::string> CVLMNetlistIn::ReadBlockBody() {
    // The block is read once and kept, so the package line after the pins
    // costs no second pass over the file.
    std::vector<std::string> lines;
    while (NextLine()) {
        const std::string& line = ReadLine().str();
        if (IsBlockEnd(line)) break;
        lines.push_back(line);
    }
    return lines;
}

bool CVLMNetlistIn::ReadBlock() {
    SetPos();
    if (!NextLine()) return false;
    const std::string start = ReadLine().str();
    // Comments, the blank lines the writer puts between blocks and a stray
    // block end carry nothing and start no block.
    if (IsBlankLine(start) || IsCommentLine(start) || IsBlockEnd(start)) return true;

    const BlockStart block = SplitBlockStart(start);
    const int startLine = GetLineNumber();
    const std::vector<std::string> body = ReadBlockBody();
    // A part without a name could be neither found nor written again.
    if (IsBlankLine(block.name)) {
        Error(kMsgNoComponentName, std::to_string(startLine).c_str(), start.c_str());
        return true;
    }
    std::string package;
    if (!block.part.empty()) {
        for (const std::string& line : body) {
            if (SplitPinLine(line)) continue;
            AttributeLine attribute = SplitAttributeLine(line);
            if (attribute.name == kPackageAttribute) {
                package = std::move(attribute.value);
                break;
            }
        }
    }

    std::string name, suffix;
    CComponentInstance* instance = FindOrAddInstance(block.name, block.part, package, name, suffix);
    if (!instance) {
        Error(kMsgNoPackage, block.part.c_str(), package.c_str(), name.c_str());
        return true;
    }
    for (const std::string& line : body) {
        if (std::optional<PinLine> pin = SplitPinLine(line)) {
            ReadPinLine(*instance, suffix, *pin);
            continue;
        }
        const AttributeLine attribute = SplitAttributeLine(line);
        if (attribute.value.empty()) continue;
        // Each gate's block repeats the part's attributes: the part keeps one of each.
        if (CAttribute* existing = instance->FindAttribute(attribute.name.c_str()))
            existing->SetValue(attribute.value.c_str());
        else
            instance->AddAttribute(attribute.name.c_str(), attribute.value.c_str());
    }
    return true;
}

CComponentInstance* CVLMNetlistIn::FindOrAddInstance(const std::string& text, const std::string& part,
                                                     const std::string& package, std::string& name,
                                                     std::string& suffix) {
    // A gate letter follows the name only on parts of several gates, so the
    // split asks the part (or, for a part the library lacks, the placed part
    // of that name) rather than the digits: LED1_R or U10B on a part of one
    // gate keep their whole name.
    name = text;
    suffix.clear();
    if (text.size() >= 2 && IsLetter(text.back())) {
        const std::string base = text.substr(0, text.size() - 1);
        int gates = GateCountOf(*m_pDesign, part, package);
        if (gates == 0 && !m_pDesign->FindComponentInstance(text.c_str()))
            if (const CComponentInstance* placed = m_pDesign->FindComponentInstance(base.c_str()))
                gates = placed->CountSymbolInstances();
        if (gates > 1) {
            name = base;
            suffix = text.substr(text.size() - 1);
        }
    }
    CComponentInstance* instance = m_pDesign->FindComponentInstance(name.c_str());
    if (instance) return instance;
    instance = AddComponentInstance(name.c_str(), part.c_str(), package.c_str(), false);
    if (!instance) instance = AddComponentInstance(name.c_str(), part.c_str());
    return instance;
}

void CVLMNetlistIn::ReadPinLine(CComponentInstance& instance, const std::string& suffix, const PinLine& pin) {
    const int gateIndex = CSymbolInstance::GetGateId(suffix.c_str());
    CSymbolInstance* gate = gateIndex >= 0 ? instance.GetSymbolInstance(gateIndex) : nullptr;
    if (!gate) {
        Error(kMsgNoGate, instance.GetName(), suffix.c_str());
        return;
    }
    CPadInstance* pad = !pin.number.empty() ? gate->FindPinNum(pin.number.c_str()) : gate->FindPin(pin.name.c_str());
    if (!pad) {
        // A line without a pin name is named by its number, so the message names some pin.
        Error(kMsgNoPin, instance.GetName(), (pin.name.empty() ? pin.number : pin.name).c_str());
        return;
    }
    CNet* net = m_pDesign->FindNet(pin.net.c_str());
    if (CNet* old = pad->GetNet()) {
        if (old != net)
            Error(kMsgPinOnOtherNet, instance.GetName(), (pin.number.empty() ? pin.name : pin.number).c_str(),
                  pin.net.c_str(), old->GetName());
        return;
    }
    if (!net) net = m_pDesign->AddNet(pin.net.c_str());
    net->AddNode(pad);
}

}  // namespace linkroll

/*
 * Builds the whole netlist as one string and then writes it to a file in one go. OnProcess asks
 * NetlistText for the text; that sorts the placed parts and has WriteInstance append the blocks of
 * each part with pads, checking names and values with the Fault functions of netlist_format. One
 * that would not read back stops the run through problem, while pins on unnamed nets are gathered
 * in m_LeftOut and reported after the file is in place. The caller sets m_pDesign and m_PathName
 * first and reads m_Result afterwards.
 */
#include "netlist_out.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "afx/app_name.h"
#include "conduix/replacing_text_file.h"
#include "design/design.h"
#include "linkroll_messages.h"
#include "netlist_format.h"
#include "utility/app_error.h"
#include "utility/messages.h"
#include "utility/name_stem.h"
#include "utility/version.h"

namespace linkroll {

namespace {

struct SortKey {
    CString stem;
    int number = INT_MAX;
};

SortKey KeyOf(const CComponentInstance* instance) {
    SortKey key;
    // A name that does not split gets the largest number and so sorts behind the numbered names of
    // the same stem.
    if (!GetStemNumber(instance->GetName(), key.stem, key.number)) key.number = INT_MAX;
    return key;
}

bool HasPads(const CComponentInstance& instance) {
    POSITION pos;
    for (CSymbolInstance* gate = instance.FirstSymbolInstance(pos); gate; gate = instance.NextSymbolInstance(pos))
        if (gate->CountPads() > 0) return true;
    return false;
}

}  // namespace

std::string CVLMNetlistOut::Header() const {
    CString version;
    std::string header = std::string("* Written by ") + AfxGetAppName();
    if (GetApplicationVersion(version) && !version.IsEmpty()) header += " " + version.str();
    return header + "\n\n";
}

std::vector<CComponentInstance*> CVLMNetlistOut::SortedInstances() const {
    std::vector<std::pair<SortKey, CComponentInstance*>> keyed;
    POSITION pos;
    for (CComponentInstance* instance = m_pDesign->FirstComponentInstance(pos); instance;
         instance = m_pDesign->NextComponentInstance(pos))
        keyed.emplace_back(KeyOf(instance), instance);
    // Numbers compare as integers: with stem R, 2 comes before 10, where plain text order would
    // put R10 before R2. Stems compare without case, and parts that tie keep the design's order
    // because the sort is stable.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int byStem = a.first.stem.CompareNoCase(b.first.stem);
        return byStem != 0 ? byStem < 0 : a.first.number < b.first.number;
    });
    std::vector<CComponentInstance*> sorted;
    sorted.reserve(keyed.size());
    for (const auto& [key, instance] : keyed) sorted.push_back(instance);
    return sorted;
}

// Appends to text as it goes, so after a refusal text can already hold some blocks; NetlistText
// drops it then. A caller that passes a null problem has only the false result to go by.
bool CVLMNetlistOut::WriteInstance(const CComponentInstance& instance, std::string& text, std::string* problem) {
    const CComponent* component = instance.GetComponent();
    const std::string part = component ? component->GetName().str() : std::string();
    const std::string package = component ? component->GetPackage().str() : std::string();
    auto refuse = [&](const std::string& what, const std::string& value, const std::string& owner) {
        if (problem)
            *problem = host::InsertArguments(host::MessageText(kMsgNameNotWritable), {what, value, owner});
        return false;
    };

    // Every gate's block repeats the part's attributes and package.
    std::string attributes;
    POSITION pos;
    for (const CAttribute* attribute = instance.FirstAttribute(pos); attribute; attribute = instance.NextAttribute(pos)) {
        // An attribute read from a package line is written back as the package line only.
        if (attribute->GetName() == kPackageAttribute) continue;
        const std::string fault = AttributeLineFault(attribute->GetName().str(), attribute->GetValue().str());
        if (!fault.empty())
            return refuse(fault, fault == "attribute name" ? attribute->GetName().str() : attribute->GetValue().str(),
                          instance.GetName().str());
        attributes += AttributeLineText(attribute->GetName().str(), attribute->GetValue().str()) + "\n";
    }
    // The package shares the attribute line's form and its check; with the name fixed, a fault
    // lies in the value, so the message says package. An empty package passes and gives the line
    // _DESTPACK: with nothing after it.
    if (const std::string fault = AttributeLineFault(kPackageAttribute, package); !fault.empty())
        return refuse("package", package, instance.GetName().str());
    attributes += AttributeLineText(kPackageAttribute, package) + "\n";

    for (CSymbolInstance* gate = instance.FirstSymbolInstance(pos); gate; gate = instance.NextSymbolInstance(pos)) {
        const std::string gateName = gate->GetName().str();
        if (const std::string fault = BlockStartFault(gateName, part); !fault.empty())
            return refuse(fault, fault == "gate name" ? gateName : part, instance.GetName().str());
        text += BlockStartText(gateName, part) + "\n";
        // The pad walk needs its own position, since pos is still holding the gate loop's place.
        POSITION padPos;
        for (CPadInstance* pad = gate->FirstPad(padPos); pad; pad = gate->NextPad(padPos)) {
            const CNet* net = pad->GetNet();
            if (!net) continue;
            const std::string number = pad->GetPinNum().str(), name = pad->GetPinName().str(), netName = net->GetName().str();
            // A pin line with an empty net reads back as no connection at all:
            // the rest of the design is still worth a file, so the pin is named instead.
            if (netName.empty()) {
                // Pin 1 of gate U1a is listed as U1a-1; a pin without a number is listed by its
                // name.
                m_LeftOut.push_back(gateName + "-" + (number.empty() ? name : number));
                continue;
            }
            if (const std::string fault = PinLineFault(number, name, netName); !fault.empty()) {
                const std::string value = fault == "pin number" ? number : fault == "pin name" ? name : netName;
                return refuse(fault, value, gateName + "-" + (number.empty() ? name : number));
            }
            text += PinLineText(number, name, netName) + "\n";
        }
        text += attributes + "#\n\n";
    }
    return true;
}

// Clearing first keeps an earlier run's pins out of the list. The progress range is the part count
// plus two, for collecting and sorting: five parts make seven steps, and parts without pads still
// take theirs.
std::string CVLMNetlistOut::NetlistText(std::string* problem) {
    m_LeftOut.clear();
    std::string text = Header();
    SetRange(m_pDesign->CountComponentInstances() + 2, 0, 0, 1);
    std::vector<CComponentInstance*> instances = SortedInstances();
    StepIt();  // collected
    StepIt();  // sorted
    for (CComponentInstance* instance : instances) {
        if (HasPads(*instance) && !WriteInstance(*instance, text, problem)) return {};
        StepIt();
    }
    return text;
}

void CVLMNetlistOut::OnProcess() {
    SetWindowTextA(kMsgWritingNetlist);
    // NetlistText uses m_pDesign unchecked, so a null design ends here, and m_Result keeps the
    // value it had.
    if (!m_pDesign) return;
    // Every name is checked before the file is made, so a refused design leaves no half-written file.
    std::string problem;
    const std::string text = NetlistText(&problem);
    if (!problem.empty()) {
        CAppError::ReportError(problem.c_str());
        m_Result = ConduixAborted;
        return;
    }
    // Written beside the target and moved into place when whole, so a failed
    // write (a full disk, a target that is no regular file) keeps the
    // earlier file, and the user learns which file and why.
    CReplacingTextFile file;
    try {
        file.Open(m_PathName);
        file.WriteString(text.c_str());
        file.Commit();
    } catch (const CFileException& error) {
        ReportWriteFailure(m_PathName, error);
        // A failed write ends as ConduixNone, a refused name as ConduixAborted, so a caller can
        // tell the two apart.
        m_Result = ConduixNone;
        return;
    }
    m_Result = ConduixCompleted;
    // The file is complete but for these pins, so the result stays ConduixCompleted.
    if (!m_LeftOut.empty()) {
        std::string pins;
        for (const std::string& pin : m_LeftOut) pins += (pins.empty() ? "" : ", ") + pin;
        CAppError::ReportError(host::InsertArguments(host::MessageText(kMsgUnnamedNetsLeftOut), {pins}).c_str());
    }
}

}  // namespace linkroll

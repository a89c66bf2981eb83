/*
 * Lets a test build a design, run the plug-in's workers on it and compare the outcome as text.
 * Parts are placed first and their pins joined into nets afterwards, since joining looks the parts
 * up by name. Each export, import or file test makes a new worker, so calls share only the design,
 * the files and the host's journal.
 */
#include "linkroll_support.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "import_component_csv.h"
#include "netlist_in.h"
#include "netlist_out.h"
#include "runtime/journal.h"

namespace linkroll::testing {

// Gives null when the design refuses the part. The gates are set out to the right, 2540 * 500 =
// 1270000 units apart: a 7400 placed at (0,0) has gate a at x 0 and gate b at x 1270000.
CComponentInstance* PlacePart(CDesign& design, const char* name, const char* part, const CPoint& at) {
    CComponentInstance* instance = design.AddComponentInstance(name, part, "", "", true, false, false);
    if (!instance) return nullptr;
    POSITION pos;
    int offset = 0;
    for (CSymbolInstance* gate = instance->FirstSymbolInstance(pos); gate; gate = instance->NextSymbolInstance(pos)) {
        gate->MoveTo(CPoint(at.x + offset, at.y));
        offset += 2540 * 500;
    }
    return instance;
}

// A net of that name already in the design is extended, not doubled. A pin whose part, gate or
// terminal is not found is skipped without a word, so a mistyped entry shows up only as a smaller
// net.
CNet* JoinPins(CDesign& design, const char* name, std::initializer_list<GatePin> pins) {
    CNet* net = design.FindNet(name);
    if (!net) net = design.AddNet(name);
    for (const GatePin& pin : pins) {
        CComponentInstance* instance = design.FindComponentInstance(pin.instance);
        CSymbolInstance* gate = instance ? instance->GetSymbolInstance(pin.gate) : nullptr;
        CPadInstance* pad = gate ? gate->FindPad(pin.terminal) : nullptr;
        if (pad) net->AddNode(pad);
    }
    return net;
}

// The maps and the set put parts, nets and the pins of a net in order of their text, so the order
// of creation does not matter there. Attributes, gates and pads keep the design's own order. Nets
// are gathered from the pads, so a net without pins does not appear.
std::string ConnectivityView(const CDesign& design) {
    std::map<std::string, std::string> instances;
    std::map<std::string, std::set<std::string>> nets;
    POSITION pos;
    for (CComponentInstance* instance = design.FirstComponentInstance(pos); instance;
         instance = design.NextComponentInstance(pos)) {
        std::ostringstream out;
        out << instance->GetName().str() << " part " << instance->GetComponent()->GetName().str() << " gates "
            << instance->CountSymbolInstances() << "\n";
        std::set<std::string> attributes;
        POSITION attributePos;
        for (const CAttribute* attribute = instance->FirstAttribute(attributePos); attribute;
             attribute = instance->NextAttribute(attributePos))
            if (attribute->GetName() != "_DESTPACK")
                out << "  attribute " << attribute->GetName().str() << "=" << attribute->GetValue().str() << "\n";
        POSITION gatePos;
        for (CSymbolInstance* gate = instance->FirstSymbolInstance(gatePos); gate;
             gate = instance->NextSymbolInstance(gatePos)) {
            POSITION padPos;
            for (CPadInstance* pad = gate->FirstPad(padPos); pad; pad = gate->NextPad(padPos)) {
                const std::string pin = gate->GetName().str() + "-" + pad->GetPinNum().str();
                out << "  " << pin << " " << (pad->GetNet() ? pad->GetNet()->GetName().str() : "-") << "\n";
                if (pad->GetNet()) nets[pad->GetNet()->GetName().str()].insert(pin);
            }
        }
        instances[instance->GetName().str()] = out.str();
    }
    std::string view;
    for (const auto& [name, text] : instances) view += text;
    for (const auto& [name, pins] : nets) {
        view += "net " + name + ":";
        for (const std::string& pin : pins) view += " " + pin;
        view += "\n";
    }
    return view;
}

// The outcome is read from the writer after DoModal has run; path and design must be set before
// it.
int ExportNetlist(const CString& path, CDesign& design) {
    CVLMNetlistOut writer;
    writer.m_PathName = path;
    writer.m_pDesign = &design;
    writer.DoModal();
    return writer.m_Result;
}

int ImportNetlist(const CString& path, CDesign& design) {
    CVLMNetlistIn worker;
    return worker.Import(path, &design);
}

int ImportPlacement(const CString& path, CDesign& design) {
    CImportComponentCSV worker;
    return worker.Import(path, &design);
}

bool IsValidNetlist(const CString& path) {
    CVLMNetlistIn worker;
    CDocTemplate* found = nullptr;
    // Passing takes both an accepted file and a document template handed back.
    return worker.IsValidFile(path, found) && found;
}

bool IsValidPlacement(const CString& path) {
    CImportComponentCSV worker;
    CDocTemplate* found = nullptr;
    return worker.IsValidFile(path, found) && found;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps CR LF and lone LF as the test gave them.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The text builds up until the journal is cleared, so a test that loops over cases must clear it
// to see one case alone.
std::string ShownText() {
    std::string text;
    for (const host::JournalEntry& entry : host::Journal::Entries())
        if (entry.kind == host::JournalKind::Report || entry.kind == host::JournalKind::Error ||
            entry.kind == host::JournalKind::MessageBox)
            text += entry.text + "\n";
    return text;
}

}  // namespace linkroll::testing

/*
 * Shows which nets and net classes hold a value in the caller's slot as two comma-separated lists,
 * and writes the edited lists back. OnInitDialog builds the lists from the design, DoDataExchange
 * moves them to and from the edit controls, and OnOK reads them back and has ApplyMarks change the
 * design. Nothing is written to the design before OK.
 */
#include "layoutkit/router_net_classes.h"

#include <set>
#include <string>

#include "design/design.h"

namespace {

// Blanks around a name are dropped, and empty pieces and duplicates vanish: " GND, VCC,,GND" gives
// GND and VCC.
std::set<std::string> SplitNames(const CString& text) {
    std::set<std::string> names;
    std::string current;
    auto flush = [&] {
        const auto first = current.find_first_not_of(' ');
        const auto last = current.find_last_not_of(' ');
        if (first != std::string::npos) names.insert(current.substr(first, last - first + 1));
        current.clear();
    };
    for (char c : std::string(text.GetString())) {
        if (c == ',') flush();
        else current += c;
    }
    // The last name has no comma after it, so it needs this extra flush.
    flush();
    return names;
}

void AppendName(CString& list, const CString& name) {
    if (!list.IsEmpty()) list += ",";
    list += name;
}

}  // namespace

CRouterNetClasses::CRouterNetClasses(CDesign* design, int slot, CWnd* parent)
    : CDialog(IDD, parent), m_pDesign(design), m_Slot(slot) {}

BOOL CRouterNetClasses::OnInitDialog() {
    m_MarkedNets.Empty();
    m_MarkedClasses.Empty();
    if (m_pDesign && m_Slot >= 0) {
        POSITION pos = nullptr;
        for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos))
            if (net->HasValue(m_Slot)) AppendName(m_MarkedNets, net->GetName());
        for (CNetClass* netClass = m_pDesign->FirstNetClass(pos); netClass; netClass = m_pDesign->NextNetClass(pos))
            if (netClass->HasValue(m_Slot)) AppendName(m_MarkedClasses, netClass->GetName());
    }
    // The base call comes last because it runs the exchange that puts both lists into the
    // controls.
    return CDialog::OnInitDialog();
}

void CRouterNetClasses::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_MARKED_NETS, m_MarkedNets);
    DDX_Text(pDX, IDC_MARKED_CLASSES, m_MarkedClasses);
}

void CRouterNetClasses::OnOK() {
    if (!UpdateData(TRUE)) return;
    ApplyMarks();
    EndDialog(IDOK);
}

void CRouterNetClasses::ApplyMarks() {
    if (!m_pDesign || m_Slot < 0) return;
    const std::set<std::string> nets = SplitNames(m_MarkedNets);
    const std::set<std::string> classes = SplitNames(m_MarkedClasses);
    POSITION pos = nullptr;
    // Each net is either set or cleared, so the list replaces the old marks rather than adding to
    // them; a listed name that matches no net is passed over.
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) {
        if (nets.count(net->GetName().GetString())) net->SetValue(m_Slot, 1);
        else net->RemoveValue(m_Slot);
    }
    for (CNetClass* netClass = m_pDesign->FirstNetClass(pos); netClass; netClass = m_pDesign->NextNetClass(pos)) {
        if (classes.count(netClass->GetName().GetString())) netClass->SetValue(m_Slot, 1);
        else netClass->RemoveValue(m_Slot);
    }
}

#include "net_names.h"

#include <cstdint>

#include "design/design.h"

namespace vlmport {
namespace {

// Small letters as the class library's comparison without regard to case
// takes them: ASCII only.
std::string Folded(const CString& text) {
    std::string folded = text.str();
    for (char& ch : folded)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return folded;
}

}  // namespace

CString FileNetName(const CDesign& design, const CString& name) {
    if (name.Find(' ') < 0) return name;
    CString fileName = name;
    fileName.Replace(' ', '_');
    while (design.FindNet(fileName)) fileName += '_';
    return fileName;
}

CNet* FindNetByFileName(const CDesign& design, const CString& name) {
    CNetNameIndex index;
    return index.Find(design, name);
}

void CNetNameIndex::Forget() {
    m_pDesign = nullptr;
    m_Count = -1;
    m_NextOrder = 0;
    m_Plain.clear();
    m_Blanked.clear();
}

void CNetNameIndex::Note(CNet* net) {
    const std::size_t order = m_NextOrder++;
    if (net->GetName().Find(' ') >= 0)
        m_Blanked.emplace_back(order, net);
    else
        m_Plain.emplace(Folded(net->GetName()), std::make_pair(order, net));
}

void CNetNameIndex::Sync(const CDesign& design) {
    if (&design == m_pDesign && design.CountNets() == m_Count) return;
    Forget();
    m_pDesign = &design;
    POSITION pos = nullptr;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) Note(net);
    m_Count = design.CountNets();
}

CNet* CNetNameIndex::Find(const CDesign& design, const CString& name) {
    if (CNet* net = design.FindNet(name)) return net;
    Sync(design);
    std::pair<std::size_t, CNet*> best{SIZE_MAX, nullptr};
    if (const auto plain = m_Plain.find(Folded(name)); plain != m_Plain.end()) best = plain->second;
    for (const auto& [order, net] : m_Blanked) {
        if (order > best.first) break;
        if (FileNetName(design, net->GetName()).CompareNoCase(name) == 0) {
            best = {order, net};
            break;
        }
    }
    return best.second;
}

void CNetNameIndex::NoteAdded(const CDesign& design, CNet* net) {
    if (&design != m_pDesign || design.CountNets() != m_Count + 1) {
        Forget();
        Sync(design);
        return;
    }
    Note(net);
    m_Count = design.CountNets();
}

}  // namespace vlmport

/*
 * Answers net lookups from two cached groups: a map of folded names for nets without blanks, and
 * an ordered list of those with blanks. Find asks the design first, then brings the cache up to
 * date through Sync and takes the match that stands earliest in the design. Add syncs before it
 * adds, so that the new net's place follows on from a current cache.
 */
#include "net_lookup.h"

#include "design/design.h"
#include "net_names.h"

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

void CNetLookup::Note(CNet* net) {
    const std::size_t order = m_NextOrder++;
    if (net->GetName().Find(' ') >= 0)
        m_Blanked.emplace_back(order, net);
    else
        m_Plain.emplace(Folded(net->GetName()), std::make_pair(order, net));
}

void CNetLookup::Sync() {
    // The -1 set by SetDesign equals no real count, so the first use builds the cache.
    if (m_pDesign->CountNets() == m_Count) return;
    m_Plain.clear();
    m_Blanked.clear();
    m_NextOrder = 0;
    POSITION pos = nullptr;
    for (CNet* net = m_pDesign->FirstNet(pos); net; net = m_pDesign->NextNet(pos)) Note(net);
    m_Count = m_pDesign->CountNets();
}

CNet* CNetLookup::Find(const CString& name) {
    if (CNet* net = m_pDesign->FindNet(name)) return net;
    Sync();
    std::pair<std::size_t, CNet*> best{SIZE_MAX, nullptr};
    if (const auto plain = m_Plain.find(Folded(name)); plain != m_Plain.end()) best = plain->second;
    for (const auto& [order, net] : m_Blanked) {
        // Places rise along the list, so nothing after this point can come before the plain match:
        // with that at place 5, the scan ends at a blanked net of place 7.
        if (order > best.first) break;
        if (FileNetName(*m_pDesign, net->GetName()).CompareNoCase(name) == 0) {
            best = {order, net};
            break;
        }
    }
    return best.second;
}

CNet* CNetLookup::Add(const CString& name) {
    Sync();
    CNet* net = m_pDesign->AddNet(name);
    if (net) {
        Note(net);
        m_Count = m_pDesign->CountNets();
    }
    return net;
}

}  // namespace vlmport

#include "net_names.h"

#include <cstdint>
#include <functional>
#include <limits>

#include "design/design.h"

namespace vlmport {
namespace {

std::size_t HashOf(std::string_view folded) { return std::hash<std::string_view>()(folded); }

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
    m_Plain.release();
    m_Folded = {};
    m_Blanked.clear();
}

// Small letters as the class library's comparison without regard to case
// takes them: ASCII only.
std::string_view CNetNameIndex::Fold(const CString& name) {
    m_Probe.assign(name.view());
    for (char& ch : m_Probe)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return m_Probe;
}

std::string_view CNetNameIndex::NameOf(const NameRef& ref) const {
    return std::string_view(m_Folded).substr(ref.offset, ref.length);
}

void CNetNameIndex::Note(CNet* net) {
    const std::size_t order = m_NextOrder++;
    if (net->GetName().Find(' ') >= 0) {
        m_Blanked.emplace_back(order, net);
        return;
    }
    const std::string_view folded = Fold(net->GetName());
    const std::size_t hash = HashOf(folded);
    // The first net of a name keeps it.
    if (m_Plain.findIf(hash, [&](const NameRef& ref) { return NameOf(ref) == folded; })) return;
    // Past what a name's place can say, a net is looked at one by one like
    // those with blanks, which finds it all the same.
    if (m_Folded.size() + folded.size() > std::numeric_limits<std::uint32_t>::max()) {
        m_Blanked.emplace_back(order, net);
        return;
    }
    const NameRef ref{static_cast<std::uint32_t>(m_Folded.size()), static_cast<std::uint32_t>(folded.size())};
    m_Folded.append(folded);
    m_Plain.insertNew(hash, ref, std::make_pair(order, net));
}

void CNetNameIndex::Sync(const CDesign& design) {
    if (&design == m_pDesign && design.CountNets() == m_Count) return;
    Forget();
    m_pDesign = &design;
    m_Plain.reserve(static_cast<std::size_t>(design.CountNets()));
    POSITION pos = nullptr;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) Note(net);
    m_Count = design.CountNets();
}

CNet* CNetNameIndex::Find(const CDesign& design, const CString& name) {
    if (CNet* net = design.FindNet(name)) return net;
    Sync(design);
    std::pair<std::size_t, CNet*> best{SIZE_MAX, nullptr};
    const std::string_view folded = Fold(name);
    if (const auto* plain = m_Plain.findIf(HashOf(folded), [&](const NameRef& ref) { return NameOf(ref) == folded; }))
        best = *plain;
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

#include "net_names.h"

#include <cstdint>
#include <functional>

#include "design/design.h"
#include "transfer_names.h"

namespace vlmport {
namespace {

std::uint32_t HashOf(std::string_view folded) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(folded));
}

char Folded(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// Whether the name in small letters is `folded`.
bool FoldsTo(std::string_view name, std::string_view folded) {
    if (name.size() != folded.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (Folded(name[i]) != folded[i]) return false;
    return true;
}

constexpr std::size_t kMinSlots = 16;

char Capital(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Whether the name has small and capital letters both: a name in one case
// only is found by the design as the name in that case.
bool InMixedCase(std::string_view name) {
    bool small = false;
    bool capital = false;
    for (char ch : name) {
        small = small || (ch >= 'a' && ch <= 'z');
        capital = capital || (ch >= 'A' && ch <= 'Z');
    }
    return small && capital;
}

}  // namespace

CString FileNetName(const CDesign& design, const CString& name) {
    if (name.Find(' ') < 0) return name;
    return CString(TransferTokenName(name.view(), [&design](std::string_view fileName) {
        return design.FindNet(std::string(fileName).c_str()) != nullptr;
    }));
}

CNet* FindNetByFileName(const CDesign& design, const CString& name) {
    CNetNameIndex index;
    return index.Find(design, name);
}

void CNetNameIndex::Forget() {
    m_pDesign = nullptr;
    m_Count = -1;
    m_NextOrder = 0;
    m_bEveryNet = false;
    m_Plain = {};
    m_PlainCount = 0;
    m_Blanked.clear();
}

// Small letters as the class library's comparison without regard to case
// takes them: ASCII only.
std::string_view CNetNameIndex::Fold(const CString& name) {
    m_Probe.assign(name.view());
    for (char& ch : m_Probe) ch = Folded(ch);
    return m_Probe;
}

CNetNameIndex::Slot& CNetNameIndex::SlotOf(std::string_view folded, std::uint32_t hash) {
    const std::size_t mask = m_Plain.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = m_Plain[at];
        if (!slot.net || (slot.hash == hash && FoldsTo(slot.net->GetName().view(), folded))) return slot;
    }
}

void CNetNameIndex::Reserve(std::size_t count) {
    std::size_t slots = kMinSlots;
    while (4 * slots < 5 * count) slots *= 2;
    if (slots > m_Plain.size()) Rehash(slots);
}

void CNetNameIndex::Rehash(std::size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(m_Plain);
    const std::size_t mask = slots - 1;
    for (const Slot& slot : old) {
        if (!slot.net) continue;
        std::size_t at = slot.hash & mask;
        while (m_Plain[at].net) at = (at + 1) & mask;
        m_Plain[at] = slot;
    }
}

void CNetNameIndex::Note(CNet* net) {
    const std::uint32_t order = m_NextOrder++;
    if (net->GetName().Find(' ') >= 0) {
        m_Blanked.emplace_back(order, net);
        return;
    }
    if (!m_bEveryNet && !InMixedCase(net->GetName().view())) return;
    Reserve(m_PlainCount + 1);
    const std::string_view folded = Fold(net->GetName());
    const std::uint32_t hash = HashOf(folded);
    Slot& slot = SlotOf(folded, hash);
    // The first net of a name keeps it.
    if (slot.net) return;
    slot = Slot{hash, order, net};
    ++m_PlainCount;
}

void CNetNameIndex::Build(const CDesign& design, bool everyNet) {
    Forget();
    m_pDesign = &design;
    m_bEveryNet = everyNet;
    if (everyNet) Reserve(static_cast<std::size_t>(design.CountNets()));
    POSITION pos = nullptr;
    for (CNet* net = design.FirstNet(pos); net; net = design.NextNet(pos)) Note(net);
    m_Count = design.CountNets();
}

void CNetNameIndex::Sync(const CDesign& design) {
    if (&design == m_pDesign && design.CountNets() == m_Count) return;
    Build(design, false);
}

CNet* CNetNameIndex::Find(const CDesign& design, const CString& name) {
    if (CNet* net = design.FindNet(name)) return net;
    Sync(design);
    if (!m_bEveryNet) {
        bool sure = false;
        CNet* found = FindByCase(design, name, sure);
        if (sure) return found;
        Build(design, true);
    }
    return FindFiled(design, name);
}

CNet* CNetNameIndex::FindFiled(const CDesign& design, const CString& name) {
    std::pair<std::uint32_t, CNet*> best{UINT32_MAX, nullptr};
    const std::string_view folded = Fold(name);
    if (!m_Plain.empty())
        if (const Slot& slot = SlotOf(folded, HashOf(folded)); slot.net) best = {slot.order, slot.net};
    for (const auto& [order, net] : m_Blanked) {
        if (order > best.first) break;
        if (FileNetName(design, net->GetName()).CompareNoCase(name) == 0) {
            best = {order, net};
            break;
        }
    }
    return best.second;
}

CNet* CNetNameIndex::FindByCase(const CDesign& design, const CString& name, bool& sure) {
    // A net without blanks in one case only matches when it bears the name
    // in that case; the design gives the first such net.
    CNet* byCase = nullptr;
    int found = 0;
    if (name.Find(' ') < 0) {
        Fold(name);
        m_Capitals.assign(name.view());
        for (char& ch : m_Capitals) ch = Capital(ch);
        for (const std::string* variant : {&m_Probe, &m_Capitals}) {
            if (*variant == name.view()) continue;  // not there as it is
            if (CNet* net = design.FindNet(variant->c_str()); net && net != byCase) {
                byCase = net;
                ++found;
            }
        }
    }
    if (!byCase) {
        sure = true;
        return FindFiled(design, name);
    }
    // A net in mixed case, or one with blanks, might come before it: the
    // order of the nets decides, and only the table of every net knows it.
    if (found > 1) return nullptr;
    const std::string_view folded = Fold(name);
    if (!m_Plain.empty() && SlotOf(folded, HashOf(folded)).net) return nullptr;
    for (const auto& [order, net] : m_Blanked)
        if (FileNetName(design, net->GetName()).CompareNoCase(name) == 0) return nullptr;
    sure = true;
    return byCase;
}

void CNetNameIndex::NoteAdded(const CDesign& design, CNet* net) {
    // Names found as they are never need the table: it is built by the
    // first lookup that does, and kept up from then on.
    if (&design != m_pDesign || design.CountNets() != m_Count + 1) {
        Forget();
        return;
    }
    Note(net);
    m_Count = design.CountNets();
}

}  // namespace vlmport

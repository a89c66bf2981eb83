#include "design/shared_text_pair.h"

#include <atomic>
#include <functional>
#include <utility>

#include "design/shared_entries.h"
#include "design/shared_text.h"

namespace host {

namespace {

// Each text is held once, so two pairs are equal when they hold the same
// texts: the texts' places are the key, and an entry keeps its texts (and so
// their places) while it lives.
using Key = std::pair<const CString*, const CString*>;

struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept {
        const std::hash<const void*> hash;
        return hash(key.first) * 31 + hash(key.second);
    }
};

}  // namespace

struct SharedTextPair::Entry {
    Entry(SharedText a, SharedText b) : first(std::move(a)), second(std::move(b)) {}
    Key GetKey() const { return {&first.Get(), &second.Get()}; }
    SharedText first;
    SharedText second;
    std::atomic<std::size_t> holders{1};
};

namespace {

using Entries = SharedEntries<SharedTextPair::Entry, Key, KeyHash>;

const CString& EmptyText() {
    static const CString* empty = new CString;
    return *empty;
}

}  // namespace

SharedTextPair::SharedTextPair(const SharedTextPair& other) : m_pEntry(other.m_pEntry) {
    if (m_pEntry) Entries::Hold(m_pEntry);
}

SharedTextPair& SharedTextPair::operator=(const SharedTextPair& other) {
    if (m_pEntry == other.m_pEntry) return *this;
    if (other.m_pEntry) Entries::Hold(other.m_pEntry);
    Release();
    m_pEntry = other.m_pEntry;
    return *this;
}

SharedTextPair& SharedTextPair::operator=(SharedTextPair&& other) noexcept {
    if (this != &other) {
        Release();
        m_pEntry = std::exchange(other.m_pEntry, nullptr);
    }
    return *this;
}

const CString& SharedTextPair::First() const { return m_pEntry ? m_pEntry->first.Get() : EmptyText(); }
const CString& SharedTextPair::Second() const { return m_pEntry ? m_pEntry->second.Get() : EmptyText(); }

void SharedTextPair::Set(std::string_view first, std::string_view second) {
    if (first.empty() && second.empty()) {
        Release();
        return;
    }
    auto holds = [first, second](const Entry& entry) {
        return entry.first.Get().view() == first && entry.second.Get().view() == second;
    };
    if (m_pEntry && holds(*m_pEntry)) return;
    // The new pair is held before the old one goes: the views may look into it.
    Entry* entry = Entries::TakeRecent(holds);
    if (!entry) {
        // The texts are found (or made) first: the pair's key is where they are held.
        SharedText a(first);
        SharedText b(second);
        const Key key{&a.Get(), &b.Get()};
        entry = Entries::Take(key, [&] { return new Entry(std::move(a), std::move(b)); });
    }
    Release();
    m_pEntry = entry;
}

void SharedTextPair::Release() noexcept {
    if (m_pEntry) Entries::Drop(std::exchange(m_pEntry, nullptr));
}

std::size_t SharedTextPair::CountDistinct() { return Entries::CountDistinct(); }

}  // namespace host

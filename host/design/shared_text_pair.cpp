#include "design/shared_text_pair.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "design/shared_text.h"

namespace host {

struct SharedTextPair::Entry {
    Entry(SharedText a, SharedText b) : first(std::move(a)), second(std::move(b)) {}
    SharedText first;
    SharedText second;
    // An entry whose count reached zero is dead: nothing may take it again,
    // and its last holder drops it from the table and frees it.
    std::atomic<std::size_t> holders{1};
};

namespace {

using Entry = SharedTextPair::Entry;

// Each text is held once, so two pairs are equal when they hold the same
// texts: the texts' places are the key, and an entry keeps its texts (and so
// their places) while it is in the table.
using Key = std::pair<const CString*, const CString*>;

struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept {
        const std::hash<const void*> hash;
        return hash(key.first) * 31 + hash(key.second);
    }
};

Key KeyOf(const Entry& entry) { return {&entry.first.Get(), &entry.second.Get()}; }

// Pads may be made on one thread and dropped on another: the table is shared under a lock.
struct Table {
    std::mutex lock;
    std::unordered_map<Key, Entry*, KeyHash> entries;
};

Table& TheTable() {
    // Never destroyed: pairs may be held by objects that outlive static destruction.
    static Table* table = new Table;
    return *table;
}

const CString& EmptyText() {
    static const CString* empty = new CString;
    return *empty;
}

// Takes one more hold of an entry unless it is dead.
bool TryHold(Entry* entry) {
    std::size_t n = entry->holders.load(std::memory_order_relaxed);
    while (n > 0)
        if (entry->holders.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
    return false;
}

void Drop(Entry* entry) noexcept {
    if (entry->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    {
        Table& table = TheTable();
        std::lock_guard<std::mutex> guard(table.lock);
        // A newer entry of the same texts may have taken the key meanwhile.
        auto found = table.entries.find(KeyOf(*entry));
        if (found != table.entries.end() && found->second == entry) table.entries.erase(found);
    }
    delete entry;
}

// The pairs this thread used last, each held: the parts of a board name
// their pins with a few pairs over and over, found here without the lock.
struct Recent {
    std::array<Entry*, 4> entries{};
    std::size_t next = 0;
    ~Recent() {
        for (Entry*& entry : entries)
            if (entry) Drop(std::exchange(entry, nullptr));
    }
};

thread_local Recent t_Recent;

}  // namespace

SharedTextPair::SharedTextPair(const SharedTextPair& other) : m_pEntry(other.m_pEntry) {
    // The other holder keeps the entry alive meanwhile.
    if (m_pEntry) m_pEntry->holders.fetch_add(1, std::memory_order_relaxed);
}

SharedTextPair& SharedTextPair::operator=(const SharedTextPair& other) {
    if (m_pEntry == other.m_pEntry) return *this;
    if (other.m_pEntry) other.m_pEntry->holders.fetch_add(1, std::memory_order_relaxed);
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
    // Held before the old pair goes: the views may look into it.
    SharedText a(first);
    SharedText b(second);
    const Key key{&a.Get(), &b.Get()};
    if (m_pEntry && KeyOf(*m_pEntry) == key) return;
    Release();
    Recent& recent = t_Recent;
    for (Entry* entry : recent.entries)
        if (entry && KeyOf(*entry) == key) {
            entry->holders.fetch_add(1, std::memory_order_relaxed);
            m_pEntry = entry;
            return;
        }
    Entry* entry = nullptr;
    {
        Table& table = TheTable();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.entries.find(key);
        if (found != table.entries.end() && TryHold(found->second)) {
            entry = found->second;
        } else {
            entry = new Entry(std::move(a), std::move(b));
            table.entries.insert_or_assign(key, entry);
        }
    }
    m_pEntry = entry;
    entry->holders.fetch_add(1, std::memory_order_relaxed);
    Entry* evicted = std::exchange(recent.entries[recent.next], entry);
    recent.next = (recent.next + 1) % recent.entries.size();
    if (evicted) Drop(evicted);
}

void SharedTextPair::Release() noexcept {
    if (m_pEntry) Drop(std::exchange(m_pEntry, nullptr));
}

std::size_t SharedTextPair::CountDistinct() {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.entries.size();
}

}  // namespace host

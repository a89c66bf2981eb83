#include "design/shared_text.h"

#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace host {

struct SharedText::Entry {
    explicit Entry(std::string_view t) : text(t.data(), static_cast<int>(t.size())) {}
    CString text;
    // An entry whose count reached zero is dead: nothing may take it again,
    // and its last holder drops it from the table and frees it.
    std::atomic<std::size_t> holders{1};
};

namespace {

// Items may be made on one thread and dropped on another, so the table is
// shared under a lock. Keys view the entries' own texts, which never move.
struct Table {
    std::mutex lock;
    std::unordered_map<std::string_view, SharedText::Entry*> entries;
};

Table& TheTable() {
    // Never destroyed: texts may be held by objects that outlive static destruction.
    static Table* table = new Table;
    return *table;
}

const CString& EmptyText() {
    static const CString* empty = new CString;
    return *empty;
}

// Takes one more hold of an entry unless it is dead.
bool TryHold(SharedText::Entry* entry) {
    std::size_t n = entry->holders.load(std::memory_order_relaxed);
    while (n > 0)
        if (entry->holders.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
    return false;
}

void Drop(SharedText::Entry* entry) noexcept {
    if (entry->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    {
        Table& table = TheTable();
        std::lock_guard<std::mutex> guard(table.lock);
        // A newer entry of the same text may have taken the key meanwhile.
        auto found = table.entries.find(entry->text.view());
        if (found != table.entries.end() && found->second == entry) table.entries.erase(found);
    }
    delete entry;
}

// The texts this thread used last, each held: a board names its pins with a
// few texts over and over, and these are found without the lock or a hash.
struct Recent {
    std::array<SharedText::Entry*, 4> entries{};
    std::size_t next = 0;
    ~Recent() { Clear(); }
    void Clear() noexcept {
        for (SharedText::Entry*& entry : entries)
            if (entry) Drop(std::exchange(entry, nullptr));
    }
};

thread_local Recent t_Recent;

}  // namespace

SharedText::SharedText(const SharedText& other) : m_pEntry(other.m_pEntry) {
    // The other holder keeps the entry alive meanwhile.
    if (m_pEntry) m_pEntry->holders.fetch_add(1, std::memory_order_relaxed);
}

SharedText& SharedText::operator=(const SharedText& other) {
    if (m_pEntry == other.m_pEntry) return *this;
    if (other.m_pEntry) other.m_pEntry->holders.fetch_add(1, std::memory_order_relaxed);
    Release();
    m_pEntry = other.m_pEntry;
    return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
    if (this != &other) {
        Release();
        m_pEntry = other.m_pEntry;
        other.m_pEntry = nullptr;
    }
    return *this;
}

const CString& SharedText::Get() const { return m_pEntry ? m_pEntry->text : EmptyText(); }

void SharedText::Set(std::string_view text) {
    if (m_pEntry && m_pEntry->text.view() == text) return;
    Release();
    if (text.empty()) return;
    Recent& recent = t_Recent;
    for (Entry* entry : recent.entries)
        if (entry && entry->text.view() == text) {
            entry->holders.fetch_add(1, std::memory_order_relaxed);
            m_pEntry = entry;
            return;
        }
    Entry* entry = nullptr;
    {
        Table& table = TheTable();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.entries.find(text);
        if (found != table.entries.end() && TryHold(found->second)) {
            entry = found->second;
        } else {
            entry = new Entry(text);
            table.entries.insert_or_assign(entry->text.view(), entry);
        }
    }
    m_pEntry = entry;
    entry->holders.fetch_add(1, std::memory_order_relaxed);
    Entry* evicted = std::exchange(recent.entries[recent.next], entry);
    recent.next = (recent.next + 1) % recent.entries.size();
    if (evicted) Drop(evicted);
}

void SharedText::Release() noexcept {
    if (m_pEntry) Drop(std::exchange(m_pEntry, nullptr));
}

std::size_t SharedText::CountDistinct() {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.entries.size();
}

}  // namespace host

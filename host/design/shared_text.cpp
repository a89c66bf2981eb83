#include "design/shared_text.h"

#include <mutex>
#include <unordered_map>

namespace host {

struct SharedText::Entry {
    explicit Entry(std::string_view t) : text(t.data(), static_cast<int>(t.size())) {}
    CString text;
    std::size_t holders = 1;
};

namespace {

// Items may be made on one thread and dropped on another, so the table is
// shared and every count changes under its lock. Keys view the entries' own
// texts, which never move.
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

}  // namespace

SharedText::SharedText(const SharedText& other) : m_pEntry(other.m_pEntry) {
    if (!m_pEntry) return;
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    ++m_pEntry->holders;
}

SharedText& SharedText::operator=(const SharedText& other) {
    if (this == &other || m_pEntry == other.m_pEntry) return *this;
    Release();
    m_pEntry = other.m_pEntry;
    if (m_pEntry) {
        Table& table = TheTable();
        std::lock_guard<std::mutex> guard(table.lock);
        ++m_pEntry->holders;
    }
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
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.entries.find(text);
    if (found != table.entries.end()) {
        m_pEntry = found->second;
        ++m_pEntry->holders;
        return;
    }
    auto* entry = new Entry(text);
    table.entries.emplace(entry->text.view(), entry);
    m_pEntry = entry;
}

void SharedText::Release() noexcept {
    if (!m_pEntry) return;
    Entry* entry = m_pEntry;
    m_pEntry = nullptr;
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    if (--entry->holders > 0) return;
    table.entries.erase(entry->text.view());
    delete entry;
}

std::size_t SharedText::CountDistinct() {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.entries.size();
}

}  // namespace host

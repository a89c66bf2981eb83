/*
 * Keeps each distinct non-empty text in one counted entry that handles share by pointer. Set finds
 * or makes the entry through the shared table, copies add a hold, moves carry the hold over, and
 * Release gives it back. The empty text has no entry at all.
 */
#include "design/shared_text.h"

#include <atomic>
#include <utility>

#include "design/shared_entries.h"

namespace host {

struct SharedText::Entry {
    explicit Entry(std::string_view t) : text(t.data(), static_cast<int>(t.size())) {}
    // The key views the entry's own text, which never moves.
    std::string_view GetKey() const { return text.view(); }
    CString text;
    // Take adds a second hold to a new entry: one is for the thread's recent list, the other for
    // the SharedText that asked.
    std::atomic<std::size_t> holders{1};
};

namespace {

using Entries = SharedEntries<SharedText::Entry, std::string_view>;

const CString& EmptyText() {
    // Never destroyed, so the reference stays good even during static destruction.
    static const CString* empty = new CString;
    return *empty;
}

}  // namespace

SharedText::SharedText(const SharedText& other) : m_pEntry(other.m_pEntry) {
    if (m_pEntry) Entries::Hold(m_pEntry);
}

SharedText& SharedText::operator=(const SharedText& other) {
    // Covers self-assignment too.
    if (m_pEntry == other.m_pEntry) return *this;
    if (other.m_pEntry) Entries::Hold(other.m_pEntry);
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
    // The new text is held before the old one goes: the view may look into it.
    Entry* entry = text.empty() ? nullptr : Entries::Take(text, [text] { return new Entry(text); });
    Release();
    m_pEntry = entry;
}

void SharedText::Release() noexcept {
    if (m_pEntry) Entries::Drop(std::exchange(m_pEntry, nullptr));
}

std::size_t SharedText::CountDistinct() { return Entries::CountDistinct(); }

}  // namespace host

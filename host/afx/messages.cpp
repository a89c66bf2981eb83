/*
 * Finds message texts by number in the registered tables and then in one base table, and fills
 * numbered placeholders. The tables hold the caller's pointers, not copies, so an owner must
 * unregister before its entries go away. FindMessage returns a copy of the text, which therefore
 * outlives the table.
 */
#include "afx/messages.h"

#include <algorithm>

namespace host {

namespace {

struct Table {
    const void* owner;
    const MessageEntry* entries;
    std::size_t count;
};

// Built on first use, so a registration made during static initialisation finds the list ready.
std::vector<Table>& Tables() {
    static std::vector<Table> tables;
    return tables;
}

Table& BaseTable() {
    static Table base{nullptr, nullptr, 0};
    return base;
}

}  // namespace

void RegisterMessages(const void* owner, const MessageEntry* entries, std::size_t count) {
    // Registering an owner again replaces its table and moves it to the end, where FindMessage
    // looks first.
    UnregisterMessages(owner);
    Tables().push_back(Table{owner, entries, count});
}

void UnregisterMessages(const void* owner) {
    auto& tables = Tables();
    tables.erase(std::remove_if(tables.begin(), tables.end(), [&](const Table& t) { return t.owner == owner; }),
                 tables.end());
}

void SetBaseMessages(const MessageEntry* sorted, std::size_t count) { BaseTable() = Table{nullptr, sorted, count}; }

std::optional<std::string> FindMessage(UINT id) {
    const auto& tables = Tables();
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        for (std::size_t i = 0; i < table->count; ++i)
            if (table->entries[i].id == id && table->entries[i].text) return std::string(table->entries[i].text);
    const Table& base = BaseTable();
    const MessageEntry* end = base.entries + base.count;
    // The binary search relies on the base table being sorted by id; registered tables are scanned
    // and may be in any order.
    const MessageEntry* it =
        std::lower_bound(base.entries, end, id, [](const MessageEntry& e, UINT n) { return e.id < n; });
    if (it != end && it->id == id && it->text) return std::string(it->text);
    return std::nullopt;
}

std::string MessageText(UINT id) {
    if (auto text = FindMessage(id)) return *text;
    return "message " + std::to_string(id);
}

std::string InsertArguments(std::string_view text, const std::vector<std::string>& inserts) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            // '1' maps to insert 0, so "%2 of %1" with "a" and "b" gives "b of a". One digit is
            // read: "%10" is %1 followed by "0". Inserted text is not searched for placeholders
            // again.
            std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < inserts.size()) out += inserts[index];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace host

/*
 * Keeps a list of template tables, each tagged with its owner, and searches it from the newest
 * back; only pointers are stored, so a table must outlive its registration.
 */
#include "afx/dialog_templates.h"

#include <algorithm>
#include <vector>

namespace host {

namespace {

struct Table {
    const void* owner;
    const DialogTemplate* templates;
    std::size_t count;
};

std::vector<Table>& Tables() {
    // Built on first use, so registration during static initialisation finds it ready.
    static std::vector<Table> tables;
    return tables;
}

}  // namespace

void RegisterDialogTemplates(const void* owner, const DialogTemplate* templates, std::size_t count) {
    Tables().push_back({owner, templates, count});
}

void UnregisterDialogTemplates(const void* owner) {
    auto& tables = Tables();
    tables.erase(std::remove_if(tables.begin(), tables.end(), [&](const Table& t) { return t.owner == owner; }),
                 tables.end());
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    const auto& tables = Tables();
    // Backwards, so a later table hides an earlier one's equal id.
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        for (std::size_t k = 0; k < table->count; ++k)
            if (table->templates[k].id == id) return &table->templates[k];
    return nullptr;
}

}  // namespace host

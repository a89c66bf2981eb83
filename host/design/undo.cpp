// CDesign undo levels: a level keeps a deep copy of the design's content
// (with the workspace values of its holders); undoing swaps the copy back in
// place, so the CDesign object callers hold stays the same.
#include <algorithm>

#include "design/content.h"
#include "design/design.h"
#include "design/design_index.h"

void CDesign::StartUndoLevel(int id) {
    auto level = std::make_unique<host::UndoLevel>();
    level->id = id;
    level->importMarker = m_ImportMarker;
    level->referencesLoaded = m_bReferencesLoaded;
    host::CloneMap map;
    // Sized up front: growing the map item by item rehashes it again and
    // again, which dominates the copy of a large design.
    std::size_t items = 0;
    ForEachItem([&](CDesignItem&) { ++items; });
    map.Reserve(items);
    {
        host::CloneScope scope(map);
        level->content = std::make_unique<host::DesignContent>(*m_pContent);
    }
    level->content->ForEachTopItem([&](CDesignItem& item) { item.RemapTree(map); });

    // Workspace values go with the copies, in each slot's order; values that
    // hold an item's address are pointed at its copy.
    struct Ordered {
        int slot;
        std::size_t place;
        host::UndoLevel::Value value;
    };
    std::vector<Ordered> values;
    ForEachItem([&](CDesignItem& item) {
        CDesignItem* copy = map.Find(&item);
        if (!copy) return;
        for (const CWorkspace::Entry& e : item.WorkspaceEntries())
            values.push_back(Ordered{e.id, e.index, {e.id, copy, map.FixValue(e.value)}});
    });
    std::sort(values.begin(), values.end(), [](const Ordered& a, const Ordered& b) {
        return a.slot != b.slot ? a.slot < b.slot : a.place < b.place;
    });
    for (const Ordered& v : values) level->workspace.push_back(v.value);
    m_UndoLevels.push_back(std::move(level));
}

void CDesign::EndUndoLevel(int id) {
    for (auto it = m_UndoLevels.rbegin(); it != m_UndoLevels.rend(); ++it) {
        if ((*it)->id == id) {
            m_UndoLevels.erase(std::next(it).base());
            return;
        }
    }
}

void CDesign::UndoCurrentLevel() {
    if (m_UndoLevels.empty()) return;
    std::unique_ptr<host::UndoLevel> level = std::move(m_UndoLevels.back());
    m_UndoLevels.pop_back();
    m_ValuePositionWalk.clear();
    m_pContent = std::move(level->content);
    for (const host::UndoLevel::Value& v : level->workspace) v.holder->SetValue(v.slot, v.value);
    m_ImportMarker = level->importMarker;
    m_bReferencesLoaded = level->referencesLoaded;
    RebuildIndex();
}

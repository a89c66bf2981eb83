/*
 * Delivers a simulated file drop to the target registered for a window, and reads names out of the
 * dropped list. Register and Revoke maintain a shared map from window to target. DropFiles looks
 * the target up and calls OnDragEnter, OnDragOver and OnDrop in turn, or OnDragLeave once either
 * of the first two answers no effect.
 */
#include "afx/ole_drop.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "runtime/journal.h"

namespace {

std::map<CWnd*, COleDropTarget*>& Targets() {
    static std::map<CWnd*, COleDropTarget*> targets;
    return targets;
}

}  // namespace

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
    if (!drop) return 0;
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& name = drop->files[index];
    if (buffer && size > 0) {
        // One byte is kept for the end mark: with size 4, "board.gbr" is copied as "boa", and the
        // result is still 9.
        size_t copied = std::min<size_t>(name.size(), size - 1);
        std::memcpy(buffer, name.data(), copied);
        buffer[copied] = '\0';
    }
    return static_cast<UINT>(name.size());
}

// Without this the map would keep a pointer to a destroyed target.
COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* window) {
    if (!window) return FALSE;
    // A target serves one window at a time, so its old entry goes before the new one is made.
    Revoke();
    m_pWindow = window;
    Targets()[window] = this;
    return TRUE;
}

void COleDropTarget::Revoke() {
    if (!m_pWindow) return;
    auto it = Targets().find(m_pWindow);
    // Another target may have registered for the same window since; its entry must stay.
    if (it != Targets().end() && it->second == this) Targets().erase(it);
    m_pWindow = nullptr;
}

namespace host {

bool DropFiles(CWnd* window, const std::vector<std::string>& files) {
    auto it = Targets().find(window);
    if (it == Targets().end()) {
        Journal::Record(JournalEntry{JournalKind::DialogLeftOpen, "the window takes no dropped files", 0, 0,
                                     "ignored input"});
        return false;
    }
    COleDropTarget* target = it->second;
    // The data lives for this call alone, so a target must copy the names it wants to keep.
    COleDataObject data(files);
    const CPoint point;
    DROPEFFECT effect = target->OnDragEnter(window, &data, 0, point);
    if (effect != DROPEFFECT_NONE) effect = target->OnDragOver(window, &data, 0, point);
    if (effect == DROPEFFECT_NONE) {
        target->OnDragLeave(window);
        return false;
    }
    return target->OnDrop(window, &data, effect, point) != FALSE;
}

}  // namespace host

#pragma once
// Storage for design items. A board holds hundreds of thousands of small
// items that are made and dropped one by one; taking them from pools of
// equal-sized cells (carved from large blocks) instead of the general heap
// saves the heap's bookkeeping per item and most of the time spent making
// and freeing them. A freed cell goes back to its size's pool for the next
// item of that size; blocks are never handed back. The design's lists take
// their arrays of places from the same pools. Host-internal.
//
// A cell is freed with the size it was asked for. Under AddressSanitizer
// the pools stay on and a freed cell stays poisoned for a while before it is
// reused (design/item_cells.h), so the sanitized build sees a use of a
// deleted item.
#include <cstddef>
#include <utility>
#include <vector>

namespace host {

void* AllocateItem(std::size_t size);
void FreeItem(void* cell, std::size_t size) noexcept;

// Cells whose addresses stand for items somewhere (an undo level names the
// items it kept by their addresses). A pinned cell whose item is deleted
// serves no new item until its last pin goes, so the address keeps meaning
// that item and no other.
class PinnedCells {
public:
    PinnedCells() = default;
    ~PinnedCells() { Clear(); }
    PinnedCells(PinnedCells&& other) noexcept : m_Cells(std::move(other.m_Cells)) { other.m_Cells.clear(); }
    PinnedCells& operator=(PinnedCells&& other) noexcept;
    PinnedCells(const PinnedCells&) = delete;
    PinnedCells& operator=(const PinnedCells&) = delete;

    void Pin(const void* cell);
    // Lets go of every pin (a deleted item's cell is then freed).
    void Clear() noexcept;

private:
    std::vector<const void*> m_Cells;
};

}  // namespace host

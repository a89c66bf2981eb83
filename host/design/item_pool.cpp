#include "design/item_pool.h"

#include <new>

#include "design/item_cells.h"

// Under AddressSanitizer every item comes from the general heap, so that a
// use of a deleted item is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define HOST_ITEM_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_ITEM_POOL 0
#endif
#endif
#ifndef HOST_ITEM_POOL
#define HOST_ITEM_POOL 1
#endif

namespace host {

ItemCells::~ItemCells() {
    for (void* block : m_Blocks) ::operator delete(block);
}

void* ItemCells::Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargestCell) return ::operator new(size);
    const std::size_t cls = ClassOf(size);
    if (FreeCell* cell = m_Free[cls]) {
        m_Free[cls] = cell->next;
        return cell;
    }
    const std::size_t cellBytes = (cls + 1) * kGrain;
    if (m_Left < cellBytes) {
        // The rest of the old block goes to the free lists of the sizes it fits.
        while (m_Left >= kGrain) {
            const std::size_t piece = m_Left >= kLargestCell ? kLargestCell : m_Left / kGrain * kGrain;
            auto* rest = reinterpret_cast<FreeCell*>(m_Block);
            rest->next = m_Free[ClassOf(piece)];
            m_Free[ClassOf(piece)] = rest;
            m_Block += piece;
            m_Left -= piece;
        }
        m_Blocks.reserve(m_Blocks.size() + 1);
        m_Block = static_cast<char*>(::operator new(kBlockBytes));
        m_Blocks.push_back(m_Block);
        m_Left = kBlockBytes;
    }
    void* cell = m_Block;
    m_Block += cellBytes;
    m_Left -= cellBytes;
    return cell;
}

void ItemCells::Free(void* cell, std::size_t size) noexcept {
    if (!cell) return;
    if (size == 0) size = 1;
    if (size > kLargestCell) {
        ::operator delete(cell);
        return;
    }
    auto* free = static_cast<FreeCell*>(cell);
    const std::size_t cls = ClassOf(size);
    free->next = m_Free[cls];
    m_Free[cls] = free;
}

#if HOST_ITEM_POOL

namespace {

// Pools per thread, so that no lock is taken. They are never destroyed:
// items may outlive the thread's end or static destruction. A cell freed on
// another thread joins that thread's pools, which is sound because blocks
// are never given back. libhost is loaded with the program, so its thread
// storage is reached directly instead of through a look-up call per item.
__attribute__((tls_model("initial-exec"))) thread_local ItemCells* t_Cells = nullptr;

}  // namespace

void* AllocateItem(std::size_t size) {
    if (!t_Cells) t_Cells = new ItemCells;
    return t_Cells->Allocate(size);
}

void FreeItem(void* cell, std::size_t size) noexcept {
    // A thread that made no item may still free one; lacking memory for its
    // pools, the cell is left unused.
    if (!t_Cells) t_Cells = new (std::nothrow) ItemCells;
    if (t_Cells) t_Cells->Free(cell, size);
}

#else

void* AllocateItem(std::size_t size) { return ::operator new(size); }
void FreeItem(void* cell, std::size_t) noexcept { ::operator delete(cell); }

#endif

}  // namespace host

#include "design/item_pool.h"

#include <mutex>
#include <new>
#include <vector>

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

// Pools per thread, so that no lock is taken per item. Pools are never
// destroyed: items may outlive their thread or static destruction. A cell
// freed on another thread joins that thread's pools, which is sound because
// blocks are never given back; the pools of a thread that ends wait for the
// next thread that needs pools, so short-lived threads do not each keep
// blocks of their own.
std::mutex g_SpareLock;
std::vector<ItemCells*>* g_Spare = nullptr;  // never destroyed, as the pools

// libhost is loaded with the program, so its thread storage is reached
// directly instead of through a look-up call per item.
__attribute__((tls_model("initial-exec"))) thread_local ItemCells* t_Cells = nullptr;

struct ThreadEnd {
    bool armed = false;
    ~ThreadEnd() {
        if (!armed || !t_Cells) return;
        std::lock_guard<std::mutex> lock(g_SpareLock);
        if (!g_Spare) g_Spare = new (std::nothrow) std::vector<ItemCells*>;
        // Without room to keep them the pools stay unused.
        if (g_Spare) try {
                g_Spare->push_back(t_Cells);
            } catch (...) {
            }
        t_Cells = nullptr;
    }
};
thread_local ThreadEnd t_End;

ItemCells* ThreadCells() {
    if (t_Cells) return t_Cells;
    {
        std::lock_guard<std::mutex> lock(g_SpareLock);
        if (g_Spare && !g_Spare->empty()) {
            t_Cells = g_Spare->back();
            g_Spare->pop_back();
        }
    }
    if (!t_Cells) t_Cells = new (std::nothrow) ItemCells;
    t_End.armed = true;  // hands the pools over when the thread ends
    return t_Cells;
}

}  // namespace

void* AllocateItem(std::size_t size) {
    ItemCells* cells = ThreadCells();
    if (!cells) throw std::bad_alloc();
    return cells->Allocate(size);
}

void FreeItem(void* cell, std::size_t size) noexcept {
    // Lacking memory for pools of this thread, the cell is left unused.
    if (ItemCells* cells = ThreadCells()) cells->Free(cell, size);
}

#else

void* AllocateItem(std::size_t size) { return ::operator new(size); }
// Sized, so that AddressSanitizer checks each cell goes with the size it came with.
void FreeItem(void* cell, std::size_t size) noexcept { ::operator delete(cell, size); }

#endif

}  // namespace host

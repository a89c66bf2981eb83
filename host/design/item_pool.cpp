#include "design/item_pool.h"

#include <atomic>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "design/item_cells.h"

#if HOST_ITEM_CELLS_ASAN
#include <sanitizer/asan_interface.h>
#define HOST_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define HOST_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define HOST_POISON(at, bytes) ((void)(at), (void)(bytes))
#define HOST_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace host {

ItemCells::ItemCells([[maybe_unused]] std::size_t quarantineBytes) {
#if HOST_ITEM_CELLS_ASAN
    m_QuarantineLimit = quarantineBytes;
#endif
}

ItemCells::~ItemCells() {
    for (void* block : m_Blocks) {
        HOST_UNPOISON(block, kBlockBytes);
        ::operator delete(block);
    }
}

void ItemCells::Release(void* cell, std::size_t cls) noexcept {
    const std::size_t cellBytes = (cls + 1) * kGrain;
    HOST_UNPOISON(cell, cellBytes);
    auto* free = static_cast<FreeCell*>(cell);
    free->next = m_Free[cls];
    m_Free[cls] = free;
    HOST_POISON(cell, cellBytes);
}

void* ItemCells::Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargestCell) return ::operator new(size);
    const std::size_t cls = ClassOf(size);
    const std::size_t cellBytes = (cls + 1) * kGrain;
    if (FreeCell* cell = m_Free[cls]) {
        HOST_UNPOISON(cell, cellBytes);
        m_Free[cls] = cell->next;
        return cell;
    }
    if (m_Left < cellBytes) {
        // The rest of the old block goes to the free lists of the sizes it fits.
        while (m_Left >= kGrain) {
            const std::size_t piece = m_Left >= kLargestCell ? kLargestCell : m_Left / kGrain * kGrain;
            Release(m_Block, ClassOf(piece));
            m_Block += piece;
            m_Left -= piece;
        }
        m_Blocks.reserve(m_Blocks.size() + 1);
        m_Block = static_cast<char*>(::operator new(kBlockBytes));
        m_Blocks.push_back(m_Block);
        m_Left = kBlockBytes;
        // Not yet handed out: no item may reach into it.
        HOST_POISON(m_Block, kBlockBytes);
    }
    void* cell = m_Block;
    HOST_UNPOISON(cell, cellBytes);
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
    const std::size_t cls = ClassOf(size);
#if HOST_ITEM_CELLS_ASAN
    if (m_QuarantineLimit) {
        const std::size_t cellBytes = (cls + 1) * kGrain;
        HOST_POISON(cell, cellBytes);
        try {
            m_Quarantine.push_back(Waiting{cell, cls});
        } catch (...) {
            Release(cell, cls);
            return;
        }
        m_QuarantineBytes += cellBytes;
        while (m_QuarantineBytes > m_QuarantineLimit) {
            const Waiting oldest = m_Quarantine.front();
            m_Quarantine.pop_front();
            m_QuarantineBytes -= (oldest.cls + 1) * kGrain;
            Release(oldest.cell, oldest.cls);
        }
        return;
    }
#endif
    Release(cell, cls);
}

namespace {

// Under AddressSanitizer the cells of a thread's pools wait this long before
// reuse; far more than any one change or undo of a design frees.
constexpr std::size_t kThreadQuarantineBytes = 32u << 20;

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
    if (!t_Cells) t_Cells = new (std::nothrow) ItemCells(kThreadQuarantineBytes);
    t_End.armed = true;  // hands the pools over when the thread ends
    return t_Cells;
}

// Pins are few and live only while undo levels are open: a free looks them
// up only while there are any.
struct CellPin {
    int count = 0;
    std::size_t freedSize = 0;  // the item is gone, its cell held back
    bool freed = false;
};
std::mutex g_PinLock;
std::unordered_map<const void*, CellPin>* g_Pins = nullptr;  // never destroyed, as the pools
std::atomic<bool> g_AnyPins{false};

void FreeCell(void* cell, std::size_t size) noexcept {
    // Lacking memory for pools of this thread, the cell is left unused.
    if (ItemCells* cells = ThreadCells()) cells->Free(cell, size);
}

// Whether the cell is pinned; if so it is held back until its last pin goes.
bool HoldPinned(void* cell, std::size_t size) noexcept {
    std::lock_guard<std::mutex> lock(g_PinLock);
    if (!g_Pins) return false;
    auto it = g_Pins->find(cell);
    if (it == g_Pins->end()) return false;
    it->second.freed = true;
    it->second.freedSize = size;
    if (size <= ItemCells::kLargestCell) HOST_POISON(cell, size);
    return true;
}

}  // namespace

void* AllocateItem(std::size_t size) {
    ItemCells* cells = ThreadCells();
    if (!cells) throw std::bad_alloc();
    return cells->Allocate(size);
}

void FreeItem(void* cell, std::size_t size) noexcept {
    if (!cell) return;
    if (g_AnyPins.load(std::memory_order_relaxed) && HoldPinned(cell, size)) return;
    FreeCell(cell, size);
}

PinnedCells& PinnedCells::operator=(PinnedCells&& other) noexcept {
    if (this != &other) {
        Clear();
        m_Cells = std::move(other.m_Cells);
        other.m_Cells.clear();
    }
    return *this;
}

void PinnedCells::Pin(const void* cell) {
    if (!cell) return;
    // Listed first, so that a pin is never left without its holder.
    m_Cells.push_back(cell);
    try {
        std::lock_guard<std::mutex> lock(g_PinLock);
        if (!g_Pins) g_Pins = new std::unordered_map<const void*, CellPin>;
        ++(*g_Pins)[cell].count;
        g_AnyPins.store(true, std::memory_order_relaxed);
    } catch (...) {
        m_Cells.pop_back();
        throw;
    }
}

void PinnedCells::Clear() noexcept {
    if (m_Cells.empty()) return;
    std::vector<std::pair<void*, std::size_t>> release;
    {
        std::lock_guard<std::mutex> lock(g_PinLock);
        for (const void* cell : m_Cells) {
            auto it = g_Pins->find(cell);
            if (it == g_Pins->end() || --it->second.count > 0) continue;
            if (it->second.freed) {
                // Freed below, out of the lock; without room to list it the cell stays unused.
                try {
                    release.emplace_back(const_cast<void*>(cell), it->second.freedSize);
                } catch (...) {
                }
            }
            g_Pins->erase(it);
        }
        g_AnyPins.store(!g_Pins->empty(), std::memory_order_relaxed);
    }
    m_Cells.clear();
    for (auto& [cell, size] : release) {
        if (size <= ItemCells::kLargestCell) HOST_UNPOISON(cell, size);
        FreeCell(cell, size);
    }
}

}  // namespace host

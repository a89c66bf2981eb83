#pragma once
// The pools behind host::AllocateItem (design/item_pool.h): cells of sizes
// in steps of 8 bytes up to 512, carved from 256 KB blocks; a freed cell
// waits in its size's free list for the next item of that size. Larger
// sizes go to the general heap. Items hold nothing aligned beyond a pointer,
// so 8-byte steps waste at most 7 bytes per item where 16-byte steps wasted
// up to 15. Host-internal; tests use their own pools.
//
// Under AddressSanitizer the pools stay in use, so that the sanitized build
// runs the items as users get them, and are made visible to it: a cell is
// poisoned from its free until it is handed out again, and pools made with a
// quarantine keep freed cells aside (oldest first out) until that many bytes
// wait, so that a use of a deleted item, or a comparison with its address,
// does not meet a new item in the same cell at once. Other builds have no
// quarantine and pay nothing for it.
#include <cstddef>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define HOST_ITEM_CELLS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_ITEM_CELLS_ASAN 1
#endif
#endif
#ifndef HOST_ITEM_CELLS_ASAN
#define HOST_ITEM_CELLS_ASAN 0
#endif

#if HOST_ITEM_CELLS_ASAN
#include <deque>
#endif

namespace host {

class ItemCells {
public:
    // Every cell is aligned to the step: an item may need no more.
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargestCell = 512;
    // Whether freed cells are poisoned and quarantines are kept.
    static constexpr bool kSanitized = HOST_ITEM_CELLS_ASAN != 0;

    ItemCells() = default;
    // Freed cells wait until this many bytes of cells wait behind them
    // (under AddressSanitizer only; elsewhere a freed cell is reused at once).
    explicit ItemCells(std::size_t quarantineBytes);
    // Gives the blocks back: every cell must be free by then.
    ~ItemCells();
    ItemCells(const ItemCells&) = delete;
    ItemCells& operator=(const ItemCells&) = delete;

    void* Allocate(std::size_t size);
    void Free(void* cell, std::size_t size) noexcept;

private:
    struct FreeCell {
        FreeCell* next;
    };
    static constexpr std::size_t kClasses = kLargestCell / kGrain;
    static constexpr std::size_t kBlockBytes = 256 * 1024;
    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
    // Onto its size's free list (poisoned under AddressSanitizer).
    void Release(void* cell, std::size_t cls) noexcept;

    FreeCell* m_Free[kClasses] = {};
    std::vector<void*> m_Blocks;
    char* m_Block = nullptr;
    std::size_t m_Left = 0;
#if HOST_ITEM_CELLS_ASAN
    struct Waiting {
        void* cell;
        std::size_t cls;
    };
    std::deque<Waiting> m_Quarantine;
    std::size_t m_QuarantineLimit = 0;
    std::size_t m_QuarantineBytes = 0;
#endif
};

}  // namespace host

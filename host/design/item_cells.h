#pragma once
// The pools behind host::AllocateItem (design/item_pool.h): cells of sizes
// in steps of 8 bytes up to 512, carved from 256 KB blocks; a freed cell
// waits in its size's free list for the next item of that size. Larger
// sizes go to the general heap. Items hold nothing aligned beyond a pointer,
// so 8-byte steps waste at most 7 bytes per item where 16-byte steps wasted
// up to 15. Host-internal; tests use their own pools.
#include <cstddef>
#include <vector>

namespace host {

class ItemCells {
public:
    // Every cell is aligned to the step: an item may need no more.
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargestCell = 512;

    ItemCells() = default;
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

    FreeCell* m_Free[kClasses] = {};
    std::vector<void*> m_Blocks;
    char* m_Block = nullptr;
    std::size_t m_Left = 0;
};

}  // namespace host

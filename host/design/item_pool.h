#pragma once
// Storage for design items. A board holds hundreds of thousands of small
// items that are made and dropped one by one; taking them from pools of
// equal-sized cells (carved from large blocks) instead of the general heap
// saves the heap's bookkeeping per item and most of the time spent making
// and freeing them. A freed cell goes back to its size's pool for the next
// item of that size; blocks are never handed back. The design's lists take
// their arrays of places from the same pools. Host-internal.
//
// A cell is freed with the size it was asked for (under AddressSanitizer the
// heap checks that it is).
#include <cstddef>

namespace host {

void* AllocateItem(std::size_t size);
void FreeItem(void* cell, std::size_t size) noexcept;

}  // namespace host

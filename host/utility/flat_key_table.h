#pragma once
// A table from 64-bit keys to 32-bit values held in one array, looked up by
// linear probing: a look-up touches one or two cache lines, where a table
// of chained nodes follows a pointer per entry. For tables of a few hundred
// thousand cells, nodes or connections looked up at random.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace host {

class FlatKeyTable {
public:
    // No value is ever this; it marks a free slot.
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // The value of the key, kNone when it is not in.
    std::uint32_t Find(std::uint64_t key) const {
        if (m_Slots.empty()) return kNone;
        for (std::size_t at = Home(key);; at = (at + 1) & m_Mask) {
            const Slot& slot = m_Slots[at];
            if (slot.value == kNone) return kNone;
            if (slot.key == key) return slot.value;
        }
    }

    // The key's value, set to `value` (not kNone) when the key was not in;
    // and whether it was added.
    std::pair<std::uint32_t*, bool> TryEmplace(std::uint64_t key, std::uint32_t value) {
        if (2 * (m_Count + 1) > m_Slots.size()) Grow();
        std::size_t at = Home(key);
        for (; m_Slots[at].value != kNone; at = (at + 1) & m_Mask)
            if (m_Slots[at].key == key) return {&m_Slots[at].value, false};
        m_Slots[at] = Slot{key, value};
        ++m_Count;
        return {&m_Slots[at].value, true};
    }

    // Takes the key out; the keys after it in its run move back so that
    // every key stays reachable from its home slot.
    void Erase(std::uint64_t key) {
        if (m_Slots.empty()) return;
        std::size_t hole = Home(key);
        for (;; hole = (hole + 1) & m_Mask) {
            if (m_Slots[hole].value == kNone) return;
            if (m_Slots[hole].key == key) break;
        }
        for (std::size_t at = (hole + 1) & m_Mask; m_Slots[at].value != kNone; at = (at + 1) & m_Mask) {
            // A key may fill the hole unless its home lies after the hole, up to it.
            const std::size_t home = Home(m_Slots[at].key);
            if (((at - home) & m_Mask) >= ((at - hole) & m_Mask)) {
                m_Slots[hole] = m_Slots[at];
                hole = at;
            }
        }
        m_Slots[hole].value = kNone;
        --m_Count;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t value = kNone;
    };

    std::size_t Home(std::uint64_t key) const {
        // Fibonacci hashing spreads neighbouring cells and aligned pointers alike.
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> m_Shift);
    }

    void Grow() {
        std::vector<Slot> old = std::move(m_Slots);
        const std::size_t size = old.empty() ? 16 : 2 * old.size();
        m_Slots.assign(size, Slot{});
        m_Mask = size - 1;
        m_Shift = 64;
        for (std::size_t s = size; s > 1; s >>= 1) --m_Shift;
        m_Count = 0;
        for (const Slot& slot : old)
            if (slot.value != kNone) TryEmplace(slot.key, slot.value);
    }

    std::vector<Slot> m_Slots;
    std::size_t m_Mask = 0;
    unsigned m_Shift = 64;
    std::size_t m_Count = 0;
};

}  // namespace host

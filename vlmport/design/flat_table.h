#pragma once
// CFlatTable: a hash map in one array (open addressing, linear probing,
// deletion by shifting back), for the lookups rebuilt for every net of an
// import: clearing keeps the array, so filling the table again allocates
// nothing, and a lookup reads neighbouring slots instead of chasing list
// nodes.
//
// The hash must spread its bits: the slot is taken from its low bits.
// Pointers to values hold until the next insertion or erasure. The table
// has no order, so nothing iterates over it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vlmport {

template <class Key, class Value, class Hash, class Equal = std::equal_to<Key>>
class CFlatTable {
public:
    std::size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    std::size_t capacity() const { return m_Slots.size(); }

    // Makes room for that many entries without growing on the way.
    void reserve(std::size_t count) {
        std::size_t wanted = kMinSlots;
        while (wanted / 2 < count) wanted *= 2;
        if (wanted > m_Slots.size()) Rehash(wanted);
    }

    // Empties the table and keeps its array.
    void clear() {
        if (m_Size == 0) return;
        for (Slot& slot : m_Slots) slot.tag = 0;
        m_Size = 0;
    }

    // Empties the table and gives its array back.
    void release() {
        m_Slots = {};
        m_Size = 0;
    }

    Value* find(const Key& key) {
        return findIf(Hash()(key), [&key](const Key& other) { return Equal()(other, key); });
    }
    const Value* find(const Key& key) const { return const_cast<CFlatTable*>(this)->find(key); }
    bool contains(const Key& key) const { return find(key) != nullptr; }

    // The value of the first key with that hash that `matches` takes; for
    // keys that cannot be compared by themselves.
    template <class Matches>
    Value* findIf(std::size_t hash, Matches&& matches) {
        if (m_Size == 0) return nullptr;
        const std::size_t tag = Tag(hash);
        const std::size_t mask = m_Slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = m_Slots[at];
            if (slot.tag == 0) return nullptr;
            if (slot.tag == tag && matches(slot.key)) return &slot.value;
        }
    }

    // Adds the key with the value unless it is there; gives its value and
    // whether it was added.
    std::pair<Value*, bool> tryEmplace(const Key& key, const Value& value) {
        if (Value* found = find(key)) return {found, false};
        return {&insertNew(Hash()(key), key, value), true};
    }

    // The key's value, added as Value{} when missing.
    Value& operator[](const Key& key) { return *tryEmplace(key, Value{}).first; }

    // Adds a key known to be missing, whose hash is given.
    Value& insertNew(std::size_t hash, const Key& key, const Value& value) {
        if (2 * (m_Size + 1) > m_Slots.size()) Rehash(m_Slots.empty() ? kMinSlots : 2 * m_Slots.size());
        Slot& slot = m_Slots[FreeSlot(hash)];
        slot = Slot{Tag(hash), key, value};
        ++m_Size;
        return slot.value;
    }

    // False when the key is not there.
    bool erase(const Key& key) {
        if (m_Size == 0) return false;
        const std::size_t hash = Hash()(key);
        const std::size_t tag = Tag(hash);
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t hole = hash & mask;
        for (;; hole = (hole + 1) & mask) {
            const Slot& slot = m_Slots[hole];
            if (slot.tag == 0) return false;
            if (slot.tag == tag && Equal()(slot.key, key)) break;
        }
        // Entries after the hole that would no longer be reached from their
        // home slot move into it, until a free slot ends the run.
        for (std::size_t at = (hole + 1) & mask;; at = (at + 1) & mask) {
            Slot& slot = m_Slots[at];
            if (slot.tag == 0) break;
            const std::size_t home = slot.tag & mask;
            // Whether home lies cyclically in (hole, at]: then it stays.
            const bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
            if (stays) continue;
            m_Slots[hole] = std::move(slot);
            hole = at;
        }
        m_Slots[hole].tag = 0;
        --m_Size;
        return true;
    }

private:
    static constexpr std::size_t kMinSlots = 16;
    // A slot in use holds its key's hash with the top bit set, a free one 0;
    // no array is large enough for the top bit to pick a slot.
    static constexpr std::size_t kUsedBit = ~(~std::size_t{0} >> 1);
    static std::size_t Tag(std::size_t hash) { return hash | kUsedBit; }

    struct Slot {
        std::size_t tag = 0;
        Key key{};
        Value value{};
    };

    std::size_t FreeSlot(std::size_t hash) const {
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t at = hash & mask;
        while (m_Slots[at].tag != 0) at = (at + 1) & mask;
        return at;
    }

    void Rehash(std::size_t slots) {
        std::vector<Slot> old(slots);
        old.swap(m_Slots);
        for (Slot& slot : old)
            if (slot.tag != 0) m_Slots[FreeSlot(slot.tag)] = std::move(slot);
    }

    std::vector<Slot> m_Slots;
    std::size_t m_Size = 0;
};

}  // namespace vlmport

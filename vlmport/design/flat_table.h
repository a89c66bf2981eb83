#pragma once
// CFlatTable: a hash map in one array (open addressing, linear probing,
// deletion by shifting back), for the lookups rebuilt for every net of an
// import: clearing keeps the array and costs next to nothing, so filling
// the table again allocates nothing, and a lookup reads neighbouring slots
// instead of chasing list nodes.
//
// The hash must spread its low bits: the slot is taken from them. Pointers
// to values hold until the next insertion or erasure. The table has no
// order, so nothing iterates over it.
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

    // Empties the table and keeps its array: the slots of the generation
    // before count as free.
    void clear() {
        if (m_Size == 0) return;
        m_Size = 0;
        if (++m_Generation <= kLastGeneration) return;
        for (Slot& slot : m_Slots) slot.tag = 0;
        m_Generation = 1;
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
        const std::uint64_t tag = Tag(hash);
        const std::size_t mask = m_Slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = m_Slots[at];
            if (!Used(slot)) return nullptr;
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
        const std::uint64_t tag = Tag(hash);
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t hole = hash & mask;
        for (;; hole = (hole + 1) & mask) {
            const Slot& slot = m_Slots[hole];
            if (!Used(slot)) return false;
            if (slot.tag == tag && Equal()(slot.key, key)) break;
        }
        // Entries after the hole that would no longer be reached from their
        // home slot move into it, until a free slot ends the run.
        for (std::size_t at = (hole + 1) & mask;; at = (at + 1) & mask) {
            Slot& slot = m_Slots[at];
            if (!Used(slot)) break;
            const std::size_t home = static_cast<std::size_t>(slot.tag) & mask;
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
    // A slot's tag holds the generation it was filled in above the low bits
    // of its key's hash; a slot of another generation is free. Generation 0
    // is never current, so a zero tag is always free. No array is large
    // enough for the generation's bits to pick a slot.
    static constexpr int kGenerationShift = 48;
    static constexpr std::uint64_t kHashBits = (std::uint64_t{1} << kGenerationShift) - 1;
    static constexpr std::uint64_t kLastGeneration = (std::uint64_t{1} << (64 - kGenerationShift)) - 1;

    struct Slot {
        std::uint64_t tag = 0;
        Key key{};
        Value value{};
    };

    std::uint64_t Tag(std::size_t hash) const {
        return (m_Generation << kGenerationShift) | (static_cast<std::uint64_t>(hash) & kHashBits);
    }
    bool Used(const Slot& slot) const { return (slot.tag >> kGenerationShift) == m_Generation; }

    std::size_t FreeSlot(std::size_t hash) const {
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t at = hash & mask;
        while (Used(m_Slots[at])) at = (at + 1) & mask;
        return at;
    }

    void Rehash(std::size_t slots) {
        std::vector<Slot> old(slots);
        old.swap(m_Slots);
        for (Slot& slot : old)
            if (Used(slot)) m_Slots[FreeSlot(static_cast<std::size_t>(slot.tag))] = std::move(slot);
    }

    std::vector<Slot> m_Slots;
    std::size_t m_Size = 0;
    std::uint64_t m_Generation = 1;
};

}  // namespace vlmport

#pragma once
// Values that few items of a kind have (a node's label, a net's guard
// spacing), kept beside the items by address instead of in every item.
// The owner makes, copies and erases its entry; it keeps a flag, or asks
// Empty(), so that the common item never takes the lock. Items may be made
// on one thread and dropped on another, so the table is locked.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <unordered_map>

namespace host {

template <class Value>
class SideTable {
public:
    // The table lives as long as the process: items may go at exit after any
    // static of a translation unit.
    static SideTable& Instance() {
        static SideTable* table = new SideTable;
        return *table;
    }

    // The owner's value, value-initialised when it has none. The value keeps
    // its place until the owner's entry is erased.
    Value& Make(const void* owner) {
        std::lock_guard<std::mutex> guard(m_Lock);
        auto [it, made] = m_Values.try_emplace(owner);
        if (made) m_Count.fetch_add(1, std::memory_order_release);
        return it->second;
    }
    // Null when the owner has no value.
    Value* Find(const void* owner) {
        if (Empty()) return nullptr;
        std::lock_guard<std::mutex> guard(m_Lock);
        auto it = m_Values.find(owner);
        return it == m_Values.end() ? nullptr : &it->second;
    }
    void Erase(const void* owner) {
        if (Empty()) return;
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Values.erase(owner)) m_Count.fetch_sub(1, std::memory_order_release);
    }
    // True while no item has a value: no lock taken.
    bool Empty() const { return m_Count.load(std::memory_order_acquire) == 0; }

private:
    SideTable() = default;
    std::mutex m_Lock;
    std::unordered_map<const void*, Value> m_Values;
    std::atomic<std::size_t> m_Count{0};
};

}  // namespace host

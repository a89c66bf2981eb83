#pragma once
// What shared texts (design/shared_text.h) and shared text pairs
// (design/shared_text_pair.h) stand on: one entry per distinct value, counted
// by its holders and found in one table under a lock. The few entries a
// thread used last are kept at hand (held), so that the repeats of a board
// are found without the lock or a hash. Host-internal.
//
// An Entry has `std::atomic<std::size_t> holders` (1 when made) and
// `Key GetKey() const`, a key that stays valid while the entry lives.
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace host {

template <class Entry, class Key, class Hash = std::hash<Key>>
class SharedEntries {
public:
    // The live entry of key, held once more; made by make() when there is none.
    template <class Make>
    static Entry* Take(const Key& key, Make&& make) {
        if (Entry* entry = TakeRecent([&key](const Entry& e) { return e.GetKey() == key; })) return entry;
        Recent& recent = ThreadRecent();
        Entry* entry = nullptr;
        {
            Table& table = TheTable();
            std::lock_guard<std::mutex> guard(table.lock);
            auto found = table.entries.find(key);
            if (found != table.entries.end() && TryHold(found->second)) {
                entry = found->second;
            } else {
                entry = make();
                table.entries.insert_or_assign(entry->GetKey(), entry);
            }
        }
        Hold(entry);
        Entry* evicted = std::exchange(recent.entries[recent.next], entry);
        recent.next = (recent.next + 1) % recent.entries.size();
        if (evicted) Drop(evicted);
        return entry;
    }
    // The entry this thread used lately that match(entry) accepts, held once
    // more; null when there is none.
    template <class Match>
    static Entry* TakeRecent(Match&& match) {
        for (Entry* entry : ThreadRecent().entries)
            if (entry && match(*entry)) {
                Hold(entry);
                return entry;
            }
        return nullptr;
    }
    // One more hold of an entry another holder keeps alive meanwhile.
    static void Hold(Entry* entry) { entry->holders.fetch_add(1, std::memory_order_relaxed); }
    // Lets go of one hold; the last one drops the entry from the table and frees it.
    static void Drop(Entry* entry) noexcept {
        if (entry->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        {
            Table& table = TheTable();
            std::lock_guard<std::mutex> guard(table.lock);
            // A newer entry of the same value may have taken the key meanwhile.
            auto found = table.entries.find(entry->GetKey());
            if (found != table.entries.end() && found->second == entry) table.entries.erase(found);
        }
        delete entry;
    }
    // Distinct values held in the process.
    static std::size_t CountDistinct() {
        Table& table = TheTable();
        std::lock_guard<std::mutex> guard(table.lock);
        return table.entries.size();
    }

private:
    // Entries may be held on one thread and dropped on another.
    struct Table {
        std::mutex lock;
        std::unordered_map<Key, Entry*, Hash> entries;
    };
    static Table& TheTable() {
        // Never destroyed: values may be held by objects that outlive static destruction.
        static Table* table = new Table;
        return *table;
    }
    // An entry whose count reached zero is dead: nothing may take it again.
    static bool TryHold(Entry* entry) {
        std::size_t n = entry->holders.load(std::memory_order_relaxed);
        while (n > 0)
            if (entry->holders.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
        return false;
    }
    struct Recent {
        std::array<Entry*, 4> entries{};
        std::size_t next = 0;
        ~Recent() {
            for (Entry*& entry : entries)
                if (entry) Drop(std::exchange(entry, nullptr));
        }
    };
    static Recent& ThreadRecent() {
        thread_local Recent recent;
        return recent;
    }
};

}  // namespace host

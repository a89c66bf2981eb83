#pragma once
// CWorkspace: per-item values kept under process-wide slot ids for the time
// of one operation (marks, numbers, pointers). Every design item is a holder.
// A slot remembers its holders in the order their values were first set.
// A holder is a CObject (not a second base beside it) so that a design item
// carries one table pointer, and holders handed out by a slot walk can still
// be cast to the item classes.
#include <cstdint>
#include <memory>
#include <vector>

#include "afx/basics.h"
#include "afx/object.h"

class CDesign;

class CWorkspace : public CObject {
public:
    // A fresh slot id; the name and flags are accepted for the host's signature.
    static int Allocate(const char* name = nullptr, int flags = 0);
    // Drops every value kept under id and sets id to -1.
    static void Free(int& id);
    static bool IsAllocated(int id);
    // Holders of design `design` that hold a value under id.
    static int GetCount(int id, const CDesign* design);
    // Holders in the order their values were first set; null at the end.
    static CWorkspace* First(int id, POSITION& pos);
    static CWorkspace* Next(int id, POSITION& pos);

    void SetValue(int id, std::intptr_t value);
    template <class T>
    void SetValue(int id, T* pointer) { SetValue(id, reinterpret_cast<std::intptr_t>(pointer)); }
    // False (and value untouched) when this holder keeps nothing under id.
    bool GetValue(int id, std::intptr_t& value) const;
    bool GetValue(int id, int& value) const;
    template <class T>
    bool GetValue(int id, T*& pointer) const {
        std::intptr_t raw = 0;
        if (!GetValue(id, raw)) return false;
        pointer = reinterpret_cast<T*>(raw);
        return true;
    }
    bool HasValue(int id) const;
    void RemoveValue(int id);
    // Drops every value this holder keeps, without notice (undo puts them back).
    void DropAllValues();

    // The design whose content this holder belongs to, if any.
    virtual const CDesign* GetWorkspaceDesign() const { return nullptr; }

    // Every (slot, value) this holder keeps, in no particular order.
    struct Entry {
        int id;
        std::intptr_t value;
        std::size_t index;  // place in the slot's holder order
    };
    const std::vector<Entry>& WorkspaceEntries() const;

protected:
    CWorkspace() = default;
    // A copy keeps no values: values belong to the holder they were set on.
    CWorkspace(const CWorkspace& other) : CObject(other) {}
    CWorkspace& operator=(const CWorkspace&) { return *this; }
    ~CWorkspace() override;
    // Called before this holder's values change (design items keep them for undo).
    virtual void OnWorkspaceChange() {}

    // What a holder seldom has, in one block made on first use, so that a
    // holder without any pays one pointer. What it has more seldom still,
    // its workspace values among it, waits in a second block, made on first
    // use too, so that the first stays small. A holder class keeps its own
    // data in blocks derived from these (see NewRareData, NewRarer). The
    // blocks have no table pointer: a class whose NewRareData makes a
    // derived block takes it back with ReleaseRareData in its destructor and
    // deletes it as what it made, and that block deletes its second block as
    // what NewRarer made (and leaves `rarer` null).
    struct Rarer {
        std::vector<Entry> entries;
    };
    struct RareData {
        RareData() = default;
        RareData(const RareData&) = delete;
        RareData& operator=(const RareData&) = delete;
        ~RareData() { delete rarer; }
        Rarer* rarer = nullptr;
    };
    RareData* GetRareData() const { return m_pRare.get(); }
    RareData& MakeRareData() {
        if (!m_pRare) m_pRare.reset(NewRareData());
        return *m_pRare;
    }
    // Make this holder's blocks; each is called once, on the holder's first
    // data of its block.
    virtual RareData* NewRareData() const { return new RareData; }
    virtual Rarer* NewRarer() const { return new Rarer; }
    // Drops every value (leaving their slots) and hands the block, if any,
    // to the caller.
    RareData* ReleaseRareData();

private:
    friend class WorkspaceSlots;
    std::vector<Entry>* Entries() const { return m_pRare && m_pRare->rarer ? &m_pRare->rarer->entries : nullptr; }
    std::unique_ptr<RareData> m_pRare;
};

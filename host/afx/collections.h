/*
 * Provides a linked list, an array and a map behind one style of interface, with typed wrappers
 * that cast stored pointers back on the way out. List and map walks start from a POSITION, hand
 * out one element per call and end when the POSITION becomes null. That POSITION is the address of
 * a list node or map entry, so it must go back to the container it came from. Arrays are reached
 * by index and keep their elements in a vector. Containers of pointers never delete what the
 * pointers refer to. Misuse that is detected, such as a null position or a negative index, raises
 * std::out_of_range.
 */
#pragma once
// Collections of the class library: lists walked by POSITION, growable
// arrays and maps. A POSITION stays valid while other elements are added or
// removed; only removing its own element invalidates it.
#include <cstddef>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

#include "afx/basics.h"
#include "afx/object.h"
#include "afx/string.h"

namespace host {

// Doubly linked list whose nodes double as POSITIONs.
template <class T>
class PositionList {
public:
    PositionList() = default;
    explicit PositionList(int /*blockSize*/) {}
    // The list owns its nodes through raw pointers; a memberwise copy would make two lists delete
    // the same nodes.
    PositionList(const PositionList&) = delete;
    PositionList& operator=(const PositionList&) = delete;
    ~PositionList() { RemoveAll(); }

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // On an empty list m_head is null, so Checked throws instead of returning a reference to
    // nothing.
    T& GetHead() { return Checked(m_head)->value; }
    const T& GetHead() const { return Checked(m_head)->value; }
    T& GetTail() { return Checked(m_tail)->value; }
    const T& GetTail() const { return Checked(m_tail)->value; }

    POSITION GetHeadPosition() const { return ToPos(m_head); }
    POSITION GetTailPosition() const { return ToPos(m_tail); }

    // Moves pos on before returning, so the caller may remove the element just handed out and
    // still continue. With elements a and b, the first call returns a and leaves pos at b, the
    // second returns b and leaves pos null.
    T& GetNext(POSITION& pos) {
        Node* node = Checked(FromPos(pos));
        pos = ToPos(node->next);
        return node->value;
    }
    const T& GetNext(POSITION& pos) const {
        Node* node = Checked(FromPos(pos));
        pos = ToPos(node->next);
        return node->value;
    }
    T& GetPrev(POSITION& pos) {
        Node* node = Checked(FromPos(pos));
        pos = ToPos(node->prev);
        return node->value;
    }
    const T& GetPrev(POSITION& pos) const {
        Node* node = Checked(FromPos(pos));
        pos = ToPos(node->prev);
        return node->value;
    }
    T& GetAt(POSITION pos) { return Checked(FromPos(pos))->value; }
    const T& GetAt(POSITION pos) const { return Checked(FromPos(pos))->value; }
    void SetAt(POSITION pos, const T& value) { Checked(FromPos(pos))->value = value; }

    POSITION AddHead(const T& value) { return InsertBefore(GetHeadPosition(), value); }
    POSITION AddTail(const T& value) { return InsertAfter(GetTailPosition(), value); }
    void AddTail(const PositionList& other) {
        for (Node* n = other.m_head; n; n = n->next) AddTail(n->value);
    }

    POSITION InsertBefore(POSITION pos, const T& value) {
        Node* at = FromPos(pos);
        // A null position inserts at the head.
        Node* node = at ? new Node{value, at->prev, at} : new Node{value, nullptr, m_head};
        // The new node already knows its neighbours; Link makes them point back. Putting x before
        // b in a, b gives x the links a and b, then sets a's next and b's prev to x.
        Link(node);
        return ToPos(node);
    }
    POSITION InsertAfter(POSITION pos, const T& value) {
        Node* at = FromPos(pos);
        // A null position inserts at the tail (after nothing: the end).
        Node* node = at ? new Node{value, at, at->next} : new Node{value, m_tail, nullptr};
        Link(node);
        return ToPos(node);
    }

    T RemoveHead() {
        // The value is copied out first because RemoveAt deletes the node that holds it.
        T value = GetHead();
        RemoveAt(GetHeadPosition());
        return value;
    }
    T RemoveTail() {
        T value = GetTail();
        RemoveAt(GetTailPosition());
        return value;
    }
    // Joins the two neighbours to each other; where one is missing, m_head or m_tail takes its
    // place, so removing the sole element leaves both null. Only null is detected, so pos must
    // name a live element of this list.
    void RemoveAt(POSITION pos) {
        Node* node = Checked(FromPos(pos));
        (node->prev ? node->prev->next : m_head) = node->next;
        (node->next ? node->next->prev : m_tail) = node->prev;
        delete node;
        --m_count;
    }
    void RemoveAll() {
        for (Node* n = m_head; n;) {
            // The link is read before the node is deleted, since it is gone afterwards.
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
    }

    // The search begins behind startAfter, so passing the last hit finds the next equal element. A
    // null startAfter searches from the head.
    POSITION Find(const T& value, POSITION startAfter = nullptr) const {
        Node* n = startAfter ? Checked(FromPos(startAfter))->next : m_head;
        for (; n; n = n->next)
            if (n->value == value) return ToPos(n);
        return nullptr;
    }
    // Walks from the head, so the cost grows with the index. In a list of three, index 2 gives the
    // tail and index 3 gives null.
    POSITION FindIndex(int index) const {
        if (index < 0) return nullptr;
        Node* n = m_head;
        for (; n && index > 0; --index) n = n->next;
        return ToPos(n);
    }

private:
    struct Node {
        T value;
        Node* prev;
        Node* next;
    };
    static POSITION ToPos(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* FromPos(POSITION pos) { return reinterpret_cast<Node*>(pos); }
    static Node* Checked(Node* node) {
        if (!node) throw std::out_of_range("list position is null");
        return node;
    }
    // Expects prev and next to be set already. A missing neighbour means the node is at that end,
    // so m_head or m_tail is updated instead; in an empty list both are.
    void Link(Node* node) {
        (node->prev ? node->prev->next : m_head) = node;
        (node->next ? node->next->prev : m_tail) = node;
        ++m_count;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};

}  // namespace host

class CObList : public host::PositionList<CObject*> {
public:
    using PositionList::PositionList;
};
class CPtrList : public host::PositionList<void*> {
public:
    using PositionList::PositionList;
};
class CStringList : public host::PositionList<CString> {
public:
    using PositionList::PositionList;
};

// A list of BASE (CObList or CPtrList) whose elements are TYPE pointers.
template <class BASE, class TYPE>
class CTypedPtrList : public BASE {
public:
    using BASE::BASE;
    // These versions hide the base's and return the pointer by value. The cast is unchecked: the
    // list must hold nothing but TYPE pointers, and with CPtrList they must have been stored as
    // exactly that type, because a cast from void* adjusts no base-class offset.
    TYPE GetHead() const { return static_cast<TYPE>(BASE::GetHead()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE::GetTail()); }
    TYPE GetNext(POSITION& pos) const { return static_cast<TYPE>(BASE::GetNext(pos)); }
    TYPE GetPrev(POSITION& pos) const { return static_cast<TYPE>(BASE::GetPrev(pos)); }
    TYPE GetAt(POSITION pos) const { return static_cast<TYPE>(BASE::GetAt(pos)); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE::RemoveTail()); }
};

// Growable array: positions are indices; SetAtGrow and SetSize extend it.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    // Zero or a negative size empties the array. Added elements are value-initialised, so numbers
    // start at 0 and pointers at null.
    void SetSize(int size, int /*growBy*/ = -1) { m_items.resize(size > 0 ? static_cast<size_t>(size) : 0); }

    const TYPE& GetAt(int index) const { return m_items.at(Index(index)); }
    TYPE& ElementAt(int index) { return m_items.at(Index(index)); }
    void SetAt(int index, ARG_TYPE value) { m_items.at(Index(index)) = value; }
    TYPE& operator[](int index) { return ElementAt(index); }
    const TYPE& operator[](int index) const { return GetAt(index); }
    TYPE* GetData() { return m_items.data(); }
    const TYPE* GetData() const { return m_items.data(); }

    int Add(ARG_TYPE value) {
        m_items.push_back(value);
        return GetUpperBound();
    }
    // Setting index 5 in an array of two grows it to six, with elements 2 to 4 value-initialised.
    // A negative index never grows the array and throws in SetAt.
    void SetAtGrow(int index, ARG_TYPE value) {
        if (index >= GetSize()) SetSize(index + 1);
        SetAt(index, value);
    }
    // An index past the end first pads the array up to it: with two elements, inserting one at
    // index 4 gives a size of five. A count of zero or less inserts nothing.
    void InsertAt(int index, ARG_TYPE value, int count = 1) {
        if (index > GetSize()) SetSize(index);
        m_items.insert(m_items.begin() + Index(index), static_cast<size_t>(count > 0 ? count : 0), value);
    }
    void RemoveAt(int index, int count = 1) {
        size_t first = Index(index);
        size_t last = first + static_cast<size_t>(count > 0 ? count : 0);
        // Checked before anything is erased, so a refused call leaves the array as it was. With
        // four elements, RemoveAt(3, 2) reaches 5 and throws.
        if (last > m_items.size()) throw std::out_of_range("array range out of bounds");
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(first),
                      m_items.begin() + static_cast<std::ptrdiff_t>(last));
    }
    void RemoveAll() { m_items.clear(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    // The sign is tested before the cast, which would turn -1 into a huge index. InsertAt needs
    // this most, since it adds the result to begin() without a bounds check.
    static size_t Index(int index) {
        if (index < 0) throw std::out_of_range("negative array index");
        return static_cast<size_t>(index);
    }
    std::vector<TYPE> m_items;
};

class CObArray : public CArray<CObject*, CObject*> {};
class CPtrArray : public CArray<void*, void*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CStringArray : public CArray<CString, const char*> {};

// An array of BASE (CObArray or CPtrArray) whose elements are TYPE pointers.
template <class BASE, class TYPE>
class CTypedPtrArray : public BASE {
public:
    TYPE GetAt(int index) const { return static_cast<TYPE>(BASE::GetAt(index)); }
    // Returns a copy of the pointer, not a reference, so elements are replaced through SetAt and
    // not by assigning to the subscript.
    TYPE operator[](int index) const { return GetAt(index); }
    void SetAt(int index, TYPE value) { BASE::SetAt(index, value); }
    int Add(TYPE value) { return BASE::Add(value); }
    void SetAtGrow(int index, TYPE value) { BASE::SetAtGrow(index, value); }
    void InsertAt(int index, TYPE value, int count = 1) { BASE::InsertAt(index, value, count); }
};

// Map from KEY to VALUE. Walked in key order, so runs are repeatable; a
// POSITION names the next entry to hand out.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
public:
    CMap() = default;
    explicit CMap(int /*blockSize*/) {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_entries.empty(); }
    // Accepted but without effect: the entries live in an ordered std::map, which has no table to
    // size.
    void InitHashTable(UINT /*size*/, bool /*allocNow*/ = true) {}

    // On a miss, value is left untouched, so a default set by the caller survives.
    bool Lookup(ARG_KEY key, VALUE& value) const {
        auto it = m_entries.find(KEY(key));
        if (it == m_entries.end()) return false;
        value = it->second;
        return true;
    }
    // A missing key is added with a value-initialised VALUE; use Lookup to test for a key without
    // adding it.
    VALUE& operator[](ARG_KEY key) { return m_entries[KEY(key)]; }
    void SetAt(ARG_KEY key, ARG_VALUE value) { m_entries[KEY(key)] = value; }
    bool RemoveKey(ARG_KEY key) { return m_entries.erase(KEY(key)) > 0; }
    void RemoveAll() { m_entries.clear(); }

    POSITION GetStartPosition() const { return ToPos(m_entries.begin()); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
        if (!pos) throw std::out_of_range("map position is null");
        const auto* entry = reinterpret_cast<const typename Map::value_type*>(pos);
        key = entry->first;
        value = entry->second;
        // The POSITION holds only the entry's address, so the key is looked up again to get an
        // iterator that can step on. Since pos has then moved on, the caller may remove the entry
        // just received without breaking the walk.
        pos = ToPos(std::next(m_entries.find(entry->first)));
    }

private:
    using Map = std::map<KEY, VALUE>;
    POSITION ToPos(typename Map::const_iterator it) const {
        if (it == m_entries.end()) return nullptr;
        // Map entries keep their address while others come and go, so it can serve as a POSITION.
        // The const_cast only fits the type; GetNextAssoc reads the entry as const.
        return reinterpret_cast<POSITION>(const_cast<typename Map::value_type*>(&*it));
    }
    Map m_entries;
};

using CMapStringToPtr = CMap<CString, const char*, void*, void*>;
using CMapStringToOb = CMap<CString, const char*, CObject*, CObject*>;
using CMapStringToString = CMap<CString, const char*, CString, const char*>;
using CMapWordToPtr = CMap<WORD, WORD, void*, void*>;
using CMapPtrToPtr = CMap<void*, void*, void*, void*>;

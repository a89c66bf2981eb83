/*
 * Checks the list, map and array classes for the behaviour that calling code relies on: positions
 * that outlive changes to other elements, walks in a fixed order, and exceptions for access out of
 * range. The containers of items hold pointers to objects on the test's stack, so an element taken
 * out of a list can be put in again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/collections.h"

namespace {

struct Item : CObject {
    explicit Item(int v) : value(v) {}
    int value;
};

std::vector<int> Values(const CTypedPtrList<CObList, Item*>& list) {
    std::vector<int> values;
    // GetNext returns the element at pos and moves pos on, to null after the tail, which ends the
    // loop.
    for (POSITION pos = list.GetHeadPosition(); pos;) values.push_back(list.GetNext(pos)->value);
    return values;
}

TEST(Collections, ListPositionsSurviveChangesElsewhere) {
    Item a(1), b(2), c(3), d(4);
    CTypedPtrList<CObList, Item*> list;
    list.AddTail(&b);
    // This position is kept through the removals below and must still lead to c afterwards.
    POSITION posC = list.AddTail(&c);
    list.AddHead(&a);
    list.InsertAfter(posC, &d);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4}));

    // Removing the current element while walking, as the plug-ins do.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // GetNext has already moved pos past the element, so removing it through the saved
        // position does not disturb the walk.
        POSITION here = pos;
        if (list.GetNext(pos)->value % 2 == 0) list.RemoveAt(here);
    }
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetAt(posC)->value, 3);
    list.InsertBefore(nullptr, &b);  // a null position inserts at the head
    EXPECT_EQ(list.GetHead()->value, 2);
    list.InsertAfter(nullptr, &d);  // after a null position: at the tail
    EXPECT_EQ(Values(list), (std::vector<int>{2, 1, 3, 4}));
    EXPECT_EQ(list.RemoveTail()->value, 4);
    EXPECT_EQ(list.RemoveTail()->value, 3);
    EXPECT_EQ(list.GetCount(), 2);
    // The list is now 2, 1, so a stands at index 1.
    EXPECT_EQ(list.Find(&a), list.FindIndex(1));
    EXPECT_EQ(list.FindIndex(5), nullptr);

    POSITION back = list.GetTailPosition();
    EXPECT_EQ(list.GetPrev(back)->value, 1);
    EXPECT_EQ(list.GetPrev(back)->value, 2);
    // Stepping back from the head leaves the position null.
    EXPECT_EQ(back, nullptr);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_THROW(list.GetHead(), std::out_of_range);
}

TEST(Collections, MapWalksInKeyOrderAndMissingKeysAreNotFound) {
    CMapStringToPtr map(10);
    int x = 0, y = 0;
    map.SetAt("VCC", &x);
    map["GND"] = &y;
    // Setting an existing key replaces its value, so the count below stays at 2.
    map.SetAt("VCC", &y);
    void* found = nullptr;
    EXPECT_TRUE(map.Lookup("VCC", found));
    EXPECT_EQ(found, &y);
    EXPECT_FALSE(map.Lookup("vcc", found));
    EXPECT_EQ(map.GetCount(), 2);

    std::vector<std::string> keys;
    CString key;
    void* value = nullptr;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key.GetString());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"GND", "VCC"}));
    EXPECT_TRUE(map.RemoveKey("GND"));
    EXPECT_FALSE(map.RemoveKey("GND"));
}

TEST(Collections, ArrayGrowsInsertsAndChecksBounds) {
    CArray<int, int> numbers;
    numbers.Add(1);
    // Growing from one element to index 3 fills the gap with zeros: 1, 0, 0, 4.
    numbers.SetAtGrow(3, 4);
    EXPECT_EQ(numbers.GetSize(), 4);
    EXPECT_EQ(numbers[1], 0);
    numbers.InsertAt(1, 9, 2);
    EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()), (std::vector<int>{1, 9, 9, 0, 0, 4}));
    // Takes out three elements from index 1, here 9, 9 and 0.
    numbers.RemoveAt(1, 3);
    EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()), (std::vector<int>{1, 0, 4}));
    EXPECT_THROW(numbers.GetAt(3), std::out_of_range);
    EXPECT_THROW(numbers.GetAt(-1), std::out_of_range);
    // Index 2 exists in an array of three, but a count of 2 runs past the end, so the whole range
    // is checked.
    EXPECT_THROW(numbers.RemoveAt(2, 2), std::out_of_range);

    Item a(1);
    CTypedPtrArray<CObArray, Item*> items;
    items.Add(&a);
    EXPECT_EQ(items[0]->value, 1);
}

}  // namespace

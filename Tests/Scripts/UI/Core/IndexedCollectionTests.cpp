/*
 * Checks a collection that keeps its items both in a list and in a map from item to slot, and
 * fails where the two disagree. Removing, adding, setting a slot and clearing go through the
 * IndexedCollection_ functions, and ExpectOrder then walks the list and looks each item up in the
 * map. The expected order is exact, since a removal can reorder what is left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Scripts/UI/Core/IndexedCollection.h"
#include "Tests/Scripts/UI/Core/UICoreTest.h"

using namespace KestuEngine::UI;

namespace
{
class IndexedCollection : public UICoreTest
{
protected:
    IndexedCollection_t* NewCollection() { return IndexedCollection_New(IndexedCollectionClassOf(vurdel::Corlib().object)); }

    // The list holds exactly the items in order and the map agrees with it.
    static void ExpectOrder(IndexedCollection_t* collection, const std::vector<VurdelObject*>& expected)
    {
        // The count goes first: a mismatch leaves this helper before ItemAt could be asked for a
        // slot past the end. The calling test still runs on, as a fatal assertion returns from its
        // own function alone.
        ASSERT_EQ(IndexedCollection_Count(collection), static_cast<int32_t>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(IndexedCollection_ItemAt(collection, static_cast<int32_t>(i)), expected[i]) << "slot " << i;
            EXPECT_EQ(IndexedCollection_IndexOf(collection, expected[i]), static_cast<int32_t>(i)) << "map of slot " << i;
        }
    }
};

TEST_F(IndexedCollection, RemovalMovesTheLastItemIntoTheHole)
{
    VurdelObject* a = NewItem();
    VurdelObject* b = NewItem();
    VurdelObject* c = NewItem();
    VurdelObject* d = NewItem();
    struct Case
    {
        const char* name;
        int removeAt;  // index into a, b, c, d
        // Indices into a, b, c, d again, in the slot order expected after the removal.
        std::vector<int> left;
    };
    // Taking b out of a, b, c, d moves d from slot 3 to slot 1 and gives a, d, c, hence {0, 3, 2}.
    // Taking d out leaves no hole to fill.
    const Case cases[] = {
        {"a middle item", 1, {0, 3, 2}},
        {"the first item", 0, {3, 1, 2}},
        {"the last item keeps the others in place", 3, {0, 1, 2}},
    };
    VurdelObject* items[] = {a, b, c, d};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        IndexedCollection_t* collection = NewCollection();
        for (VurdelObject* item : items)
            IndexedCollection_Append(collection, item);
        EXPECT_TRUE(IndexedCollection_RemoveItem(collection, items[test.removeAt]));
        EXPECT_FALSE(IndexedCollection_Contains(collection, items[test.removeAt]));
        EXPECT_EQ(IndexedCollection_IndexOf(collection, items[test.removeAt]), -1);
        std::vector<VurdelObject*> left;
        for (int index : test.left)
            left.push_back(items[index]);
        ExpectOrder(collection, left);
        EXPECT_FALSE(IndexedCollection_RemoveItem(collection, items[test.removeAt])) << "already gone";
    }
}

TEST_F(IndexedCollection, AppendIfAbsentRefusesAPresentItemAndAppendRaises)
{
    IndexedCollection_t* collection = NewCollection();
    VurdelObject* a = NewItem();
    EXPECT_TRUE(IndexedCollection_AppendIfAbsent(collection, a));
    EXPECT_FALSE(IndexedCollection_AppendIfAbsent(collection, a));
    VurdelException* raised = nullptr;
    try
    {
        // AppendIfAbsent answers false for a duplicate, Append throws; the exception is kept so
        // that the checks can follow the catch.
        IndexedCollection_Append(collection, a);
    }
    catch (const VurdelManagedException& thrown)
    {
        raised = thrown.GetException();
    }
    ASSERT_NE(raised, nullptr) << "a duplicate append must fail";
    ExpectOrder(collection, {a});
}

TEST_F(IndexedCollection, SettingASlotRemapsOldAndNewItems)
{
    IndexedCollection_t* collection = NewCollection();
    VurdelObject* a = NewItem();
    VurdelObject* b = NewItem();
    VurdelObject* e = NewItem();
    IndexedCollection_Append(collection, a);
    IndexedCollection_Append(collection, b);
    IndexedCollection_SetItemAt(collection, 0, e);
    EXPECT_FALSE(IndexedCollection_Contains(collection, a));
    ExpectOrder(collection, {e, b});
    IndexedCollection_Clear(collection);
    ExpectOrder(collection, {});
    EXPECT_FALSE(IndexedCollection_Contains(collection, b));
    // Had Clear left b in the map, this append would raise as a duplicate. b was in slot 1 before
    // and gets slot 0 now.
    IndexedCollection_Append(collection, b);
    ExpectOrder(collection, {b});
}
}

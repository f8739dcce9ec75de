/*
 * Checks the tables of tag, layer and sorting layer names, both as a new manager holds them and
 * after a trip through the streamed form. ReadFrom writes hand-made lists through a separate
 * struct and reads them into the manager, so stored data can hold things such as duplicates,
 * surplus entries or a missing default. Other tests register names directly, then save and reload
 * or measure the bytes. The fixture owns one manager per test and destroys it afterwards.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/TagManager.h"
#include "Tests/Runtime/Core/GameObjects/StoredTagData.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"

namespace
{
core::string S(const char* text) { return core::string(text); }


class Tags : public ::testing::Test
{
protected:
    Tags() : tags(*NewTestObject<TagManager>()) {}
    ~Tags() override { Object::DestroyObjectImmediately(&tags); }

    // A manager read from the streamed form of the given lists.
    TagManager& ReadFrom(const std::vector<const char*>& tagNames, const std::vector<const char*>& layerNames,
                         const std::vector<std::pair<const char*, uint32_t>>& sortingLayers)
    {
        SortingLayerEntry entry;
        StoredTagData source;
        for (const char* name : tagNames)
            source.tags.push_back(S(name));
        for (const char* name : layerNames)
            source.layers.push_back(S(name));
        for (const auto& [name, id] : sortingLayers)
        {
            entry.name = name;
            entry.uniqueID = id;
            source.sorting.push_back(entry);
        }
        const std::vector<uint8_t> bytes = Write(source);
        // The manager must consume exactly what the separate struct wrote; a different count means
        // that the two layouts have drifted apart. The check does not stop the test, so later
        // failures may stem from it.
        EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes, tags), bytes.size());
        return tags;
    }

    TagManager& tags;
};

TEST_F(Tags, ANewManagerKnowsOnlyTheBuiltInNames)
{
    EXPECT_EQ(tags.StringToTag(S("Player")), 6);
    EXPECT_EQ(tags.StringToTag(S("MainCamera")), 5);
    EXPECT_EQ(tags.StringToTag(S("GameController")), 7);
    EXPECT_EQ(tags.StringToTag(S("Untagged")), 0);
    // Names are case-sensitive, and an unknown one gives -1, because 0 already means "Untagged".
    EXPECT_EQ(tags.StringToTag(S("player")), -1);
    // Value 4 has no built-in name; a gap is answered with an empty string.
    EXPECT_TRUE(tags.TagToString(4).empty());
    EXPECT_EQ(tags.LayerToString(2), "Ignore Raycast");
    EXPECT_TRUE(tags.LayerToString(3).empty());
    ASSERT_EQ(tags.GetSortingLayers().size(), 1u);
    EXPECT_EQ(tags.GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(tags.GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(tags.GetDefaultSortingLayerIndex(), 0);
}

TEST_F(Tags, ALayerIndexOutsideTheRangeIsReportedAndAnsweredEmpty)
{
    for (int32_t index : {32, -1})
    {
        CapturedLog log;
        EXPECT_TRUE(tags.LayerToString(index).empty());
        EXPECT_EQ(log.CountContaining("Layer index out of bounds"), 1u);
    }
}

TEST_F(Tags, StoredDuplicateTagNamesKeepTheFirstValueAndEveryValueItsName)
{
    CapturedLog log;
    // Stored tags get their values by position, starting at 20000: Alpha 20000, Beta 20001, the
    // second Alpha 20002. Looking up "Alpha" gives the first value, while 20002 still answers with
    // its name.
    ReadFrom({"Alpha", "Beta", "Alpha"}, {}, {{"Default", 0}});
    EXPECT_EQ(log.CountContaining("Default GameObject Tag: Alpha already registered"), 1u);
    EXPECT_EQ(tags.StringToTag(S("Alpha")), 20000);
    EXPECT_EQ(tags.StringToTag(S("Beta")), 20001);
    EXPECT_EQ(tags.TagToString(20002), "Alpha");
}

TEST_F(Tags, StoredLayersNeverRenameTheEngineLayersAndStopAt31)
{
    // Forty entries, eight more than there are layers: the list has to be read to its end even
    // though index 35 lies past the last layer.
    std::vector<const char*> layers(40, "");
    layers[2] = "Renamed";
    layers[8] = "Enemies";
    layers[9] = "Enemies";
    layers[31] = "Last";
    layers[35] = "Beyond";
    CapturedLog log;
    ReadFrom({}, layers, {{"Default", 0}});
    // The stored "Renamed" at index 2 loses against the engine's own name.
    EXPECT_EQ(tags.LayerToString(2), "Ignore Raycast");
    EXPECT_EQ(tags.LayerToString(8), "Enemies");
    EXPECT_EQ(tags.LayerToString(9), "Enemies");
    // The duplicate is reported once, yet layers 8 and 9 both keep the name.
    EXPECT_EQ(log.CountContaining("Default GameObject BitMask: Enemies already registered"), 1u);
    EXPECT_EQ(tags.LayerToString(31), "Last");
}

TEST_F(Tags, SortingLayerIndicesAreRelativeToTheDefaultLayer)
{
    // Default stands at position 1, and indices are counted from there: Back is 0 - 1 = -1 and
    // Front is 2 - 1 = 1.
    ReadFrom({}, {}, {{"Back", 5}, {"Default", 0}, {"Front", 7}});
    EXPECT_EQ(tags.GetDefaultSortingLayerIndex(), 1);
    EXPECT_EQ(tags.GetSortingLayerIndexFromUniqueID(5), -1);
    EXPECT_EQ(tags.GetSortingLayerIndexFromUniqueID(7), 1);
    // An unknown ID answers 0, the same as the default layer, so only the validity check below can
    // tell the two apart.
    EXPECT_EQ(tags.GetSortingLayerIndexFromUniqueID(99), 0);
    EXPECT_EQ(tags.GetSortingLayerUniqueIDFromIndex(-1), 5u);
    // Index 2 would be position 1 + 2 = 3, past the three entries, and falls back to the default
    // layer's ID 0.
    EXPECT_EQ(tags.GetSortingLayerUniqueIDFromIndex(2), 0u);
    EXPECT_TRUE(tags.IsSortingLayerUniqueIDValid(7));
    EXPECT_FALSE(tags.IsSortingLayerUniqueIDValid(99));
    EXPECT_TRUE(tags.IsSortingLayerUniqueIDValid(0));
}

TEST_F(Tags, StoredSortingLayersWithoutTheDefaultGetItInFront)
{
    ReadFrom({}, {}, {{"Back", 5}, {"Front", 7}});
    ASSERT_EQ(tags.GetSortingLayers().size(), 3u);
    EXPECT_EQ(tags.GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(tags.GetDefaultSortingLayerIndex(), 0);
    // With Default put in front, Front moves from stored position 1 to 2, and its index is 2 - 0 =
    // 2.
    EXPECT_EQ(tags.GetSortingLayerIndexFromUniqueID(7), 2);
}

TEST_F(Tags, AnEmptyUserTagKeepsEveryLaterTagAtItsValueThroughASaveAndReload)
{
    tags.RegisterTag(20000, S("First"));
    // Values are stored as positions, so the gaps must be written as empty entries. Dropping the
    // one at 20001 would bring Third back as 20001; 20003 and 20004, never registered, must
    // likewise hold Sixth at 20005.
    tags.RegisterTag(20001, S(""));
    tags.RegisterTag(20002, S("Third"));
    tags.RegisterTag(20005, S("Sixth"));
    tags.RegisterLayer(12, S("Water Deep"));

    for (int32_t flags : {int32_t(kTransferNoFlags), int32_t(kTransferFileRelativeReferences)})
    {
        SCOPED_TRACE(flags);
        const std::vector<uint8_t> bytes = Write(tags, flags);
        // A separate manager, so that the names found below can only have come from the bytes.
        TagManager& reloaded = *NewTestObject<TagManager>();
        EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes, reloaded, 16, 0, SIZE_MAX, flags), bytes.size());
        EXPECT_EQ(reloaded.StringToTag(S("First")), 20000);
        EXPECT_EQ(reloaded.StringToTag(S("Third")), 20002);
        EXPECT_EQ(reloaded.StringToTag(S("Sixth")), 20005);
        EXPECT_TRUE(reloaded.TagToString(20001).empty());
        EXPECT_EQ(reloaded.LayerToString(12), "Water Deep");
        EXPECT_EQ(reloaded.GetSortingLayers().size(), 1u);
        Object::DestroyObjectImmediately(&reloaded);
    }
}

TEST_F(Tags, TheStreamedFormHoldsTheTagsThe32LayersAndTheSortingLayers)
{
    tags.RegisterTag(20000, S("Hero"));
    const std::vector<uint8_t> bytes = Write(tags);
    // tags: count 1, "Hero"; layers: count 32, five named; sorting: 1 entry.
    size_t expected = 4 + (4 + 4);
    // The layers take a 4-byte count, a 4-byte length for each of the 32, and the text of the five
    // named ones padded to a multiple of 4: "Ignore Raycast" has 14 characters and takes 16.
    // Unnamed layers cost just their length.
    expected += 4 + 32 * 4 + (8 + 16 + 16 + 8 + 4);
    // One sorting layer: the count, the length and "Default" padded from 7 to 8, then the 4-byte
    // ID.
    expected += 4 + (4 + 8) + 4;
    EXPECT_EQ(bytes.size(), expected);
    int32_t tagCount;
    // The stream opens with the tag count, so its first four bytes are enough to show that
    // built-in tags are not written.
    std::memcpy(&tagCount, bytes.data(), 4);
    EXPECT_EQ(tagCount, 1);
}
}

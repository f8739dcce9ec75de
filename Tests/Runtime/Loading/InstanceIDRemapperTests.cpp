#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/Loading/InstanceIDRemapper.h"

namespace
{
TEST(InstanceIDRemapper, UnknownLocationsGetTheNextEvenIDOnFirstMention)
{
    InstanceIDRemapper remapper(kMemSerialization);
    EXPECT_EQ(remapper.FileAndPathToInstanceID({0, 10}), 2);
    EXPECT_EQ(remapper.FileAndPathToInstanceID({1, 10}), 4);
    EXPECT_EQ(remapper.FileAndPathToInstanceID({0, 10}), 2);
    EXPECT_EQ(remapper.FileAndPathToInstanceID({-1, 10}), 0);

    FileIndexAndPathID location;
    ASSERT_TRUE(remapper.InstanceIDToFileAndPath(4, location));
    EXPECT_EQ(location, (FileIndexAndPathID{1, 10}));
    EXPECT_FALSE(remapper.InstanceIDToFileAndPath(3, location));
    EXPECT_EQ(location, (FileIndexAndPathID{-1, 0}));

    // A removed ID is forgotten both ways; its location gets a new one.
    remapper.Remove(2);
    EXPECT_FALSE(remapper.InstanceIDToFileAndPath(2, location));
    EXPECT_EQ(remapper.FileAndPathToInstanceID({0, 10}), 6);
    remapper.Remove(1000);
}

TEST(InstanceIDRemapper, APreallocatedBlockComputesItsFilesIDsWithoutTheMaps)
{
    InstanceIDRemapper remapper(kMemSerialization);
    for (int i = 0; i < 5; ++i)
        remapper.FileAndPathToInstanceID({3, i});
    ASSERT_EQ(remapper.GetHighestID(), 10);

    EXPECT_EQ(remapper.BeginPreallocatedBlock(7, 5), 12);
    EXPECT_EQ(remapper.GetHighestID(), 22);
    EXPECT_EQ(remapper.FileAndPathToInstanceID({7, 3}), 18);
    FileIndexAndPathID location;
    ASSERT_TRUE(remapper.InstanceIDToFileAndPath(18, location));
    EXPECT_EQ(location, (FileIndexAndPathID{7, 3}));
    EXPECT_EQ(remapper.FileAndPathToInstanceID({4, 0}), 24);
    // Path IDs of the file outside the block go through the maps and never
    // meet the IDs handed out after it.
    EXPECT_EQ(remapper.FileAndPathToInstanceID({7, 6}), 26);
    EXPECT_EQ(remapper.FileAndPathToInstanceID({7, -1}), 28);

    remapper.EndPreallocatedBlock();
    EXPECT_FALSE(remapper.InstanceIDToFileAndPath(18, location));
    EXPECT_EQ(remapper.FileAndPathToInstanceID({7, 3}), 30);
    ASSERT_TRUE(remapper.InstanceIDToFileAndPath(26, location));
    EXPECT_EQ(location, (FileIndexAndPathID{7, 6}));
}

TEST(InstanceIDRemapper, ABlockThatWouldNotFitAnInstanceIDIsNotBegun)
{
    // In a new remapper the block starts at 2: the largest path ID that fits
    // makes its last ID the largest even instance ID.
    const int64_t fits = (int64_t(std::numeric_limits<InstanceID>::max()) - 2) / 2;
    const int64_t tooLarge[] = {fits + 1, int64_t(1) << 40, std::numeric_limits<int64_t>::max(), -1};
    for (int64_t largest : tooLarge)
    {
        SCOPED_TRACE(largest);
        InstanceIDRemapper remapper(kMemSerialization);
        EXPECT_EQ(remapper.BeginPreallocatedBlock(1, largest), 0);
        EXPECT_EQ(remapper.GetHighestID(), 0);
        // Nothing is computed: the maps answer.
        EXPECT_EQ(remapper.FileAndPathToInstanceID({1, 5}), 2);
    }
    InstanceIDRemapper remapper(kMemSerialization);
    EXPECT_EQ(remapper.BeginPreallocatedBlock(1, fits), 2);
    EXPECT_EQ(remapper.GetHighestID(), std::numeric_limits<InstanceID>::max() - 1);
    EXPECT_EQ(remapper.FileAndPathToInstanceID({1, fits}), std::numeric_limits<InstanceID>::max() - 1);
}
TEST(InstanceIDRemapper, ManyLocationsSurviveRemovalsAndReentryInBothDirections)
{
    // Two files with the same path IDs in sequence, path IDs far apart, and
    // ones that differ only in high bits: every kind of key the tables meet.
    InstanceIDRemapper remapper(kMemSerialization);
    std::vector<FileIndexAndPathID> locations;
    for (int64_t pathID = 1; pathID <= 3000; ++pathID)
    {
        locations.push_back({0, pathID});
        locations.push_back({1, pathID});
        locations.push_back({2, pathID * 7919});
        locations.push_back({3, pathID << 40});
        locations.push_back({3, -pathID});
    }
    remapper.Reserve(locations.size() / 2);
    std::vector<InstanceID> ids;
    for (const FileIndexAndPathID& location : locations)
        ids.push_back(remapper.FileAndPathToInstanceID(location));
    for (size_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(ids[i], InstanceID(2 * (i + 1)));

    // Every other location removed: the rest keep their IDs both ways.
    for (size_t i = 0; i < ids.size(); i += 2)
        remapper.Remove(ids[i]);
    FileIndexAndPathID location;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        SCOPED_TRACE(i);
        if (i % 2 == 0)
        {
            ASSERT_FALSE(remapper.InstanceIDToFileAndPath(ids[i], location));
            continue;
        }
        ASSERT_TRUE(remapper.InstanceIDToFileAndPath(ids[i], location));
        ASSERT_EQ(location, locations[i]);
        ASSERT_EQ(remapper.FileAndPathToInstanceID(locations[i]), ids[i]);
    }

    // Removed locations come back under new IDs; after everything is gone
    // the tables answer nothing for the old IDs.
    const InstanceID highest = remapper.GetHighestID();
    for (size_t i = 0; i < ids.size(); i += 2)
    {
        const InstanceID again = remapper.FileAndPathToInstanceID(locations[i]);
        ASSERT_GT(again, highest);
        ASSERT_TRUE(remapper.InstanceIDToFileAndPath(again, location));
        ASSERT_EQ(location, locations[i]);
        remapper.Remove(again);
    }
    for (size_t i = 1; i < ids.size(); i += 2)
        remapper.Remove(ids[i]);
    for (size_t i = 0; i < ids.size(); ++i)
        ASSERT_FALSE(remapper.InstanceIDToFileAndPath(ids[i], location));
    const InstanceID fresh = remapper.FileAndPathToInstanceID({0, 1});
    EXPECT_EQ(fresh, remapper.GetHighestID());
}
}

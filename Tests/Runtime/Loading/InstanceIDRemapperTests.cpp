#include <gtest/gtest.h>

#include <limits>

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
}

#include <gtest/gtest.h>

#include "Runtime/Misc/AssetReference.h"
#include "Runtime/Misc/AssetReferenceStorage.h"
#include "Runtime/Misc/GenericSlowGarbageCollector.h"
#include "Tests/Runtime/Misc/CollectorTestSupport.h"

namespace
{
int32_t CountOf(InstanceID id) { return GetAssetReferenceStorage()->GetCount(id); }

TEST(AssetReferenceTests, EachHolderIsOneCountAndTheLastReleaseErases)
{
    const size_t before = GetAssetReferenceStorage()->GetEntryCount();
    {
        AssetReference first(5);
        {
            AssetReference second(5);
            EXPECT_EQ(CountOf(5), 2);
            AssetReference copy(second);
            EXPECT_EQ(CountOf(5), 3);
        }
        EXPECT_EQ(CountOf(5), 1);
        EXPECT_EQ(GetAssetReferenceStorage()->GetEntryCount(), before + 1);
    }
    EXPECT_EQ(CountOf(5), 0);
    EXPECT_EQ(GetAssetReferenceStorage()->GetEntryCount(), before);

    // An ID can be entered again after its entry went.
    AssetReference again(5);
    EXPECT_EQ(CountOf(5), 1);
}

TEST(AssetReferenceTests, AssignmentMovesTheCountBetweenIDs)
{
    AssetReference five(5);
    AssetReference seven(7);
    seven = five;
    EXPECT_EQ(CountOf(7), 0);
    EXPECT_EQ(CountOf(5), 2);
    EXPECT_EQ(seven.GetInstanceID(), 5);

    // Self-assignment and assignment between holders of one ID change nothing.
    seven = seven;
    five = seven;
    EXPECT_EQ(CountOf(5), 2);

    AssetReference empty;
    seven = empty;
    EXPECT_EQ(CountOf(5), 1);
    EXPECT_EQ(seven.GetInstanceID(), kInstanceIDNone);
}

TEST(AssetReferenceTests, EmptyReferencesEnterNothing)
{
    const size_t before = GetAssetReferenceStorage()->GetEntryCount();
    {
        AssetReference none;
        AssetReference zero(kInstanceIDNone);
        AssetReference copy(zero);
        copy = none;
        EXPECT_EQ(GetAssetReferenceStorage()->GetEntryCount(), before);
    }
    EXPECT_EQ(GetAssetReferenceStorage()->GetEntryCount(), before);
    // Releasing an ID that has no entry leaves the storage unchanged.
    GetAssetReferenceStorage()->Remove(11);
    EXPECT_EQ(GetAssetReferenceStorage()->GetEntryCount(), before);
    EXPECT_EQ(GetAssetReferenceStorage()->GetBucketCount(), 32u);
}

TEST(AssetReferenceTests, HeldIDsAreCollectorRootsThroughTheExtraRootsList)
{
    CollectorFixture collector({21, 23, 25, 27});
    InvokeCollectorCallbacks(collector.walker);
    EXPECT_TRUE(collector.MarkedIDs().empty());

    AssetReference held(23);
    AssetReference twice(27);
    AssetReference twiceAgain(27);
    AssetReference unknown(99);
    InvokeCollectorCallbacks(collector.walker);
    EXPECT_EQ(collector.MarkedIDs(), (std::vector<InstanceID>{23, 27}));
}
} // namespace

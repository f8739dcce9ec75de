/*
 * Checks how view IDs are handed out in batches and traced back to their owner. Batch n starts at
 * n * batch size, so an ID divided by that size gives its batch. The server records an owner for
 * each batch, while a client knows just the batches fed to it and takes other IDs to be the
 * server's. New batches are due when free and requested IDs together fall below the minimum. Scene
 * IDs stand apart: they belong to the server and are numbered on from the highest in use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Network/NetworkLimits.h"
#include "Runtime/Network/ViewIDAllocator.h"
#include "Tests/Runtime/Network/NetworkTestValues.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// A server (player 0) that handed batches 0..3 to players 0, 4, 5 and 6.
ViewIDAllocator ServerWithFourBatches()
{
    ViewIDAllocator allocator;
    // The arguments are batch size, minimum available, server player and local player; with the
    // last two equal, this is the server.
    allocator.Initialize(50, 100, 0, 0);
    for (NetworkPlayer owner : {0, 4, 5, 6})
        allocator.AllocateBatch(owner);
    return allocator;
}
} // namespace

TEST(ViewIDAllocator, InitializeStoresTheValuesAndEmptiesTheLists)
{
    ViewIDAllocator allocator;
    allocator.Initialize(50, 100, 0, -1);
    allocator.AllocateBatch(3);
    allocator.FeedBatch(7);
    allocator.NoteBatchRequested();

    allocator.Initialize(20, 30, 2, 5);
    EXPECT_EQ(allocator.GetBatchSize(), 20);
    EXPECT_EQ(allocator.GetMinAvailable(), 30);
    EXPECT_EQ(allocator.GetServerPlayer(), 2);
    EXPECT_EQ(allocator.GetLocalPlayer(), 5);
    EXPECT_TRUE(allocator.GetBatchOwners().empty());
    EXPECT_TRUE(allocator.GetOwnBatches().empty());
    EXPECT_TRUE(allocator.GetAvailableRanges().empty());
    EXPECT_EQ(allocator.GetRequestedBatches(), 0);
}

TEST(ViewIDAllocator, AllocateBatchNumbersInOrderAndFeedBatchAddsItsRange)
{
    ViewIDAllocator allocator;
    allocator.Initialize(50, 100, 0, -1);
    EXPECT_EQ(allocator.AllocateBatch(0), 0);
    EXPECT_EQ(allocator.AllocateBatch(3), 1);
    EXPECT_EQ(allocator.GetBatchOwners(), (std::vector<int32_t>{0, 3}));

    // Recording an owner added no free IDs; feeding does. Batch 4 starts at 4 * 50 = 200, and the
    // ranges stay in arrival order rather than sorted.
    allocator.FeedBatch(4);
    allocator.FeedBatch(2);
    EXPECT_EQ(allocator.GetOwnBatches(), (std::vector<int32_t>{4, 2}));
    ASSERT_EQ(allocator.GetAvailableRanges().size(), 2u);
    EXPECT_EQ(allocator.GetAvailableRanges()[0].firstID, 200);
    EXPECT_EQ(allocator.GetAvailableRanges()[0].count, 50);
    EXPECT_EQ(allocator.GetAvailableRanges()[1].firstID, 100);
    EXPECT_EQ(allocator.AvailableCount(), 100);
}

TEST(ViewIDAllocator, FindOwnerOnTheServerReadsTheBatchOwners)
{
    const ViewIDAllocator server = ServerWithFourBatches();
    // 149 / 50 is 2, the batch of player 5, while 150 / 50 is 3. Four batches exist, so 200 / 50 =
    // 4 has no owner and gives -1.
    const struct
    {
        NetworkViewID viewID;
        NetworkPlayer owner;
    } cases[] = {
        {AllocatedID(149), 5},  // batch 2
        {AllocatedID(150), 6},  // batch 3
        {AllocatedID(49), 0},   // batch 0
        {AllocatedID(200), -1}, // batch 4: never handed out
        {SceneID(0, 149), 0},   // scene IDs are the server's
        {SceneID(3, 9999), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server.FindOwner(c.viewID), c.owner) << c.viewID.ToString().c_str();
}

TEST(ViewIDAllocator, FindOwnerOnAClientIsItselfForHeldBatchesElseTheServer)
{
    ViewIDAllocator client;
    client.Initialize(50, 100, 0, 4);
    client.FeedBatch(2);
    EXPECT_EQ(client.FindOwner(AllocatedID(149)), 4);
    EXPECT_EQ(client.FindOwner(AllocatedID(100)), 4);
    EXPECT_EQ(client.FindOwner(AllocatedID(150)), 0);
    EXPECT_EQ(client.FindOwner(AllocatedID(1)), 0);
    // By number, 120 lies in the held batch 2, but a scene ID is the server's all the same.
    EXPECT_EQ(client.FindOwner(SceneID(0, 120)), 0);

    ViewIDAllocator other;
    other.Initialize(50, 100, 0, 5);
    other.FeedBatch(3);
    EXPECT_EQ(other.FindOwner(AllocatedID(149)), 0);
}

TEST(ViewIDAllocator, FindOwnerWithBatchSizeZeroUsesBatchZero)
{
    ViewIDAllocator server;
    server.Initialize(0, 100, 0, 0);
    server.AllocateBatch(7);
    // Dividing by a size of zero must not happen; the lookup uses batch 0, which belongs to player
    // 7.
    EXPECT_EQ(server.FindOwner(AllocatedID(12345)), 7);
}

TEST(ViewIDAllocator, AllocateViewIDTakesTheHeldRangesInArrivalOrder)
{
    ViewIDAllocator client;
    client.Initialize(2, 3, 0, 4);
    client.FeedBatch(5);
    client.FeedBatch(1);
    // Size 2 makes batch 5 the IDs 10 and 11, and batch 1 the IDs 2 and 3. Once they are used up,
    // the result is the unassigned ID.
    const uint32_t expected[] = {10, 11, 2, 3};
    for (uint32_t id : expected)
        EXPECT_EQ(client.AllocateViewID(), AllocatedID(id));
    EXPECT_TRUE(client.AllocateViewID().IsUnassigned());
    EXPECT_EQ(client.AvailableCount(), 0);
}

TEST(ViewIDAllocator, ServerBatchesKeepTheServerLookupAndSkipTheUnassignedID)
{
    ViewIDAllocator server;
    server.Initialize(50, 100, 0, 0);
    EXPECT_EQ(server.AllocateServerBatch(), 0);
    // The server's own batch stays out of this list, and FindOwner goes on reading the recorded
    // owners, as the lookup of 60 below shows.
    EXPECT_TRUE(server.GetOwnBatches().empty());
    // ID 0 means unassigned, so it is passed over: the first ID is 1 and 50 - 2 = 48 remain.
    EXPECT_EQ(server.AllocateViewID(), AllocatedID(1));
    EXPECT_EQ(server.AvailableCount(), 48);
    server.AllocateBatch(3);
    EXPECT_EQ(server.FindOwner(AllocatedID(60)), 3);
}

TEST(ViewIDAllocator, NeedsMoreViewIDsCountsFreeAndRequestedIDs)
{
    ViewIDAllocator client;
    client.Initialize(50, 100, 0, 4);
    EXPECT_EQ(client.JoinBatchCount(), 2);
    EXPECT_TRUE(client.NeedsMoreViewIDs());
    // 50 free is below 100; with a batch on request it is 50 + 50 = 100, which is enough. Arrival
    // moves those 50 from requested to free, and the first ID used leaves 99, so more are needed.
    client.FeedBatch(1);
    EXPECT_TRUE(client.NeedsMoreViewIDs());
    client.NoteBatchRequested();
    EXPECT_FALSE(client.NeedsMoreViewIDs());
    client.FeedBatch(2);
    client.NoteBatchReceived();
    EXPECT_EQ(client.GetRequestedBatches(), 0);
    EXPECT_FALSE(client.NeedsMoreViewIDs());
    client.AllocateViewID();
    EXPECT_TRUE(client.NeedsMoreViewIDs());

    ViewIDAllocator exact;
    exact.Initialize(50, 101, 0, 4);
    // 101 / 50 is rounded up to 3, as two batches would be one ID short.
    EXPECT_EQ(exact.JoinBatchCount(), 3);
}

TEST(ViewIDAllocator, AClientMayHoldOnlyTheBatchLimitWhileTheServerIsUnlimited)
{
    ViewIDAllocator server;
    server.Initialize(50, 100, 0, 0);
    for (int32_t i = 0; i < kMaxViewIDBatchesPerClient; ++i)
    {
        ASSERT_TRUE(server.MayAllocateBatch(4));
        server.AllocateBatch(4);
    }
    EXPECT_FALSE(server.MayAllocateBatch(4));
    // The limit is counted per player: player 5 still has room, and the server's player has no
    // limit.
    EXPECT_TRUE(server.MayAllocateBatch(5));
    EXPECT_EQ(server.CountBatchesOwnedBy(4), kMaxViewIDBatchesPerClient);
    for (int32_t i = 0; i < kMaxViewIDBatchesPerClient; ++i)
        server.AllocateServerBatch();
    EXPECT_TRUE(server.MayAllocateBatch(0));
}

TEST(SceneViewIDs, NextSceneViewIDIsOneAboveTheHighestSceneID)
{
    const std::vector<NetworkViewID> views = {SceneID(2, 3), AllocatedID(500), SceneID(0, 7)};
    EXPECT_EQ(NextSceneViewID(views), SceneID(0, 8));
    EXPECT_EQ(NextSceneViewID(std::vector<NetworkViewID>{AllocatedID(40)}), SceneID(0, 1));
    EXPECT_EQ(NextSceneViewID({}), SceneID(0, 1));
    // Compared unsigned.
    const std::vector<NetworkViewID> high = {SceneID(0, 0x80000000u), SceneID(0, 5)};
    // As a signed number 0x80000000 would be negative and lose to 5, giving 6.
    EXPECT_EQ(NextSceneViewID(high), SceneID(0, 0x80000001u));
}

TEST(SceneViewIDs, ValidateKeepsAUniqueSceneIDAndFixesTheRest)
{
    const std::vector<NetworkViewID> others = {SceneID(0, 5), SceneID(0, 3), AllocatedID(9)};
    std::vector<NetworkViewID> all = others;
    // SceneID(1, 5) is now in all but not in others. It is accepted below, so an ID that is
    // already in the full list does not clash with itself.
    all.push_back(SceneID(1, 5));

    {
        CapturedLog log;
        // Same id, another level prefix: no clash.
        EXPECT_EQ(ValidateSceneViewID(SceneID(1, 5), others, all), SceneID(1, 5));
        // An allocated ID with the same number does not clash either.
        EXPECT_EQ(ValidateSceneViewID(SceneID(0, 9), others, all), SceneID(0, 9));
        EXPECT_TRUE(log.Entries().empty());
    }

    const struct
    {
        NetworkViewID given;
        const char* text;
    } fixed[] = {
        {SceneID(0, 5), "Fixing invalid scene view ID SceneID: 5 Level Prefix: 0"},
        {SceneID(0, 0), "Fixing invalid scene view ID SceneID: 0 Level Prefix: 0"},
        {AllocatedID(12), "Fixing invalid scene view ID AllocatedID: 12"},
    };
    for (const auto& c : fixed)
    {
        CapturedLog log;
        EXPECT_EQ(ValidateSceneViewID(c.given, others, all), SceneID(0, 6));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.text);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeLog);
    }
}

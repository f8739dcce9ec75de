/*
 * Exercises the player list by itself, with no peers or network: records are joined under loopback
 * addresses that differ only by port, then looked up, removed and cleared. A state index is
 * allocated apart from adding the record, so the helper does both in that order, and removing a
 * player or clearing the list must give the indices back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Network/NetworkPlayerList.h"
#include "Tests/Runtime/Network/NetworkDebugLevelScope.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
RakNet::SystemAddress Loopback(uint16_t port)
{
    RakNet::SystemAddress address;
    address.SetBinaryAddress("127.0.0.1");
    address.port = port;
    return address;
}

// Joins a player on 127.0.0.1 at the port, with a fresh state index.
NetworkPlayerRecord& Join(NetworkPlayerList& list, NetworkPlayer index, uint16_t port)
{
    bool grew = false;
    NetworkPlayerRecord record;
    record.playerIndex = index;
    record.initIndex = list.AllocateInitIndex(grew);
    record.address = Loopback(port);
    list.Add(record);
    // Returns the record stored in the list, not the local copy, so a caller can still change it,
    // as the send mask test does.
    return list.Players().back();
}

std::vector<int32_t> InitIndices(const NetworkPlayerList& list)
{
    std::vector<int32_t> indices;
    for (const NetworkPlayerRecord& record : list.Players())
        indices.push_back(record.initIndex);
    return indices;
}
} // namespace

TEST(NetworkPlayerList, StateIndicesGrowThenReuseTheLowestFreeOne)
{
    NetworkPlayerList list;
    bool grew = false;
    // No player is ever added to this list: allocating alone marks an index as used, so the second
    // call gives 1.
    EXPECT_EQ(list.AllocateInitIndex(grew), 0);
    EXPECT_TRUE(grew);
    EXPECT_EQ(list.AllocateInitIndex(grew), 1);
    EXPECT_TRUE(grew);
    EXPECT_EQ(list.GetUsedInitIndices().size(), 2u);

    NetworkPlayerList players;
    Join(players, 1, 5001);
    Join(players, 2, 5002);
    Join(players, 3, 5003);
    EXPECT_EQ(InitIndices(players), (std::vector<int32_t>{0, 1, 2}));
    // The players holding 0 and 1 leave: the next joiner takes 0.
    EXPECT_TRUE(players.Remove(Loopback(5001), {}));
    EXPECT_TRUE(players.Remove(Loopback(5002), {}));
    EXPECT_EQ(Join(players, 4, 5004).initIndex, 0);
    // Player 4 has taken 0 and player 3 still holds 2, so 1 is reused without growing. The next
    // call finds no gap and grows the list to reach 3.
    EXPECT_EQ(players.AllocateInitIndex(grew), 1);
    EXPECT_FALSE(grew);
    EXPECT_EQ(players.AllocateInitIndex(grew), 3);
    EXPECT_TRUE(grew);
}

TEST(NetworkPlayerList, ALeavingPlayerIsStillListedAndMarkedWhileTheCallbackRuns)
{
    NetworkPlayerList list;
    Join(list, 1, 5001);
    Join(list, 2, 5002);
    Join(list, 3, 5003);
    int calls = 0;
    // The callback runs before the record is erased, so it can still look the player up by index
    // and sees all three players.
    EXPECT_TRUE(list.Remove(Loopback(5002), [&](const NetworkPlayerRecord& leaving) {
        ++calls;
        EXPECT_EQ(leaving.playerIndex, 2);
        const NetworkPlayerRecord* found = list.FindPlayerByIndex(2);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->disconnected);
        EXPECT_EQ(list.Players().size(), 3u);
    }));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(list.Players().size(), 2u);
    EXPECT_EQ(list.Players()[0].playerIndex, 1);
    EXPECT_EQ(list.Players()[1].playerIndex, 3);
    // Player 2 joined second and held state index 1, which is free again after the removal.
    EXPECT_FALSE(list.GetUsedInitIndices().test(1));

    // The address is no longer listed, so Remove returns false and does not run the callback.
    EXPECT_FALSE(list.Remove(Loopback(5002), [&](const NetworkPlayerRecord&) { ++calls; }));
    EXPECT_EQ(calls, 1);
}

TEST(NetworkPlayerList, ACallbackThatEmptiesTheListIsSafe)
{
    NetworkPlayerList list;
    Join(list, 1, 5001);
    // The callback clears the list in the middle of the removal, so Remove cannot count on the
    // record still being there afterwards.
    EXPECT_TRUE(list.Remove(Loopback(5001), [&](const NetworkPlayerRecord&) { list.Clear(); }));
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.GetUsedInitIndices().size(), 0u);
}

TEST(NetworkPlayerList, LookupsByAddressAndIndex)
{
    NetworkPlayerList list;
    Join(list, 4, 5001);
    Join(list, 7, 5002);
    EXPECT_EQ(list.PlayerIndexForAddress(Loopback(5002)), 7);
    // -1 stands for no player, both for an address that never joined and for the unassigned one.
    EXPECT_EQ(list.PlayerIndexForAddress(Loopback(5003)), -1);
    EXPECT_EQ(list.PlayerIndexForAddress(RakNet::UNASSIGNED_SYSTEM_ADDRESS), -1);
    ASSERT_NE(list.FindPlayer(Loopback(5001)), nullptr);
    EXPECT_EQ(list.FindPlayer(Loopback(5001))->playerIndex, 4);
    EXPECT_EQ(list.FindPlayerByIndex(5), nullptr);
}

TEST(NetworkPlayerList, MaySendToGroupReadsTheSendMask)
{
    NetworkPlayerList list;
    // Sets every bit but bit 3, so group 3 alone is refused among the valid groups 0 to 31.
    Join(list, 1, 5001).sendGroups = ~0u & ~(1u << 3);
    const struct
    {
        int32_t group;
        bool may;
    } cases[] = {{0, true}, {3, false}, {31, true}, {32, false}, {-1, false}};
    // Groups 32 and -1 lie outside the 32-bit mask and must be refused before any shift, which
    // would be undefined for them.
    for (const auto& c : cases)
        EXPECT_EQ(list.MaySendToGroup(Loopback(5001), c.group), c.may) << c.group;

    NetworkDebugLevelScope level(1);
    CapturedLog log;
    EXPECT_FALSE(list.MaySendToGroup(Loopback(6000), 0));
    EXPECT_EQ(log.CountContaining("NetworkPlayer instance not found for address 127.0.0.1|6000, probably not connected"), 1u);
}

TEST(NetworkPlayerList, ClearEmptiesPlayersAndStateIndices)
{
    NetworkPlayerList list;
    Join(list, 1, 5001);
    Join(list, 2, 5002);
    list.Clear();
    EXPECT_TRUE(list.Empty());
    bool grew = false;
    // Without the reset of the state indices this would give 2.
    EXPECT_EQ(list.AllocateInitIndex(grew), 0);
}

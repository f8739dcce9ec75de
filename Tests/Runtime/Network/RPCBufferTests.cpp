#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/RPCBuffer.h"
#include "Tests/Runtime/Network/NetworkDebugLevelScope.h"
#include "Tests/Runtime/Network/NetworkTestValues.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
RakNet::BitStream Arguments(std::vector<uint8_t> bytes)
{
    return RakNet::BitStream(bytes.data(), bytes.size());
}

std::vector<std::string> Names(const RPCBuffer& buffer)
{
    std::vector<std::string> names;
    for (const BufferedRPC& entry : buffer.Entries())
        names.emplace_back(entry.name.c_str());
    return names;
}

// Calls by players 0 (the server), 1 and 2 on views 10 and 20, groups 0 and 3.
void Fill(RPCBuffer& buffer)
{
    const RakNet::BitStream none;
    buffer.Add("a", 0, AllocatedID(10), 0, none);
    buffer.Add("b", 1, AllocatedID(10), 3, none);
    buffer.Add("c", 1, AllocatedID(20), 0, none);
    buffer.Add("d", 2, AllocatedID(20), 3, none);
    buffer.Add("e", -1, NetworkViewID::Unassigned(), 0, none);
}
} // namespace

TEST(RPCBuffer, AddKeepsArrivalOrderAndCopiesTheWrittenBytes)
{
    RPCBuffer buffer;
    RakNet::BitStream arguments;
    arguments.WriteBigEndian(static_cast<uint16_t>(0xABCD));
    arguments.WriteBit(true); // a partial last byte is kept whole
    CapturedLog log;
    buffer.Add("Fire", 2, AllocatedID(7), 5, arguments);
    buffer.Add("Jump", -1, NetworkViewID::Unassigned(), 0, Arguments({}));
    arguments.Reset();

    ASSERT_EQ(buffer.Count(), 2u);
    const BufferedRPC& first = buffer.Entries()[0];
    EXPECT_EQ(std::string(first.name.c_str()), "Fire");
    EXPECT_EQ(first.playerIndex, 2);
    EXPECT_EQ(first.viewID, AllocatedID(7));
    EXPECT_EQ(first.group, 5);
    EXPECT_EQ(WrittenBytes(*first.data), (std::vector<uint8_t>{0xAB, 0xCD, 0x80}));
    EXPECT_EQ(buffer.Entries()[1].playerIndex, -1);
    EXPECT_EQ(buffer.Entries()[1].data->GetNumberOfBitsUsed(), 0u);
}

TEST(RPCBuffer, RemoveMatchesGroupMaskViewAndPlayer)
{
    const struct
    {
        int32_t player;
        NetworkViewID viewID;
        uint32_t mask;
        std::vector<std::string> left;
    } cases[] = {
        {-1, NetworkViewID::Unassigned(), 0xFFFFFFFFu, {}},
        {-1, NetworkViewID::Unassigned(), 0u, {"a", "b", "c", "d", "e"}},
        {-1, NetworkViewID::Unassigned(), 1u << 3, {"a", "c", "e"}},
        {1, NetworkViewID::Unassigned(), 0xFFFFFFFFu, {"a", "d", "e"}},
        {-1, AllocatedID(20), 0xFFFFFFFFu, {"a", "b", "e"}},
        {1, AllocatedID(10), 1u, {"a", "b", "c", "d", "e"}},
        {2, AllocatedID(20), 1u << 3, {"a", "b", "c", "e"}},
    };
    for (const auto& c : cases)
    {
        RPCBuffer buffer;
        Fill(buffer);
        const int32_t removed = buffer.Remove(c.player, c.viewID, c.mask);
        EXPECT_EQ(Names(buffer), c.left) << c.player << " " << c.mask;
        EXPECT_EQ(removed, 5 - static_cast<int32_t>(c.left.size()));
    }
}

TEST(RPCBuffer, RemovingEverythingReportsTheCount)
{
    RPCBuffer buffer;
    Fill(buffer);
    CapturedLog log;
    NetworkDebugLevelScope level(1);
    EXPECT_EQ(buffer.Remove(-1, NetworkViewID::Unassigned(), 0xFFFFFFFFu), 5);
    EXPECT_EQ(buffer.Count(), 0u);
    EXPECT_EQ(log.CountContaining("5 RPC function were removed with RemoveRPC"), 1u);
    EXPECT_EQ(log.CountContaining("RPC b with AllocatedID: 10, player ID 1 and group 3, removed from RPC buffer."), 1u);
}

TEST(RPCBuffer, AClientRemovesOnlyWhatItBuffered)
{
    const struct
    {
        int32_t sender;
        std::vector<std::string> left;
    } cases[] = {
        {1, {"a", "d", "e"}},
        {2, {"a", "b", "c", "e"}},
        {-1, {"a", "b", "c", "d", "e"}}, // no record: nothing, not everything
        {7, {"a", "b", "c", "d", "e"}},
    };
    for (const auto& c : cases)
    {
        RPCBuffer buffer;
        Fill(buffer);
        buffer.RemoveForClient(c.sender, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
        EXPECT_EQ(Names(buffer), c.left) << c.sender;
    }
}

TEST(RPCBuffer, ClearEmptiesTheBuffer)
{
    RPCBuffer buffer;
    Fill(buffer);
    buffer.Clear();
    EXPECT_EQ(buffer.Count(), 0u);
}

TEST(RemoveRPCsMessage, LaysOutIdentifierPlayerPackedViewAndMask)
{
    RakNet::BitStream stream;
    WriteRemoveRPCsMessage(stream, {3, AllocatedID(5), 0xFFFFFFFFu});
    // 130 | player 3 (uint32) | 01 00000101 000000 (id right-aligned, low byte first) | mask -1 (int32)
    const std::vector<uint8_t> expected = {0x82, 0x00, 0x00, 0x00, 0x03, 0x41, 0x40, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(WrittenBytes(stream), expected);

    RakNet::BitStream packet(expected.data(), expected.size());
    RemoveRPCsRequest request;
    ASSERT_TRUE(ReadRemoveRPCsMessage(packet, request));
    EXPECT_EQ(request.playerIndex, 3);
    EXPECT_EQ(request.viewID, AllocatedID(5));
    EXPECT_EQ(request.groupMask, 0xFFFFFFFFu);

    const std::vector<uint8_t> minusOne = {0x82, 0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0x40, 0x00, 0x00, 0x00, 0x09};
    RakNet::BitStream all(minusOne.data(), minusOne.size());
    ASSERT_TRUE(ReadRemoveRPCsMessage(all, request));
    EXPECT_EQ(request.playerIndex, -1);
    EXPECT_EQ(request.groupMask, 9u);
}

TEST(RemoveRPCsMessage, ACutPacketIsRefused)
{
    const std::vector<uint8_t> whole = {0x82, 0x00, 0x00, 0x00, 0x03, 0x41, 0x40, 0xFF, 0xFF, 0xFF, 0xFF};
    for (size_t length = 0; length < whole.size(); ++length)
    {
        RakNet::BitStream packet(whole.data(), length);
        RemoveRPCsRequest request;
        EXPECT_FALSE(ReadRemoveRPCsMessage(packet, request)) << length;
    }
}

#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/RemoteCallHeader.h"
#include "Tests/Runtime/Network/NetworkTestValues.h"

namespace
{
// 01 00000101 000000 (allocated 5) | 011 (mode 3) | 1 | target 2 (int32) | argument 7 (int32)
const std::vector<uint8_t> kForPlayer2 = {0x41, 0x40, 0x70, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x70};
// 01 00000101 000000 | 011 | 0 | argument 7
const std::vector<uint8_t> kPassedOn = {0x41, 0x40, 0x60, 0x00, 0x00, 0x00, 0x70};
} // namespace

TEST(RemoteCallHeader, LaysOutViewModeTargetBitAndTarget)
{
    RakNet::BitStream stream;
    const NetworkPlayer target = 2;
    WriteRemoteCallHeader(stream, AllocatedID(5), kRPCPlayer, &target);
    stream.WriteBigEndian(int32_t{7});
    EXPECT_EQ(WrittenBytes(stream), kForPlayer2);

    RakNet::BitStream local;
    WriteRemoteCallHeader(local, AllocatedID(5), kRPCPlayer, nullptr);
    local.WriteBigEndian(int32_t{7});
    EXPECT_EQ(WrittenBytes(local), kPassedOn);

    // Other modes carry no target bit: 110 then the argument.
    RakNet::BitStream all;
    WriteRemoteCallHeader(all, AllocatedID(5), kRPCAllBuffered, &target);
    EXPECT_EQ(all.GetNumberOfBitsUsed(), 16u + 3u);
    EXPECT_EQ(WrittenBytes(all), (std::vector<uint8_t>{0x41, 0x40, 0xC0}));
}

TEST(RemoteCallHeader, ReadsTheTargetOnlyInModeThreeWithItsBitSet)
{
    RakNet::BitStream forTarget(kForPlayer2.data(), kForPlayer2.size());
    RemoteCallHeader header;
    ASSERT_TRUE(ReadRemoteCallHeader(forTarget, header));
    EXPECT_EQ(header.viewID, AllocatedID(5));
    EXPECT_EQ(header.mode, kRPCPlayer);
    EXPECT_TRUE(header.forTarget);
    EXPECT_EQ(header.target, 2);
    int32_t argument = 0;
    ASSERT_TRUE(forTarget.ReadBigEndian(argument));
    EXPECT_EQ(argument, 7);

    RakNet::BitStream local(kPassedOn.data(), kPassedOn.size());
    ASSERT_TRUE(ReadRemoteCallHeader(local, header));
    EXPECT_FALSE(header.forTarget);
    EXPECT_EQ(header.target, kNoPlayer);
    EXPECT_EQ(local.GetNumberOfUnreadBits(), 32u + 4u); // the argument and the last byte's padding

    // Mode 3 with nothing after the mode bits: no target bit to read.
    const std::vector<uint8_t> bare = {0x41, 0x40, 0x60};
    RakNet::BitStream bareStream(bare.data(), bare.size());
    ASSERT_TRUE(ReadRemoteCallHeader(bareStream, header));
    EXPECT_EQ(header.mode, kRPCPlayer);
}

TEST(RemoteCallHeader, ACutModeOrTargetIsRefused)
{
    for (size_t length : {size_t{0}, size_t{2}, size_t{3}, size_t{5}, size_t{6}})
    {
        RakNet::BitStream cut(kForPlayer2.data(), length);
        RemoteCallHeader header;
        EXPECT_FALSE(ReadRemoteCallHeader(cut, header)) << length;
    }
}

TEST(RemoteCallHeader, ThePassedOnCallReadsBackTheSameViewAndArgumentsWithBitZero)
{
    RakNet::BitStream arriving(kForPlayer2.data(), kForPlayer2.size());
    RemoteCallHeader header;
    ASSERT_TRUE(ReadRemoteCallHeader(arriving, header));
    RakNet::BitStream passed;
    WritePassedOnCall(passed, header, arriving);
    // The arriving call's padding bits travel on as well.
    EXPECT_EQ(WrittenBytes(passed), kPassedOn);

    RemoteCallHeader again;
    ASSERT_TRUE(ReadRemoteCallHeader(passed, again));
    EXPECT_EQ(again.viewID, AllocatedID(5));
    EXPECT_EQ(again.mode, kRPCPlayer);
    EXPECT_FALSE(again.forTarget);
    int32_t argument = 0;
    ASSERT_TRUE(passed.ReadBigEndian(argument));
    EXPECT_EQ(argument, 7);
}

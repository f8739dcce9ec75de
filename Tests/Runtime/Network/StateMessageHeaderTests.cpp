#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/StateMessageHeader.h"
#include "Tests/Runtime/Network/NetworkTestValues.h"

namespace
{
const NetworkViewID kScene32{3, 2, 1};
// 27 | time 1234 ms (64 bits) | 128 | 00 | 0011 | 00000010 00 (scene prefix 3, id 2)
const std::vector<uint8_t> kInitialState = {27, 0, 0, 0, 0, 0, 0, 0x04, 0xD2, 128, 0x0C, 0x08};
} // namespace

TEST(StateMessageHeader, LaysOutTimestampIdentifierAndPackedViewID)
{
    RakNet::BitStream direct;
    WriteStateMessageHeader(direct, false, 1234, NetMsgInitialState, kScene32);
    EXPECT_EQ(WrittenBytes(direct), kInitialState);

    RakNet::BitStream proxied;
    WriteStateMessageHeader(proxied, true, 1234, NetMsgInitialState, kScene32);
    std::vector<uint8_t> expected = {133};
    expected.insert(expected.end(), kInitialState.begin(), kInitialState.end());
    EXPECT_EQ(WrittenBytes(proxied), expected);
}

TEST(StateMessageHeader, ReadsWithAndWithoutATimestamp)
{
    RakNet::BitStream stamped(kInitialState.data(), kInitialState.size());
    StateMessageHeader header;
    ASSERT_TRUE(ReadStateMessageHeader(stamped, header));
    EXPECT_EQ(header.identifier, NetMsgInitialState);
    EXPECT_DOUBLE_EQ(header.timestamp, 1.234);
    EXPECT_EQ(header.viewID, kScene32);
    EXPECT_EQ(stamped.GetNumberOfUnreadBits(), 0u);

    const std::vector<uint8_t> bare = {127, 0x0C, 0x08};
    RakNet::BitStream plain(bare.data(), bare.size());
    ASSERT_TRUE(ReadStateMessageHeader(plain, header));
    EXPECT_EQ(header.identifier, NetMsgStateUpdate);
    EXPECT_EQ(header.timestamp, -1.0);
    EXPECT_EQ(header.viewID, kScene32);
}

TEST(StateMessageHeader, ACutMessageIsRefused)
{
    for (size_t length = 0; length < kInitialState.size(); ++length)
    {
        RakNet::BitStream cut(kInitialState.data(), length);
        StateMessageHeader header;
        EXPECT_FALSE(ReadStateMessageHeader(cut, header)) << length;
    }
}

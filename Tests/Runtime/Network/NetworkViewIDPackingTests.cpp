#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Network/NetworkViewIDPacking.h"

namespace
{
NetworkViewID Scene(uint32_t prefix, uint32_t id) { return {prefix, id, 1}; }
NetworkViewID Allocated(uint32_t id) { return {0, id, 0}; }

std::vector<uint8_t> Bytes(const RakNet::BitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

struct PackCase
{
    NetworkViewID viewID;
    std::vector<uint8_t> bytes; // laid out by hand: leading bits, then right-aligned fields
};
} // namespace

TEST(NetworkViewIDPacking, PacksIntoTheSmallestFormAsExactBytes)
{
    const PackCase cases[] = {
        // 00 | 1111 | 11111111 11
        {Scene(15, 1023), {0x3F, 0xFF}},
        // 100 | 00010000 0000000 | 00000101 000000
        {Scene(16, 5), {0x82, 0x00, 0x01, 0x40}},
        // 01 | 11111111 111111
        {Allocated(16383), {0x7F, 0xFF}},
        // 101 | 00000000 01000000 00000000 00000 (16384 = 0x00004000)
        {Allocated(16384), {0xA0, 0x08, 0x00, 0x00}},
        // 00 | 0011 | 00000010 00  (prefix 3, id 2)
        {Scene(3, 2), {0x0C, 0x08}},
    };
    for (const PackCase& c : cases)
    {
        RakNet::BitStream s;
        EXPECT_TRUE(PackViewID(c.viewID, s));
        EXPECT_EQ(s.GetNumberOfBitsUsed(), c.bytes.size() * 8) << c.viewID.ToString().c_str();
        EXPECT_EQ(Bytes(s), c.bytes) << c.viewID.ToString().c_str();
        NetworkViewID back{7, 7, 7};
        ASSERT_TRUE(UnpackViewID(back, s));
        EXPECT_EQ(back, c.viewID) << c.viewID.ToString().c_str();
    }
}

TEST(NetworkViewIDPacking, RoundTripsTheEdgesOfEachForm)
{
    const NetworkViewID ids[] = {NetworkViewID::Unassigned(), Scene(15, 1024), Scene(32767, 16383), Scene(0, 0),
                                 Allocated((1u << 29) - 1), Allocated(1)};
    RakNet::BitStream s;
    for (const NetworkViewID& id : ids)
        EXPECT_TRUE(PackViewID(id, s));
    for (const NetworkViewID& id : ids)
    {
        NetworkViewID back;
        ASSERT_TRUE(UnpackViewID(back, s));
        EXPECT_EQ(back, id);
    }
}

TEST(NetworkViewIDPacking, UnencodableIDGoesOutAsUnassigned)
{
    for (const NetworkViewID& id : {Scene(0, 16384), Scene(32768, 1), Allocated(1u << 29)})
    {
        RakNet::BitStream s;
        EXPECT_FALSE(PackViewID(id, s));
        EXPECT_EQ(s.GetNumberOfBitsUsed(), 16u);
        NetworkViewID back;
        ASSERT_TRUE(UnpackViewID(back, s));
        EXPECT_EQ(back, Allocated(0));
    }
}

TEST(NetworkViewIDPacking, ShortStreamsFailWithTheUnassignedID)
{
    RakNet::BitStream full;
    PackViewID(Scene(1, 2), full);
    RakNet::BitStream fifteen;
    fifteen.WriteBits(full.GetData(), 15, false);
    NetworkViewID back{1, 2, 1};
    EXPECT_FALSE(UnpackViewID(back, fifteen));
    EXPECT_TRUE(back.IsUnassigned());

    // A long form with 16 bits present but fewer than 30 after the size bit.
    RakNet::BitStream longForm;
    PackViewID(Allocated(20000), longForm);
    RakNet::BitStream cut;
    cut.WriteBits(longForm.GetData(), 24, false);
    back = Allocated(3);
    EXPECT_FALSE(UnpackViewID(back, cut));
    EXPECT_TRUE(back.IsUnassigned());
}

TEST(NetworkViewIDPacking, ReservedLongFormYieldsZeroNumbers)
{
    RakNet::BitStream s;
    s.Write1(); // long
    s.Write1(); // reserved 64-bit size
    s.Write0(); // scene
    for (int i = 0; i < 61; ++i)
        s.Write1();
    NetworkViewID back{5, 5, 0};
    ASSERT_TRUE(UnpackViewID(back, s));
    EXPECT_EQ(back, Scene(0, 0));
}

TEST(NetworkTypes, TextFormAndPacketIdentifier)
{
    EXPECT_STREQ(Scene(4, 12).ToString().c_str(), "SceneID: 12 Level Prefix: 4");
    EXPECT_STREQ(Allocated(99).ToString().c_str(), "AllocatedID: 99");
    EXPECT_NE(Scene(0, 1), Allocated(1));

    const uint8_t stamped[] = {27, 0, 0, 0, 0, 0, 0, 0, 1, 131};
    EXPECT_EQ(EffectivePacketIdentifier(stamped, 10), 131);
    EXPECT_EQ(EffectivePacketIdentifier(stamped, 9), 27);
    const uint8_t plain[] = {17};
    EXPECT_EQ(EffectivePacketIdentifier(plain, 1), 17);
}

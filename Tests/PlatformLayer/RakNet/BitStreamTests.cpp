/*
 * Pins down the bit layout of BitStream and the wire form of SystemAddress by comparing written
 * streams with literal bytes and reading them back. Bits fill each byte from the top, and reads
 * advance a position separate from the written length, so one stream serves for both directions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/SystemAddress.h"

using RakNet::BitStream;

namespace
{
// A partly filled last byte counts as a whole one, its unused low bits being zero in the bytes
// expected here.
std::vector<uint8_t> Bytes(const BitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}
} // namespace

TEST(BitStream, TypedValuesGoOutBigEndian)
{
    BitStream s;
    s.WriteBigEndian(uint16_t{0x1234});
    s.WriteBigEndian(int32_t{-2});
    s.WriteBigEndian(uint64_t{0x0102030405060708ull});
    s.WriteBigEndian(1.0f);
    // 2 + 4 + 8 + 4 = 18 bytes; -2 is FFFFFFFE in two's complement and 1.0f is 3F800000 as an IEEE
    // float.
    const std::vector<uint8_t> expected = {0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8, 0x3F, 0x80, 0x00, 0x00};
    EXPECT_EQ(Bytes(s), expected);

    uint16_t a = 0;
    int32_t b = 0;
    uint64_t c = 0;
    float d = 0;
    ASSERT_TRUE(s.ReadBigEndian(a) && s.ReadBigEndian(b) && s.ReadBigEndian(c) && s.ReadBigEndian(d));
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0x0102030405060708ull);
    EXPECT_EQ(d, 1.0f);
    // The four reads used up the stream, so even a two-byte read fails.
    EXPECT_FALSE(s.ReadBigEndian(a));
}

TEST(BitStream, BitFieldsAreRightAligned)
{
    // 0x13 in 5 bits is 10011: it lands at the top of the first byte.
    BitStream s;
    const uint32_t value = 0x13;
    // The bits come from the value's first byte in memory, its low byte on a little-endian
    // machine. 10011 followed by three zero bits is 10011000, or 0x98.
    s.WriteBits(reinterpret_cast<const uint8_t*>(&value), 5);
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 5u);
    EXPECT_EQ(Bytes(s), std::vector<uint8_t>{0x98});

    // 0x2AB in 10 bits: the low byte 0xAB whole, then the low 2 bits of 0x02.
    BitStream t;
    const uint32_t wide = 0x2AB;
    t.Write1();
    t.WriteBits(reinterpret_cast<const uint8_t*>(&wide), 10);
    // 1 | 10101011 | 10
    EXPECT_EQ(Bytes(t), (std::vector<uint8_t>{0xD5, 0xC0}));

    // Starts at zero because ten bits reach only its two low bytes.
    uint32_t back = 0;
    bool first = false;
    ASSERT_TRUE(t.ReadBit(first));
    ASSERT_TRUE(t.ReadBits(reinterpret_cast<uint8_t*>(&back), 10));
    EXPECT_TRUE(first);
    EXPECT_EQ(back, 0x2ABu);
}

TEST(BitStream, ShortReadsFailAndKeepThePosition)
{
    BitStream s;
    s.Write1();
    s.Write0();
    uint8_t byte = 0;
    EXPECT_FALSE(s.ReadBits(&byte, 3));
    EXPECT_EQ(s.GetReadOffset(), 0u);
    char buffer[2];
    EXPECT_FALSE(s.Read(buffer, 1));
    EXPECT_FALSE(s.IgnoreBits(3));
    // Both written bits are still there, so none of the failed calls moved the position.
    EXPECT_TRUE(s.IgnoreBits(2));
}

TEST(BitStream, BytesCopyAlignedAndUnaligned)
{
    const char payload[] = {'a', 'b', 'c'};
    // Covers each possible bit offset within a byte, with 0 as the aligned case; a lead of 3 gives
    // 3 + 24 = 27 bits.
    for (int lead = 0; lead < 8; ++lead)
    {
        BitStream s;
        for (int i = 0; i < lead; ++i)
            s.Write1();
        s.Write(payload, sizeof payload);
        EXPECT_EQ(s.GetNumberOfBitsUsed(), static_cast<uint32_t>(lead + 24));
        ASSERT_TRUE(s.IgnoreBits(lead));
        char back[3] = {};
        ASSERT_TRUE(s.Read(back, 3)) << lead;
        EXPECT_EQ(std::string(back, 3), "abc") << lead;
    }
}

TEST(BitStream, AppendsAnotherStreamsBits)
{
    BitStream inner;
    inner.Write1();
    inner.Write0();
    inner.Write1();
    BitStream outer;
    outer.Write0();
    // Appends the three bits 101, not the whole byte that holds them: 0 then 101 gives 01010000,
    // or 0x50.
    outer.Write(inner);
    EXPECT_EQ(outer.GetNumberOfBitsUsed(), 4u);
    EXPECT_EQ(Bytes(outer), std::vector<uint8_t>{0x50});
}

TEST(SystemAddress, WireFormInvertsTheAddressBytesAndPortIsBigEndian)
{
    RakNet::SystemAddress address;
    ASSERT_TRUE(address.SetBinaryAddress("127.0.0.1"));
    address.port = 25000; // 0x61A8
    BitStream s;
    address.Serialize(s);
    // Each address byte is complemented: 127 is 0x7F and becomes 0x80, 0 becomes 0xFF and 1
    // becomes 0xFE. The port is not inverted.
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8}));

    RakNet::SystemAddress back;
    ASSERT_TRUE(back.Deserialize(s));
    EXPECT_EQ(back, address);
    char text[32];
    back.ToString(true, text, sizeof text);
    EXPECT_STREQ(text, "127.0.0.1|25000");
    // The six bytes were consumed by the first call, so nothing is left to read.
    EXPECT_FALSE(back.Deserialize(s));
    EXPECT_FALSE(back.SetBinaryAddress("not an address"));
}

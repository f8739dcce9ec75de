#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Math/GradientTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Runtime/Settings/StoredTree.h"
#include "Tests/Runtime/Settings/StreamBytes.h"

namespace
{
std::vector<uint8_t> WriteGradient(Gradient& gradient)
{
    return WriteStream([&](StreamWriteTransfer& transfer) { transfer.Transfer(gradient, "m_Gradient"); });
}

Gradient ReadGradient(const std::vector<uint8_t>& bytes)
{
    Gradient gradient;
    ReadStream<StreamReadTransfer>(bytes, [&](StreamReadTransfer& transfer) { transfer.Transfer(gradient, "m_Gradient"); });
    return gradient;
}

Gradient ThreeKeyGradient()
{
    Gradient gradient;
    gradient.m_NumColorKeys = 3;
    gradient.m_NumAlphaKeys = 2;
    gradient.m_Keys[0] = ColorRGBAf(1.0f, 0.0f, 0.0f, 0.25f);
    gradient.m_Keys[1] = ColorRGBAf(0.0f, 1.0f, 0.0f, 0.75f);
    gradient.m_Keys[2] = ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f);
    gradient.m_ColorTimes[1] = 30000;
    gradient.m_ColorTimes[2] = 65535;
    gradient.m_AlphaTimes[1] = 40000;
    gradient.m_Mode = 1;
    return gradient;
}

bool SameGradient(const Gradient& a, const Gradient& b)
{
    for (int i = 0; i < kGradientMaxNumKeys; ++i)
    {
        if (a.m_Keys[i] != b.m_Keys[i] || a.m_ColorTimes[i] != b.m_ColorTimes[i] || a.m_AlphaTimes[i] != b.m_AlphaTimes[i])
            return false;
    }
    return a.m_NumColorKeys == b.m_NumColorKeys && a.m_NumAlphaKeys == b.m_NumAlphaKeys && a.m_Mode == b.m_Mode;
}

TEST(GradientTransfer, TheStreamHoldsKeysTimesModeAndCountsPaddedToFour)
{
    Gradient gradient = ThreeKeyGradient();
    const std::vector<uint8_t> bytes = WriteGradient(gradient);
    ASSERT_EQ(bytes.size(), 8u * 16u + 16u * 2u + 4u + 2u + 2u);
    int32_t mode;
    std::memcpy(&mode, bytes.data() + 160, 4);
    EXPECT_EQ(mode, 1) << "the mode comes before the counts";
    EXPECT_EQ(bytes[164], 3);
    EXPECT_EQ(bytes[165], 2);
    EXPECT_TRUE(SameGradient(ReadGradient(bytes), gradient));

    const std::vector<uint8_t> swapped =
        WriteSwappedStream([&](SwappingWriteTransfer& transfer) { transfer.Transfer(gradient, "m_Gradient"); });
    Gradient fromSwapped;
    ReadStream<SwappedStreamReadTransfer>(swapped, [&](SwappedStreamReadTransfer& transfer) { transfer.Transfer(fromSwapped, "m_Gradient"); });
    EXPECT_TRUE(SameGradient(fromSwapped, gradient));
}

TEST(GradientTransfer, ReadingRepairsKeyCountsBelowTwoAndAboveEight)
{
    Gradient stored = ThreeKeyGradient();
    stored.m_NumColorKeys = 1;
    stored.m_NumAlphaKeys = 0;
    stored.m_Keys[1] = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    const Gradient read = ReadGradient(WriteGradient(stored));
    EXPECT_EQ(read.m_NumColorKeys, 2);
    EXPECT_EQ(read.m_NumAlphaKeys, 2);
    EXPECT_EQ(read.m_Keys[1], ColorRGBAf(1.0f, 0.0f, 0.0f, 0.25f)) << "key 1 takes key 0's colour and alpha";
    EXPECT_EQ(read.m_ColorTimes[0], 0);
    EXPECT_EQ(read.m_ColorTimes[1], 65535);
    EXPECT_EQ(read.m_AlphaTimes[0], 0);
    EXPECT_EQ(read.m_AlphaTimes[1], 65535);

    stored.m_NumColorKeys = 200;
    stored.m_NumAlphaKeys = 9;
    const Gradient damaged = ReadGradient(WriteGradient(stored));
    EXPECT_EQ(damaged.m_NumColorKeys, kGradientMaxNumKeys);
    EXPECT_EQ(damaged.m_NumAlphaKeys, kGradientMaxNumKeys);
}

TEST(GradientTransfer, VersionOneKeysAreEightBitColours)
{
    // (255, 128, 0, 255) packed in memory order r, g, b, a.
    const uint32_t packed = 255u | (128u << 8) | (0u << 16) | (255u << 24);
    const StoredNode stored = Record("m_Gradient", 1,
                                     {Record("key0", 2, {Value("rgba", packed)}), Value("m_NumColorKeys", 2), Value("m_NumAlphaKeys", 2)});
    const StoredNode owner = Record("Base", 1, {stored});
    Gradient gradient;
    gradient.m_Keys[1] = ColorRGBAf(0.3f, 0.3f, 0.3f, 0.3f);
    StoredTreeReadTransfer transfer(owner, "Owner");
    transfer.Transfer(gradient, "m_Gradient");
    EXPECT_FLOAT_EQ(gradient.m_Keys[0].r, 1.0f);
    EXPECT_NEAR(gradient.m_Keys[0].g, 0.50196f, 1e-5f);
    EXPECT_EQ(gradient.m_Keys[0].b, 0.0f);
    EXPECT_FLOAT_EQ(gradient.m_Keys[0].a, 1.0f);
    EXPECT_EQ(gradient.m_Keys[1], ColorRGBAf(0.3f, 0.3f, 0.3f, 0.3f)) << "an absent key keeps its value";
}
}

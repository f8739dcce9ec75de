/*
 * Checks how a gradient is stored and read back: the byte layout, the repair of bad key counts,
 * and the reading of an older layout. The same sample goes through the plain stream, the
 * byte-swapped stream and the type tree, and SameGradient compares what comes out. Version 1 data
 * comes from a small struct that writes one key and the two counts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialize/SerializeTraitsGradient.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"

namespace
{
std::vector<uint8_t> WriteGradient(Gradient& gradient)
{
    return WriteStreamThrough([&](StreamWriteTransfer& transfer) { transfer.Transfer(gradient, "m_Gradient"); });
}

Gradient ReadGradient(const std::vector<uint8_t>& bytes)
{
    Gradient gradient;
    ReadThrough<StreamReadTransfer>(bytes, [&](StreamReadTransfer& transfer) { transfer.Transfer(gradient, "m_Gradient"); });
    return gradient;
}

Gradient ThreeKeyGradient()
{
    // The two counts differ, and so do the times in the colour and alpha lists, so values stored
    // in each other's place would show.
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
    // All eight slots are compared, also those above the key counts, because the stream stores
    // them regardless. The floats must match exactly.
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
    // 8 colours of 16 bytes and 16 times of 2 bytes take 160 bytes, then come 4 for the mode, 2
    // for the counts and 2 of padding: 168 in all. The mode is therefore at 160 and the counts at
    // 164 and 165.
    ASSERT_EQ(bytes.size(), 8u * 16u + 16u * 2u + 4u + 2u + 2u);
    int32_t mode;
    std::memcpy(&mode, bytes.data() + 160, 4);
    EXPECT_EQ(mode, 1) << "the mode comes before the counts";
    EXPECT_EQ(bytes[164], 3);
    EXPECT_EQ(bytes[165], 2);
    EXPECT_TRUE(SameGradient(ReadGradient(bytes), gradient));

    const std::vector<uint8_t> swapped =
        WriteSwappedThrough([&](SwappingWriteTransfer& transfer) { transfer.Transfer(gradient, "m_Gradient"); });
    Gradient fromSwapped;
    ReadThrough<SwappedStreamReadTransfer>(swapped, [&](SwappedStreamReadTransfer& transfer) { transfer.Transfer(fromSwapped, "m_Gradient"); });
    EXPECT_TRUE(SameGradient(fromSwapped, gradient));
}

TEST(GradientTransfer, ReadingRepairsKeyCountsBelowTwoAndAboveEight)
{
    Gradient stored = ThreeKeyGradient();
    // One colour key and no alpha key are both below the minimum of 2. Key 1 is set to grey so
    // that its replacement by key 0 can be seen, and the times are expected at the two ends, 0 and
    // 65535.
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

    // Counts that are too large are cut to the array size: 200 and 9 both read as 8.
    stored.m_NumColorKeys = 200;
    stored.m_NumAlphaKeys = 9;
    const Gradient damaged = ReadGradient(WriteGradient(stored));
    EXPECT_EQ(damaged.m_NumColorKeys, kGradientMaxNumKeys);
    EXPECT_EQ(damaged.m_NumAlphaKeys, kGradientMaxNumKeys);
}

// A gradient of version 1 inside its owner: the first key as an 8-bit
// colour and the two key counts; every other key is absent.
struct StoredVersionOneGradient
{
    DECLARE_SERIALIZE(Gradient)
    ColorRGBA32 key0;
    uint8_t numColorKeys = 2;
    uint8_t numAlphaKeys = 2;
};

template <class TransferFunction>
void StoredVersionOneGradient::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    transfer.Transfer(key0, "key0", kMetaFlagHidden);
    transfer.Transfer(numColorKeys, "m_NumColorKeys", kMetaFlagHidden);
    transfer.Transfer(numAlphaKeys, "m_NumAlphaKeys", kMetaFlagHidden);
    transfer.Align();
}

// Wraps the value in an owner with one field of the same name, so both layouts meet under
// m_Gradient.
template <class GradientType>
using GradientOwner = SingleField<GradientType, "m_Gradient">;

TEST(GradientTransfer, VersionOneKeysAreEightBitColours)
{
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped ? "other byte order" : "native");
        GradientOwner<StoredVersionOneGradient> stored;
        stored.value.key0 = ColorRGBA32(255, 128, 0, 255);
        GradientOwner<Gradient> owner;
        // Version 1 data has no key 1, so this value must survive the read. The stored counts are
        // 2 and 2, so the repair for short counts does not overwrite it either. For key 0, 128 /
        // 255 gives the 0.50196 expected for green.
        owner.value.m_Keys[1] = ColorRGBAf(0.3f, 0.3f, 0.3f, 0.3f);
        ReadUnderStoredLayout(stored, owner, swapped);
        const Gradient& gradient = owner.value;
        EXPECT_FLOAT_EQ(gradient.m_Keys[0].r, 1.0f);
        EXPECT_NEAR(gradient.m_Keys[0].g, 0.50196f, 1e-5f);
        EXPECT_EQ(gradient.m_Keys[0].b, 0.0f);
        EXPECT_FLOAT_EQ(gradient.m_Keys[0].a, 1.0f);
        EXPECT_EQ(gradient.m_Keys[1], ColorRGBAf(0.3f, 0.3f, 0.3f, 0.3f)) << "an absent key keeps its value";
    }
}

TEST(GradientTransfer, TheCurrentLayoutReadsBackThroughTheTypeTree)
{
    for (bool swapped : {false, true})
    {
        GradientOwner<Gradient> stored;
        stored.value = ThreeKeyGradient();
        GradientOwner<Gradient> read;
        ReadUnderStoredLayout(stored, read, swapped);
        EXPECT_TRUE(SameGradient(read.value, stored.value)) << swapped;
    }
}
}

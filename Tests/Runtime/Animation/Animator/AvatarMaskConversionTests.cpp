/*
 * Checks the two mask conversions on plain arrays: body part flags into a bit mask over the pose
 * values, and transform paths into hashes with weights. The flags are tested one at a time and
 * then all together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

#include "Runtime/Animation/Animator/AvatarMaskConversion.h"

namespace
{
// Bit n lives in word n / 32 at position n % 32, so bit 65 is bit 1 of word 2. The caller keeps n
// from 0 up to 32 times the word count.
bool Bit(const uint32_t (&mask)[kHumanPoseMaskWords], int32_t n) { return (mask[n / 32] >> (n % 32) & 1u) != 0; }
} // namespace

TEST(AvatarMaskConversion, EachBodyPartFlagSelectsItsPoseValueBits)
{
    // The bits of each flag, as the table lists them.
    const std::vector<std::vector<int32_t>> expected = {
        {0},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 62, 63, 64},
        {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 65},
        {22, 23, 24, 25, 26, 27, 28, 29, 66},
        {30, 31, 32, 33, 34, 35, 36, 37, 67},
        {38, 39, 40, 41, 42, 43, 44, 45, 46, 68},
        {47, 48, 49, 50, 51, 52, 53, 54, 55, 69},
        {60},
        {61},
        {56},
        {57},
        {58},
        {59},
    };
    for (int32_t flag = 0; flag < kHumanMaskFlagCount; ++flag)
    {
        int32_t flags[kHumanMaskFlagCount] = {};
        flags[flag] = flag == 3 ? -7 : 1; // any non-zero value counts
        // Left uninitialised, so the conversion must write whole words itself and not merely set
        // bits. Comparing all 96 bits also catches a flag that sets too many.
        uint32_t mask[kHumanPoseMaskWords];
        HumanMaskToPoseMask(flags, mask);
        for (int32_t bit = 0; bit < 96; ++bit)
        {
            const bool wanted = std::find(expected[flag].begin(), expected[flag].end(), bit) != expected[flag].end();
            EXPECT_EQ(Bit(mask, bit), wanted) << "flag " << flag << " bit " << bit;
        }
    }
}

TEST(AvatarMaskConversion, AllFlagsCoverTheFirstSeventyBitsAndNoMore)
{
    int32_t flags[kHumanMaskFlagCount];
    std::fill(std::begin(flags), std::end(flags), 1);
    uint32_t mask[kHumanPoseMaskWords];
    HumanMaskToPoseMask(flags, mask);
    EXPECT_EQ(mask[0], 0xFFFFFFFFu);
    EXPECT_EQ(mask[1], 0xFFFFFFFFu);
    // Two full words give 64 bits and 0x3F adds six, which makes 70.
    EXPECT_EQ(mask[2], 0x3Fu);
}

TEST(AvatarMaskConversion, TransformPathsBecomeTheirCrcWithTheirWeights)
{
    const TransformMaskElement elements[] = {{"Hips/Spine", 1.0f}, {"", 0.5f}, {"Hips", 0.0f}};
    SkeletonMaskElement out[3];
    TransformMaskToSkeletonMask(elements, 3, out);
    // The length 10 counts the path's characters without the terminating zero, so the hash must
    // leave it out too.
    EXPECT_EQ(out[0].pathHash, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("Hips/Spine"), 10)));
    EXPECT_EQ(out[0].weight, 1.0f);
    EXPECT_EQ(out[1].pathHash, 0u);
    EXPECT_EQ(out[1].weight, 0.5f);
    EXPECT_EQ(out[2].pathHash, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("Hips"), 4)));
}

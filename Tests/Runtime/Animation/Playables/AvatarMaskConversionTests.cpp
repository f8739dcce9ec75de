/*
 * Checks how an avatar mask's two halves, flags per body part and weighted transform paths, become
 * the masks an animation layer holds. The first two tests call the converters alone and compare
 * words and hashes. The last sends the same kinds of input through a layer mixer in a playable
 * graph and reads layer 0 back, expecting a bit and a hash that the converter tests already pin
 * down.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AvatarMaskConversion.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"

TEST(AvatarMaskConversion, EachBodyPartSelectsItsRunsOfHumanPoseBits)
{
    struct Case
    {
        int part;
        uint32_t word0, word1, word2;
    };
    // Bit n is bit n % 32 of word n / 32.
    const Case cases[] = {
        {0, 0x00000001u, 0x00000000u, 0x00u},  // the body transform
        {1, 0x000003FEu, 0xC0000000u, 0x01u},  // bits 1-9 and 62-64
        {2, 0x003FFC00u, 0x00000000u, 0x02u},  // 10-21 and 65
        {3, 0x3FC00000u, 0x00000000u, 0x04u},  // 22-29 and 66
        {4, 0xC0000000u, 0x0000003Fu, 0x08u},  // 30-37 and 67
        {5, 0x00000000u, 0x00007FC0u, 0x10u},  // 38-46 and 68
        {6, 0x00000000u, 0x00FF8000u, 0x20u},  // 47-55 and 69
        {7, 0x00000000u, 0x10000000u, 0x00u},  // 60
        {8, 0x00000000u, 0x20000000u, 0x00u},  // 61
        {9, 0x00000000u, 0x01000000u, 0x00u},  // the goals: 56 to 59
        {10, 0x00000000u, 0x02000000u, 0x00u},
        {11, 0x00000000u, 0x04000000u, 0x00u},
        {12, 0x00000000u, 0x08000000u, 0x00u},
    };
    for (const Case& c : cases)
    {
        // One flag is set at a time, so a bit that strayed into another part's run would show up
        // as a wrong word.
        int32_t flags[kAvatarMaskBodyPartCount] = {};
        flags[c.part] = 7; // any non-zero flag counts
        const gaitrix::HumanPoseMask mask = HumanPoseMaskFromBodyParts(flags, kAvatarMaskBodyPartCount);
        EXPECT_EQ(mask.word0, c.word0) << c.part;
        EXPECT_EQ(mask.word1, c.word1) << c.part;
        EXPECT_EQ(mask.word2, c.word2) << c.part;
    }
    int32_t all[kAvatarMaskBodyPartCount];
    std::fill(all, all + kAvatarMaskBodyPartCount, 1);
    EXPECT_TRUE(HumanPoseMaskFromBodyParts(all, kAvatarMaskBodyPartCount).IsFull());
    // The array holds ones throughout, but a count of 1 lets only part 0 be read, which leaves bit
    // 0 alone.
    EXPECT_EQ(HumanPoseMaskFromBodyParts(all, 1).word0, 1u) << "missing flags exclude their parts";
}

TEST(AvatarMaskConversion, TransformPathsBecomeTheirCrcWithTheirWeights)
{
    const AvatarMaskTransform transforms[] = {{"Body/Arm", 1.0f}, {"", 0.5f}};
    gaitrix::memory::GaitrixAllocator heap;
    gaitrix::SkeletonMask* mask = SkeletonMaskFromTransforms(transforms, 2, heap);
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->m_Count, 2u);
    EXPECT_EQ(mask->m_Data[0].m_PathHash, 0xB3C0B709u);
    EXPECT_EQ(mask->m_Data[0].m_Weight, 1.0f);
    EXPECT_EQ(mask->m_Data[1].m_PathHash, 0u) << "the root's own path";
    EXPECT_EQ(mask->m_Data[1].m_Weight, 0.5f);
    // The mask was made from this allocator and has to go back to the same one.
    gaitrix::DestroySkeletonMask(mask, heap);
    EXPECT_EQ(SkeletonMaskFromTransforms(nullptr, 0, heap), nullptr);
}

TEST(AvatarMaskConversion, ALayerTakesBothMasksAndIgnoresIndicesOutsideItsLayers)
{
    CreateDirectorManager();
    PlayableGraph* graph = GetDirectorManager()->CreateGraph();
    auto* layers = graph->CreatePlayable<AnimationLayerMixerPlayable>();
    // The one connected clip gives the mixer layer 0 alone, which makes -1 and 1 the nearest
    // indices outside.
    ASSERT_TRUE(ConnectPlayables(graph->CreatePlayable<AnimationClipPlayable>(), layers, 0, -1));
    // Entry 9 is set, which by the table in the first test is bit 56: 56 - 32 = 24, so word1
    // becomes 1 << 24, or 0x01000000.
    const int32_t leftLegOnly[kAvatarMaskBodyPartCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const AvatarMaskTransform arm[] = {{"Body/Arm", 1.0f}};
    for (int32_t outside : {-1, 1})
        layers->SetLayerMaskFromAvatarMask(outside, leftLegOnly, kAvatarMaskBodyPartCount, arm, 1);
    // Has to be read before the next call, which sets the flag: a rejected index must leave it
    // alone.
    EXPECT_FALSE(layers->GetBindingsDirty());
    layers->SetLayerMaskFromAvatarMask(0, leftLegOnly, kAvatarMaskBodyPartCount, arm, 1);
    const AnimationLayer* layer = layers->GetLayer(0);
    EXPECT_EQ(layer->bodyMask.word1, 0x01000000u);
    ASSERT_NE(layer->transformMask, nullptr);
    EXPECT_EQ(layer->transformMask->m_Data[0].m_PathHash, 0xB3C0B709u);
    EXPECT_TRUE(layers->GetBindingsDirty());
    DestroyDirectorManager();
}

/*
 * Checks two helpers the animator relies on. CreateAnimationOutput adds named outputs to a
 * playable graph, and their name hashes must match zlib's CRC-32. CopyAvatarMemory makes separate
 * heap copies of an avatar's state that must agree byte for byte. The output cases share a fixture
 * that sets up the director manager and one graph.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Animator/AnimatorLimits.h"
#include "Runtime/Animation/Animator/AnimatorSupport.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"

namespace
{
class AnimatorSupport : public ::testing::Test
{
protected:
    AnimatorSupport()
    {
        CreateDirectorManager();
        graph = GetDirectorManager()->CreateGraph();
    }
    // The graph came from the manager and is not destroyed on its own, so its pointer must not be
    // used past this.
    ~AnimatorSupport() override { DestroyDirectorManager(); }
    PlayableGraph* graph = nullptr;
};
} // namespace

TEST_F(AnimatorSupport, OutputsOfOneNameShareItsHashInCreationOrder)
{
    AnimationPlayableOutput* first = CreateAnimationOutput(*graph, "Legs");
    AnimationPlayableOutput* second = CreateAnimationOutput(*graph, "Legs");
    ASSERT_EQ(graph->GetOutputCount(), 2);
    EXPECT_EQ(graph->GetOutput(0), first);
    EXPECT_EQ(graph->GetOutput(1), second);
    EXPECT_EQ(first->GetNameHash(), second->GetNameHash());
    // The length of 4 leaves the terminating zero out of the hash.
    EXPECT_EQ(first->GetNameHash(), ZlibCrc("Legs", 4));
    EXPECT_EQ(first->GetWeight(), 1.0f);
    EXPECT_EQ(first->GetSourcePlayable(), nullptr);
    EXPECT_EQ(first->GetTarget(), nullptr);
    EXPECT_EQ(CreateAnimationOutput(*graph, "")->GetNameHash(), 0u);
}

TEST_F(AnimatorSupport, TheAnimatorsOutputNameHashesItsThirteenCharacters)
{
    ASSERT_EQ(std::strlen(kAnimatorOutputName), 13u);
    // The literal pins the exact spelling: a change of one character in the constant changes the
    // hash.
    EXPECT_EQ(CreateAnimationOutput(*graph, kAnimatorOutputName)->GetNameHash(), ZlibCrc("AnimatorOuput", 13));
}

TEST(AnimatorMemoryCopies, CopyingAnAvatarMemoryTwiceGivesTheSameBytes)
{
    gaitrix::memory::GaitrixAllocator allocator(kMemAnimation);
    gaitrix::AvatarMemory memory{};
    memory.m_AvatarX.t = gaitrix::float4{1, 2, 3, 0};
    memory.m_LeftFootX.q = gaitrix::float4{0, 0.6f, 0, 0.8f};
    memory.m_Pivot = gaitrix::float4{4, 5, 6, 7};
    memory.m_PivotWeight = 0.25f;
    memory.m_FirstEval = true;
    size_t firstSize = 0;
    size_t secondSize = 0;
    gaitrix::AvatarMemory* first = CopyAvatarMemory(memory, allocator, firstSize);
    gaitrix::AvatarMemory* second = CopyAvatarMemory(memory, allocator, secondSize);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(firstSize, sizeof(gaitrix::AvatarMemory));
    ASSERT_EQ(firstSize, secondSize);
    // Compares the whole struct, padding included, so a copy that left padding bytes unset could
    // fail here.
    EXPECT_EQ(std::memcmp(first, second, firstSize), 0);
    EXPECT_EQ(first->m_PivotWeight, 0.25f);
    EXPECT_TRUE(first->m_FirstEval);
    EXPECT_FALSE(first->m_SkeletonPoseOutputReady);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    // The copies belong to the caller and go back to the allocator that made them.
    allocator.Free(first);
    allocator.Free(second);
}

/*
 * Builds small blend trees by hand, evaluates them and checks the resulting leaf list: weights,
 * clips, speeds and the blended duration. A case adds nodes in index order, the root first, sets
 * the float parameters and then calls Evaluate, which hands the nodes over and overwrites the leaf
 * list. Values, leaf list, scratch and clip indices come from one counting allocator, whose live
 * count must be back at zero after the case. The last case checks the scratch records alone,
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/ControllerRuntime/BlendTreeEvaluation.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Runtime/Animation/Gaitrix/Values/ValueTestSupport.h"
#include "Tests/Support/Animation/CountingAllocator.h"

using namespace gaitrix;

namespace
{
constexpr uint32_t kX = 100; // the float parameters' IDs
constexpr uint32_t kY = 101;
constexpr uint32_t kMissing = 999;

// Trees of up to eight nodes over three clips of 3 s each, parameters x, y
// and z as floats 0, 1 and 2.
class BlendTreeEvaluationTest : public ClipObjectsTest
{
protected:
    void SetUp() override
    {
        values = CreateValueArray(&parameters.constant, allocator);
        input = BlendTreeInput{&parameters.constant, values};
        leaves = CreateBlendTreeLeafList(8, allocator);
        scratch = CreateBlendTreeScratch(8, allocator);
        clips = CreateClipSetCurveIndices(3, allocator);
        for (uint32_t i = 0; i < 3; ++i)
        {
            AnimationClip& clip = NewClip();
            ClipMuscleConstant* constant = clip.GetAllocator().Construct<ClipMuscleConstant>();
            // The clip lasts 4 - 1 = 3 s. With a start other than 0, a duration taken from the
            // stop time alone would show up as 4.
            constant->m_StartTime = 1.0f;
            constant->m_StopTime = 4.0f;
            clip.m_MuscleClip = constant;
            clip.m_MuscleClipSize = sizeof(ClipMuscleConstant);
            clips->entries[i].clip = &clip;
        }
    }
    void TearDown() override
    {
        DestroyValueArray(values, allocator);
        DestroyBlendTreeLeafList(leaves, allocator);
        DestroyBlendTreeScratch(scratch, allocator);
        // The clip objects come from NewClip and not from this allocator, so the entries let go of
        // them before the set is destroyed.
        for (uint32_t i = 0; i < clips->entryCount; ++i)
            clips->entries[i].clip = nullptr;
        DestroyClipSetCurveIndices(clips, allocator);
        // This check has to follow the four destroy calls above, as anything they leave allocated
        // is counted here.
        EXPECT_EQ(allocator.LiveCount(), 0u);
        ClipObjectsTest::TearDown();
    }

    BlendTreeNodeConstant& Leaf(uint32_t clip, float duration = 1.0f)
    {
        BlendTreeNodeConstant& node = NewNode();
        node.m_ClipID = clip;
        node.m_Duration = duration;
        return node;
    }
    // The child numbers are node indices in order of creation, so a parent can name nodes that are
    // added after it.
    BlendTreeNodeConstant& Inner(uint32_t type, std::vector<uint32_t> children)
    {
        BlendTreeNodeConstant& node = NewNode();
        node.m_BlendType = type;
        node.m_BlendEventID = kX;
        node.m_BlendEventYID = kY;
        // NewNode has already raised the count, hence the - 1. The node points into this stored
        // vector, so the list must stay unchanged for as long as the tree is evaluated.
        childLists[count - 1] = std::move(children);
        node.m_ChildIndicesCount = uint32_t(childLists[count - 1].size());
        node.m_ChildIndices = childLists[count - 1].data();
        return node;
    }
    void Evaluate()
    {
        // The count is handed over afresh on each call, so a case can evaluate, add nodes and
        // evaluate again.
        tree.m_NodeCount = count;
        tree.m_NodeArray = pointers;
        EvaluateBlendTree(tree, input, *leaves, *scratch, *clips);
    }
    uint32_t UsedLeaves() const
    {
        uint32_t used = 0;
        // The used entries stand at the front; the first one without a clip ends them, and a full
        // list ends at its capacity.
        while (used < leaves->capacity && leaves->entries[used].clipID != kNoBlendClip)
            ++used;
        return used;
    }

    TestValueConstant parameters{kFloatType, kFloatType, kFloatType};
    CountingAllocator allocator;
    ValueArray* values = nullptr;
    BlendTreeInput input{};
    BlendTreeLeafList* leaves = nullptr;
    BlendTreeScratch* scratch = nullptr;
    ClipSetCurveIndices* clips = nullptr;
    BlendTreeConstant tree{};
    float thresholds[3] = {0, 1, 2};
    Blend1dDataConstant oneD{3, thresholds};
    uint32_t directIDs[2] = {kX, kY};
    BlendDirectDataConstant direct{2, directIDs, true};

private:
    BlendTreeNodeConstant& NewNode()
    {
        BlendTreeNodeConstant& node = nodes[count];
        node = BlendTreeNodeConstant{};
        // A node starts without a clip, which is how inner nodes stay; Leaf puts a clip ID in its
        // place.
        node.m_ClipID = kNoBlendClip;
        pointers[count] = &node;
        ++count;
        return node;
    }
    BlendTreeNodeConstant nodes[8];
    OffsetPtr<BlendTreeNodeConstant> pointers[8];
    std::vector<uint32_t> childLists[8];
    uint32_t count = 0;
};

// x = 1.5 lies halfway between thresholds 1 and 2, so the weights are 0, 0.5 and 0.5. The
// weightless leaf of clip 0 is left out of the list, yet the others keep leaf indices 1 and 2. The
// duration comes to 1.5 + 3 = 4.5 s.
TEST_F(BlendTreeEvaluationTest, OneDimensionalLeavesGetTheirWeightsSpeedsAndDuration)
{
    Inner(kBlend1d, {1, 2, 3}).m_Blend1dData = &oneD;
    Leaf(0);
    Leaf(1).m_Mirror = true;
    Leaf(2, 2.0f).m_CycleOffset = 0.25f;
    values->m_FloatValues[0] = 1.5f;
    Evaluate();
    ASSERT_EQ(UsedLeaves(), 2u);
    const BlendTreeLeaf& first = leaves->entries[0];
    const BlendTreeLeaf& second = leaves->entries[1];
    EXPECT_FLOAT_EQ(first.weight, 0.5f);
    EXPECT_EQ(first.clipID, 1u);
    EXPECT_EQ(first.speed, 1.0f);
    EXPECT_TRUE(first.mirror);
    EXPECT_EQ(first.leafIndex, 1u);
    EXPECT_EQ(second.clipID, 2u);
    EXPECT_EQ(second.speed, 0.5f); // duration 2
    EXPECT_EQ(second.cycleOffset, 0.25f);
    EXPECT_EQ(second.leafIndex, 2u);
    EXPECT_FLOAT_EQ(leaves->duration, 3.0f * 0.5f + 6.0f * 0.5f); // 3 s clips, the second scaled by 2
}

TEST_F(BlendTreeEvaluationTest, DirectNodesNormaliseAndPartialWeightsStretchTheDuration)
{
    Inner(kBlendDirect, {1, 2}).m_BlendDirectData = &direct;
    Leaf(0);
    Leaf(1);
    // The sum is 1.4, so the weights become 0.8 / 1.4 = 0.571 and 0.6 / 1.4 = 0.429.
    values->m_FloatValues[0] = 0.8f;
    values->m_FloatValues[1] = 0.6f;
    Evaluate();
    ASSERT_EQ(UsedLeaves(), 2u);
    EXPECT_NEAR(leaves->entries[0].weight, 0.571f, 1e-3f);
    EXPECT_NEAR(leaves->entries[1].weight, 0.429f, 1e-3f);
    EXPECT_FLOAT_EQ(leaves->duration, 3.0f);

    values->m_FloatValues[0] = 0.3f;
    values->m_FloatValues[1] = 0.5f;
    Evaluate();
    EXPECT_FLOAT_EQ(leaves->duration, 3.0f * 0.8f / 0.8f); // divided by the weight sum below 1
}

TEST_F(BlendTreeEvaluationTest, TreesWithoutWeightedLeavesGiveAnEmptyListAndDurationOne)
{
    Evaluate(); // no nodes
    EXPECT_EQ(UsedLeaves(), 0u);
    EXPECT_EQ(leaves->duration, 1.0f);

    Inner(kBlendDirect, {1, 2}).m_BlendDirectData = &direct; // both parameters 0
    Leaf(0);
    Leaf(1);
    Evaluate();
    // Both leaves exist but weigh nothing, which must look the same to a reader as a tree without
    // nodes.
    EXPECT_EQ(UsedLeaves(), 0u);
    EXPECT_EQ(leaves->duration, 1.0f);
}

// A node that cannot compute its weights does not hand its children what the
// root left in the child-weight scratch (1 for the node, 0 for leaf 0).
class FailingInnerNodeTest : public BlendTreeEvaluationTest
{
protected:
    // Nodes: 0 the root, 1 the inner node, 2 the leaf of clip 0, 3 and 4 the leaves of clips 1 and
    // 2. The returned reference stays valid while leaves are added, because nodes live in a fixed
    // array.
    BlendTreeNodeConstant& BuildTree()
    {
        values->m_FloatValues[0] = 1.0f;
        Inner(kBlendDirect, {1, 2}).m_BlendDirectData = &direct;
        BlendTreeNodeConstant& inner = Inner(kBlend1d, {3, 4});
        inner.m_Blend1dData = &oneD;
        Leaf(0);
        Leaf(1);
        Leaf(2);
        return inner;
    }
    void ExpectNoLeaves()
    {
        Evaluate();
        // If the inner node passed on the stale 1, the leaf of clip 1 would appear here.
        EXPECT_EQ(UsedLeaves(), 0u);
        EXPECT_EQ(leaves->duration, 1.0f);
    }
};

TEST_F(FailingInnerNodeTest, AMissingParameterWeighsNoChild)
{
    BuildTree().m_BlendEventID = kMissing;
    ExpectNoLeaves();
}

TEST_F(FailingInnerNodeTest, AnUnknownBlendTypeWeighsNoChild)
{
    BuildTree().m_BlendType = 9;
    ExpectNoLeaves();
}

TEST_F(FailingInnerNodeTest, TheSameTreeWithItsParameterWeighsTheChildren)
{
    BuildTree();
    Evaluate();
    ASSERT_EQ(UsedLeaves(), 1u);
    EXPECT_EQ(leaves->entries[0].clipID, 2u); // x = 1 on thresholds 0, 1, 2 for the leaves of clips 1 and 2
}

TEST(BlendTreeScratch, RecordsStartAtTheirDefaultsAndAreFreedWhole)
{
    CountingAllocator allocator;
    BlendTreeScratchSet* set = CreateBlendTreeScratchSet(2, 5, 3, allocator);
    ASSERT_EQ(set->motionSetCount, 2u);
    for (uint32_t m = 0; m < 2; ++m)
    {
        EXPECT_EQ(set->inputs[m]->values, nullptr);
        const BlendTreeLeafList& list = *set->leafLists[m];
        EXPECT_EQ(list.capacity, 3u);
        EXPECT_EQ(list.duration, 0.0f);
        for (uint32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(list.entries[i].weight, 0.0f);
            // Clip ID 0 is a real clip and not the end mark, so a new list has no meaningful
            // length until an evaluation has written it.
            EXPECT_EQ(list.entries[i].clipID, 0u);
            EXPECT_EQ(list.entries[i].speed, 1.0f);
            EXPECT_FALSE(list.entries[i].mirror);
        }
        const BlendTreeScratch& scratch = *set->scratches[m];
        EXPECT_EQ(scratch.capacity, 5u);
        // One sum covers the three arrays: it is 0 when the node weight, the child weight and the
        // closest child all start at 0.
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_EQ(scratch.nodeWeights[i] + scratch.childWeights[i] + float(scratch.closestChild[i]), 0.0f);
    }
    DestroyBlendTreeScratchSet(set, allocator);
    // With a count of zero the record itself still exists and must be destroyed, though its arrays
    // are null.
    BlendTreeScratchSet* empty = CreateBlendTreeScratchSet(0, 5, 3, allocator);
    EXPECT_EQ(empty->inputs, nullptr);
    EXPECT_EQ(empty->leafLists, nullptr);
    EXPECT_EQ(empty->scratches, nullptr);
    DestroyBlendTreeScratchSet(empty, allocator);
    BlendTreeScratch* none = CreateBlendTreeScratch(0, allocator);
    EXPECT_EQ(none->nodeWeights, nullptr);
    EXPECT_EQ(none->childSamples, nullptr);
    DestroyBlendTreeScratch(none, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}
} // namespace

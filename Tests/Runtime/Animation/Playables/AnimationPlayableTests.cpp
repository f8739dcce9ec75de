/*
 * Checks the animation playables on small hand-built graphs, without a frame loop: a clip
 * playable's event window after time changes, the mark a clip change leaves at the top of a chain,
 * walks by port number, offsets, layers and asset references. The fixture gives each test a new
 * director manager and one graph; the test creates its playables in that graph, connects them
 * where it needs a chain, and calls them directly. Clips are compared by address, so no real clip
 * is built. State carries over from call to call within a test, so the order of its calls matters.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationOffsetPlayable.h"
#include "Runtime/Core/Objects/ObjectReferenceCounts.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"

namespace
{
// A mixer-like animation playable: the clip playables' chain goes through it.
class PassThroughAnimationPlayable : public AnimationPlayable
{
};

class AnimationPlayableTest : public ::testing::Test
{
protected:
    // The manager has to exist before the graph, which it creates. The destructor only destroys
    // the manager; the fixture does not delete the graph itself.
    AnimationPlayableTest()
    {
        CreateDirectorManager();
        graph = GetDirectorManager()->CreateGraph();
    }
    ~AnimationPlayableTest() override { DestroyDirectorManager(); }

    // Multiplying by 16 gives distinct, aligned, non-null addresses for n from 1 up: FakeClip(1)
    // is address 16, FakeClip(2) is 32. There is no object behind them, so they may be stored and
    // compared but not dereferenced.
    AnimationClip* FakeClip(uintptr_t n) { return reinterpret_cast<AnimationClip*>(n * 16); }

    PlayableGraph* graph = nullptr;
};
} // namespace

TEST_F(AnimationPlayableTest, AnExplicitTimeReportsNoAdvanceAndNoFirstUpdate)
{
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>();
    clip->SetDuration(10.0);
    clip->SetTime(0.5);
    clip->ClearFlags(kPlayableTimeSet); // a later frame
    clip->SetTime(0.75);
    // The time was set explicitly after the flag was cleared, so the delta is not added: the time
    // stays 0.75 instead of becoming 0.85. The previous time is the 0.5 from before that set.
    clip->UpdateTime(0.1);
    EXPECT_EQ(clip->GetPreviousLocalTime(), 0.5f);
    EXPECT_EQ(clip->GetEventWindowFlags(), AnimationClipPlayable::kEventWindowDefault);
    EXPECT_EQ(clip->GetUpdateState(), AnimationClipPlayable::kNeverUpdated);
    EXPECT_EQ(clip->GetTime(), 0.75);
}

TEST_F(AnimationPlayableTest, TheFirstUpdateWithADeltaOpensTheWindowAtTheStart)
{
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>();
    clip->SetDuration(10.0);
    // One update and the answers expected after it. The rows share one clip, so each starts where
    // the former ended: the time runs 0, 0.25, 0.5, 0.75, and the previous time trails it by one
    // step.
    struct Step
    {
        double delta;
        int32_t flags;
        int32_t state;
        float previous;
    };
    // A zero delta leaves the playable never updated; the first real step
    // opens the window at the start, the next runs plainly.
    const Step steps[] = {{0.0, 128, 0, 0.0f}, {0.25, 1, 1, 0.0f}, {0.25, 128, 2, 0.25f}, {0.25, 128, 2, 0.5f}};
    for (const Step& step : steps)
    {
        clip->UpdateTime(step.delta);
        EXPECT_EQ(clip->GetEventWindowFlags(), step.flags);
        EXPECT_EQ(clip->GetUpdateState(), step.state);
        // Exact comparison is fine here, because multiples of 0.25 have no rounding error in
        // binary.
        EXPECT_EQ(clip->GetPreviousLocalTime(), step.previous);
    }
}

TEST_F(AnimationPlayableTest, ReplacingTheClipUnderAMixerMarksTheChainsTop)
{
    auto* top = graph->CreatePlayable<PassThroughAnimationPlayable>();
    auto* mixer = graph->CreatePlayable<PassThroughAnimationPlayable>();
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>(FakeClip(1));
    ASSERT_TRUE(ConnectPlayables(mixer, top, 0, -1));
    ASSERT_TRUE(ConnectPlayables(clip, mixer, 0, -1));
    EXPECT_TRUE(top->GetInputsChanged());
    // Setting the clip it already has is no change, so neither the clip playable nor the top is
    // marked.
    clip->SetClip(FakeClip(1));
    EXPECT_FALSE(top->GetDescendantBindingsDirty());
    EXPECT_FALSE(clip->GetBindingsDirty());
    clip->SetClip(FakeClip(2));
    EXPECT_TRUE(clip->GetBindingsDirty());
    // The mark goes to the top of the chain, past the mixer in between. Code that wants to know
    // whether something below has changed must ask the top, as the mixer answers false.
    EXPECT_TRUE(top->GetDescendantBindingsDirty());
    EXPECT_FALSE(mixer->GetDescendantBindingsDirty());
    EXPECT_FALSE(clip->GetDescendantBindingsDirty());
}

TEST_F(AnimationPlayableTest, WalksGoThroughOtherPlayablesByPortNumber)
{
    auto* root = graph->CreatePlayable<PassThroughAnimationPlayable>();
    auto* plain = graph->CreatePlayable<Playable>();
    auto* first = graph->CreatePlayable<AnimationClipPlayable>(FakeClip(1));
    auto* second = graph->CreatePlayable<AnimationClipPlayable>(FakeClip(2));
    auto* unreached = graph->CreatePlayable<AnimationClipPlayable>(FakeClip(3));
    // With -1 as the last argument a connection takes the parent's next input, so the order of
    // these calls decides the port numbers: first is root's input 0, plain its input 1.
    ASSERT_TRUE(ConnectPlayables(first, root, 0, -1));
    ASSERT_TRUE(ConnectPlayables(plain, root, 0, -1));
    // Input 1 of the transparent playable continues root's input 1; its input 0 is not walked.
    ASSERT_TRUE(ConnectPlayables(unreached, plain, 0, -1));
    ASSERT_TRUE(ConnectPlayables(second, plain, 0, -1));
    EXPECT_EQ(root->FindAnimationInput(0), first);
    EXPECT_EQ(root->FindAnimationInput(1), second);
    dynamic_array<AnimationClip*> clips;
    root->CollectAnimationClips(clips);
    EXPECT_EQ(std::vector<AnimationClip*>(clips.begin(), clips.end()), (std::vector<AnimationClip*>{FakeClip(1), FakeClip(2)}));
    dynamic_array<AnimationClipPlayable*> playables;
    root->CollectClipPlayables(playables);
    // Two, not three: the clip on plain's input 0 is connected but lies off the walked port.
    EXPECT_EQ(playables.size(), 2u);
    EXPECT_TRUE(root->HasInputsChanged());
    root->ClearInputsChanged(AnimationPlayableEvaluationConstant(), nullptr);
    EXPECT_FALSE(root->HasInputsChanged());
    EXPECT_FALSE(root->InputsRequestRebind());
}

TEST_F(AnimationPlayableTest, BindingFlagsFollowAllocationAndCleanup)
{
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>();
    clip->SetClip(FakeClip(4));
    EXPECT_TRUE(clip->GetBindingsDirty());
    // Allocation answers the request that SetClip raised, so it clears the dirty mark as it sets
    // the allocated one. An empty evaluation constant is enough for that.
    clip->AllocateBindings(AnimationPlayableEvaluationConstant());
    EXPECT_TRUE(clip->GetBindingsAllocated());
    EXPECT_FALSE(clip->GetBindingsDirty());
    clip->Cleanup();
    EXPECT_FALSE(clip->GetBindingsAllocated());
}

TEST_F(AnimationPlayableTest, AnOffsetRotationReadsBackNormalisedAndAZeroOneAsTheIdentity)
{
    auto* offset = graph->CreatePlayable<AnimationOffsetPlayable>();
    EXPECT_NE(offset->GetFlags() & kPlayableSetTimePropagates, 0u);
    struct Case
    {
        Quaternionf set;
        Quaternionf read;
    };
    // {0, 3, 0, 4} has length 5 and reads back as 0.6 and 0.8. A zero quaternion cannot be
    // normalised and gives the identity. The last case has a squared length near 1e-32, which is
    // still a nonzero float, so a check against exact zero would not catch it.
    const Case cases[] = {{{0, 0, 0, 0}, {0, 0, 0, 1}}, {{0, 0, 0, 2}, {0, 0, 0, 1}}, {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}}, {{1e-16f, 0, 0, 0}, {0, 0, 0, 1}}};
    for (const Case& c : cases)
    {
        offset->SetRotation(c.set);
        const Quaternionf q = offset->GetRotation();
        EXPECT_NEAR(q.x, c.read.x, 1e-6f);
        EXPECT_NEAR(q.y, c.read.y, 1e-6f);
        EXPECT_NEAR(q.z, c.read.z, 1e-6f);
        EXPECT_NEAR(q.w, c.read.w, 1e-6f);
    }
    offset->SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(offset->GetPosition().z, 3.0f);
}

TEST_F(AnimationPlayableTest, LayersFollowTheInputsAndIgnoreIndicesOutsideThem)
{
    auto* mixer = graph->CreatePlayable<AnimationLayerMixerPlayable>();
    EXPECT_EQ(mixer->GetLayerCount(), 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(ConnectPlayables(graph->CreatePlayable<AnimationClipPlayable>(), mixer, 0, -1));
    ASSERT_EQ(mixer->GetLayerCount(), 2);
    mixer->SetLayerAdditive(1, true);
    mixer->SetInputWeight(1, 0.25f);
    EXPECT_TRUE(mixer->IsLayerAdditive(1));
    EXPECT_FALSE(mixer->IsLayerAdditive(0));
    EXPECT_EQ(mixer->GetLayer(1)->weight, 0.25f);
    EXPECT_EQ(mixer->GetLayer(0)->weight, 1.0f);
    // As an unsigned index -1 becomes 4294967295, 2 is the first index past the end, and 1000 lies
    // far outside. Setters must ignore them without growing the layers, and the getters answer
    // false or null.
    for (int32_t outside : {-1, 2, 1000})
    {
        mixer->SetLayerAdditive(outside, true);
        mixer->SetInputWeight(static_cast<uint32_t>(outside), 0.5f);
        EXPECT_FALSE(mixer->IsLayerAdditive(outside)) << outside;
        EXPECT_EQ(mixer->GetLayer(outside), nullptr) << outside;
    }
    EXPECT_EQ(mixer->GetLayerCount(), 2);
    // Weight and blending in one step, as the two setters give them.
    mixer->SetLayerWeightAndBlending(0, 0.75f, true);
    EXPECT_EQ(mixer->GetInputWeight(0), 0.75f);
    EXPECT_EQ(mixer->GetLayer(0)->weight, 0.75f);
    EXPECT_TRUE(mixer->IsLayerAdditive(0));
    // A negative weight is refused on its own: the weight keeps its 0.75 while the blending still
    // changes to not additive.
    mixer->SetLayerWeightAndBlending(0, -1.0f, false);
    EXPECT_EQ(mixer->GetLayer(0)->weight, 0.75f);
    EXPECT_FALSE(mixer->IsLayerAdditive(0));
    mixer->SetLayerWeightAndBlending(2, 0.5f, true);
    EXPECT_EQ(mixer->GetLayerCount(), 2);
    // Layer 1 was additive until now; with one input left it is out of range and answers false.
    mixer->SetInputCount(1);
    EXPECT_EQ(mixer->GetLayerCount(), 1);
    EXPECT_FALSE(mixer->IsLayerAdditive(1));
}

TEST_F(AnimationPlayableTest, APlayableHoldsItsAssetUntilReplacedOrGone)
{
    constexpr InstanceID kClip = 1000002;
    constexpr InstanceID kOther = 1000004;
    auto* first = graph->CreatePlayable<AnimationClipPlayable>();
    auto* second = graph->CreatePlayable<AnimationClipPlayable>();
    first->SetAssetReference(kClip);
    second->SetAssetReference(kClip);
    // The count goes by holders: two playables with the same asset count twice.
    EXPECT_EQ(GetObjectReferenceCount(kClip), 2);
    second->SetAssetReference(kOther);
    EXPECT_EQ(GetObjectReferenceCount(kClip), 1);
    EXPECT_EQ(GetObjectReferenceCount(kOther), 1);
    second->SetAssetReference(kOther);
    EXPECT_EQ(GetObjectReferenceCount(kOther), 1) << "the same asset again holds it once";
    // Setting no asset releases the held one and takes nothing in its place.
    first->SetAssetReference(kInstanceIDNone);
    EXPECT_EQ(GetObjectReferenceCount(kClip), 0);
    GetDirectorManager()->DestroyGraph(graph->GetHandle());
    // The count is read after the pending operations have been applied, as the release comes with
    // the playable's destruction.
    GetDirectorManager()->ApplyPendingOperations();
    EXPECT_EQ(GetObjectReferenceCount(kOther), 0) << "released with the playable";
    // The graph is gone, so the fixture's pointer must not be used again.
    graph = nullptr;
}

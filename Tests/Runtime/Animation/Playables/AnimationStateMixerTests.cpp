/*
 * Checks the functions that rearrange a state mixer with three inputs: the current state, the next
 * state and a captured pose. The fixture connects them in the running layout, current, next, pose.
 * An interruption exchanges the pose and the current state, giving pose, next, current; a restore
 * from there gives next, current, pose, so the next state has become the current one. The mixer's
 * own state tells which layout holds, and these rearrangements must not ask for a rebind.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"
#include "Runtime/Animation/Playables/AnimationStateMixer.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"

namespace
{
class AnimationStateMixerTest : public ::testing::Test
{
protected:
    AnimationStateMixerTest()
    {
        CreateDirectorManager();
        graph = GetDirectorManager()->CreateGraph();
        mixer = graph->CreatePlayable<AnimationMixerPlayable>();
        current = graph->CreatePlayable<AnimationMixerPlayable>();
        next = graph->CreatePlayable<AnimationMixerPlayable>();
        pose = graph->CreatePlayable<AnimationPosePlayable>();
        // The connection order makes the running layout. EXPECT is used because the fatal ASSERT
        // macros cannot be used in a constructor.
        for (Playable* input : {static_cast<Playable*>(current), static_cast<Playable*>(next), static_cast<Playable*>(pose)})
            EXPECT_TRUE(ConnectPlayables(input, mixer, 0, -1));
        mixer->SetCurrentState(kStateMixerRunning);
        // Connecting raised the inputs-changed mark. Clearing it here means that a mark seen later
        // in ExpectLayout comes from a rearrangement and not from this setup.
        mixer->ClearInputsChanged(AnimationPlayableEvaluationConstant(), nullptr);
    }
    ~AnimationStateMixerTest() override { DestroyDirectorManager(); }

    void ExpectLayout(Playable* a, Playable* b, Playable* c)
    {
        EXPECT_EQ(mixer->GetInput(0), a);
        EXPECT_EQ(mixer->GetInput(1), b);
        EXPECT_EQ(mixer->GetInput(2), c);
        EXPECT_FALSE(mixer->HasInputsChanged()) << "reconnections never ask for a rebind";
    }

    PlayableGraph* graph = nullptr;
    AnimationMixerPlayable* mixer = nullptr;
    AnimationMixerPlayable* current = nullptr;
    AnimationMixerPlayable* next = nullptr;
    AnimationPosePlayable* pose = nullptr;
};
} // namespace

TEST_F(AnimationStateMixerTest, TheOtherInputAndThePoseInputFollowTheLayout)
{
    EXPECT_EQ(StateMixerOtherInput(*mixer, 0), next);
    EXPECT_EQ(StateMixerOtherInput(*mixer, 1), current);
    EXPECT_EQ(StateMixerPoseInput(*mixer), pose);
}

TEST_F(AnimationStateMixerTest, AnInterruptionPutsThePoseFirstAndARestoreBringsTheRunningLayoutBack)
{
    StateMixerSetInterrupted(*mixer, true, true);
    ExpectLayout(pose, next, current);
    EXPECT_EQ(mixer->GetCurrentState(), kStateMixerInterrupted);
    // Input 2 now holds the former current state, which no longer contributes because the pose has
    // taken its place.
    EXPECT_EQ(mixer->GetInputWeight(2), 0.0f);
    EXPECT_TRUE(pose->GetApplyFootIK());
    EXPECT_EQ(StateMixerPoseInput(*mixer), pose);

    // The mixer is already interrupted, so the call returns with the layout as it was and even the
    // differing foot IK argument is not applied.
    StateMixerSetInterrupted(*mixer, true, false);
    ExpectLayout(pose, next, current);
    EXPECT_TRUE(pose->GetApplyFootIK()) << "a second interruption changes nothing";

    StateMixerSetInterrupted(*mixer, false, false);
    ExpectLayout(next, current, pose);
    EXPECT_EQ(mixer->GetCurrentState(), kStateMixerRunning);
    EXPECT_FALSE(pose->GetApplyFootIK());
    EXPECT_EQ(mixer->GetInputWeight(1), 0.0f);
    EXPECT_EQ(mixer->GetInputWeight(2), 0.0f);

    // The same holds the other way: restoring a running mixer must not exchange the two states a
    // second time.
    StateMixerSetInterrupted(*mixer, false, true);
    ExpectLayout(next, current, pose);
}

TEST_F(AnimationStateMixerTest, FinishingATransitionMakesTheNextStateCurrentAndSilencesTheFormer)
{
    AnimationClip* const clip = reinterpret_cast<AnimationClip*>(uintptr_t(64));
    auto* first = graph->CreatePlayable<AnimationClipPlayable>(clip);
    auto* last = graph->CreatePlayable<AnimationClipPlayable>(clip);
    ASSERT_TRUE(ConnectPlayables(first, current, 0, -1));
    ASSERT_TRUE(ConnectPlayables(last, current, 0, -1));
    current->SetInputWeight(0, 0.5f);
    current->SetInputWeight(1, 0.5f);
    mixer->ClearInputsChanged(AnimationPlayableEvaluationConstant(), nullptr);
    // From the running layout the restore exchanges inputs 0 and 1. The former current mixer then
    // loses the weight and clip of its inputs except the last one, which is where a controller's
    // side mixer keeps its pose playable.
    StateMixerRestore(*mixer);
    EXPECT_EQ(mixer->GetInput(0), next);
    EXPECT_EQ(mixer->GetInput(1), current);
    EXPECT_EQ(mixer->GetInput(2), pose);
    EXPECT_EQ(mixer->GetCurrentState(), kStateMixerRunning);
    EXPECT_EQ(current->GetInputWeight(0), 0.0f);
    EXPECT_EQ(first->GetAnimationClip(), nullptr);
    EXPECT_EQ(current->GetInputWeight(1), 0.5f) << "the last input is kept";
    EXPECT_EQ(last->GetAnimationClip(), clip);
    EXPECT_EQ(mixer->GetInputWeight(1), 0.0f);
    EXPECT_EQ(mixer->GetInputWeight(2), 0.0f);
}

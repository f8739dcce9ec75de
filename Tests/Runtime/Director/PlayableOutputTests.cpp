/*
 * Checks how outputs accept sources, bind to an animator, schedule their evaluation steps and
 * identify themselves by hash and handle. The animation outputs reach the animator only through a
 * table of hooks, which the fixture installs and which here records into a FakeAnimator and a few
 * counters. Tests then change sources, targets or ports, run frames where needed, and read those
 * records.
 */
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Tests/Runtime/Director/DirectorTestSupport.h"

namespace
{
// An animator stand-in: the list of bound outputs, as the animator keeps it.
struct FakeAnimator
{
    // Holds plain pointers owned by their graph or by the test; the hooks below add and remove
    // them.
    std::vector<PlayableOutput*> outputs;
    int graphChanges = 0;
};

// The animator pointer is only a disguise for a FakeAnimator. It may be handed to the hooks, which
// cast it back, but must not be used as a real Animator.
FakeAnimator* AsFake(Animator* animator) { return reinterpret_cast<FakeAnimator*>(animator); }
Animator* AsAnimator(FakeAnimator* fake) { return reinterpret_cast<Animator*>(fake); }

// The hooks are lambdas without captures, so what they return or count has to live at file scope.
// It therefore outlasts a single test.
int32_t s_UpdateMode = 0;
int s_PrepareCalls = 0;
int s_EvaluateCalls = 0;
// The entries are matched to the hook members by position: bind, unbind, source change, update
// mode, prepare step, evaluate step. Reordering them would connect the wrong behaviour.
const AnimatorOutputHooks kHooks = {
    [](Animator* a, PlayableOutput* o) {
        std::vector<PlayableOutput*>& list = AsFake(a)->outputs;
        // Binding the same output twice keeps one entry, so repeated SetTarget calls do not
        // duplicate it.
        if (std::find(list.begin(), list.end(), o) == list.end())
            list.push_back(o);
    },
    [](Animator* a, PlayableOutput* o) {
        std::vector<PlayableOutput*>& list = AsFake(a)->outputs;
        // Removing an output that is not in the list changes nothing.
        list.erase(std::remove(list.begin(), list.end(), o), list.end());
    },
    [](Animator* a, Playable*, int32_t) { ++AsFake(a)->graphChanges; },
    [](Animator*) { return s_UpdateMode; },
    [](const dynamic_array<PlayableOutput*>&) { ++s_PrepareCalls; },
    [](const dynamic_array<PlayableOutput*>&) { ++s_EvaluateCalls; },
};

class PlayableOutputs : public DirectorTest
{
protected:
    PlayableOutputs() { SetAnimatorOutputHooks(&kHooks); }
    // Runs before the base fixture's destructor, so the hooks are already uninstalled when that
    // one executes.
    ~PlayableOutputs() override { SetAnimatorOutputHooks(nullptr); }
};

TEST_F(PlayableOutputs, EachOutputAcceptsItsOwnTypeAndGenericPlayables)
{
    PlayableGraph* graph = Manager().CreateGraph();
    PlayableOutput* script = graph->CreateOutput<ScriptPlayableOutput>("script");
    PlayableOutput* animation = graph->CreateOutput<AnimationPlayableOutput>("animation");
    struct Case
    {
        int32_t type;
        bool script, animation;
    };
    // The animation type suits only the animation output, audio suits neither, and generic suits
    // both.
    for (const Case& c : {Case{kPlayableTypeAnimation, false, true}, Case{kPlayableTypeAudio, false, false}, Case{kPlayableTypeGeneric, true, true}})
    {
        Playable* p = graph->CreatePlayable<Playable>(c.type);
        EXPECT_EQ(script->SetSourcePlayable(p), c.script) << c.type;
        // Compares the stored source as well as the return value, so a refused playable must not
        // have been kept.
        EXPECT_EQ(script->GetSourcePlayable() == p, c.script) << c.type;
        EXPECT_EQ(animation->SetSourcePlayable(p), c.animation) << c.type;
        EXPECT_EQ(animation->GetSourcePlayable() == p, c.animation) << c.type;
        // Both sources are cleared, so each type starts from outputs without one.
        script->SetSourcePlayable(nullptr);
        animation->SetSourcePlayable(nullptr);
    }
}

TEST_F(PlayableOutputs, TheAnimatorListHoldsExactlyTheOutputsWithALiveSourceAndThatTarget)
{
    FakeAnimator animator;
    PlayableGraph* graph = Manager().CreateGraph();
    AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("animation");
    Playable* source = graph->CreatePlayable<Playable>(kPlayableTypeAnimation);
    output->SetTarget(AsAnimator(&animator));
    EXPECT_TRUE(animator.outputs.empty()); // no source yet
    output->SetSourcePlayable(source);
    output->SetTarget(AsAnimator(&animator));
    EXPECT_EQ(animator.outputs, std::vector<PlayableOutput*>{output});
    // Clearing the source unbinds the output, but the target is remembered: setting the source
    // again binds it without another SetTarget call.
    output->SetSourcePlayable(nullptr);
    EXPECT_TRUE(animator.outputs.empty());
    output->SetSourcePlayable(source);
    EXPECT_EQ(animator.outputs, std::vector<PlayableOutput*>{output});
    // When the animator goes away, the output must both leave the list and drop its pointer, or
    // later calls would use a dead target.
    output->OnTargetDestroyed(&animator);
    EXPECT_TRUE(animator.outputs.empty());
    EXPECT_EQ(output->GetTarget(), nullptr);
}

TEST_F(PlayableOutputs, AnAnimationOutputAsksForItsTwoStepsInThePhasesOfItsTargetsUpdateMode)
{
    ASSERT_TRUE(IsWorldPlaying()); // the player's world always plays
    struct Case
    {
        int32_t updateMode;
        bool target;
        int prepare, evaluate;
    };
    // Mode 1 moves the steps to phases 0 and 1, but only with a target to ask. Without one the
    // output falls back to phases 3 and 4, even though s_UpdateMode is 1.
    for (const Case& c : {Case{0, false, 3, 4}, Case{0, true, 3, 4}, Case{2, true, 3, 4}, Case{1, true, 0, 1}, Case{1, false, 3, 4}})
    {
        s_UpdateMode = c.updateMode;
        FakeAnimator animator;
        AnimationPlayableOutput output(0);
        if (c.target)
            output.SetTarget(AsAnimator(&animator));
        dynamic_array<DirectorOutputCallbackRequest> requests;
        output.GetEvaluationCallbacks(requests);
        ASSERT_EQ(requests.size(), 2u);
        // The prepare step must be requested first, the evaluate step second.
        EXPECT_EQ(requests[0].callback, kHooks.prepareStep);
        EXPECT_EQ(requests[0].phase, c.prepare) << c.updateMode << c.target;
        EXPECT_EQ(requests[1].callback, kHooks.evaluateStep);
        EXPECT_EQ(requests[1].phase, c.evaluate) << c.updateMode << c.target;
    }
    // Restores the shared mode so that later tests see the default.
    s_UpdateMode = 0;
}

TEST_F(PlayableOutputs, TheStepsRunOncePerFrameAndASourceChangeReachesTheAnimatorOnce)
{
    FakeAnimator animator;
    PlayableGraph* graph = Manager().CreateGraph();
    AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("animation");
    output->SetSourcePlayable(graph->CreatePlayable<Playable>(kPlayableTypeAnimation));
    output->SetTarget(AsAnimator(&animator));
    graph->Play();
    // The counters are shared by the whole file, so they are zeroed right before the frames that
    // count.
    s_PrepareCalls = s_EvaluateCalls = 0;
    RunFrame();
    EXPECT_EQ(s_PrepareCalls, 1);
    EXPECT_EQ(s_EvaluateCalls, 1);
    EXPECT_EQ(animator.graphChanges, 1);
    RunFrame();
    EXPECT_EQ(s_PrepareCalls, 2);
    // The steps run again in the second frame, but the source has not changed since the first, so
    // the animator is not told again.
    EXPECT_EQ(animator.graphChanges, 1);
}

TEST_F(PlayableOutputs, AnOutputWhoseSourcePortIsEmptyProcessesNothing)
{
    CountingPlayable* root;
    PlayableGraph* graph = MakeGraphWithRoot(&root);
    CountingPlayable* child = graph->CreatePlayable<CountingPlayable>();
    ASSERT_TRUE(root->SetInputCount(2));
    ASSERT_TRUE(ConnectPlayables(child, root, 0, 0));
    PlayableOutput* output = graph->GetOutput(0);
    graph->Play();
    // Input 1 exists but has no child, so there is nothing to start from and neither playable is
    // processed.
    output->SetSourceInputPort(1);
    RunFrame();
    EXPECT_EQ(root->processed + child->processed, 0);
    // Port 0 starts at the child and skips the root, while -1 below starts at the root and reaches
    // the child through it. The counts add up across frames, so the child ends at 2 and the root
    // at 1.
    output->SetSourceInputPort(0);
    RunFrame();
    EXPECT_EQ(root->processed, 0);
    EXPECT_EQ(child->processed, 1);
    output->SetSourceInputPort(-1);
    RunFrame();
    EXPECT_EQ(root->processed, 1);
    EXPECT_EQ(child->processed, 2);
}

TEST_F(PlayableOutputs, OutputsOfOneNameShareTheNameHashOfTheStandardCRC32)
{
    PlayableGraph* graph = Manager().CreateGraph();
    const char* name = "Animation Output";
    PlayableOutput* a = graph->CreateOutput<ScriptPlayableOutput>(name);
    PlayableOutput* b = graph->CreateOutput<AnimationPlayableOutput>(name);
    EXPECT_EQ(a->GetNameHash(), b->GetNameHash());
    // The hash covers the characters without the terminating null, and the output's type plays no
    // part in it.
    EXPECT_EQ(a->GetNameHash(), crc32(0, reinterpret_cast<const Bytef*>(name), static_cast<uInt>(std::strlen(name))));
    EXPECT_EQ(HashPlayableOutputName("123456789"), 0xCBF43926u); // the CRC-32 check value
    EXPECT_NE(graph->CreateOutput<ScriptPlayableOutput>("other")->GetNameHash(), a->GetNameHash());
}

TEST_F(PlayableOutputs, OutputHandlesTurnInvalidWithTheirGraph)
{
    PlayableGraph* graph = Manager().CreateGraph();
    const PlayableOutputHandle handle = graph->CreateOutput<ScriptPlayableOutput>("out")->GetHandle();
    EXPECT_TRUE(handle.IsValid());
    Manager().DestroyGraph(graph->GetHandle());
    // DestroyGraph only queues the graph; the output and its handle stay valid until the pending
    // operations are applied.
    EXPECT_TRUE(handle.IsValid());
    Manager().ApplyPendingOperations();
    EXPECT_FALSE(handle.IsValid());
}
} // namespace

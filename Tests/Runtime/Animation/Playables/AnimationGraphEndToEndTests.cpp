/*
 * Plays one clip through a playable graph and the director and checks that a transform follows the
 * clip's curve, once evaluated in a job and once inline. TestAnimator takes the animator's place:
 * the installed hooks cast the Animator pointer back to it, keep its list of outputs and send it
 * the evaluation step. An evaluation binds the clips on first use, runs the root motion pass and
 * the animation pass over the tree, then copies the root's position from the node output to the
 * transform. The hooks have to be in place before an output gets its target and stay until the
 * graph is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Tests/Runtime/Animation/Playables/PlayableClipFixture.h"

namespace
{
// What an animator does with the outputs that target it, cut to a
// transform's position: bind the clips of the source tree, run both passes
// (as a job or inline) and write the root's position.
struct TestAnimator
{
    Transform* transform = nullptr;
    bool runAsJob = false;
    std::vector<PlayableOutput*> outputs;
    CountingAllocator* allocator = nullptr;
    ClipSetGenericBindings* bindings = nullptr;
    gaitrix::ValueArray* defaults = nullptr;
    AnimationNodeOutput* state = nullptr;
    AnimationPlayableEvaluationConstant context;
    AnimationPlayable* source = nullptr;

    void Bind(AnimationPlayable& tree)
    {
        dynamic_array<AnimationClip*> clips;
        tree.CollectAnimationClips(clips);
        bindings = BuildClipSetGenericBindings(clips.data(), clips.size(), *allocator);
        const gaitrix::ValueArrayConstant* constant = bindings->clipSet->valueConstant;
        // The defaults and the state are both laid out from the same value constant, so one slot
        // index is valid in either.
        defaults = gaitrix::CreateValueArray(constant, *allocator);
        state = gaitrix::CreateAnimationNodeOutput(constant, false, false, true, *allocator);
        context.clipSet = bindings->clipSet;
        context.defaultValues = defaults;
        // The root's own path hashes to 0.
        const int32_t root = gaitrix::FindValueIndex(constant, 0);
        // FindValueIndex gives a place in the list of values, while m_Index is the slot among the
        // positions. When no clip binds the root the slot is -1, and each later use checks for
        // that.
        context.rootSlots.tIndex = root >= 0 ? int32_t(constant->m_ValueArray[root].m_Index) : -1;
        // The root's default is the place where the transform stands at the moment of binding.
        const Vector3f p = transform->GetLocalPosition();
        if (context.rootSlots.tIndex != -1)
            defaults->m_PositionValues[context.rootSlots.tIndex] = gaitrix::float4{p.x, p.y, p.z, 0};
    }

    void Release()
    {
        // The state and the defaults were created from the value constant inside the bindings, so
        // the bindings go last. The null pointers let Evaluate bind again.
        gaitrix::DestroyAnimationNodeOutput(state, *allocator);
        gaitrix::DestroyValueArray(defaults, *allocator);
        DestroyClipSetGenericBindings(bindings, *allocator);
        state = nullptr;
        defaults = nullptr;
        bindings = nullptr;
    }

    // Job thread or main thread: only the tree's data, the context and the state.
    static void EvaluateJob(void* data)
    {
        TestAnimator& self = *static_cast<TestAnimator*>(data);
        AnimationPlayableEvaluationInput input;
        // Both passes write into the same state, root motion first, so the second pass finds the
        // root's result already there.
        self.source->ProcessRootMotion(self.context, input, *self.state);
        self.source->ProcessAnimation(self.context, input, *self.state);
    }

    void Evaluate(AnimationPlayable& tree)
    {
        // Binding happens once, so the clip table reflects the tree at the first evaluation. A
        // clip connected later is not in it until Release has run.
        if (bindings == nullptr)
            Bind(tree);
        tree.BindTree(context);
        source = &tree;
        if (runAsJob)
        {
            // The job works on this object and its state, so the fence must be synced before the
            // state is read below.
            JobFence fence;
            ScheduleJob(fence, &EvaluateJob, this);
            SyncFence(fence);
        }
        else
        {
            EvaluateJob(this);
        }
        // Follows both passes because it is handed the finished state, which a pose playable may
        // capture at this point.
        tree.ClearInputsChanged(context, state);
        const int32_t slot = context.rootSlots.tIndex;
        // A position that no node marked as written leaves the transform where it is.
        if (slot != -1 && state->m_ValueMask->m_PositionValues[slot])
        {
            const gaitrix::float4& p = state->m_Values->m_PositionValues[slot];
            transform->SetLocalPosition(Vector3f(p.x, p.y, p.z));
        }
    }
};

// The pointer is a TestAnimator in disguise. It may be passed around and cast back, but never used
// as an Animator.
TestAnimator* AsTestAnimator(Animator* animator) { return reinterpret_cast<TestAnimator*>(animator); }

void EvaluateStep(const dynamic_array<PlayableOutput*>& outputs)
{
    for (PlayableOutput* output : outputs)
    {
        TestAnimator* animator = AsTestAnimator(static_cast<AnimationPlayableOutput*>(output)->GetTarget());
        AnimationPlayable* tree = AsAnimationPlayable(output->GetSourcePlayable());
        if (animator != nullptr && tree != nullptr)
            animator->Evaluate(*tree);
    }
}

// The first two entries keep the animator's output list as an output gains or loses its target,
// and the last runs the evaluation. The three between are inert.
const AnimatorOutputHooks kTestAnimatorHooks = {
    [](Animator* a, PlayableOutput* o) { AsTestAnimator(a)->outputs.push_back(o); },
    [](Animator* a, PlayableOutput* o) { std::erase(AsTestAnimator(a)->outputs, o); },
    [](Animator*, Playable*, int32_t) {},
    [](Animator*) { return int32_t(0); },
    [](const dynamic_array<PlayableOutput*>&) {},
    &EvaluateStep,
};

class AnimationGraphEndToEnd : public PlayableClipFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        SetAnimatorOutputHooks(&kTestAnimatorHooks);
        if (GetParam())
            CreateJobSystem();
        gameObject = CreateGameObjectWithComponents("Animated", {"Transform"});
        animator.transform = static_cast<Transform*>(gameObject->GetComponentAtIndex(0));
        animator.runAsJob = GetParam();
        animator.allocator = &allocator;
    }
    void TearDown() override
    {
        // Release needs the fixture's allocator and bindings made from its clips, so it comes
        // before the fixture's own teardown. The hooks go last because the detaching output still
        // calls them.
        animator.Release();
        PlayableClipFixture::TearDown(); // the graph, its output detaching from the animator, the clips
        DestroyObjectChecked(gameObject);
        if (GetParam())
            DestroyJobSystem();
        SetAnimatorOutputHooks(nullptr);
    }

    GameObject* gameObject = nullptr;
    TestAnimator animator;
};

// The curve's ten key frames a tenth of a second apart, x, y and z each.
float CurveKey(int frame, int axis)
{
    const float t = 0.1f * float(frame);
    // The square on y makes the interpolation visible: at 0.07 s the line between the keys 0 and
    // 0.01 gives 0.007, where the square itself would be 0.0049.
    return axis == 0 ? t : axis == 1 ? t * t : 2.0f - 3.0f * t;
}

// The dense curve between its keys.
float CurveAt(float time, int axis)
{
    const float frame = time * 10.0f;
    // The limit of 9 keeps below + 1 on the last key: at 1.0 s, below is 9 and f is 1, which gives
    // key 10.
    const int below = std::min(int(std::floor(frame)), 9);
    const float f = frame - float(below);
    return CurveKey(below, axis) + f * (CurveKey(below + 1, axis) - CurveKey(below, axis));
}
} // namespace

TEST_P(AnimationGraphEndToEnd, AClipPlayableOnAnAnimationOutputMovesTheTransformAlongItsCurve)
{
    std::vector<float> samples;
    // Samples lie frame by frame with three curves in each, 11 x 3 = 33 floats, which span 0 to 1
    // s at 10 frames per second.
    for (int frame = 0; frame <= 10; ++frame)
        for (int axis = 0; axis < 3; ++axis)
            samples.push_back(CurveKey(frame, axis));
    AnimationClip& clip = DenseClip({PlayableTransformBinding(0, kBindTransformPosition)}, 3, 10.0f, samples);

    auto* playable = graph->CreatePlayable<AnimationClipPlayable>(&clip);
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Animation");
    ASSERT_TRUE(output->SetSourcePlayable(playable));
    output->SetTarget(reinterpret_cast<Animator*>(&animator));
    // Setting the target is what put the output on this list, by way of the first hook.
    ASSERT_EQ(animator.outputs.size(), 1u);
    graph->SetTimeUpdateMode(kGraphTimeGameTime);
    graph->Play();
    EXPECT_TRUE(graph->IsMultiThreaded()) << "no script instance: the graph may run as a job";

    // A step that falls between the curve's keys.
    const float step = 0.07f;
    DirectorManager& director = *GetDirectorManager();
    for (int frame = 1; frame <= 10; ++frame)
    {
        director.SampleFrameTime(1.0f, step, step);
        // The transform is compared after the last of these phases. Ten steps of 0.07 reach 0.7 s,
        // so the clip's end plays no part.
        for (int phase = 2; phase <= 4; ++phase)
            director.Pass(phase);
        const float time = float(playable->GetTime());
        EXPECT_NEAR(time, step * float(frame), 1e-5f);
        const Vector3f p = animator.transform->GetLocalPosition();
        EXPECT_NEAR(p.x, CurveAt(time, 0), 1e-5f) << frame;
        EXPECT_NEAR(p.y, CurveAt(time, 1), 1e-5f) << frame;
        EXPECT_NEAR(p.z, CurveAt(time, 2), 1e-5f) << frame;
    }
    // The phase's graph list that runs as jobs when a job queue exists.
    EXPECT_EQ(director.GetMultiThreadedGraphs(2).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(JobAndMainThread, AnimationGraphEndToEnd, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "InAJob" : "OnTheMainThread"; });

/*
 * Measures what one frame costs for a hundred animators that play the same looping clip, with four
 * rows that share one crowd of objects. The two kestu rows add animators to the crowd and drive
 * them through the director, on the main thread alone or with worker threads. The other two rows
 * add no animators: they call the animation core directly and write the results to the same
 * transforms, so that their times can be set against the full update. Setup and teardown stay
 * outside the timed loops, and each row counts one item per animator per frame.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineEvaluation.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Sampling/ClipSampling.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Director/DirectorManager.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestClips.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"
#include "bench/Support/BenchJobWorkers.h"
#include "bench/Support/BenchObjectModel.h"

namespace
{
// A hundred animators, each moving ten children along a looping 2 s clip
// (30 bound curves, dense at 30 frames a second), one frame of 1/60 s each
// iteration: the director's phases with both animator steps.
constexpr int kAnimators = 100;
constexpr int kChildren = 10;
// Three curves for each child, the x, y and z of its local position. The sampling loops below rely
// on this layout and read child i from values 3 * i to 3 * i + 2.
constexpr uint32_t kCurves = 3 * kChildren;
// Two seconds at 30 frames a second take 60 steps, plus one sample so that both ends of the clip
// have a key.
constexpr int32_t kFrames = 61;
constexpr float kFrameRate = 30.0f;
constexpr float kLength = 2.0f;
constexpr float kStep = 1.0f / 60.0f;

uint32_t PathHash(const char* name) { return CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name))); }

const char* ChildName(int i)
{
    // The list must hold kChildren names. If kChildren grows without it, the added entries are
    // null and PathHash hands them to strlen.
    static const char* const names[kChildren] = {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9"};
    return names[i];
}

void MakeClip(AnimationClip& clip)
{
    float* samples = MakeDenseTestClip(clip, kCurves, kFrames, kFrameRate, kLength);
    clip.m_MuscleClip->m_LoopTime = true;
    for (int32_t f = 0; f < kFrames; ++f)
    {
        // Samples lie frame by frame, with all the curves of a frame side by side. Curve 4 of
        // frame 2 is at 30 * 2 + 4 = 64 and gets 0.02 + 0.4 = 0.42.
        for (uint32_t c = 0; c < kCurves; ++c)
            samples[kCurves * f + c] = 0.01f * float(f) + 0.1f * float(c);
    }
    // Bindings are added in child order to match the curve order above. The hashed path is the
    // bare child name, which fits children that hang directly under the root.
    for (int i = 0; i < kChildren; ++i)
        BindTestClipPosition(clip, PathHash(ChildName(i)));
}

struct AnimatedCrowd
{
    AnimatedCrowd()
    {
        StartBenchObjectModel();
        CreateDirectorManager();
        clip = static_cast<AnimationClip*>(Object::CreateFromType(AnimationClip::GetTypeRecordStatic(), kInstanceIDNone, kMemAnimation, kCreateObjectDefault));
        // The clip is filled before the controller is built around its instance ID.
        MakeClip(*clip);
        controller = static_cast<AnimatorController*>(
            Object::CreateFromType(AnimatorController::GetTypeRecordStatic(), kInstanceIDNone, kMemAnimation, kCreateObjectDefault));
        controllerbuilder::Build(controllerbuilder::OneStateController("Crowd", "Sway", clip->GetInstanceID(), true), *controller);
        for (int a = 0; a < kAnimators; ++a)
        {
            GameObject* root = CreateGameObject("Member", true, 0, {"Transform"});
            roots.push_back(root);
            for (int i = 0; i < kChildren; ++i)
            {
                GameObject* child = CreateGameObject(ChildName(i), true, 0, {"Transform"});
                Transform* transform = child->QueryComponent<Transform>();
                transform->SetParent(root->QueryComponent<Transform>(), kKeepLocal);
                // Child i of animator a ends up at a * kChildren + i, so child 4 of animator 3 is
                // at 34. The sampling loops index by this formula and depend on the push order.
                transforms.push_back(transform);
            }
        }
    }
    ~AnimatedCrowd()
    {
        // Teardown runs from user to used: the objects that carry the animators go first, then the
        // controller, then the clip it plays, and the director manager last.
        for (GameObject* root : roots)
            DestroyGameObjectHierarchy(*root);
        Object::DestroyObjectImmediately(controller);
        Object::DestroyObjectImmediately(clip);
        DestroyDirectorManager();
    }
    // Kept out of the constructor so that the rows that call the core directly get the same
    // hierarchy with no animator on it.
    void AddAnimators()
    {
        for (GameObject* root : roots)
        {
            Animator* animator = static_cast<Animator*>(AddComponent(*root, &NativeType::Animator));
            animator->SetController(controller->GetInstanceID());
            animator->AwakeAfterLoad(0);
        }
    }
    // One whole update: the director takes the new frame time first, then runs its passes in
    // ascending order, so the passes work with the time of this frame.
    void Frame()
    {
        DirectorManager& director = *GetDirectorManager();
        director.SampleFrameTime(1.0f, kStep, kStep);
        for (int phase = 2; phase <= 5; ++phase)
            director.Pass(phase);
    }

    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<GameObject*> roots;
    std::vector<Transform*> transforms; // kChildren per animator
};

// Shared by both kestu rows. The caller sets up the job system scope first and holds it until this
// returns, so the crowd is also torn down within that scope.
void RunKestuFrames(benchmark::State& state)
{
    AnimatedCrowd crowd;
    crowd.AddAnimators();
    // Ten untimed frames, a sixth of a second of animation, keep the work of the first updates out
    // of the measurement.
    for (int i = 0; i < 10; ++i)
        crowd.Frame();
    for (auto _ : state)
        crowd.Frame();
    // The index is 30 / 3 - 1 = 9, the last child of the first animator. Reading it marks the
    // result of the frames as used.
    benchmark::DoNotOptimize(crowd.transforms[kCurves / 3 - 1]->GetLocalPosition());
    state.SetItemsProcessed(state.iterations() * kAnimators);
}

// Without a job system: every job runs in place on the main thread.
void UpdateKestu(benchmark::State& state)
{
    const NoJobSystemScope serial;
    RunKestuFrames(state);
}

// The same update on a job system of the argument's worker count, the main
// thread taking jobs while it waits.
void UpdateKestuOnWorkers(benchmark::State& state)
{
    const WorkerCountScope workers(static_cast<int>(state.range(0)));
    RunKestuFrames(state);
}

// The clip sampled by the animation core for each of the hundred at its own
// time and its values written to the same transforms: the floor under the
// whole update.
void UpdateSampleOnly(benchmark::State& state)
{
    AnimatedCrowd crowd;
    // A reference into the clip that the crowd owns, so the crowd has to outlive the states and
    // buffers made from it.
    const gaitrix::Clip& clip = *crowd.clip->GetMuscleClip()->m_Clip.Get();
    gaitrix::memory::GaitrixAllocator allocator(kMemAnimation);
    // Each animator has its own sampling state and buffer, so no cached position is shared between
    // them.
    std::vector<gaitrix::ClipSamplingState*> states(kAnimators);
    std::vector<gaitrix::ClipSampleBuffer*> buffers(kAnimators);
    for (int a = 0; a < kAnimators; ++a)
    {
        states[a] = gaitrix::CreateClipSamplingState(clip, kCurves, allocator);
        buffers[a] = gaitrix::CreateClipSampleBuffer(clip, allocator);
    }
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kStep;
        // One subtraction is enough to wrap, as a step of 1/60 s is far shorter than the clip.
        // Taking off the length instead of setting zero keeps the remainder: 2.01 goes on at 0.01.
        // The time moves once per iteration and serves the whole hundred.
        if (time >= kLength)
            time -= kLength;
        for (int a = 0; a < kAnimators; ++a)
        {
            gaitrix::EvaluateClip(clip, time, *states[a], *buffers[a]);
            const float* values = buffers[a]->values;
            for (int i = 0; i < kChildren; ++i)
                crowd.transforms[a * kChildren + i]->SetLocalPosition(Vector3f(values[3 * i], values[3 * i + 1], values[3 * i + 2]));
        }
    }
    // The states and buffers are raw pointers, so they are handed back by hand to the allocator
    // that made them while it is still in scope.
    for (int a = 0; a < kAnimators; ++a)
    {
        gaitrix::DestroyClipSampleBuffer(buffers[a], allocator);
        gaitrix::DestroyClipSamplingState(states[a], allocator);
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
}

// What no animator update can leave out, by the animation core alone for
// each of the hundred: its controller's state machine stepped (transitions
// searched, no behaviour to tell), the clip sampled at its own time and the
// values written to the same transforms. The sampling alone leaves out the
// state machine step, which by itself costs more than that whole row.
void UpdateCoreOnly(benchmark::State& state)
{
    AnimatedCrowd crowd;
    const gaitrix::Clip& clip = *crowd.clip->GetMuscleClip()->m_Clip.Get();
    const gaitrix::ControllerConstant& constant = *crowd.controller->GetControllerConstant();
    // The controller is built with a single state, and only state machine 0 is stepped. The same
    // index 0 picks its memory, scratch and output below.
    const gaitrix::StateMachineConstant& machine = *constant.m_StateMachineArray[0];
    const ClipSetGenericBindings* clipSet = crowd.controller->GetClipSetBindings();
    gaitrix::memory::GaitrixAllocator allocator(kMemAnimation);
    // What one animator keeps between frames. The struct has no destructor, so the loop at the end
    // of the function releases the four pointers.
    struct Member
    {
        gaitrix::ControllerMemory* memory;
        gaitrix::ControllerScratch* scratch;
        gaitrix::ClipSamplingState* sampling;
        gaitrix::ClipSampleBuffer* buffer;
    };
    std::vector<Member> members(kAnimators);
    for (Member& member : members)
    {
        member.memory = gaitrix::CreateControllerMemory(constant, allocator);
        member.scratch = gaitrix::CreateControllerScratch(constant, allocator);
        member.sampling = gaitrix::CreateClipSamplingState(clip, kCurves, allocator);
        member.buffer = gaitrix::CreateClipSampleBuffer(clip, allocator);
    }
    StateMachineBehaviourMessenger messenger;
    // Initialised with null, so the state machine step has a messenger to call but no behaviours
    // behind it.
    StateMachineBehaviourMessenger::Init(messenger, nullptr);
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kStep;
        if (time >= kLength)
            time -= kLength;
        for (int a = 0; a < kAnimators; ++a)
        {
            Member& member = members[a];
            // The weights are written afresh every frame before the step reads them: full weight
            // for the first motion set and none for the rest.
            for (uint32_t m = 0; m < machine.m_MotionSetCount; ++m)
                member.scratch->motionSetWeights[m] = m == 0 ? 1.0f : 0.0f;
            gaitrix::StateMachineInput input;
            input.deltaTime = kStep;
            // A controller without clip set bindings passes null clips instead of reading through
            // a null pointer.
            input.clips = clipSet != nullptr ? clipSet->clipSet : nullptr;
            // The values come from the member's own memory, which lives across iterations, so the
            // state machine carries on from the frame before.
            input.values = member.memory->m_Values.Get();
            input.motionSetWeights = member.scratch->motionSetWeights;
            input.evaluationPhase = 2;
            input.messenger = &messenger;
            // The state machine scratch borrows the value constant and the trigger reset array
            // from the controller's records, so both must be set before the evaluation.
            gaitrix::StateMachineScratch& scratch = *member.scratch->stateMachines[0];
            scratch.values = constant.m_Values.Get();
            scratch.triggerResets = member.scratch->triggerResets;
            gaitrix::EvaluateStateMachine(machine, input, *member.scratch->frameOutputs[0], *member.memory->m_StateMachineMemory[0], scratch);
            // The clip is sampled at the loop's own time, not at a time read from the state
            // machine's output. The two steps are timed together but do not feed each other.
            gaitrix::EvaluateClip(clip, time, *member.sampling, *member.buffer);
            const float* values = member.buffer->values;
            for (int i = 0; i < kChildren; ++i)
                crowd.transforms[a * kChildren + i]->SetLocalPosition(Vector3f(values[3 * i], values[3 * i + 1], values[3 * i + 2]));
        }
    }
    // Released in the reverse order of creation, through the allocator that made them.
    for (Member& member : members)
    {
        gaitrix::DestroyClipSampleBuffer(member.buffer, allocator);
        gaitrix::DestroyClipSamplingState(member.sampling, allocator);
        gaitrix::DestroyControllerScratch(member.scratch, allocator);
        gaitrix::DestroyControllerMemory(member.memory, allocator);
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
} // namespace

BENCHMARK(UpdateKestu)->Name("Animator/Update100/kestu")->Unit(benchmark::kMicrosecond);
// Part of the work runs on other threads, and the main thread's CPU time would miss it. Wall time
// counts the whole wait.
BENCHMARK(UpdateKestuOnWorkers)->Name("Animator/Update100/kestu-jobs")->ArgName("workers")->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(UpdateSampleOnly)->Name("Animator/Update100/sampleonly")->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateCoreOnly)->Name("Animator/Update100/coreonly")->Unit(benchmark::kMicrosecond);

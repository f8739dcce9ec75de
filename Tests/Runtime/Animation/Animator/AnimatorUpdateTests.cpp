/*
 * Plays a two-second clip through an animator and checks what reaches the bound transform, the
 * bound property and the scripts as the director's phases run. The fixture puts an animated child
 * under a root that carries the animator and an event script, and each test changes one condition
 * and advances time with Frame. Script callbacks and the thread-noting playable report through
 * statics that outlive a test, so the fixture's constructor or the test itself resets them. The
 * suite runs with and without a job system, and both runs must meet the same expectations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Tests/Runtime/Animation/Animator/AnimatedTestComponents.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Runtime/Animation/Animator/ClipOutputIntoAnimator.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"

// Animators driven by the director's phases as the player loop runs them:
// the controller step after the graphs of phase 3, the evaluation step in
// phase 4.
namespace
{
// Per call: whether immediate destruction was refused during it.
std::vector<bool>& FinishCalls()
{
    // Shared by the tests of one process, so the fixture's constructor clears it. With one entry
    // per call, the size doubles as the number of times the event fired.
    static std::vector<bool> calls;
    return calls;
}

// The restriction has to be read here, inside the call, because the test only looks at the log
// after the frame has ended.
void Finish(VurdelObject*) { FinishCalls().push_back((GetExecutionRestrictions() & kRestrictImmediateDestruction) != 0); }

int s_MoveCalls = 0;
// What the script destroys at once in its OnAnimatorMove, as a DestroyImmediate would.
Object* s_DestroyInMove = nullptr;
// Runs inside the animator's own callback, so a test can have the animator destroyed while the
// director is still in the middle of its passes.
void OnAnimatorMove(VurdelObject*)
{
    ++s_MoveCalls;
    // The pointer is cleared before the object is destroyed, so a later call finds null and one
    // request destroys one object.
    if (Object* doomed = std::exchange(s_DestroyInMove, nullptr))
        DestroyObjectChecked(doomed);
}

struct UpdateScripts
{
    ScriptingClassPtr introEnd;
    ScriptingClassPtr mover;
};

UpdateScripts BuildScripts()
{
    // Asked for before the builder starts, as the classes below derive from the engine's
    // VurdelBehaviour.
    GetTestEngineImage();
    vurdel::ImageBuilder builder("Assembly - AnimatorUpdate.dll", "KestuEngine");
    builder.Class("public class Game.IntroEnd : VurdelBehaviour").Method<&Finish>("public void Finish()");
    builder.Class("public class Game.Mover : VurdelBehaviour").Method<&OnAnimatorMove>("private void OnAnimatorMove()");
    VurdelImage* image = BuildTestImageOrAbort(builder, "the animator update test image");
    AddTestScriptImage(image);
    return {vurdel_class_from_name(image, "Game", "IntroEnd"), vurdel_class_from_name(image, "Game", "Mover")};
}

const UpdateScripts& Scripts()
{
    // A function-local static builds the image on first use and keeps it for the whole process.
    // Each test constructs a new fixture, and without this each would add another image with the
    // same classes.
    static const UpdateScripts scripts = BuildScripts();
    return scripts;
}
ScriptingClassPtr IntroEndClass() { return Scripts().introEnd; }

// The clip: the child "Slide" moves along x from 0 to 2 in 2 s (21 dense
// frames), and an event at its end calls Finish.
constexpr float kClipLength = 2.0f;
constexpr float kSlideDistance = 2.0f;
// Distance and length are both 2, so within the clip x equals the time in seconds: at 0.5 s it is
// 2 * 0.25 = 0.5. Outside the clip the clamp holds x at 0 or 2, which is what a clip stopped at
// its end should show.
float SlideAt(float time) { return kSlideDistance * std::clamp(time / kClipLength, 0.0f, 1.0f); }
// The probe's speed goes from 1 to 4 with it.
float SpeedAt(float time) { return 1.0f + 3.0f * std::clamp(time / kClipLength, 0.0f, 1.0f); }

// A clip holding the child at x = 10 (two frames over 1 s).
void MakeHoldClip(AnimationClip& clip)
{
    float* samples = MakeDenseTestClip(clip, 3, 2, 1.0f, 1.0f);
    // Samples lie frame by frame with three curves each, so indices 0 and 3 are x and get 10, and
    // the rest are y and z and get 5. The y of 5 matches the slide clip, so blending the two clips
    // must leave y unchanged whatever the weights.
    for (int i = 0; i < 6; ++i)
        samples[i] = i % 3 == 0 ? 10.0f : 5.0f;
    BindTestClipPosition(clip, ZlibCrc("Slide"));
}

void MakeSlideClip(AnimationClip& clip)
{
    // 21 frames at 10 per second span exactly 2 s, as the first frame stands at time 0 and the
    // last at 20 * 0.1.
    constexpr int32_t kFrames = 21;
    constexpr uint32_t kCurves = 4; // the position's three, then the probe's speed
    float* samples = MakeDenseTestClip(clip, kCurves, kFrames, 10.0f, kClipLength);
    for (int32_t f = 0; f < kFrames; ++f)
    {
        // Frame f starts at index 4 * f. Frame 10, for example, puts x = 1.0 at index 40 and a
        // speed of 2.5 at index 43. Both curves are straight lines, so a value interpolated
        // between two frames still equals SlideAt or SpeedAt at that time.
        samples[kCurves * f] = SlideAt(0.1f * float(f));
        samples[kCurves * f + 1] = 5.0f;
        samples[kCurves * f + 2] = 0.0f;
        samples[kCurves * f + 3] = SpeedAt(0.1f * float(f));
    }
    // The bindings are added in the order of the curves, the position for the first three and the
    // speed for the fourth. Swapping them would no longer match the sample layout above.
    BindTestClipPosition(clip, ZlibCrc("Slide"));
    GenericBinding speed;
    speed.path = ZlibCrc("Slide");
    speed.attribute = ZlibCrc("speed");
    // The class ID names the component type that holds the property; path and attribute are given
    // as hashes of their names.
    speed.typeID = AnimatedProbe::GetTypeRecordStatic()->classID;
    clip.m_ClipBindingConstant.genericBindings.push_back(speed);
    AnimationEvent end;
    end.time = kClipLength;
    end.functionName.assign("Finish");
    clip.m_Events.push_back(end);
}

// A clip playable that notes, in one log for all, which thread evaluates it.
class ThreadNotingClipPlayable : public AnimationClipPlayable
{
public:
    ThreadNotingClipPlayable(AnimationClip* clip, char tag) : AnimationClipPlayable(clip), m_Tag(tag) {}
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                          AnimationNodeOutput& output) override
    {
        {
            // Evaluation may run on worker threads, so the shared log is locked. The inner scope
            // releases the lock before the base class evaluates, which keeps the noting from
            // serialising the evaluations themselves.
            const std::lock_guard<std::mutex> lock(LogMutex());
            Log().push_back({m_Tag, GetJobWorkerIndex()});
        }
        AnimationClipPlayable::ProcessAnimation(context, input, output);
    }
    // Hands out the log without taking the lock, so it may only be read or cleared between frames,
    // when no evaluation is running.
    static std::vector<std::pair<char, int>>& Log()
    {
        static std::vector<std::pair<char, int>> log;
        return log;
    }

private:
    static std::mutex& LogMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    char m_Tag;
};

// Parameter: with a job queue (the evaluation runs in jobs) or without.
class AnimatorUpdate : public ScriptedWorldTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The comma operator evaluates IntroEndClass() first and passes on only kImagesLoaded. The
    // script image is thus built before the base class is constructed.
    AnimatorUpdate() : ScriptedWorldTest((IntroEndClass(), kImagesLoaded))
    {
        FinishCalls().clear();
        s_MoveCalls = 0;
        s_DestroyInMove = nullptr;
        // The job system comes up before the director manager and goes down after it in TearDown,
        // so the director has its queue for its whole life.
        if (GetParam())
            CreateJobSystem();
        CreateDirectorManager();
        clip = NewTestObject<AnimationClip>(kMemAnimation);
        MakeSlideClip(*clip);
        controller = NewTestObject<AnimatorController>(kMemAnimation);
        controllerbuilder::Build(controllerbuilder::OneStateController("Intro", "Intro", clip->GetInstanceID(), false), *controller);

        root = &MakeGameObject("Root");
        // The name must stay "Slide": the clips bind by the hash of that path, which is relative
        // to the animator's object and so leaves out "Root".
        GameObject& slide = MakeGameObject("Slide", root);
        child = slide.QueryComponent<Transform>();
        // The clips write a y of 5, so finding exactly (0, 0, 7) later shows that no pose was
        // written.
        child->SetLocalPosition(Vector3f(0, 0, 7));
        probe = static_cast<AnimatedProbe*>(AddComponent(slide, AnimatedProbe::GetTypeRecordStatic()));
        // The script sits on the same object as the animator, and the tests expect the clip's
        // event to find its Finish there.
        AddComponent(*root, &NativeType::VurdelBehaviour, IntroEndClass());
        animator = static_cast<Animator*>(AddComponent(*root, &NativeType::Animator));
        animator->SetController(controller->GetInstanceID());
        animator->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        // The base class is torn down first, while the controller and clip that the scene's
        // animator uses still exist. They were made by this fixture and are destroyed by hand
        // afterwards.
        ScriptedWorldTest::TearDown();
        Object::DestroyObjectImmediately(controller);
        Object::DestroyObjectImmediately(clip);
        DestroyDirectorManager();
        if (GetParam())
            DestroyJobSystem();
    }

    // One frame of the director's passes around Update and LateUpdate.
    void Frame(float deltaTime)
    {
        // Steps time once and runs phases 2 to 5 in order, so when it returns both the controller
        // step and the evaluation step are done and the results can be read directly.
        DirectorManager& director = *GetDirectorManager();
        director.SampleFrameTime(1.0f, deltaTime, deltaTime);
        for (int phase = 2; phase <= 5; ++phase)
            director.Pass(phase);
    }

    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    GameObject* root = nullptr;
    Transform* child = nullptr;
    AnimatedProbe* probe = nullptr;
    Animator* animator = nullptr;
};
} // namespace

TEST_P(AnimatorUpdate, TheControllersClipMovesTheBoundTransformFrameByFrameAndStopsAtItsEnd)
{
    ASSERT_NE(animator->GetControllerPlayable(), nullptr);
    // Frame 1 samples at 0.07 s, between the samples at 0 and 0.1 s. Frame 28 stands at 1.96 s and
    // frame 29 would be at 2.03 s, so the last 12 of the 40 frames check that x stays at 2.
    constexpr float kStep = 0.07f; // between the clip's frames
    for (int frame = 1; frame <= 40; ++frame)
    {
        Frame(kStep);
        const Vector3f p = child->GetLocalPosition();
        EXPECT_NEAR(p.x, SlideAt(kStep * float(frame)), 1e-4f) << frame;
        EXPECT_NEAR(p.y, 5.0f, 1e-5f) << frame;
        EXPECT_NEAR(p.z, 0.0f, 1e-5f) << "the clip keys z at 0; the transform's own 7 gives way";
        EXPECT_NEAR(probe->speed, SpeedAt(kStep * float(frame)), 1e-4f) << "the bound property follows its curve";
    }
    EXPECT_EQ(root->QueryComponent<Transform>()->GetLocalPosition(), Vector3f(0, 0, 0)) << "the root is not animated";
    EXPECT_EQ(probe->lastAwakeMode, 16) << "a changed property's object is awoken as animated";
}

TEST_P(AnimatorUpdate, TheEventAtTheClipsEndCallsTheScriptOnceWithImmediateDestructionRefused)
{
    for (int frame = 1; frame <= 48; ++frame)
    {
        // A step that adds up exactly: frame 32 reaches the event at 2 s.
        Frame(0.0625f);
        // 32 * 0.0625 is exactly 2, with no rounding in binary floating point. The 16 frames after
        // it check that the event does not fire again.
        EXPECT_EQ(FinishCalls().size(), frame < 32 ? 0u : 1u) << frame;
    }
    ASSERT_EQ(FinishCalls().size(), 1u);
    EXPECT_TRUE(FinishCalls()[0]) << "immediate destruction is refused during the call";
}

TEST_P(AnimatorUpdate, AnEventAddedToTheClipWhilePlayingFiresWhenReached)
{
    // This has to be a copy, as a reference into the list would dangle after the clear below.
    const AnimationEvent end = clip->m_Events[0];
    clip->m_Events.clear();
    for (int frame = 1; frame <= 48; ++frame)
    {
        // Frames without any event on the controller's clips, then the event
        // back before frame 32 reaches it.
        if (frame == 20)
            clip->m_Events.push_back(end);
        Frame(0.0625f);
        EXPECT_EQ(FinishCalls().size(), frame < 32 ? 0u : 1u) << frame;
    }
}

TEST_P(AnimatorUpdate, ADisabledAnimatorIsNotAdvancedNorWritten)
{
    // One frame brings x to about 0.1. Five more would bring it to 0.6 if the disabled animator
    // still advanced, so equality with the stored value shows that it stood still.
    Frame(0.1f);
    const float before = child->GetLocalPosition().x;
    animator->SetEnabled(false);
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.1f);
    EXPECT_EQ(child->GetLocalPosition().x, before);
    EXPECT_TRUE(FinishCalls().empty());
}

TEST_P(AnimatorUpdate, OutOfViewInCullMode1TheControllerRunsAndFiresItsEventButNothingIsWritten)
{
    animator->SetCullingMode(kCullingCullUpdateTransforms);
    animator->SetVisible(0);
    // 48 frames make 3 s, well past the event at 2 s, so the controller must have kept its time
    // although no pose was written.
    for (int frame = 1; frame <= 48; ++frame)
        Frame(0.0625f);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(0, 0, 7));
    EXPECT_EQ(FinishCalls().size(), 1u);
}

TEST_P(AnimatorUpdate, OutOfViewInCullMode2NothingRunsAndComingIntoViewWritesThePoseAtOnce)
{
    animator->SetCullingMode(kCullingCullCompletely);
    Frame(0.0625f); // the first step after binding runs even out of view
    const Vector3f first = child->GetLocalPosition();
    EXPECT_NEAR(first.x, SlideAt(0.0625f), 1e-4f);
    animator->SetVisible(0);
    // Overwrites the pose written by the first frame, so that any write while out of view would
    // show.
    child->SetLocalPosition(Vector3f(0, 0, 7));
    for (int frame = 1; frame <= 48; ++frame)
        Frame(0.0625f);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(0, 0, 7));
    EXPECT_TRUE(FinishCalls().empty()) << "the clip is paused with its state machine";
    animator->SetVisible(1);
    // Read without a Frame in between: SetVisible itself must have written the pose. The clip
    // still stands at 0.0625 s, so the 3 s spent out of view did not count.
    const Vector3f shown = child->GetLocalPosition();
    EXPECT_NEAR(shown.x, first.x, 1e-4f) << "where the paused clip stands, in the same frame";
    EXPECT_NEAR(shown.y, 5.0f, 1e-5f);
    Frame(0.0625f);
    EXPECT_NEAR(child->GetLocalPosition().x, SlideAt(2 * 0.0625f), 1e-4f) << "and it goes on from there";
}

TEST_P(AnimatorUpdate, AScriptHandlingOnAnimatorMoveHearsItOnceAFrameAndTheClipStillPlays)
{
    // The script joins after the animator has been awoken and must still be called in the very
    // next frame.
    AddComponent(*root, &NativeType::VurdelBehaviour, Scripts().mover);
    for (int frame = 1; frame <= 4; ++frame)
    {
        Frame(0.0625f);
        EXPECT_EQ(s_MoveCalls, frame);
    }
    EXPECT_NEAR(child->GetLocalPosition().x, SlideAt(4 * 0.0625f), 1e-4f);
}

TEST_P(AnimatorUpdate, AnotherOutputTargetingTheAnimatorBlendsInByTheOutputsWeights)
{
    AnimationClip* hold = NewTestObject<AnimationClip>(kMemAnimation);
    MakeHoldClip(*hold);
    {
        // The inner scope ends the helper's life before the clip it plays is destroyed below.
        ClipOutputIntoAnimator other(hold, animator, 0.75f, "Hold");
        for (int frame = 1; frame <= 8; ++frame)
        {
            Frame(0.0625f);
            // The controller's pose keeps the remaining quarter: at frame 8 the slide is at 0.5,
            // which gives 0.25 * 0.5 + 7.5 = 7.625.
            EXPECT_NEAR(child->GetLocalPosition().x, 0.25f * SlideAt(0.0625f * float(frame)) + 0.75f * 10.0f, 1e-3f) << frame;
            EXPECT_NEAR(child->GetLocalPosition().y, 5.0f, 1e-4f) << frame;
        }
    }
    Object::DestroyObjectImmediately(hold);
}

// Every output targeting the animator is evaluated in the animator's one
// job, after the controller playable, in the order the outputs came: each
// frame the two clip outputs are evaluated one after the other on one
// thread (a job each would put them on two threads now and then), and the
// pose is the blend of all three outputs.
TEST_P(AnimatorUpdate, EveryOutputTargetingTheAnimatorIsEvaluatedInItsOneJob)
{
    AnimationClip* hold = NewTestObject<AnimationClip>(kMemAnimation);
    MakeHoldClip(*hold);
    PlayableGraph* graph = GetDirectorManager()->CreateGraph();
    AnimationPlayableOutput* outputs[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        auto* playable = graph->CreatePlayable<ThreadNotingClipPlayable>(hold, "AB"[i]);
        outputs[i] = graph->CreateOutput<AnimationPlayableOutput>(i == 0 ? "A" : "B");
        outputs[i]->SetSourcePlayable(playable);
        outputs[i]->SetTarget(animator);
        outputs[i]->SetWeight(0.25f);
    }
    // With two outputs at 0.25 the weights add up to 1. Both outputs hold x at 10, so at frame 16,
    // with the slide at 1.0, the blend is 0.5 + 5 = 5.5.
    animator->GetOwnOutput()->SetWeight(0.5f);
    graph->Play();
    // The animator's own output and the two added above.
    ASSERT_EQ(animator->GetOutputEntries().size(), 3u);
    for (int frame = 1; frame <= 16; ++frame)
    {
        // Emptied for each frame, so the two entries expected below belong to this frame alone.
        ThreadNotingClipPlayable::Log().clear();
        Frame(0.0625f);
        const std::vector<std::pair<char, int>>& log = ThreadNotingClipPlayable::Log();
        ASSERT_EQ(log.size(), 2u) << frame;
        EXPECT_EQ(log[0].first, 'A') << frame;
        EXPECT_EQ(log[1].first, 'B') << frame;
        EXPECT_EQ(log[0].second, log[1].second) << "one job evaluates both, frame " << frame;
        EXPECT_NEAR(child->GetLocalPosition().x, 0.5f * SlideAt(0.0625f * float(frame)) + 0.5f * 10.0f, 1e-3f) << frame;
    }
    // The outputs let go of the animator before their graph is destroyed, and pending operations
    // are applied before the clip goes, as the graph's playables were created with that clip.
    for (AnimationPlayableOutput* output : outputs)
        output->SetTarget(nullptr);
    GetDirectorManager()->DestroyGraph(graph->GetHandle());
    GetDirectorManager()->ApplyPendingOperations();
    Object::DestroyObjectImmediately(hold);
}

// The update skips its binding walk while no tree changed: a clip given to a
// playable of a tree it found bound frames ago still plays the next frame.
TEST_P(AnimatorUpdate, AClipGivenToAPlayableOfABoundTreePlaysFromTheNextFrame)
{
    AnimationClip* hold = NewTestObject<AnimationClip>(kMemAnimation);
    MakeHoldClip(*hold);
    PlayableGraph* other = GetDirectorManager()->CreateGraph();
    auto* playable = other->CreatePlayable<AnimationClipPlayable>(hold);
    auto* output = other->CreateOutput<AnimationPlayableOutput>("Hold");
    output->SetSourcePlayable(playable);
    output->SetTarget(animator);
    output->SetWeight(1.0f);
    // With its own output at 0 and the other at 1, the pose comes from the other graph alone, and
    // x shows directly which clip its playable holds.
    animator->GetOwnOutput()->SetWeight(0.0f);
    other->Play();
    for (int frame = 1; frame <= 4; ++frame)
    {
        Frame(0.0625f);
        EXPECT_NEAR(child->GetLocalPosition().x, 10.0f, 1e-4f) << frame;
    }
    playable->SetClip(clip);
    playable->SetTime(1.0);
    Frame(0.0625f);
    // The expected x comes from the playable's own time, so the check holds whether or not the
    // frame's step was added to the 1.0 set above.
    EXPECT_NEAR(child->GetLocalPosition().x, SlideAt(static_cast<float>(playable->GetTime())), 1e-3f) << playable->GetTime();
    EXPECT_NEAR(child->GetLocalPosition().y, 5.0f, 1e-4f);
    // Rules out a clip that began again at 0, which would stand near 0.06 after one step.
    EXPECT_GT(child->GetLocalPosition().x, 0.5f);
    playable->SetClip(hold);
    Frame(0.0625f);
    EXPECT_NEAR(child->GetLocalPosition().x, 10.0f, 1e-4f);
    output->SetTarget(nullptr);
    GetDirectorManager()->DestroyGraph(other->GetHandle());
    GetDirectorManager()->ApplyPendingOperations();
    Object::DestroyObjectImmediately(hold);
}

// The write-back pass leaves out an animator with no property bound: a
// controller binding one, given between frames, has it written in the next
// frame, and one binding none again leaves it alone.
TEST_P(AnimatorUpdate, APropertyBoundByAControllerGivenBetweenFramesIsWrittenInTheNextFrame)
{
    AnimationClip* hold = NewTestObject<AnimationClip>(kMemAnimation);
    MakeHoldClip(*hold);
    AnimatorController* holding = NewTestObject<AnimatorController>(kMemAnimation);
    controllerbuilder::Build(controllerbuilder::OneStateController("Hold", "Hold", hold->GetInstanceID(), true), *holding);
    animator->SetController(holding->GetInstanceID());
    animator->AwakeAfterLoad(0);
    // The slide clip's speed lies between 1 and 4, so -1 can only remain if nothing wrote the
    // property.
    probe->speed = -1.0f;
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(0.0625f);
        EXPECT_EQ(probe->speed, -1.0f) << "no curve binds the probe";
    }
    animator->SetController(controller->GetInstanceID());
    animator->AwakeAfterLoad(0);
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(0.0625f);
        EXPECT_NE(probe->speed, -1.0f) << frame;
        // The clip's time is read back from x, so the test need not assume where the new
        // controller began. An x of 0.0625 asks for a speed of 1.09375. It also shows that
        // transform and property come from the same evaluation.
        EXPECT_NEAR(probe->speed, SpeedAt(child->GetLocalPosition().x * kClipLength / kSlideDistance), 1e-4f) << frame;
    }
    animator->SetController(holding->GetInstanceID());
    animator->AwakeAfterLoad(0);
    probe->speed = -1.0f;
    Frame(0.0625f);
    EXPECT_EQ(probe->speed, -1.0f) << "bound no more";
    // The animator drops the controller before that controller and its clip are destroyed.
    animator->SetController(kInstanceIDNone);
    Object::DestroyObjectImmediately(holding);
    Object::DestroyObjectImmediately(hold);
}

TEST_P(AnimatorUpdate, AScriptDestroyingTheAnimatorInOnAnimatorMoveEndsItsPassesAndLaterFramesGoOn)
{
    AddComponent(*root, &NativeType::VurdelBehaviour, Scripts().mover);
    Frame(0.0625f);
    const Vector3f before = child->GetLocalPosition();
    // The next frame's callback destroys the animator, which leaves the fixture's pointer
    // dangling. From there on the test uses only the root and the child.
    s_DestroyInMove = animator;
    Frame(0.0625f);
    EXPECT_EQ(root->QueryComponentByType(&NativeType::Animator), nullptr);
    EXPECT_EQ(child->GetLocalPosition(), before) << "the destroyed animator's evaluation step did not run";
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.0625f);
    // One call from the frame before the destruction and one from the frame that caused it; the
    // three later frames add none.
    EXPECT_EQ(s_MoveCalls, 2);
    EXPECT_EQ(child->GetLocalPosition(), before);
}

INSTANTIATE_TEST_SUITE_P(JobsAndMainThread, AnimatorUpdate, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "InJobs" : "WithoutJobQueue"; });

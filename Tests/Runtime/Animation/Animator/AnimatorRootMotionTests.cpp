/*
 * Plays a clip that walks along an arc through a complete animator and checks where the root
 * object ends up, what motion is reported and which messages scripts and components hear. The
 * fixture makes the clip and a "Walker" with a child "Feet"; MakeAnimator then adds the controller
 * and animator, so a test prepares scale, components or another clip before calling it. Frame
 * advances the director once. Native handlers bound to test script classes append what they hear
 * to a shared list, which the tests compare whole. The suite runs once with the job system and
 * once without.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/ClipEvaluationSteps.h"
#include "Runtime/Animation/Sampling/CoreClipSteps.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/RootMotionData.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Runtime/Animation/ManagedStateInfo.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"

// The root motion a walking clip's motion curves give an animator, and the
// state machine behaviours' messages of its update. A named namespace: the
// suite's files are built together.
namespace animator_root_motion
{
// One message as a behaviour heard it. Equality covers all fields, so an expectation that leaves
// out the last two also demands an empty animator name and no playable.
struct Heard
{
    std::string behaviour;
    std::string method;
    int32_t layer;
    bool destructionRefused;
    std::string animator;    // the native object behind the animator argument
    bool hasPlayable = false; // a fourth argument with a live playable
    bool operator==(const Heard&) const = default;
};

// The controller playable argument's managed form.
struct PlayableArgument
{
    void* node;
    uint32_t version;
};

// Lives as long as the process and is shared by the tests, which is why the fixture's constructor
// clears it.
std::vector<Heard>& HeardMessages()
{
    static std::vector<Heard> heard;
    return heard;
}

void Record(VurdelObject* self, const char* method, int32_t layer, VurdelObject* animator = nullptr, const PlayableArgument* playable = nullptr)
{
    // The name comes from the native object behind the script object, so clones and their layers
    // can be told apart; "?" stands for a script object without one.
    const Object* native = static_cast<const Object*>(ScriptingObjectGetCachedPtr(self));
    // The restriction flags are read during the call itself, since they describe only the moment
    // in which the message is delivered.
    HeardMessages().push_back({native != nullptr ? native->GetName() : "?", method, layer, (GetExecutionRestrictions() & kRestrictImmediateDestruction) != 0,
                               animator != nullptr ? NativeNameOf(animator) : "", playable != nullptr && playable->node != nullptr});
}

void Enter(VurdelObject* self, VurdelObject*, ManagedStateInfo, int32_t layer) { Record(self, "OnStateEnter", layer); }
void Update(VurdelObject* self, VurdelObject*, ManagedStateInfo, int32_t layer) { Record(self, "OnStateUpdate", layer); }
void Move(VurdelObject* self, VurdelObject*, ManagedStateInfo, int32_t layer) { Record(self, "OnStateMove", layer); }
void Enter4(VurdelObject* self, VurdelObject* animator, ManagedStateInfo, int32_t layer, PlayableArgument playable)
{
    Record(self, "OnStateEnter", layer, animator, &playable);
}
int s_AnimatorMoves = 0;
void AnimatorMove(VurdelObject*) { ++s_AnimatorMoves; }

// A body as the animator sees one: it takes the root motion it is handed.
class MotionBody : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(MotionBody, Kestu::Component)

public:
    explicit MotionBody(MemoryLabel label) : Kestu::Component(label) {}
    std::vector<RootMotionData> heard;
};

void TakeRootMotion(Object* receiver, int, MessageData& data)
{
    if (RootMotionData* motion = data.Get<RootMotionData*>())
    {
        // The copy is taken before the flag is set, so the stored entries keep handled as the
        // animator sent it.
        static_cast<MotionBody*>(receiver)->heard.push_back(*motion);
        motion->handled = true;
    }
}

void RegisterMotionBody()
{
    GetMessageHandler().RegisterMessageCallback(&MotionBody::s_TypeRecord, BuiltinMessages::kOnAnimatorMoveBuiltin, &TakeRootMotion,
                                                &NativeType::RootMotionData);
}

struct BehaviourScripts
{
    ScriptingClassPtr listener; // enter and update
    ScriptingClassPtr mover;    // move only
    ScriptingClassPtr quiet;    // an OnAnimatorMove that does nothing
    ScriptingClassPtr withPlayable; // an OnStateEnter of four parameters
};

BehaviourScripts BuildScripts()
{
    // placeholder
    GetTestEngineImage();
    vurdel::ImageBuilder builder("Assembly - AnimatorBehaviours.dll", "KestuEngine");
    DeclareManagedStateInfo(builder);
    builder.Class("public class Game.Listener : VurdelBehaviour")
        .Method<&Enter>("public void OnStateEnter(Component animator, StateInfo info, int layer)")
        .Method<&Update>("public void OnStateUpdate(Component animator, StateInfo info, int layer)");
    builder.Class("public class Game.StateMover : VurdelBehaviour").Method<&Move>("public void OnStateMove(Component animator, StateInfo info, int layer)");
    builder.Class("public class Game.QuietMover : VurdelBehaviour").Method<&AnimatorMove>("private void OnAnimatorMove()");
    {
        // Built from PlayableArgument, so the managed struct and the native one passed by value to
        // Enter4 must keep the same fields in the same order.
        auto c = builder.Class<PlayableArgument>("public struct Game.ControllerHandle");
        VURDEL_FIELD("public IntPtr node", node);
        VURDEL_FIELD("public uint version", version);
    }
    builder.Class("public class Game.HandleListener : VurdelBehaviour")
        .Method<&Enter4>("public void OnStateEnter(Component animator, StateInfo info, int layer, ControllerHandle controller)");
    VurdelImage* image = BuildTestImageOrAbort(builder, "the animator behaviour test image");
    AddTestScriptImage(image);
    return {vurdel_class_from_name(image, "Game", "Listener"), vurdel_class_from_name(image, "Game", "StateMover"),
            vurdel_class_from_name(image, "Game", "QuietMover"), vurdel_class_from_name(image, "Game", "HandleListener")};
}

const BehaviourScripts& BehaviourClasses()
{
    // Built on first use and then kept, so the test assembly is added once however many tests ask
    // for its classes.
    static const BehaviourScripts scripts = BuildScripts();
    return scripts;
}

// Passes the method on whatever its signature, so OnStateEnter is kept with three parameters as
// well as with four.
ScriptCacheMethod KeepAnyMethod(ScriptCacheMethod method, ScriptingClassPtr, InstanceID) { return method; }

// The caches of the classes are built with the message slots named.
int NameSlots()
{
    // This runs for every test, because the fixture's destructor empties the slots again, while
    // the classes are built only the first time.
    RegisterScriptCacheSlot(22, &KeepAnyMethod, "OnStateEnter");
    RegisterScriptCacheSlot(24, &KeepAnyMethod, "OnStateUpdate");
    RegisterScriptCacheSlot(25, &KeepAnyMethod, "OnStateMove");
    BehaviourClasses();
    // The value means nothing; it lets the call stand in the comma expression of the fixture's
    // base initialiser.
    return 0;
}

// A walk: the motion goes along its own x at kSpeed while it turns about y
// at kTurn, an arc, for 2 s (21 dense frames); curves 0 to 2 hold the child
// "Feet" at (0, 1, 0) and 3 to 9 are the motion's translation and rotation.
constexpr float kLength = 2.0f;
constexpr float kSpeed = 1.5f;
constexpr float kTurn = 0.5f;
// Where the arc is after time t, and its heading.
Vector3f ArcAt(float t)
{
    // The circle's radius is speed over turn, 1.5 / 0.5 = 3. At 1 s the angle is 0.5, which gives
    // about (1.438, 0, -0.367): a positive turn about y carries the x axis towards negative z.
    const float angle = kTurn * t;
    return Vector3f(std::sin(angle), 0.0f, std::cos(angle) - 1.0f) * (kSpeed / kTurn);
}

void MakeWalkClip(AnimationClip& clip)
{
    constexpr int32_t kFrames = 21;
    constexpr uint32_t kCurves = 10;
    // 21 frames at 10 per second span 0 to 2 s with both ends, matching kLength.
    float* samples = MakeDenseTestClip(clip, kCurves, kFrames, 10.0f, kLength);
    for (int32_t f = 0; f < kFrames; ++f)
    {
        const float t = 0.1f * float(f);
        const Vector3f at = ArcAt(t);
        // The rotation is a quaternion about y, hence the half angle: at 2 s the walk has turned
        // by 1 radian and the curves hold sin(0.5) and cos(0.5).
        const float s[kCurves] = {0.0f, 1.0f, 0.0f, at.x, at.y, at.z, 0.0f, std::sin(0.5f * kTurn * t), 0.0f, std::cos(0.5f * kTurn * t)};
        std::copy(s, s + kCurves, samples + kCurves * f);
    }
    // Maps the motion's seven components, three of translation and four of rotation, to curves 3
    // to 9 in that order.
    for (int32_t k = 0; k < 7; ++k)
        clip.m_MuscleClip->m_IndexArray[k] = 3 + k;
    BindTestClipPosition(clip, ZlibCrc("Feet"));
}

// The walk's layout standing still: no translation, no turn.
void MakeStillClip(AnimationClip& clip)
{
    constexpr int32_t kFrames = 21;
    constexpr uint32_t kCurves = 10;
    float* samples = MakeDenseTestClip(clip, kCurves, kFrames, 10.0f, kLength);
    for (int32_t f = 0; f < kFrames; ++f)
    {
        // The last value is the w of an identity rotation. Curve count, frames and index map equal
        // the walk's, so only the motion's values differ between the two clips.
        const float s[kCurves] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        std::copy(s, s + kCurves, samples + kCurves * f);
    }
    for (int32_t k = 0; k < 7; ++k)
        clip.m_MuscleClip->m_IndexArray[k] = 3 + k;
    BindTestClipPosition(clip, ZlibCrc("Feet"));
}

class AnimatorRootMotion : public ScriptedWorldTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The comma expression names the script slots before the base class is constructed, then
    // passes on kImagesLoaded alone.
    AnimatorRootMotion() : ScriptedWorldTest((NameSlots(), kImagesLoaded))
    {
        HeardMessages().clear();
        s_AnimatorMoves = 0;
        // The parameter chooses whether the animator has a job system to work with; it is created
        // before the director manager and destroyed after it.
        if (GetParam())
            CreateJobSystem();
        CreateDirectorManager();
        SetClipEvaluationSteps(&GetCoreClipEvaluationSteps());
        clip = NewTestObject<AnimationClip>(kMemAnimation);
        MakeWalkClip(*clip);
        root = &MakeGameObject("Walker");
        feet = MakeGameObject("Feet", root).QueryComponent<Transform>();
    }
    ~AnimatorRootMotion() override
    {
        // The evaluation steps and the script slots are global, so they are reset here to keep
        // them from reaching tests of other suites.
        SetClipEvaluationSteps(nullptr);
        for (int slot = 22; slot <= 26; ++slot)
            RegisterScriptCacheSlot(slot, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The base class tears down first; the controller, the behaviour sources and the clip are
        // the fixture's own and are destroyed afterwards, the controller before the clip it plays.
        ScriptedWorldTest::TearDown();
        if (controller != nullptr)
            Object::DestroyObjectImmediately(controller);
        for (VurdelBehaviour* source : sources)
            Object::DestroyObjectImmediately(source);
        Object::DestroyObjectImmediately(clip);
        DestroyDirectorManager();
        if (GetParam())
            DestroyJobSystem();
    }

    // The walk on a layer, and on a second layer synchronised with it when
    // asked; behaviours by (layer, class, name).
    struct Attached
    {
        uint32_t layer;
        ScriptingClassPtr klass;
        const char* name;
    };
    void MakeAnimator(bool applyRootMotion, bool syncedLayer = false, const std::vector<Attached>& behaviours = {},
                      int32_t updateMode = kUpdateModeNormal)
    {
        using namespace controllerbuilder;
        // The clip is taken by instance ID at this point, so a test that swaps the clip has to do
        // so before calling MakeAnimator.
        Controller description = OneStateController("Walk", "Walk", clip->GetInstanceID(), false);
        if (syncedLayer)
        {
            // Both layers share one state machine with two motion sets. The state's second motion
            // is for set 1, which the synced layer selects, and it names clip 0 again.
            description.stateMachines[0].motionSetCount = 2;
            description.stateMachines[0].states[0].motions.push_back(StateMotion{0});
            Layer synced{"Synced"};
            synced.motionSet = 1;
            synced.defaultWeight = 0.0f; // the motion comes from the base layer alone
            description.layers.push_back(synced);
        }
        for (const Attached& attached : behaviours)
        {
            // As the controller keeps them: script objects of their own.
            VurdelBehaviour* source = NewTestObject<VurdelBehaviour>(kMemAnimation);
            // The animator runs clones of these sources, so the name comes back in the recorded
            // messages with "(Clone)" added.
            source->SetName(attached.name);
            source->SetScriptClass(attached.klass);
            sources.push_back(source);
            description.behaviours.push_back({attached.layer, "Walk", source->GetInstanceID()});
        }
        controller = NewTestObject<AnimatorController>(kMemAnimation);
        Build(description, *controller);
        animator = static_cast<Animator*>(AddComponent(*root, &NativeType::Animator));
        // Root motion, update mode and controller are all set before AwakeAfterLoad, so the
        // animator wakes with its final settings.
        animator->SetApplyRootMotion(applyRootMotion);
        animator->SetUpdateMode(updateMode);
        animator->SetController(controller->GetInstanceID());
        animator->AwakeAfterLoad(0);
    }

    void Frame(float deltaTime, float timeScale = 1.0f)
    {
        DirectorManager& director = *GetDirectorManager();
        // Passes both clocks: a delta of 0.0625 at time scale 0.5 gives 0.03125 of scaled and
        // 0.0625 of unscaled time.
        director.SampleFrameTime(timeScale, deltaTime * timeScale, deltaTime);
        for (int phase = 2; phase <= 5; ++phase)
            director.Pass(phase);
    }

    Transform& RootTransform() { return *root->QueryComponent<Transform>(); }

    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<VurdelBehaviour*> sources;
    GameObject* root = nullptr;
    Transform* feet = nullptr;
    Animator* animator = nullptr;
};

// Holds for rotations about y alone, where y is the sine and w the cosine of half the angle.
float YawOf(const Quaternionf& q) { return 2.0f * std::atan2(q.y, q.w); }
} // namespace animator_root_motion

using namespace animator_root_motion;

KESTU_REGISTER_TEST_CLASS(MotionBody, kFirstTestClassID + 9520, false, &RegisterMotionBody);

TEST_P(AnimatorRootMotion, TheWalksMotionMovesTheRootFrameByFrameInItsOwnFrame)
{
    MakeAnimator(true);
    // A sixteenth of a second is exact in binary, so the times add up without drift and 16 frames
    // make exactly 1 s, inside the 2 s clip.
    constexpr float kStep = 0.0625f;
    float yaw = 0.0f;
    for (int frame = 1; frame <= 16; ++frame)
    {
        Frame(kStep);
        // Each step goes along the root's x as it stood before the step: the root follows the arc.
        const Vector3f expected = ArcAt(kStep * float(frame));
        yaw += kTurn * kStep;
        const Vector3f p = RootTransform().GetLocalPosition();
        // The tolerance leaves room for the clip's frames, which are 0.1 s apart and cut the arc
        // into short straight pieces between them.
        EXPECT_NEAR(p.x, expected.x, 2e-3f) << frame;
        EXPECT_NEAR(p.y, 0.0f, 1e-5f) << frame;
        EXPECT_NEAR(p.z, expected.z, 2e-3f) << frame;
        EXPECT_NEAR(YawOf(RootTransform().GetLocalRotation()), yaw, 1e-3f) << frame;
    }
    const AnimatorRootMotionResults motion = animator->GetRootMotionResults();
    // Along the last step's chord (of the arc as the dense frames sample
    // it), past the heading before the step: in world space, under the root's rotation.
    const float heading = std::atan2(-motion.velocity.z, motion.velocity.x);
    EXPECT_GT(heading, yaw - kTurn * kStep);
    EXPECT_LT(heading, yaw);
    EXPECT_NEAR(Magnitude(motion.velocity), kSpeed, 1e-2f);
    EXPECT_NEAR(motion.angularVelocity.y, kTurn, 1e-3f);
    EXPECT_NEAR(Magnitude(motion.deltaPosition), kSpeed * kStep, 1e-3f);
    EXPECT_NEAR(YawOf(motion.deltaRotation), kTurn * kStep, 1e-4f);
    EXPECT_EQ(feet->GetLocalPosition(), Vector3f(0, 1, 0)) << "the clip's other curves still play";
}

TEST_P(AnimatorRootMotion, TheRootsScaleScalesTheMotion)
{
    // Doubling the scale doubles the distance of one step: 2 * 1.5 * 0.0625 = 0.1875 instead of
    // 0.09375.
    RootTransform().SetLocalScale(Vector3f(2, 2, 2));
    MakeAnimator(true);
    Frame(0.0625f);
    EXPECT_NEAR(RootTransform().GetLocalPosition().x, 2.0f * kSpeed * 0.0625f, 1e-3f);
    EXPECT_NEAR(animator->GetRootMotionResults().velocity.x, 2.0f * kSpeed, 1e-2f);
}

TEST_P(AnimatorRootMotion, WithoutRootMotionAppliedTheRootStaysAndTheMotionIsStillReported)
{
    MakeAnimator(false);
    for (int frame = 0; frame < 4; ++frame)
        Frame(0.0625f);
    EXPECT_EQ(RootTransform().GetLocalPosition(), Vector3f(0, 0, 0));
    // The root keeps its identity rotation here, so the last step's velocity still lies almost
    // wholly along x after four frames of turning.
    EXPECT_NEAR(animator->GetRootMotionResults().velocity.x, kSpeed, 2e-2f);
}

TEST_P(AnimatorRootMotion, AZeroDeltaWithoutLinearVelocityBlendingZeroesTheVelocities)
{
    MakeAnimator(true);
    Frame(0.0625f);
    Frame(0.0625f);
    // Makes sure there was a velocity to lose; otherwise the zeros below would prove nothing.
    ASSERT_GT(animator->GetRootMotionResults().velocity.x, 1.0f);
    const Vector3f before = RootTransform().GetLocalPosition();
    Frame(0.0f);
    const AnimatorRootMotionResults motion = animator->GetRootMotionResults();
    EXPECT_EQ(motion.velocity, Vector3f(0, 0, 0));
    EXPECT_EQ(motion.angularVelocity, Vector3f(0, 0, 0));
    EXPECT_EQ(motion.deltaPosition, Vector3f(0, 0, 0));
    EXPECT_EQ(RootTransform().GetLocalPosition(), before) << "nothing moves the root without velocity";
}

// Frames that take time but carry no motion: without a body the root is not
// moved, its pose kept to the bit, and the motion's velocities are zero.
TEST_P(AnimatorRootMotion, WithoutABodyAMotionThatStandsStillLeavesTheRootWhereItIs)
{
    // The member is replaced before MakeAnimator reads it, and TearDown then destroys the new clip
    // in place of the old one.
    Object::DestroyObjectImmediately(clip);
    clip = NewTestObject<AnimationClip>(kMemAnimation);
    MakeStillClip(*clip);
    // A position and rotation with no round values, so that even a harmless-looking recomputation
    // of the pose would tend to show in the exact comparisons below.
    RootTransform().SetLocalPosition(Vector3f(0.1f, -2.7f, 13.3f));
    RootTransform().SetLocalRotation(Normalize(Quaternionf(0.3f, -0.2f, 0.1f, 0.9f)));
    const Vector3f position = RootTransform().GetLocalPosition();
    const Quaternionf rotation = RootTransform().GetLocalRotation();
    MakeAnimator(true);
    for (int frame = 1; frame <= 4; ++frame)
    {
        Frame(0.0625f);
        const AnimatorRootMotionResults motion = animator->GetRootMotionResults();
        EXPECT_EQ(motion.velocity, Vector3f(0, 0, 0)) << frame;
        EXPECT_EQ(motion.angularVelocity, Vector3f(0, 0, 0)) << frame;
        EXPECT_EQ(RootTransform().GetLocalPosition(), position) << frame;
        EXPECT_TRUE(RootTransform().GetLocalRotation() == rotation) << frame;
        EXPECT_EQ(feet->GetLocalPosition(), Vector3f(0, 1, 0)) << "the clip still plays, frame " << frame;
    }
}

TEST_P(AnimatorRootMotion, InUnscaledUpdateModeTheMotionKeepsRealTimeAtHalfTimeScale)
{
    MakeAnimator(true, false, {}, kUpdateModeUnscaledTime);
    Frame(0.0625f, 0.5f);
    Frame(0.0625f, 0.5f);
    // Two frames of 0.0625 real seconds give 1.5 * 0.125 = 0.1875. On the scaled clock the root
    // would have come only half as far.
    EXPECT_NEAR(RootTransform().GetLocalPosition().x, kSpeed * 0.125f, 2e-3f) << "the clip and its motion ran on the unscaled clock";
    EXPECT_NEAR(animator->GetRootMotionResults().velocity.x, kSpeed, 2e-2f);
}

TEST_P(AnimatorRootMotion, BehavioursHearEnterThenUpdateAfterTheControllerStepOnEachLayerOfASharedStateMachine)
{
    MakeAnimator(false, true, {{0, BehaviourClasses().listener, "Base"}, {1, BehaviourClasses().listener, "Synced"}});
    ASSERT_TRUE(animator->HasStateMachineBehaviours());
    Frame(0.0625f);
    Frame(0.0625f);
    // The first frame brings only the enter messages and the second only the updates, base layer
    // before synced in both. The synced layer is heard although its weight is 0.
    const std::vector<Heard> expected = {
        {"Base(Clone)", "OnStateEnter", 0, true},   {"Synced(Clone)", "OnStateEnter", 1, true},
        {"Base(Clone)", "OnStateUpdate", 0, true},  {"Synced(Clone)", "OnStateUpdate", 1, true},
    };
    EXPECT_EQ(HeardMessages(), expected);
}

TEST_P(AnimatorRootMotion, ADisabledBehaviourHearsNothingUntilEnabled)
{
    MakeAnimator(false, false, {{0, BehaviourClasses().listener, "Quiet"}});
    const AnimatorControllerPlayable* playable = animator->GetControllerPlayables().empty() ? nullptr : animator->GetControllerPlayables()[0];
    ASSERT_NE(playable, nullptr);
    ASSERT_EQ(playable->GetStateMachineBehaviours().size(), 1u);
    VurdelBehaviour* clone = playable->GetStateMachineBehaviours()[0].Get();
    ASSERT_NE(clone, nullptr);
    // Disabling has to reach the clone the playable holds, since that is the object which receives
    // the messages.
    clone->SetEnabled(false);
    Frame(0.0625f);
    Frame(0.0625f);
    EXPECT_TRUE(HeardMessages().empty());
    clone->SetEnabled(true);
    Frame(0.0625f);
    // The state was entered while the behaviour was disabled, and that message is not made up for
    // later: the first thing heard is an update.
    const std::vector<Heard> expected = {{"Quiet(Clone)", "OnStateUpdate", 0, true}};
    EXPECT_EQ(HeardMessages(), expected);
}

TEST_P(AnimatorRootMotion, ABehaviourAnsweringOnStateMoveKeepsTheRootWhereItIs)
{
    MakeAnimator(true, false, {{0, BehaviourClasses().mover, "Mover"}});
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(0.0625f);
        // One message a frame and no enter or update, as this class has only OnStateMove.
        ASSERT_EQ(HeardMessages().size(), size_t(frame));
        EXPECT_EQ(HeardMessages().back(), (Heard{"Mover(Clone)", "OnStateMove", 0, true}));
    }
    EXPECT_EQ(RootTransform().GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_GT(animator->GetRootMotionResults().velocity.x, 1.0f) << "the motion was there to apply";
}

// Covers the whole suite, including the tests defined further down, as gtest expands the
// instantiation only after all tests are registered.
INSTANTIATE_TEST_SUITE_P(JobsAndMainThread, AnimatorRootMotion, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "InJobs" : "WithoutJobQueue"; });

TEST_P(AnimatorRootMotion, ABodyTakesTheMotionAndTheTransformStays)
{
    // The body is on the root before the animator is made, and its callback marks the motion as
    // handled.
    auto* body = static_cast<MotionBody*>(AddComponent(*root, &MotionBody::s_TypeRecord));
    ASSERT_NE(body, nullptr);
    MakeAnimator(true);
    Frame(0.0625f);
    Frame(0.0625f);
    ASSERT_EQ(body->heard.size(), 2u);
    const RootMotionData& second = body->heard[1];
    EXPECT_NEAR(second.deltaPosition.x, kSpeed * 0.0625f, 1e-3f);
    // The transform has not moved, so the second target is again one step from identity, 0.5 *
    // 0.0625 = 0.03125 radians, and not the sum of two steps.
    EXPECT_NEAR(YawOf(second.targetRotation), kTurn * 0.0625f, 1e-4f) << "where the step leaves the root, from where it stands";
    EXPECT_EQ(second.gravityWeight, 0.0f) << "the clip has no gravity weight curve";
    EXPECT_FALSE(second.handled);
    EXPECT_EQ(RootTransform().GetLocalPosition(), Vector3f(0, 0, 0));
}

TEST_P(AnimatorRootMotion, AScriptHandlingOnAnimatorMoveKeepsTheBuiltInMotionAwayEvenDoingNothing)
{
    auto* body = static_cast<MotionBody*>(AddComponent(*root, &MotionBody::s_TypeRecord));
    // The script's method only counts its calls. Its presence is enough to keep the motion from
    // both the body and the transform.
    AddComponent(*root, &NativeType::VurdelBehaviour, BehaviourClasses().quiet);
    MakeAnimator(true);
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.0625f);
    EXPECT_EQ(s_AnimatorMoves, 3);
    EXPECT_TRUE(body->heard.empty());
    EXPECT_EQ(RootTransform().GetLocalPosition(), Vector3f(0, 0, 0));
}

namespace animator_root_motion
{
// The root's pose frame by frame, from the run without a job queue or the
// one in jobs, whichever ran first.
std::vector<std::pair<Vector3f, Quaternionf>>& FirstRun()
{
    static std::vector<std::pair<Vector3f, Quaternionf>> poses;
    return poses;
}
} // namespace animator_root_motion

TEST_P(AnimatorRootMotion, JobsAndTheMainThreadGiveTheSameTransformsBitForBit)
{
    MakeAnimator(true);
    std::vector<std::pair<Vector3f, Quaternionf>> poses;
    for (int frame = 0; frame < 24; ++frame)
    {
        // Steps of 0.05, 0.06 and 0.07 s in turn, so the times mostly miss the clip's frames; 24
        // of them add up to 1.44 s, still inside the clip.
        Frame(0.05f + 0.01f * float(frame % 3));
        poses.emplace_back(RootTransform().GetLocalPosition(), RootTransform().GetLocalRotation());
    }
    // When only one of the two variants is run, it stores its poses and passes without comparing
    // anything.
    if (FirstRun().empty())
    {
        FirstRun() = poses; // the first of the two runs: the other compares with it
        return;
    }
    ASSERT_EQ(poses.size(), FirstRun().size());
    for (size_t i = 0; i < poses.size(); ++i)
    {
        // Compares bytes instead of values, so even 0 against -0 counts as a difference.
        EXPECT_EQ(std::memcmp(&poses[i], &FirstRun()[i], sizeof(poses[i])), 0) << "frame " << i;
    }
}

TEST_P(AnimatorRootMotion, AFourParameterOnStateEnterGetsTheAnimatorAndItsControllerPlayable)
{
    MakeAnimator(false, false, {{0, BehaviourClasses().listener, "Three"}, {0, BehaviourClasses().withPlayable, "Four"}});
    Frame(0.0625f);
    ASSERT_EQ(HeardMessages().size(), 2u);
    // Both behaviours sit on layer 0 and hear the message in the order they were attached. The
    // three-parameter handler records no animator, so its last two fields keep their defaults.
    EXPECT_EQ(HeardMessages()[0], (Heard{"Three(Clone)", "OnStateEnter", 0, true}));
    EXPECT_EQ(HeardMessages()[1], (Heard{"Four(Clone)", "OnStateEnter", 0, true, "Walker", true}));
}

TEST_P(AnimatorRootMotion, CulledInMode1TheBehavioursStillHearTheirMessagesAndNothingIsWritten)
{
    MakeAnimator(false, false, {{0, BehaviourClasses().listener, "Culled"}});
    // Culling is set up before the first frame, so the clip has had no chance to write the feet at
    // all.
    animator->SetCullingMode(kCullingCullUpdateTransforms);
    animator->SetVisible(0);
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.0625f);
    const std::vector<Heard> expected = {{"Culled(Clone)", "OnStateEnter", 0, true},
                                         {"Culled(Clone)", "OnStateUpdate", 0, true},
                                         {"Culled(Clone)", "OnStateUpdate", 0, true}};
    EXPECT_EQ(HeardMessages(), expected);
    // The child still has the position it was created with, while the messages above show that the
    // state machine kept stepping.
    EXPECT_EQ(feet->GetLocalPosition(), Vector3f(0, 0, 0)) << "the clip holds the feet at (0, 1, 0) only when written";
}

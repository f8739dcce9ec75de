/*
 * Exercises the Animator component against a real director manager, with the controller side
 * replaced by small doubles: an asset that offers clip-set bindings, a playable that records what
 * reaches it, and a table of callbacks that joins the two. The fixture sets up the director and
 * the callback table before an animator is made and takes them down after the scene objects are
 * gone. A typical case builds an animator, lets it bind on waking or through Prepare, then changes
 * something it depends on, such as an output, clip, controller or renderer, and checks which
 * bindings, links and play states survive. The clip-set bindings and the recorded guard bits are
 * file-level statics, so they are emptied before use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorControllerSlot.h"
#include "Runtime/Animation/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animation/BindingCache/AnimationBindingCache.h"
#include "Runtime/Animation/Bindings/GenericPropertyBinding.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/Module/BoneMapping.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestHierarchy.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// CRC-32 over the characters without the terminating null. The slot's trigger callback compares
// against it and the renderer curves store it, so it has to agree with the hash the animator
// computes from names.
uint32_t Hash(const char* name) { return CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name))); }

// The controller's own clip-set bindings, laid out by the case.
ClipSetGenericBindings s_ControllerBindings{};

// A controller asset as far as the animator sees it: its clip-set bindings.
class TestController : public RuntimeAnimatorController
{
    KESTU_TEST_OBJECT_CLASS(TestController, RuntimeAnimatorController)

public:
    explicit TestController(MemoryLabel label) : RuntimeAnimatorController(label) {}
    // With no constant there is no state machine to run. The playable that the slot creates stands
    // in for it.
    const gaitrix::ControllerConstant* GetControllerConstant() const override { return nullptr; }
    // The address of the shared static, so a case fills in its curves before the animator wakes
    // and needs no access to the controller itself.
    const ClipSetGenericBindings* GetClipSetBindings() const override { return &s_ControllerBindings; }
    const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const override { return m_Clips; }
    const char* StringFromID(uint32_t) const override { return ""; }
    const dynamic_array<PPtr<VurdelBehaviour>>& GetStateMachineBehaviours() const override { return m_Behaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override { return m_Description; }
    bool IsMultiThreadedStateMachine() const override { return false; }
    dynamic_array<PPtr<AnimationClip>> GetAnimationClipsCopy() const override { return m_Clips; }

private:
    dynamic_array<PPtr<AnimationClip>> m_Clips;
    dynamic_array<PPtr<VurdelBehaviour>> m_Behaviours;
    StateMachineBehaviourVectorDescription m_Description;
};

// The controller slot's playable: a speed, one trigger named "Jump", and
// counts of its binding allocations.
class TestControllerPlayable : public AnimationPlayable
{
public:
    // The base class allocates first, so the playable binds as usual and the count is a pure side
    // record. Cases compare counts before and after a change to see that a rebind reached this
    // playable.
    void AllocateBindings(const AnimationPlayableEvaluationConstant& context) override
    {
        AnimationPlayable::AllocateBindings(context);
        ++allocations;
    }
    float speed = 1.0f;
    bool jump = false;
    int allocations = 0;
};

// The source of outputs that cases add from a second graph. It reports at most one clip, which is
// how an animator comes to link a clip without a controller asset naming it.
class TestSourcePlayable : public AnimationPlayable
{
public:
    void CollectAnimationClips(dynamic_array<AnimationClip*>& clips) override
    {
        // A null clip adds nothing, so a case that doesn't set one leaves the animator with no
        // clip to link.
        if (clip != nullptr)
            clips.push_back(clip);
    }
    AnimationClip* clip = nullptr;
    void AllocateBindings(const AnimationPlayableEvaluationConstant& context) override
    {
        AnimationPlayable::AllocateBindings(context);
        ++allocations;
    }
    int allocations = 0;
};

// The callbacks capture nothing, so they can be kept as plain function pointers in a constant
// table. Their unchecked casts hold because the first callback creates nothing but
// TestControllerPlayable.
const AnimatorControllerSlot kSlot = {
    [](PlayableGraph& graph, RuntimeAnimatorController&) -> AnimationPlayable* { return graph.CreatePlayable<TestControllerPlayable>(); },
    [](AnimationPlayable& playable, float speed) { static_cast<TestControllerPlayable&>(playable).speed = speed; },
    [](AnimationPlayable& playable, uint32_t hash, bool value) -> int32_t {
        // SetTrigger("Fly") ends here: the hash differs, the flag stays as it was, and the missing
        // code makes the animator log the name.
        if (hash != Hash("Jump"))
            return kAnimatorParameterMissing;
        // SetTrigger arrives with true and ResetTrigger with false, so the flag shows which of the
        // two came last.
        static_cast<TestControllerPlayable&>(playable).jump = value;
        return kAnimatorParameterSucceeded;
    },
    [](const AnimationPlayable&) { return 1; },
};

// Owns the world one case runs in. Construction and destruction mirror each other, because an
// animator needs the director for its graph and the slot for its controller playable.
class AnimatorComponentTest : public ::testing::Test
{
protected:
    AnimatorComponentTest()
    {
        CreateDirectorManager();
        SetAnimatorControllerSlot(&kSlot);
        // The static outlives a case and may still point at curves that were local to an earlier
        // one, so it is emptied before a new animator can read it.
        s_ControllerBindings = ClipSetGenericBindings{};
        controller = NewTestObject<TestController>();
    }
    ~AnimatorComponentTest() override
    {
        // The animators go first, while the controller, the slot and the director they refer to
        // still exist. The director goes last because it holds the graphs.
        roots.Clear();
        Object::DestroyObjectImmediately(controller);
        SetAnimatorControllerSlot(nullptr);
        DestroyDirectorManager();
    }

    // An animator on a root, set up as loading would leave it.
    Animator& MakeAnimator(bool withController, int32_t cullingMode = 0)
    {
        // Kept in the fixture so that a case can hang children below the animator afterwards.
        root = &roots.Make("Root");
        Animator& animator = *static_cast<Animator*>(AddComponent(root->GetGameObject(), &NativeType::Animator));
        // The settings go in before AwakeAfterLoad, as a loaded object has its fields before it
        // wakes. Without a controller the instance ID is the none value, and the animator gets no
        // output of its own to take parameters.
        animator.SetController(withController ? controller->GetInstanceID() : kInstanceIDNone);
        animator.SetCullingMode(cullingMode);
        animator.AwakeAfterLoad(0);
        return animator;
    }
    // The cast is unchecked and relies on kSlot being the installed slot. A null playable stays
    // null, so callers can test the result.
    TestControllerPlayable* ControllerOf(Animator& animator) { return static_cast<TestControllerPlayable*>(animator.GetControllerPlayable()); }

    AnimatorTestHierarchy roots;
    Transform* root = nullptr;
    TestController* controller = nullptr;
    // As a member it is constructed before the constructor body runs, so messages from setting up
    // count too. Cases that expect an empty log therefore also cover the making of the animator.
    CapturedLog log;
};
} // namespace

KESTU_REGISTER_TEST_CLASS(TestController, kFirstTestClassID + 9510);

// Prepare is not called here: waking up alone has built the graph, created the output, connected
// the controller playable and bound it.
TEST_F(AnimatorComponentTest, TheGraphEndsInTheAnimatorsOutputFedByTheControllerPlayable)
{
    Animator& animator = MakeAnimator(true);
    ASSERT_NE(animator.GetGraph(), nullptr);
    PlayableOutput* own = animator.GetOwnOutput();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetNameHash(), ZlibCrc("AnimatorOuput", 13));
    EXPECT_EQ(static_cast<AnimationPlayableOutput*>(own)->GetTarget(), &animator);
    ASSERT_NE(ControllerOf(animator), nullptr);
    EXPECT_EQ(own->GetSourcePlayable(), ControllerOf(animator));
    ASSERT_EQ(animator.GetOutputEntries().size(), 1u);
    EXPECT_TRUE(animator.HasBoundPlayables());
    EXPECT_TRUE(animator.IsBound());
    // A lower bound, since waking may bind more than once and the exact number is not part of the
    // contract.
    EXPECT_GE(ControllerOf(animator)->allocations, 1);
}

TEST_F(AnimatorComponentTest, SpeedStoresNoNegativeValueAndReachesTheControllerPlayable)
{
    Animator& animator = MakeAnimator(true);
    struct Case
    {
        float set;
        float stored;
    };
    // Negative speeds are stored as zero: -1 gives 0 in both places, while 2 and 0.5 pass
    // unchanged. No frame runs between the call and the check, so the playable must receive the
    // value within SetSpeed itself.
    for (const Case& c : {Case{-1.0f, 0.0f}, Case{2.0f, 2.0f}, Case{0.0f, 0.0f}, Case{0.5f, 0.5f}})
    {
        animator.SetSpeed(c.set);
        EXPECT_EQ(animator.GetSpeed(), c.stored) << c.set;
        EXPECT_EQ(ControllerOf(animator)->speed, c.stored) << c.set;
    }
}

TEST_F(AnimatorComponentTest, ATriggerNoParameterHasIsReportedWithItsNameOncePerCall)
{
    Animator& animator = MakeAnimator(true);
    EXPECT_EQ(animator.SetTrigger("Fly"), kAnimatorParameterMissing);
    EXPECT_EQ(log.CountContaining("Parameter 'Fly' does not exist."), 1u);
    EXPECT_EQ(animator.ResetTrigger("Fly"), kAnimatorParameterMissing);
    // The log is not cleared between the calls, so the count is cumulative: one from SetTrigger, a
    // second from ResetTrigger. The later calls for "Jump" must add nothing, which leaves two
    // entries at the end.
    EXPECT_EQ(log.CountContaining("Parameter 'Fly' does not exist."), 2u);
    EXPECT_EQ(animator.SetTrigger("Jump"), kAnimatorParameterSucceeded);
    EXPECT_TRUE(ControllerOf(animator)->jump);
    EXPECT_EQ(animator.ResetTrigger("Jump"), kAnimatorParameterSucceeded);
    EXPECT_FALSE(ControllerOf(animator)->jump);
    EXPECT_EQ(log.Entries().size(), 2u);
}

// With no output at all the answer is the no-controller code, not the missing-parameter code, and
// a name that no parameter could have is not logged.
TEST_F(AnimatorComponentTest, ParameterCallsWithoutAnyOutputAnswerNoControllerSilently)
{
    Animator& animator = MakeAnimator(false);
    EXPECT_FALSE(animator.HasBoundPlayables());
    EXPECT_EQ(animator.SetTrigger("Fly"), kAnimatorParameterNoController);
    EXPECT_EQ(animator.ResetTrigger("Jump"), kAnimatorParameterNoController);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AnimatorComponentTest, AlwaysAnimateWatchesNoRendererAndCullingWatchesTheFirstOfEachObject)
{
    Animator& animator = MakeAnimator(false);
    Transform& body = roots.Make("Body", root, {"MeshRenderer"});
    roots.Make("Leaf", &body, {"MeshRenderer"});
    // The culling mode here is 0, the default of MakeAnimator. The two renderers below the root
    // are ignored and the animator counts as visible with an empty watch list.
    animator.SetupCulling();
    EXPECT_TRUE(animator.GetWatchedRenderers().empty());
    EXPECT_EQ(animator.GetVisible(), 1);

    animator.SetCullingMode(kCullingCullUpdateTransforms);
    // The watch list is collected again for the new mode: Body and Leaf hold one renderer each,
    // which makes two.
    animator.SetupCulling();
    EXPECT_EQ(animator.GetWatchedRenderers().size(), 2u);
    // Neither renderer is in a renderer scene.
    EXPECT_EQ(animator.GetVisible(), 0);
}

TEST_F(AnimatorComponentTest, DestroyingAWatchedRendererRemovesItAndCanMakeTheAnimatorInvisible)
{
    Animator& animator = MakeAnimator(false, kCullingCullCompletely);
    Transform& body = roots.Make("Body", root, {"MeshRenderer"});
    Transform& leaf = roots.Make("Leaf", &body, {"MeshRenderer"});
    animator.SetupCulling();
    Renderer& seen = *static_cast<Renderer*>(leaf.GetGameObject().QueryComponentByType(&NativeType::Renderer));
    // A renderer outside a renderer scene does not make the animator visible, so this one gets a
    // handle before it reports itself seen. Body's renderer gets neither.
    seen.SetSceneHandle(0);
    seen.RendererBecameVisible();
    EXPECT_EQ(animator.GetVisible(), 1);

    // Read now, because the renderer can't be asked once it is destroyed.
    const InstanceID seenID = seen.GetInstanceID();
    DestroyObjectChecked(&seen);
    ASSERT_EQ(animator.GetWatchedRenderers().size(), 1u);
    EXPECT_NE(animator.GetWatchedRenderers()[0], seenID);
    // The renderer that remains was never seen, so losing the visible one takes the animator from
    // 1 to 0.
    EXPECT_EQ(animator.GetVisible(), 0);
}

TEST_F(AnimatorComponentTest, ASecondOutputReleasesTheBindingsAndTheNextPrepareBindsBothSources)
{
    Animator& animator = MakeAnimator(true);
    ASSERT_TRUE(animator.Prepare());
    ASSERT_TRUE(animator.HasGenericBindings());
    // Taken after the first Prepare, so that growth beyond it can come only from the rebind that
    // the second output causes.
    const int controllerAllocations = ControllerOf(animator)->allocations;

    PlayableGraph* other = GetDirectorManager()->CreateGraph();
    auto* source = other->CreatePlayable<TestSourcePlayable>();
    auto* output = other->CreateOutput<AnimationPlayableOutput>("Extra");
    output->SetSourcePlayable(source);
    // Aiming the output at the animator is what registers it: the entries go from one to two and
    // the generic bindings are dropped at once, before the next Prepare.
    output->SetTarget(&animator);
    ASSERT_EQ(animator.GetOutputEntries().size(), 2u);
    EXPECT_FALSE(animator.HasGenericBindings());

    EXPECT_TRUE(animator.Prepare());
    EXPECT_TRUE(animator.HasGenericBindings());
    EXPECT_EQ(source->allocations, 1);
    // The bindings are laid out for all sources together, so the controller playable has to
    // allocate again although nothing about it changed. The new source was absent from the first
    // binding and allocates exactly once.
    EXPECT_GT(ControllerOf(animator)->allocations, controllerAllocations);

    output->SetTarget(nullptr);
    EXPECT_EQ(animator.GetOutputEntries().size(), 1u);
}

TEST_F(AnimatorComponentTest, BindingIsRefusedWhileTheOutputsAreWritten)
{
    Animator& animator = MakeAnimator(true);
    ASSERT_TRUE(animator.Prepare());
    // Set by hand to imitate the middle of an output write, when the values being written still
    // rely on the bindings.
    animator.SetGuardBits(kAnimatorWritingOutputs);
    animator.ClearBindings();
    EXPECT_TRUE(animator.IsBound());
    EXPECT_TRUE(animator.HasGenericBindings());
    // Unlike ClearBindings, this call works under the guard. It leaves the animator without
    // generic bindings, so the Rebind that follows would visibly restore them if it were not
    // refused.
    animator.ReleaseGenericBindings();
    animator.Rebind();
    EXPECT_FALSE(animator.HasGenericBindings());
    animator.ClearGuardBits(kAnimatorWritingOutputs);
    animator.Rebind();
    EXPECT_TRUE(animator.HasGenericBindings());
}

namespace
{
// Compares with a tolerance, since poses taken through a rotated and scaled parent pick up
// rounding errors. The failing component is named by its index.
void ExpectNear(const Vector3f& a, const Vector3f& b)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-4f) << "component " << i;
}
} // namespace

// The world pose has to be converted into the parent's space before it is stored. For the target
// (4, 5, 6), subtracting the parent's position gives (-6, 5, 6), undoing its quarter turn gives
// (-6, 5, -6), and halving for its scale gives a local position of (-3, 2.5, -3).
TEST_F(AnimatorComponentTest, TheRootsWorldPoseWritesUnderAScaledRotatedParent)
{
    Transform& parent = roots.Make("Parent");
    parent.SetLocalPosition(Vector3f(10, 0, 0));
    // Sine and cosine of 45 degrees, the half angle, so this is a turn of 90 degrees about y.
    parent.SetLocalRotation(Quaternionf(0, 0.70710678f, 0, 0.70710678f));
    parent.SetLocalScale(Vector3f(2, 2, 2));
    Transform& body = roots.Make("Body", &parent);
    body.SetLocalScale(Vector3f(1, 3, 1));
    Animator& animator = *static_cast<Animator*>(AddComponent(body.GetGameObject(), &NativeType::Animator));

    const TransformWorldPose before = animator.ReadRootWorldPose();
    ExpectNear(before.position, Vector3f(10, 0, 0));
    // The parent's 2 times the body's own (1, 3, 1). The body sits at the parent's origin, so its
    // world position is simply the parent's.
    ExpectNear(before.scale, Vector3f(2, 6, 2));

    const Quaternionf turn(0, 0, 0.6f, 0.8f);
    // The null scale leaves the local scale alone, and the last argument lets position and
    // rotation be written.
    animator.WriteRootTransform(Vector3f(4, 5, 6), turn, nullptr, true);
    const TransformWorldPose after = animator.ReadRootWorldPose();
    ExpectNear(after.position, Vector3f(4, 5, 6));
    const float dot = after.rotation.x * turn.x + after.rotation.y * turn.y + after.rotation.z * turn.z + after.rotation.w * turn.w;
    // A quaternion and its negative are the same rotation, so the dot product of two equal unit
    // rotations may be 1 or -1. The absolute value accepts both.
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f);
    ExpectNear(body.GetLocalScale(), Vector3f(1, 3, 1));

    // Excluded, position and rotation stay; a given scale is the local one.
    const Vector3f scale(4, 4, 4);
    animator.WriteRootTransform(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), &scale, false);
    ExpectNear(animator.ReadRootWorldPose().position, Vector3f(4, 5, 6));
    ExpectNear(body.GetLocalScale(), scale);
}

namespace
{
// Describes one float curve on a renderer, with the path counted from the animator's object. The
// kind has to equal the number under which a custom binding is registered in the cache, or the
// curve finds no handler.
GenericBinding RendererCurve(const char* path, const char* attribute, uint8_t kind)
{
    GenericBinding binding;
    binding.path = Hash(path);
    binding.attribute = Hash(attribute);
    binding.typeID = NativeType::Renderer.classID;
    binding.customType = kind;
    return binding;
}

// The case checks only which objects get bound, so the accessors need no real material behind
// them.
float ReadNothing(Object&) { return 0.0f; }
void WriteNothing(Object&, float) {}
} // namespace

TEST_F(AnimatorComponentTest, MaterialBoundRenderersAreCollectedOnceAndADestroyedOneLeavesItsBindings)
{
    GenericPropertyBinding material;
    material.Register("material._Color.r", &NativeType::Float, &ReadNothing, &WriteNothing);
    material.Register("material._Color.g", &NativeType::Float, &ReadNothing, &WriteNothing);
    AnimationBindingCache& cache = *AnimationBindingCache::Get();
    // Registered before the animator exists, because curves are matched to their handlers while
    // binding. The cache is given a pointer to a local object, which is why the case unregisters
    // it before returning.
    ASSERT_TRUE(cache.RegisterCustomBinding(&NativeType::Renderer, 22, &material));
    GenericBinding curves[] = {RendererCurve("Body", "material._Color.r", 22), RendererCurve("Body", "material._Color.g", 22),
                               RendererCurve("Missing", "material._Color.r", 22)};
    // The count must match the array, as the animator has only the pointer to go by.
    s_ControllerBindings.floatBindingCount = 3;
    s_ControllerBindings.floatBindings = curves;

    // Built by hand instead of through MakeAnimator, so that Body is already in place when the
    // animator first resolves the curve paths.
    root = &roots.Make("Root");
    Transform& body = roots.Make("Body", root, {"MeshRenderer"});
    Animator& animator = *static_cast<Animator*>(AddComponent(root->GetGameObject(), &NativeType::Animator));
    animator.SetController(controller->GetInstanceID());
    animator.AwakeAfterLoad(0);
    ASSERT_TRUE(animator.Prepare());
    Object* renderer = body.GetGameObject().QueryComponentByType(&NativeType::Renderer);
    // Two curves reach the same renderer, yet it is listed once. The third path leads to no
    // object, so its value stays unbound with kind 0 but keeps its place, and indices still follow
    // the order of the curves.
    ASSERT_EQ(animator.GetAnimatedRenderers().size(), 1u);
    EXPECT_EQ(animator.GetAnimatedRenderers()[0], renderer->GetInstanceID());
    EXPECT_EQ(animator.GetGenericBindings()->GetFloats()[1].targetObject, renderer);
    EXPECT_EQ(animator.GetGenericBindings()->GetFloats()[2].kind, 0);

    DestroyObjectChecked(renderer);
    for (const BoundValue& bound : animator.GetGenericBindings()->GetFloats())
        EXPECT_EQ(bound.kind, 0);
    // The animator runs on: it stays bound and writes nothing.
    EXPECT_TRUE(animator.Prepare());
    const float values[] = {1.0f, 2.0f, 3.0f};
    // There is one value for each of the three curves, bound or not. With no target left the call
    // returns false instead of touching the destroyed renderer.
    EXPECT_FALSE(animator.GetGenericBindings()->WriteProperties(values, nullptr));
    cache.UnregisterCustomBinding(22, &material);
}

TEST_F(AnimatorComponentTest, ADestroyedAnimatorLeavesNoOutputAimedAtIt)
{
    Animator& animator = MakeAnimator(true);
    PlayableGraph* other = GetDirectorManager()->CreateGraph();
    auto* source = other->CreatePlayable<TestSourcePlayable>();
    auto* output = other->CreateOutput<AnimationPlayableOutput>("Extra");
    output->SetSourcePlayable(source);
    output->SetTarget(&animator);
    // The handle is copied while the animator lives. It turns invalid as soon as the animator
    // goes, although the graph itself is released later with the pending operations.
    const PlayableGraphHandle own = animator.GetGraph()->GetHandle();
    roots.Clear();
    // This output belongs to another graph and outlives the animator, so the animator must clear
    // the target on its way out or the output would keep a dangling pointer.
    EXPECT_EQ(output->GetTarget(), nullptr);
    EXPECT_FALSE(own.IsValid());
    // The animator's own graph and output go with the next applied operations.
    GetDirectorManager()->ApplyPendingOperations();
    output->SetSourcePlayable(nullptr);
}

TEST_F(AnimatorComponentTest, TheUpdateModeChoosesTheGraphsPhaseAndClock)
{
    struct Case
    {
        int32_t updateMode;
        int32_t phase;
        int32_t timeMode;
    };
    // Normal and unscaled updates share a phase and differ in their clock, while physics updates
    // keep the normal clock and move to another phase.
    for (const Case& c : {Case{kUpdateModeNormal, 3, 1}, Case{kUpdateModeAnimatePhysics, 0, 1}, Case{kUpdateModeUnscaledTime, 3, 2}})
    {
        // Made inactive, the animator builds its graph when the object activates.
        Transform& owner = roots.Make("Owner");
        // Deactivated before the component is added, since an animator on an active object would
        // build its graph at once, before the mode under test is set.
        owner.GetGameObject().SetActive(false);
        Animator& animator = *static_cast<Animator*>(AddComponent(owner.GetGameObject(), &NativeType::Animator));
        EXPECT_EQ(animator.GetGraph(), nullptr);
        animator.SetUpdateMode(c.updateMode);
        owner.GetGameObject().SetActive(true);
        ASSERT_NE(animator.GetGraph(), nullptr);
        EXPECT_EQ(animator.GetGraph()->GetUpdatePhase(), c.phase) << c.updateMode;
        EXPECT_EQ(animator.GetGraph()->GetTimeUpdateMode(), c.timeMode) << c.updateMode;
    }
}

namespace
{
std::vector<uint32_t> s_GuardsSeen;
// Stores the guard bits as they stand during the event, which is the only moment the rebinding
// flag can be observed. Results go to a static because no user data is passed. The cast is valid
// since the callback is attached to animators only.
void RecordGuards(void*, Object* object, int32_t kind)
{
    if (kind == kObjectEventAnimator)
        s_GuardsSeen.push_back(static_cast<Animator*>(object)->GetGuardBits());
}
} // namespace

TEST_F(AnimatorComponentTest, TheClassHookRebindsEveryAnimatorFlaggedAsRebindingAll)
{
    Animator& first = MakeAnimator(true);
    Animator& second = *static_cast<Animator*>(AddComponent(roots.Make("Other").GetGameObject(), &NativeType::Animator));
    Animator& writing = *static_cast<Animator*>(AddComponent(roots.Make("Writing").GetGameObject(), &NativeType::Animator));
    writing.SetGuardBits(kAnimatorWritingOutputs);
    for (Animator* animator : {&first, &second, &writing})
        Object::AddEvent(animator, &RecordGuards, nullptr);
    // Cleared directly before the hook, so the list holds only events raised by it.
    s_GuardsSeen.clear();
    GlobalCallbacks::Get().rebindAllAnimators.Invoke();
    // The two free ones dropped their bindings inside the hook; the writing one was left alone.
    ASSERT_EQ(s_GuardsSeen.size(), 2u);
    // Compared for equality, not masked: during the hook the rebinding flag must be the only guard
    // set. The next loop checks that it is gone afterwards.
    for (uint32_t guards : s_GuardsSeen)
        EXPECT_EQ(guards, kAnimatorRebindingAll);
    for (Animator* animator : {&first, &second, &writing})
    {
        EXPECT_EQ(animator->GetGuardBits() & kAnimatorRebindingAll, 0u);
        Object::RemoveEvent(animator, &RecordGuards, nullptr);
    }
    EXPECT_TRUE(first.IsBound());
    writing.ClearGuardBits(kAnimatorWritingOutputs);
}

TEST_F(AnimatorComponentTest, AChangedClipOfASourceDropsTheBindingsThatLinkedIt)
{
    Animator& animator = MakeAnimator(true);
    AnimationClip* clip = NewTestObject<AnimationClip>(kMemAnimation);
    clip->SetName("Walk");
    PlayableGraph* other = GetDirectorManager()->CreateGraph();
    auto* source = other->CreatePlayable<TestSourcePlayable>();
    // Set before the animator prepares, because the clips of a source are collected while binding.
    source->clip = clip;
    auto* output = other->CreateOutput<AnimationPlayableOutput>("Extra");
    output->SetSourcePlayable(source);
    output->SetTarget(&animator);
    ASSERT_TRUE(animator.Prepare());
    // The link has two sides: the clip lists the animator among its users and the animator lists
    // the clip. Both must appear and vanish together.
    EXPECT_EQ(clip->GetUsers().size(), 1u);
    EXPECT_EQ(animator.GetClipLinks().size(), 1u);

    // A rename is enough to count as a change. The bindings and the link go immediately, and the
    // next Prepare restores both.
    clip->SetName("Run");
    EXPECT_FALSE(animator.HasGenericBindings());
    EXPECT_EQ(clip->GetUsers().size(), 0u);
    ASSERT_TRUE(animator.Prepare());
    EXPECT_EQ(clip->GetUsers().size(), 1u);
    // A clip that goes unlinks itself from the animator first.
    Object::DestroyObjectImmediately(clip);
    EXPECT_EQ(animator.GetClipLinks().size(), 0u);
    EXPECT_FALSE(animator.HasGenericBindings());
    // The source holds a plain pointer to the destroyed clip and would hand it out at the next
    // collection.
    source->clip = nullptr;
    output->SetTarget(nullptr);
}

TEST_F(AnimatorComponentTest, AChangedControllerIsRunAfreshThroughANewPlayable)
{
    Animator& animator = MakeAnimator(true);
    ASSERT_TRUE(animator.Prepare());
    const AnimationPlayable* first = animator.GetControllerPlayable();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(controller->GetUsers().size(), 1u);
    // Sent directly, in place of a real edit of the asset. The playable, the bindings and the user
    // link go within the call, and it is the following Prepare that creates the replacement.
    controller->NotifyUsers(kDidModifyAnimatorController);
    EXPECT_EQ(animator.GetControllerPlayable(), nullptr);
    EXPECT_FALSE(animator.HasGenericBindings());
    EXPECT_EQ(controller->GetUsers().size(), 0u);
    ASSERT_TRUE(animator.Prepare());
    ASSERT_NE(animator.GetControllerPlayable(), nullptr);
    EXPECT_EQ(controller->GetUsers().size(), 1u);
}

TEST_F(AnimatorComponentTest, TheModuleReadsTheAnimatorsFenceAndHierarchyThroughItsAccess)
{
    Animator& animator = MakeAnimator(false);
    const AnimatorModuleAccess* access = GetAnimatorModuleAccess();
    ASSERT_NE(access, nullptr);
    // Compares addresses: the module must get the animator's own fence, since waiting on a copy
    // would miss jobs scheduled later.
    EXPECT_EQ(access->evaluationFence(animator), &animator.GetJobFence());
    const AnimatorBoneMappingSource source = access->boneMappingSource(animator);
    EXPECT_TRUE(source.hasTransformHierarchy);
    // No avatar asset is assigned, and the constant that the animator generated for itself is not
    // passed on here.
    EXPECT_EQ(source.avatarConstant, nullptr);
    // Keeping its transforms, the animator maps no bones.
    const uint32_t bones[] = {1, 2};
    // Filled with 7 so that an untouched array can be told from a written one. The refused call
    // must leave it as it was.
    int16_t indices[2] = {7, 7};
    EXPECT_FALSE(MapBoneHashesToAvatarSkeleton(source, bones, 2, indices));
    EXPECT_EQ(indices[0], 7);
}

TEST_F(AnimatorComponentTest, CullingCompletelyPausesTheSourcesWhileNoWatchedRendererIsSeen)
{
    Animator& animator = MakeAnimator(true, kCullingCullCompletely);
    Transform& body = roots.Make("Body", root, {"MeshRenderer"});
    animator.SetupCulling();
    Renderer& renderer = *static_cast<Renderer*>(body.GetGameObject().QueryComponentByType(&NativeType::Renderer));
    renderer.SetSceneHandle(0);
    renderer.RendererBecameVisible();
    ASSERT_NE(ControllerOf(animator), nullptr);
    EXPECT_EQ(ControllerOf(animator)->GetPlayState(), 1);
    // The watched renderer drives the sources directly: seen gives play state 1, unseen 0, and
    // seen again 1, with no frame run in between.
    renderer.RendererBecameInvisible();
    EXPECT_EQ(animator.GetVisible(), 0);
    EXPECT_EQ(ControllerOf(animator)->GetPlayState(), 0);
    renderer.RendererBecameVisible();
    EXPECT_EQ(ControllerOf(animator)->GetPlayState(), 1);

    // Culling only the transforms keeps the sources playing.
    animator.SetCullingMode(kCullingCullUpdateTransforms);
    animator.SetupCulling();
    renderer.RendererBecameInvisible();
    EXPECT_EQ(animator.GetVisible(), 0);
    EXPECT_EQ(ControllerOf(animator)->GetPlayState(), 1);
    renderer.SetSceneHandle(kInvalidSceneHandle);
}

TEST_F(AnimatorComponentTest, BindingMakesAGenericAvatarSetWithTheRootsWorldPose)
{
    root = &roots.Make("Root");
    root->SetLocalPosition(Vector3f(1, 2, 3));
    root->SetLocalScale(Vector3f(2, 2, 2));
    // Adding the component to an active object binds it right away, without a controller or a call
    // to Prepare. The root is therefore placed first, so that the binding picks up its pose.
    Animator& animator = *static_cast<Animator*>(AddComponent(root->GetGameObject(), &NativeType::Animator));
    const AnimatorAvatarData& data = animator.GetAvatarData();
    ASSERT_TRUE(data.IsBound());
    // No avatar asset supplies a constant, so the animator generates one and is responsible for
    // freeing it.
    EXPECT_TRUE(data.ownsConstant);
    EXPECT_NE(data.memory, nullptr);
    EXPECT_NE(data.output, nullptr);
    // The state right after binding: an update is due and no transform has been written yet.
    EXPECT_TRUE(data.forceUpdate);
    EXPECT_FALSE(data.transformsWritten);
    EXPECT_EQ(data.rootPosition, Vector3f(1, 2, 3));
    EXPECT_EQ(data.rootScale, Vector3f(2, 2, 2));
    animator.ClearBindings();
    EXPECT_FALSE(animator.GetAvatarData().IsBound());

    // Without its transforms and without an avatar nothing binds.
    animator.SetHasTransformHierarchy(false);
    animator.Rebind();
    // The generic avatar is generated from the transforms. With those given up and no avatar asset
    // to replace them, Rebind has nothing to work from, and Prepare reports failure.
    EXPECT_FALSE(animator.IsBound());
    EXPECT_FALSE(animator.Prepare());
}

TEST_F(AnimatorComponentTest, AnOutputWithoutAControllerPlayableAnswersZeroSilently)
{
    Animator& animator = MakeAnimator(false);
    PlayableGraph* other = GetDirectorManager()->CreateGraph();
    auto* output = other->CreateOutput<AnimationPlayableOutput>("Extra");
    output->SetSourcePlayable(other->CreatePlayable<TestSourcePlayable>());
    output->SetTarget(&animator);
    ASSERT_TRUE(animator.HasBoundPlayables());
    // An output exists here, so the answer is 0 and not the no-controller code given when there is
    // no output. Its source is no controller playable, so nothing takes the trigger and nothing is
    // logged.
    EXPECT_EQ(animator.SetTrigger("Jump"), 0);
    EXPECT_TRUE(log.Entries().empty());
    output->SetTarget(nullptr);
}

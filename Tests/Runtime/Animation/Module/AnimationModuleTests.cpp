/*
 * Tests the animation module as the engine runs it and as a separate local object. A global test
 * environment starts the module before the tests and stops it afterwards, so the AnimationModule
 * tests share one instance reached through GetIAnimation. They cover the bindings other classes
 * register with it, the skinning callback, the evaluators given to playables and the marking of
 * script classes. The GaitrixAnimation tests build their own module but still write to the global
 * binding cache, so they use kinds reserved for them. The final test stops and restarts the shared
 * module.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"
#include "Runtime/Animation/BindingCache/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/Module/AnimationModuleHooks.h"
#include "Runtime/Animation/Module/GaitrixAnimation.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Graphics/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// The engine's order: the module starts before the class initialisers run
// (this environment is registered before the object model's) and stops
// after their clean-up.
class AnimationModuleStartUp : public ::testing::Environment
{
public:
    // googletest sets environments up in the order of their registration and tears them down in
    // reverse, which gives the start and stop order described above.
    void SetUp() override { StartAnimationModule(); }
    void TearDown() override { StopAnimationModule(); }
};

// Initialising this variable registers the environment before main runs the tests. googletest
// takes ownership of the object, so nothing here deletes it.
const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new AnimationModuleStartUp);

struct Gauge_t : VurdelObject
{
    float level;
};

VURDEL_IMAGE("KestuEngine.AnimationModuleHookTests.dll", "KestuEngine.Playables");
VURDEL_CLASS(Gauge_t, "KestuEngine.AnimationModuleHookTests.dll", "public class KestuEngine.Playables.Gauge")
{
    VURDEL_FIELD("public float level", level);
}

struct StateMachineBehaviour_t : VurdelObject
{
};
// Deriving from the base both here and in the declaration below gives the marking test a class
// that inherits from the state machine behaviour.
struct Walker_t : StateMachineBehaviour_t
{
};

VURDEL_CLASS(StateMachineBehaviour_t, "KestuEngine.AnimationModuleHookTests.dll", "public abstract class KestuEngine.Playables.StateMachineBehaviour")
{
}
VURDEL_CLASS(Walker_t, "KestuEngine.AnimationModuleHookTests.dll", "public class KestuEngine.Playables.Walker : StateMachineBehaviour")
{
}

// Usable only while the module is started, because the pointer is dereferenced without a check.
GaitrixAnimation& Module() { return *static_cast<GaitrixAnimation*>(GetIAnimation()); }
} // namespace

TEST(AnimationModule, StartedTheModuleTakesTheRectTransformAndBehaviourBindings)
{
    ASSERT_NE(GetIAnimation(), nullptr);
    IAnimationBinding* rect = Module().FindAnimationBinding(&NativeType::RectTransform, kRectTransformBindingKind);
    ASSERT_NE(rect, nullptr);
    uint32_t attribute = 0;
    // The path is turned into an attribute number once, and the calls below address the property
    // by object and number. ASSERT stops the test here, as those calls mean nothing without a
    // valid number.
    ASSERT_TRUE(rect->GenerateBinding("m_LocalPosition.z", 0, attribute));
    RectTransform* transform = NewAwakeTestObject<RectTransform>();
    rect->SetFloatValue({transform, attribute}, 4.5f);
    EXPECT_EQ(transform->GetLocalPosition().z, 4.5f);
    EXPECT_EQ(rect->GetFloatValue({transform, attribute}), 4.5f);
    Object::DestroyObjectImmediately(transform);

    IAnimationBinding* enabled = Module().FindAnimationBinding(&NativeType::VurdelBehaviour, kVurdelBehaviourBindingKind);
    ASSERT_NE(enabled, nullptr);
    ASSERT_TRUE(enabled->GenerateBinding("m_Enabled", 0, attribute));
    VurdelBehaviour* behaviour = NewTestObject<VurdelBehaviour>();
    // Bindings carry every property as a float, so the enabled flag travels as 0 for off and 1 for
    // on.
    enabled->SetFloatValue({behaviour, attribute}, 0.0f);
    EXPECT_FALSE(behaviour->GetEnabled());
    enabled->SetFloatValue({behaviour, attribute}, 1.0f);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_EQ(enabled->GetFloatValue({behaviour, attribute}), 1.0f);
    Object::DestroyObjectImmediately(behaviour);
}

TEST(AnimationModule, StartedTheModuleFillsTheSkinnedMeshesPoseMatrices)
{
    EXPECT_EQ(GetAnimatorSkinningCallback(), &AnimatorSkinMatricesJob);
}

TEST(AnimationModule, AScriptPlayablesEvaluatorWritesItsFieldsAtPrepareFrameAndGoesWithThePlayable)
{
    // The graph comes from the manager, so the manager has to exist first.
    CreateDirectorManager();
    PlayableGraph* graph = GetDirectorManager()->CreateGraph();
    auto* instance = static_cast<Gauge_t*>(vurdel::NewObject(vurdel::ClassOf<Gauge_t>()));
    Playable* playable = graph->CreatePlayable<Playable>(static_cast<ScriptingObjectPtr>(instance), kPlayableTypeGeneric);
    dynamic_array<FloatCurve> curves(1, kMemAnimation);
    curves[0].attribute.assign("level");
    Keyframe keys[2] = {};
    keys[0].time = 0.0f;
    keys[1].time = 1.0f;
    keys[1].value = 8.0f;
    curves[0].curve.Assign(keys, keys + 2);
    // The evaluator is made for the playable's own script instance, so its curve is bound to that
    // object's level field.
    playable->SetPropertyEvaluator(GetIAnimation()->CreateAnimatedPropertyEvaluator(&curves, playable->GetScriptInstance()));
    // The time must be set before PrepareFrame, which evaluates the curve at it. Time 1 is the
    // last key, so level becomes 8.
    playable->SetTime(1.0);
    playable->PrepareFrame(FrameData());
    EXPECT_EQ(instance->level, 8.0f);
    // The graph's clean-up releases the evaluator through the module.
    DestroyDirectorManager();
}

TEST(AnimationModule, ScriptClassesDerivedFromTheStateMachineBehaviourAreMarked)
{
    EXPECT_TRUE(GlobalCallbacks::Get().scriptCacheCreated.IsRegistered(&MarkAnimationScriptClass));
    AnimationModuleScriptingClasses& classes = GetAnimationModuleScriptingClasses();
    // The class table is shared by the whole process, so it is saved here and put back at the end;
    // later tests would otherwise see this suite's classes.
    const AnimationModuleScriptingClasses saved = classes;
    classes.stateMachineBehaviour = vurdel::ClassOf<StateMachineBehaviour_t>();
    // With no attribute class to look for, no script class can count as shared, and every case
    // expects 0.
    classes.sharedBetweenAnimatorsAttribute = nullptr;
    struct Case
    {
        ScriptingClassPtr klass;
        uint8_t stateMachine;
    };
    // One derived class, one unrelated class, and a cache that has no class at all.
    const Case cases[] = {{vurdel::ClassOf<Walker_t>(), 1}, {vurdel::ClassOf<Gauge_t>(), 0}, {nullptr, 0}};
    for (const Case& c : cases)
    {
        VurdelScriptCache cache;
        cache.klass = c.klass;
        // Neither flag starts at a value it may end with, so a flag that was never written would
        // still read 7.
        cache.isStateMachineBehaviour = 7;
        cache.sharedBetweenAnimators = 7;
        MarkAnimationScriptClass(&cache);
        EXPECT_EQ(cache.isStateMachineBehaviour, c.stateMachine);
        EXPECT_EQ(cache.sharedBetweenAnimators, 0);
    }
    // A null cache must be accepted without a crash.
    MarkAnimationScriptClass(nullptr);
    classes = saved;
}

TEST(AnimationModuleScriptingClasses, TheTableIsLookedUpInItsOrderAndGoesWithTheClassCaches)
{
    // Whether or not an earlier test filled the table, it is filled after this call, so the
    // release below has something to drop and the next use has to look everything up again.
    GetAnimationModuleScriptingClasses();
    ReleaseScriptingClassCaches();
    // The log is captured only from here on, so messages from the first lookup aren't counted.
    CapturedLog log;
    // None of the classes is in this suite's engine assembly.
    const AnimationModuleScriptingClasses& table = GetAnimationModuleScriptingClasses();
    const char* const reported[] = {
        "KestuEngine.AnimationEvent",
        "KestuEngine.Animations.AnimationClipPlayable",
        "KestuEngine.Animations.AnimationLayerMixerPlayable",
        "KestuEngine.Animations.AnimationMixerPlayable",
        "KestuEngine.Animations.AnimationOffsetPlayable",
        "KestuEngine.Animations.AnimationPlayableOutput",
        "KestuEngine.Animations.AnimatorControllerPlayable",
        "KestuEngine.AnimatorStateInfo",
        "KestuEngine.AnimatorTransitionInfo",
        "KestuEngine.HumanBone",
        "KestuEngine.SharedBetweenAnimatorsAttribute",
        "KestuEngine.SkeletonBone",
        "KestuEngine.StateMachineBehaviour",
    };
    // An ASSERT is needed because the loop below indexes the log by the expected count. The 13
    // messages and the 4 silent entries make 17 lookups.
    ASSERT_EQ(log.Entries().size(), std::size(reported)) << "the four silent entries log nothing";
    for (size_t i = 0; i < std::size(reported); ++i)
    {
        EXPECT_EQ(log.Entries()[i].message, std::string("Unable to find type [KestuEngine.dll]") + reported[i]);
        EXPECT_EQ(log.Entries()[i].type, kLogTypeError);
    }
    // The animator is one of the entries that failed without a message; its pointer is null like
    // that of a reported one.
    EXPECT_EQ(table.animator, nullptr);
    EXPECT_EQ(table.stateMachineBehaviour, nullptr);
    // Kept until the caches go: a second use looks nothing up.
    log.Clear();
    // The same address and an empty log together show that the table was reused and not rebuilt.
    EXPECT_EQ(&GetAnimationModuleScriptingClasses(), &table);
    EXPECT_TRUE(log.Entries().empty());
}

// Kinds 29 and 30 belong to no engine class, so the cases leave the started
// module's bindings alone.
TEST(GaitrixAnimation, RegistrationsFillTheBindingCachesSlotOfTheirKindAndLeaveWithTheModule)
{
    AnimationBindingCache& cache = *AnimationBindingCache::Get();
    // The bindings are declared outside the inner scope, so they outlive the module that holds
    // pointers to them.
    RectTransformPropertyBinding first;
    RectTransformPropertyBinding second;
    {
        GaitrixAnimation module;
        module.RegisterAnimationBinding(&NativeType::RectTransform, 30, &first);
        // Registering the same class and kind again replaces the earlier binding, in the module
        // and in the cache.
        module.RegisterAnimationBinding(&NativeType::RectTransform, 30, &second);
        EXPECT_EQ(cache.GetCustomBinding(30), &second);
        EXPECT_EQ(module.FindAnimationBinding(&NativeType::RectTransform, 30), &second);
        EXPECT_EQ(module.FindAnimationBinding(&NativeType::RectTransform, 29), nullptr);
        // The slot is the kind's: another class's registration replaces it.
        module.RegisterAnimationBinding(&NativeType::Renderer, 30, &first);
        EXPECT_EQ(module.FindAnimationBinding(&NativeType::RectTransform, 30), nullptr);
        EXPECT_EQ(module.FindAnimationBinding(&NativeType::Renderer, 30), &first);
        // Removing a registration also empties the cache slot, so the cache keeps no pointer to a
        // binding that is no longer registered.
        module.UnregisterAnimationBinding(&NativeType::Renderer, 30);
        EXPECT_EQ(cache.GetCustomBinding(30), nullptr);
        module.RegisterAnimationBinding(&NativeType::RectTransform, 29, &first);
        // This registration is left in place on purpose, so that the module's destruction at the
        // end of the scope has a slot to clear.
        EXPECT_EQ(cache.GetCustomBinding(29), &first);
    }
    EXPECT_EQ(cache.GetCustomBinding(29), nullptr);
}

TEST(GaitrixAnimation, AKindOutsideTheBindingCachesTableIsRefused)
{
    GaitrixAnimation module;
    RectTransformPropertyBinding binding;
    CapturedLog log;
    // The kind count itself is the first value past the table's end; -1 and 1000 cover the sides
    // further out.
    const int32_t kinds[] = {kAnimationBindingKindCount, -1, 1000};
    for (int32_t kind : kinds)
        module.RegisterAnimationBinding(&NativeType::RectTransform, kind, &binding);
    EXPECT_TRUE(module.GetRegistrations().empty());
    // Each refusal logs one error and adds no registration.
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    // The highest valid kind is accepted, which fixes the upper limit from the other side.
    module.RegisterAnimationBinding(&NativeType::RectTransform, kAnimationBindingKindCount - 1, &binding);
    module.RegisterAnimationBinding(&NativeType::Renderer, kRendererBindingKind, &binding);
    ASSERT_EQ(module.GetRegistrations().size(), 2u);
    EXPECT_EQ(module.GetRegistrations()[0].kind, kAnimationBindingKindCount - 1); // in registration order
    EXPECT_EQ(module.GetRegistrations()[1].type, &NativeType::Renderer);
}

TEST(GaitrixAnimation, DestroyingANullEvaluatorDoesNothing)
{
    GaitrixAnimation module;
    IAnimatedPropertyEvaluator* evaluator = nullptr;
    module.DestroyAnimatedPropertyEvaluator(evaluator);
    EXPECT_EQ(evaluator, nullptr);
    // Without a curve list there is nothing to evaluate, so no evaluator is created.
    EXPECT_EQ(module.CreateAnimatedPropertyEvaluator(nullptr, nullptr), nullptr);
}

// Last: the class bindings went with the stopped module.
TEST(AnimationModule, AfterStopTheSlotIsEmptyAndARestartedModuleHoldsNoClassBindings)
{
    // googletest runs tests grouped by suite, so in the default order this one ends the
    // AnimationModule suite and the GaitrixAnimation tests follow it. A test that needs the class
    // bindings has to be placed above this one.
    StopAnimationModule();
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_FALSE(GlobalCallbacks::Get().scriptCacheCreated.IsRegistered(&MarkAnimationScriptClass));
    // Stopping also takes back the names the module gave to script cache slots; the restart below
    // restores them, from 22 to 28.
    EXPECT_EQ(GetScriptCacheSlotName(22), nullptr);
    EXPECT_EQ(GetAnimatorSkinningCallback(), nullptr);
    // The restart leaves a running module for the environment's TearDown to stop.
    StartAnimationModule();
    EXPECT_EQ(GetAnimatorSkinningCallback(), &AnimatorSkinMatricesJob);
    EXPECT_STREQ(GetScriptCacheSlotName(22), "OnStateEnter");
    EXPECT_STREQ(GetScriptCacheSlotName(28), "OnStateMachineExit");
    // A restart brings back what the module sets up itself, but not the bindings that other
    // classes had registered with the stopped instance.
    EXPECT_EQ(Module().FindAnimationBinding(&NativeType::RectTransform, kRectTransformBindingKind), nullptr);
    EXPECT_EQ(Module().FindAnimationBinding(&NativeType::VurdelBehaviour, kVurdelBehaviourBindingKind), nullptr);
}

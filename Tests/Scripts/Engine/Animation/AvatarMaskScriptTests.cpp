/*
 * Tests avatar masks made by scripts, first alone and then at work in a playing graph. The mask
 * cases compare the script members with the native mask behind them, including refused input and
 * use after the native side is gone. The last case builds a small hierarchy, feeds two clips
 * through a layer mixer into an animator and checks which bones the masked upper layer moves.
 * Native masks are not recorded by the fixture, so each case destroys its own.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Scripts/Engine/AnimationPlayables.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Scripts/Engine/Animation/AnimatorScriptsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"

using namespace KestuEngine;

namespace
{
class AvatarMaskScripts : public AnimatorScripts
{
protected:
    AvatarMaskScripts()
    {
        const PlayableGraphHandle native = GetDirectorManager()->CreateGraph()->GetHandle();
        graph = PlayableGraph_t{native.node, static_cast<int32_t>(native.version)};
    }
    AvatarMask_t* NewMask()
    {
        // Allocation alone gives no native mask; the constructor call that follows creates it.
        auto* mask = reinterpret_cast<AvatarMask_t*>(vurdel_object_new(vurdel::ClassOf<AvatarMask_t>()));
        AvatarMask_ctor(mask);
        return mask;
    }
    // A clip holding both limbs of "Body" at x = `x` (two frames over 1 s).
    AnimationClip& HoldClip(float x)
    {
        AnimationClip& clip = NewObject<AnimationClip>();
        // Six curves over two frames give twelve samples, stored as x, y, z for one limb and then
        // the other. Indices 0, 3, 6 and 9 are therefore the x values, and the rest become 0. Both
        // frames are equal, so the pose does not depend on the time sampled.
        float* samples = MakeDenseTestClip(clip, 6, 2, 1.0f, 1.0f);
        for (int i = 0; i < 12; ++i)
            samples[i] = i % 3 == 0 ? x : 0.0f;
        // Bindings name their bone by the CRC of its path. Both limbs get the same values, so a
        // difference between them later can only come from the mask.
        BindTestClipPosition(clip, ZlibCrc("Body/Arm"));
        BindTestClipPosition(clip, ZlibCrc("Body/Leg"));
        return clip;
    }

    PlayableGraph_t graph{};
};

TEST_F(AvatarMaskScripts, ANewMaskLetsEveryBodyPartThroughAndTakesTheTransformsAScriptAdds)
{
    AvatarMask_t* mask = NewMask();
    const AvatarMask* native = ScriptingObjectToNativeOrNull<AvatarMask>(reinterpret_cast<ScriptingObjectPtr>(mask));
    ASSERT_NE(native, nullptr) << "the constructor made the native mask";
    // Valid body parts are 0 to 12, and a new mask has all of them switched on.
    for (int32_t part = 0; part < 13; ++part)
        EXPECT_TRUE(AvatarMask_GetBodyPartActive(mask, part)) << part;
    AvatarMask_SetBodyPartActive(mask, 9, false);
    EXPECT_FALSE(AvatarMask_GetBodyPartActive(mask, 9));
    // Reading the native list directly shows that the setter reached the engine's mask and not
    // just some script-side state.
    EXPECT_EQ(native->GetHumanMask()[9], 0u);
    AvatarMask_AddTransform(mask, ScriptingStringNew("Body/Arm"), 0.5f);
    EXPECT_EQ(AvatarMask_get_transformCount(mask), 1);
    EXPECT_STREQ(native->GetTransforms()[0].m_Path.c_str(), "Body/Arm");
    EXPECT_EQ(native->GetTransforms()[0].m_Weight, 0.5f);
    // The mask did not come from NewObject, so TearDown does not know it and the case has to
    // destroy it.
    Object::DestroyObjectImmediately(const_cast<AvatarMask*>(native));
}

// A part number from a script indexes and may size the mask's list.
TEST_F(AvatarMaskScripts, APartOutsideTheBodyOrANullPathIsRefusedAndChangesNothing)
{
    AvatarMask_t* mask = NewMask();
    // 13 is the first part past the end, -1 would turn huge if cast to unsigned, and 0x7FFFFFFF
    // would demand an enormous list if the setter grew it to fit.
    const struct
    {
        std::function<void()> call;
        const char* exception;
    } cases[] = {
        {[&] { AvatarMask_SetBodyPartActive(mask, 13, false); }, "System.ArgumentOutOfRangeException"},
        {[&] { AvatarMask_SetBodyPartActive(mask, -1, false); }, "System.ArgumentOutOfRangeException"},
        {[&] { AvatarMask_SetBodyPartActive(mask, 0x7FFFFFFF, true); }, "System.ArgumentOutOfRangeException"},
        {[&] { AvatarMask_GetBodyPartActive(mask, 13); }, "System.ArgumentOutOfRangeException"},
        {[&] { AvatarMask_AddTransform(mask, nullptr, 1.0f); }, "System.ArgumentNullException"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CatchScriptingException(c.call).className, c.exception);
    const AvatarMask* native = ScriptingObjectToNativeOrNull<AvatarMask>(reinterpret_cast<ScriptingObjectPtr>(mask));
    ASSERT_NE(native, nullptr);
    // The list still has 13 entries and no transform was added, so the refused calls stopped
    // before changing anything.
    EXPECT_EQ(native->GetHumanMask().size(), 13u);
    EXPECT_EQ(AvatarMask_get_transformCount(mask), 0);
    Object::DestroyObjectImmediately(const_cast<AvatarMask*>(native));
    // The managed object outlives its native mask. Using it afterwards raises a script exception
    // instead of reaching freed memory.
    EXPECT_EQ(CatchScriptingException([&] { AvatarMask_get_transformCount(mask); }).className, "System.NullReferenceException");
}

// A script's mask on the upper layer of a layer mixer playing into an
// animator: the arm it lists plays the upper clip, the leg it leaves out
// keeps the base layer's pose.
TEST_F(AvatarMaskScripts, AMaskedLayerLeavesTheBonesItOmitsInTheBaseLayersPoseOnTheAnimator)
{
    AnimationClip& still = NewObject<AnimationClip>();
    AnimatorController& controller = NewObject<AnimatorController>();
    controllerbuilder::Build(controllerbuilder::OneStateController("Still", "Still", still.GetInstanceID(), false), controller);
    // The animator sits on Root, so the paths in clips and mask start below it, as in "Body/Arm".
    GameObject& root = MakeGameObject("Root");
    GameObject& body = MakeGameObject("Body", &root);
    Transform* arm = MakeGameObject("Arm", &body).QueryComponent<Transform>();
    Transform* leg = MakeGameObject("Leg", &body).QueryComponent<Transform>();
    Animator& animator = *static_cast<Animator*>(AddComponent(root, &NativeType::Animator));
    animator.SetController(controller.GetInstanceID());
    animator.AwakeAfterLoad(0);
    // The animator's own controller output gets weight 0, which leaves the graph's output as the
    // only one to shape the pose.
    animator.GetOwnOutput()->SetWeight(0.0f);

    PlayableGraph* nativeGraph = NativeHandle(&graph)->GetObject();
    AnimationLayerMixerPlayable_t layers = AnimationLayerMixerPlayable_Create(graph, 2);
    // The script call creates both players without a clip; the clips are then set through the
    // native objects.
    AnimationClipPlayable_t lower = AnimationClipPlayable_Create(graph, nullptr);
    AnimationClipPlayable_t upper = AnimationClipPlayable_Create(graph, nullptr);
    auto* lowerNative = static_cast<AnimationClipPlayable*>(NativeHandle(&lower.handle)->GetObject());
    auto* upperNative = static_cast<AnimationClipPlayable*>(NativeHandle(&upper.handle)->GetObject());
    Playable* layersNative = NativeHandle(&layers.handle)->GetObject();
    lowerNative->SetClip(&HoldClip(1.0f));
    upperNative->SetClip(&HoldClip(5.0f));
    // The lower clip goes to input 0 and the upper to input 1. The input number is also the layer
    // number used for the mask.
    ASSERT_TRUE(ConnectPlayables(lowerNative, layersNative, 0, 0));
    ASSERT_TRUE(ConnectPlayables(upperNative, layersNative, 0, 1));
    // Both layers run at full weight, so without a mask the upper clip's 5 would replace the lower
    // clip's 1 on both limbs.
    layersNative->SetInputWeight(0, 1.0f);
    layersNative->SetInputWeight(1, 1.0f);

    AvatarMask_t* mask = NewMask();
    // Only the arm is listed. The leg's absence is what keeps it out of layer 1.
    AvatarMask_AddTransform(mask, ScriptingStringNew("Body/Arm"), 1.0f);
    const CaughtScriptingException set = CatchScriptingException([&] { AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask(&layers, 1, mask); });
    ASSERT_FALSE(set.Raised()) << set.className << ": " << set.message;

    auto* output = nativeGraph->CreateOutput<AnimationPlayableOutput>("Masked");
    output->SetSourcePlayable(layersNative);
    output->SetTarget(&animator);
    output->SetWeight(1.0f);
    nativeGraph->Play();
    DirectorManager& director = *GetDirectorManager();
    // The second frame shows that the result holds when the graph is evaluated again and that the
    // leg does not drift towards the upper clip.
    for (int frame = 1; frame <= 2; ++frame)
    {
        director.SampleFrameTime(1.0f, 0.0625f, 0.0625f);
        // The passes run in ascending order within each frame, and the bones are read after the
        // last one.
        for (int phase = 2; phase <= 5; ++phase)
            director.Pass(phase);
        EXPECT_NEAR(arm->GetLocalPosition().x, 5.0f, 1e-4f) << "the masked-in arm plays the upper layer, frame " << frame;
        EXPECT_NEAR(leg->GetLocalPosition().x, 1.0f, 1e-4f) << "the left-out leg keeps the base layer, frame " << frame;
    }
    // The output lets go of the animator before the mask is destroyed and the fixture starts
    // taking objects down.
    output->SetTarget(nullptr);
    Object::DestroyObjectImmediately(ScriptingObjectToNativeOrNull<AvatarMask>(reinterpret_cast<ScriptingObjectPtr>(mask)));
}
}

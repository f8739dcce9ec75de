/*
 * Exercises the script-side animation playable structs against a real native graph. The fixture
 * makes a graph for the running case and keeps its script handle; cases create clip, mixer, offset
 * and output structs on it and check conversions, input counts and stored values. Calls expected
 * to raise go through CatchScriptingException, which hands back the class name and message to
 * compare. Null structs are tested beside live ones, because a conversion has to accept null yet
 * refuse a live playable of another type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Scripts/Engine/AnimationPlayables.h"
#include "Tests/Scripts/Engine/Animation/AnimatorScriptsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
class AnimationPlayableScripts : public AnimatorScripts
{
protected:
    AnimationPlayableScripts()
    {
        // The base constructor has already created the director manager, which CreateGraph needs.
        // The script struct is filled by hand from the native handle: the same node, with the
        // version cast to the signed type the script side holds.
        const PlayableGraphHandle native = GetDirectorManager()->CreateGraph()->GetHandle();
        graph = PlayableGraph_t{native.node, static_cast<int32_t>(native.version)};
    }
    PlayableGraph_t graph{};
};

TEST_F(AnimationPlayableScripts, AClipPlayableRoundTripsThroughPlayableButNotIntoAMixer)
{
    AnimationClipPlayable_t clip{};
    const CaughtScriptingException made = CatchScriptingException([&] { clip = AnimationClipPlayable_Create(graph, nullptr); });
    // If creation raised, clip would still be the zeroed struct and the conversions below would
    // prove nothing, so the case stops here and prints the exception.
    ASSERT_FALSE(made.Raised()) << made.className << ": " << made.message;
    ASSERT_TRUE(PlayableHandle_IsValid(&clip.handle));
    const Playable_t playable = AnimationPlayable_op_Implicit(clip);
    AnimationClipPlayable_t back = AnimationPlayable_op_Explicit<AnimationClipPlayable_t>(playable);
    EXPECT_TRUE(AnimationPlayable_Equals(&back, clip));
    // The explicit conversion checks the type of the live playable behind the handle. A clip
    // playable converts back to its own type above, but asking for a mixer raises.
    const CaughtScriptingException caught = CatchScriptingException([&] { AnimationPlayable_op_Explicit<AnimationMixerPlayable_t>(playable); });
    EXPECT_EQ(caught.className, "System.InvalidCastException");
    EXPECT_EQ(caught.message, "Can't set handle: the playable is not an AnimationMixerPlayable.");
}

TEST_F(AnimationPlayableScripts, TheNullPlayableConvertsToEveryType)
{
    const Playable_t null{PlayableHandle_get_Null()};
    // Each lambda reduces its result to the bare handle, so four different struct types can share
    // one loop.
    const std::function<PlayableHandle_t()> conversions[] = {
        [&] { return AnimationPlayable_op_Explicit<AnimationClipPlayable_t>(null).handle; },
        [&] { return AnimationPlayable_op_Explicit<AnimationMixerPlayable_t>(null).handle; },
        [&] { return AnimationPlayable_op_Explicit<AnimationLayerMixerPlayable_t>(null).handle; },
        [&] { return AnimationPlayable_op_Explicit<AnimationOffsetPlayable_t>(null).handle; },
    };
    for (const auto& convert : conversions)
    {
        PlayableHandle_t handle{};
        const CaughtScriptingException caught = CatchScriptingException([&] { handle = convert(); });
        EXPECT_FALSE(caught.Raised()) << caught.className;
        EXPECT_TRUE(PlayableHandle_op_Equality(handle, PlayableHandle_get_Null()));
    }
}

TEST_F(AnimationPlayableScripts, ALayerIndexAtTheInputCountIsOutOfRangeBeforeTheMaskIsLookedAt)
{
    AnimationLayerMixerPlayable_t mixer = AnimationLayerMixerPlayable_Create(graph, 2);
    ASSERT_EQ(PlayableHandle_GetInputCount(&mixer.handle), 2);
    // With two inputs the valid layers are 0 and 1. Layer 1 starts out non-additive, so the later
    // true can only come from the setter.
    EXPECT_FALSE(AnimationLayerMixerPlayable_IsLayerAdditive(&mixer, 1));
    AnimationLayerMixerPlayable_SetLayerAdditive(&mixer, 1, true);
    EXPECT_TRUE(AnimationLayerMixerPlayable_IsLayerAdditive(&mixer, 1));
    // Index 2 is the first one past the end, and 0xFFFFFFFF would be -1 if read as signed, which a
    // signed comparison with the count would let through. The third call has two bad arguments,
    // and the index has to be the one reported.
    const std::function<void()> calls[] = {
        [&] { AnimationLayerMixerPlayable_IsLayerAdditive(&mixer, 2); },
        [&] { AnimationLayerMixerPlayable_SetLayerAdditive(&mixer, 0xFFFFFFFFu, true); },
        [&] { AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask(&mixer, 2, nullptr); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(CatchScriptingException(call).className, "System.ArgumentOutOfRangeException");
    // Layer 0 is in range, so the null mask is now the only bad argument and gets its own
    // exception.
    EXPECT_EQ(CatchScriptingException([&] { AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask(&mixer, 0, nullptr); }).className,
              "System.ArgumentNullException");
}

TEST_F(AnimationPlayableScripts, TheMixersAndTheOffsetTakeTheirInputCountAndValues)
{
    AnimationMixerPlayable_t mixer = AnimationMixerPlayable_Create(graph, 3, true);
    EXPECT_EQ(PlayableHandle_GetInputCount(&mixer.handle), 3);
    // The rotation passed in is all zeros, which is no valid rotation. The checks below read back
    // w = 1 and x = 0, so it is replaced by the identity instead of being stored as given.
    AnimationOffsetPlayable_t offset = AnimationOffsetPlayable_Create(graph, Vector3_t{1, 2, 3}, Quaternion_t{0, 0, 0, 0}, 1);
    EXPECT_EQ(PlayableHandle_GetInputCount(&offset.handle), 1);
    const Vector3_t position = AnimationOffsetPlayable_GetPosition(&offset);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.z, 3.0f);
    const Quaternion_t rotation = AnimationOffsetPlayable_GetRotation(&offset);
    EXPECT_EQ(rotation.w, 1.0f);
    EXPECT_EQ(rotation.x, 0.0f);
    AnimationOffsetPlayable_t same = AnimationPlayable_op_Explicit<AnimationOffsetPlayable_t>(AnimationPlayable_op_Implicit(offset));
    EXPECT_TRUE(AnimationPlayable_Equals(&same, offset));
    AnimationOffsetPlayable_t null = AnimationOffsetPlayable_get_Null();
    EXPECT_FALSE(AnimationPlayable_Equals(&null, offset));
}

TEST_F(AnimationPlayableScripts, TheNullOutputIsFreshAtEveryReadOverTheNullOutputHandle)
{
    AnimationPlayableOutput_t first = AnimationPlayableOutput_get_Null();
    // Changing the first copy must not show up in the second read, which would happen if both
    // shared one stored null.
    first.handle.m_Version = 7;
    const AnimationPlayableOutput_t second = AnimationPlayableOutput_get_Null();
    EXPECT_EQ(second.handle.m_Handle, nullptr);
    EXPECT_EQ(second.handle.m_Version, 2147483647);

    AnimationPlayableOutput_t made = AnimationPlayableOutput_Create(graph, ScriptingStringNew("Anim"), nullptr);
    ASSERT_TRUE(PlayableOutputHandle_IsValid(&made.handle));
    EXPECT_EQ(AnimationPlayableOutput_GetTarget(&made), nullptr);
    AnimationPlayableOutput_t back = AnimationPlayableOutput_op_Explicit(AnimationPlayableOutput_op_Implicit(made));
    // Comparing the native pointers shows that the round trip through the general output type
    // still refers to the same output.
    EXPECT_EQ(back.handle.m_Handle, made.handle.m_Handle);
}
}

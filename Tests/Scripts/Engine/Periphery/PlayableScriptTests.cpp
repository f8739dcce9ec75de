/*
 * Checks how the playable scripts treat handles, each a pointer with a version number, when a
 * graph accepts or refuses, when an asset is live or destroyed and when an output has the wrong
 * type. Most cases set Answers(), call a script function and compare both the returned handle and
 * the lines in Heard(). A playable asset class built at run time supplies an override, so calls
 * from the director's side can be followed into script code and back.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/InteropMarshal.h"
#include "Scripts/Engine/ManagedCasts.h"
#include "Scripts/Engine/PlayableAssets.h"
#include "Scripts/Engine/Playables.h"
#include "Tests/Scripts/Engine/Periphery/PeripheryStandIns.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

namespace PlayableScriptTests
{
namespace
{
// Game.Clip : PlayableAsset, overriding CreatePlayable only.
struct Clip_t : PlayableAsset_t
{
};
// The result carries the graph's own pointer and version 9, so a test can tell that this override
// ran and that the graph reached it unchanged.
Playable_t Clip_CreatePlayable(Clip_t*, PlayableGraph_t graph, GameObject_t*)
{
    return Playable_t{PlayableHandle_t{graph.m_Handle, 9}};
}
// The base constructor is run through the runtime by name, as this class has no direct call to it.
void Clip_ctor(Clip_t* self) { InvokeMethod(vurdel::ClassOf<PlayableAsset_t>(), ".ctor", 0, self, {}); }

// The image is built and registered once, on first use, and the class is reused by every case.
// Only CreatePlayable is overridden, so other virtual members, such as the duration, fall back to
// the base class.
VurdelClass* ClipClass()
{
    static VurdelClass* klass = [] {
        vurdel::ImageBuilder builder("Assembly - PlayableScriptTests.dll", "KestuEngine; KestuEngine.Playables");
        builder.Class<Clip_t>("public class Game.Clip : PlayableAsset")
            .Method<&Clip_ctor>("public .ctor()")
            .Method<&Clip_CreatePlayable>("public override Playable CreatePlayable(PlayableGraph graph, GameObject owner)");
        return vurdel_class_from_name(BuildTestImageOrAbort(builder, "the playable asset"), "Game", "Clip");
    }();
    return klass;
}

class PlayableScripts : public PeripheryTest
{
protected:
    Clip_t* NewClip(bool alive)
    {
        auto* clip = Keep(static_cast<Clip_t*>(vurdel::NewObject(ClipClass())));
        Clip_ctor(clip);
        // Set after the constructor, so this value stands whatever the constructor left there. A
        // null native pointer makes the managed object count as destroyed although the reference
        // to it is not null.
        clip->m_NativePtr = alive ? reinterpret_cast<void*>(0x2000) : nullptr;
        return clip;
    }
};

TEST_F(PlayableScripts, TheNullHandlesDifferInVersionAndNeitherIsAZeroedHandle)
{
    const PlayableHandle_t null = PlayableHandle_get_Null();
    const PlayableOutputHandle_t nullOutput = PlayableOutputHandle_get_Null();
    EXPECT_EQ(null.m_Handle, nullptr);
    EXPECT_EQ(null.m_Version, 10);
    EXPECT_EQ(nullOutput.m_Handle, nullptr);
    EXPECT_EQ(nullOutput.m_Version, 2147483647);
    // The rows change one field at a time: the same pointer with versions 0 and 11, then the same
    // version with another pointer. A zeroed handle is therefore not the null handle, and code
    // that needs null has to ask for it.
    const struct
    {
        PlayableHandle_t other;
        bool equal;
    } cases[] = {
        {{nullptr, 0}, false}, {{nullptr, 10}, true}, {{nullptr, 11}, false}, {{reinterpret_cast<void*>(8), 10}, false},
    };
    for (auto c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.other.m_Handle << " version " << c.other.m_Version);
        EXPECT_EQ(PlayableHandle_op_Equality(null, c.other), c.equal);
        PlayableHandle_t self = null;
        // Takes the boxed route as well, which must agree with the operator for every row.
        EXPECT_EQ(PlayableHandle_Equals(&self, vurdel::Box(vurdel::ClassOf<PlayableHandle_t>(), &c.other)), c.equal);
    }
    // An output handle's box is never a playable handle.
    PlayableHandle_t self = null;
    // Pointer and version match those of the null playable handle, so only the class of the box
    // can make the answer false.
    PlayableOutputHandle_t sameBytes{nullptr, 10};
    EXPECT_FALSE(PlayableHandle_Equals(&self, vurdel::Box(vurdel::ClassOf<PlayableOutputHandle_t>(), &sameBytes)));
    EXPECT_EQ(Playable_get_Null().m_Handle.m_Version, 10);
    EXPECT_EQ(PlayableOutput_get_Null().m_Handle.m_Version, 2147483647);
}

TEST_F(PlayableScripts, HandleHashesCombinePointerAndVersion)
{
    PlayableHandle_t a{reinterpret_cast<void*>(0x1230), 5};
    PlayableHandle_t b{reinterpret_cast<void*>(0x1230), 6};
    // The pointer is the same in both, so its share cancels out and 5 ^ 6 = 3 is left. This holds
    // only while the version is combined by exclusive or.
    EXPECT_EQ(PlayableHandle_GetHashCode(&a) ^ PlayableHandle_GetHashCode(&b), 5 ^ 6);
    PlayableOutputHandle_t o{reinterpret_cast<void*>(0x1230), 5};
    // Both handle types hash alike for equal fields, even though Equals keeps them apart.
    EXPECT_EQ(PlayableOutputHandle_GetHashCode(&o), PlayableHandle_GetHashCode(&a));
}

TEST_F(PlayableScripts, ARefusingGraphGivesExactlyTheNullPlayableHandle)
{
    PlayableGraph_t graph{reinterpret_cast<void*>(0x7000), 1};
    Answers().graphCreates = false;
    const PlayableHandle_t refused = PlayableGraph_CreatePlayableHandle(&graph);
    EXPECT_EQ(refused.m_Handle, nullptr);
    EXPECT_EQ(refused.m_Version, 10);
    // The graph is asked with the null handle to fill.
    EXPECT_EQ(Heard(), std::vector<std::string>{"CreatePlayableHandle from null 10"});

    Answers().graphCreates = true;
    const PlayableHandle_t made = PlayableGraph_CreatePlayableHandle(&graph);
    EXPECT_TRUE(PlayableHandle_op_Equality(made, Answers().createdPlayable));
}

TEST_F(PlayableScripts, APlayableIsCreatedWithItsInputCount)
{
    PlayableGraph_t graph{reinterpret_cast<void*>(0x7000), 1};
    const Playable_t playable = Playable_Create(graph, 4);
    EXPECT_TRUE(PlayableHandle_op_Equality(playable.m_Handle, Answers().createdPlayable));
    // The 3 is the version of the created handle and the 4 is the requested count, so the count
    // was set on the new playable and not on the null handle it started from.
    EXPECT_EQ(HeardStarting("SetInputCount"), std::vector<std::string>{"SetInputCount 3 4"});
}

TEST_F(PlayableScripts, AScriptOutputChecksTheTypeOfValidHandlesOnly)
{
    VurdelReflectionType* scriptOutput = TypeOf<ScriptPlayableOutput_t>();
    VurdelReflectionType* other = TypeOf<PlayableOutput_t>();
    const struct
    {
        const char* what;
        PlayableOutputHandle_t handle;
        bool valid;
        VurdelReflectionType* type;
        bool raises;
        bool asksType;
    } cases[] = {
        {"an invalid handle", {reinterpret_cast<void*>(0x40), 2}, false, other, false, false},
        {"the null handle", PlayableOutputHandle_get_Null(), true, other, false, false},
        {"a valid script output", {reinterpret_cast<void*>(0x40), 2}, true, scriptOutput, false, true},
        {"a valid output of another type", {reinterpret_cast<void*>(0x40), 2}, true, other, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The count of type questions at the end of the loop is per row, so lines from earlier
        // rows must go.
        Heard().clear();
        Answers().outputValid = c.valid;
        Answers().outputType = c.type;
        // Version 99 marks the output as untouched. If the constructor raises, the mark must still
        // be there, which means the check comes before the handle is stored.
        ScriptPlayableOutput_t output{PlayableOutputHandle_t{reinterpret_cast<void*>(0x99), 99}};
        const CaughtScriptingException caught = CatchScriptingException([&] { ScriptPlayableOutput_ctor(&output, c.handle); });
        if (c.raises)
        {
            EXPECT_EQ(caught.className, "System.InvalidCastException");
            EXPECT_EQ(output.m_Handle.m_Version, 99);
        }
        else
        {
            EXPECT_FALSE(caught.Raised()) << caught.message;
            EXPECT_TRUE(PlayableOutputHandle_op_Equality(output.m_Handle, c.handle));
        }
        EXPECT_EQ(HeardStarting("Output.GetPlayableOutputTypeOf").size(), c.asksType ? 1u : 0u);
    }
}

TEST_F(PlayableScripts, AScriptOutputOfARefusingGraphIsTheNullOutput)
{
    Answers().graphCreates = false;
    const ScriptPlayableOutput_t refused = ScriptPlayableOutput_Create(PlayableGraph_t{reinterpret_cast<void*>(0x7000), 1}, vurdel::NewString("out"));
    EXPECT_TRUE(PlayableOutputHandle_op_Equality(refused.m_Handle, PlayableOutputHandle_get_Null()));
    Answers().graphCreates = true;
    // The created handle has a pointer and is valid by default, so its type matters now. The
    // default type answer is null, which would not match.
    Answers().outputType = TypeOf<ScriptPlayableOutput_t>();
    const ScriptPlayableOutput_t made = ScriptPlayableOutput_Create(PlayableGraph_t{reinterpret_cast<void*>(0x7000), 1}, vurdel::NewString("out"));
    EXPECT_TRUE(PlayableOutputHandle_op_Equality(made.m_Handle, Answers().createdOutput));
    // Both attempts reach the graph with the name given; the refusal is decided there and not in
    // the script.
    EXPECT_EQ(HeardStarting("CreateScriptOutput"), (std::vector<std::string>{"CreateScriptOutput out", "CreateScriptOutput out"}));
}

TEST_F(PlayableScripts, TheDirectorGetsAnAssetsPlayableOrTheNullOneForADestroyedAsset)
{
    const PlayableGraph_t graph{reinterpret_cast<void*>(0x7000), 1};
    const struct
    {
        const char* what;
        Clip_t* asset;
        PlayableHandle_t expected;
    } cases[] = {
        {"a live asset", NewClip(true), {reinterpret_cast<void*>(0x7000), 9}},
        {"a destroyed asset", NewClip(false), {nullptr, 10}},
        {"no asset", nullptr, {nullptr, 10}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        unsigned char written[sizeof(Playable_t)];
        // The result is written through a plain address. The filler keeps an unwritten buffer from
        // passing for a null handle, whose version is 10. Copying the bytes out afterwards avoids
        // reading a Playable_t from a buffer that may not be aligned for one.
        std::memset(written, 0xCD, sizeof(written));
        PlayableAsset_Internal_CreatePlayable(c.asset, graph, nullptr, written);
        Playable_t result;
        std::memcpy(&result, written, sizeof(result));
        EXPECT_TRUE(PlayableHandle_op_Equality(result.m_Handle, c.expected));
    }
}

TEST_F(PlayableScripts, AnAssetWithoutItsOwnDurationLastsForeverAndNoAssetRaises)
{
    // Starts at zero so that infinity can only come from the call. The asset's class has no
    // duration of its own, so the base class answers.
    double duration = 0.0;
    PlayableAsset_Internal_GetPlayableAssetDuration(NewClip(true), &duration);
    EXPECT_EQ(duration, std::numeric_limits<double>::infinity());
    const CaughtScriptingException caught = CatchScriptingException([&] { PlayableAsset_Internal_GetPlayableAssetDuration(nullptr, &duration); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(StaticsOf<PlayableBinding_t>().DefaultDuration, std::numeric_limits<double>::infinity());
    // None is an empty array and not a null reference, so code can loop over it without a check.
    EXPECT_EQ(vurdel_array_length(StaticsOf<PlayableBinding_t>().None), 0u);
}

TEST_F(PlayableScripts, ABindingCannotBeConvertedForPlatformInterop)
{
    VurdelClass* klass = vurdel::ClassOf<PlayableBinding_t>();
    // The binding is all zero, so no reference in it points anywhere. The conversion is refused
    // because of the field's declared type, not because of a value it holds.
    PlayableBinding_t binding{};
    char native[128] = {};
    const CaughtScriptingException caught = CatchScriptingException([&] { InteropToNative(klass, &binding, native); });
    EXPECT_EQ(caught.message,
              "Cannot marshal field '<sourceBindingType>k__BackingField' of type 'PlayableBinding': Reference type field marshaling is not supported.");
}
}
}

/*
 * Tests the script struct that wraps a native controller playable. The fixture creates a graph,
 * makes a controller playable on it and passes its handle to the struct's constructor. One case
 * swaps the internal calls for recorders, so it sees the exact arguments each short overload
 * passes on without starting a state. The others use the real calls and check parameter access,
 * argument checks and the rules for setting the handle; those that need parameters first assign
 * the Walker controller through the native object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Scripts/Engine/AnimationPlayables.h"
#include "Scripts/Engine/AnimatorControllerPlayable.h"
#include "Tests/Scripts/Engine/Animation/AnimatorScriptsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
// What the last state request handed its internal call.
struct Request
{
    // The starting values are a marker for a request that never arrived: an empty call name, a
    // duration of -1 and layer 99 match no expected row in the table below.
    std::string call;
    int32_t stateID = 0;
    float duration = -1.0f;
    int32_t layer = 99;
    float time = 0.0f;
};
// The recorders are plain functions, since a call slot holds a function pointer that cannot
// capture anything. They leave their arguments in this shared variable.
Request s_Request;

void RecordCrossFade(const PlayableHandle*, int32_t state, float duration, int32_t layer, float time)
{
    s_Request = {"CrossFade", state, duration, layer, time};
}
void RecordFixed(const PlayableHandle*, int32_t state, float duration, int32_t layer, float time)
{
    s_Request = {"CrossFadeInFixedTime", state, duration, layer, time};
}
// The play calls carry no duration, so the recorders store 0, and the expected rows for them do
// the same.
void RecordPlay(const PlayableHandle*, int32_t state, int32_t layer, float time) { s_Request = {"Play", state, 0.0f, layer, time}; }
void RecordPlayFixed(const PlayableHandle*, int32_t state, int32_t layer, float time) { s_Request = {"PlayInFixedTime", state, 0.0f, layer, time}; }

// Puts a recorder in the call's cache slot for the case, the resolved body back
// after.
template <size_t Index> class SlotOverride
{
public:
    using Caller = InternalCallCaller<AnimationInternalCalls, Index>;
    // The old function is saved before the recorder goes in. The slot is shared by the whole
    // process, so without the destructor's restore later cases would still reach the recorder. The
    // caller must keep the object alive for as long as the recorder is wanted.
    explicit SlotOverride(typename Caller::Function recorder) : m_Saved(Caller::slot.load()) { Caller::slot.store(recorder); }
    ~SlotOverride() { Caller::slot.store(m_Saved); }

private:
    typename Caller::Function m_Saved;
};
// The index serves as a template argument, so the lookup has to work at compile time. The method
// must be a string literal, because it is joined to the class prefix by literal concatenation.
#define KESTU_ACP_INDEX(method)                                                                                                                      \
    FindInternalCallIndex(InternalCallTable<AnimationInternalCalls>::names, "KestuEngine.Animations.AnimatorControllerPlayable::" method)

class ControllerPlayableScripts : public AnimatorScripts
{
protected:
    ControllerPlayableScripts()
    {
        const PlayableGraphHandle native = GetDirectorManager()->CreateGraph()->GetHandle();
        graph = PlayableGraph_t{native.node, static_cast<int32_t>(native.version)};
        // The playable is made natively, with no controller assigned. Cases that need parameters
        // set one themselves.
        const PlayableHandle made = native.GetObject()->CreatePlayable<AnimatorControllerPlayable>()->GetHandle();
        const PlayableHandle_t handle{made.node, static_cast<int32_t>(made.version)};
        AnimatorControllerPlayable_ctor(&playable, handle);
    }
    // The static_cast relies on the handle still referring to the controller playable made in the
    // constructor.
    AnimatorControllerPlayable& ControllerOf() { return *static_cast<AnimatorControllerPlayable*>(NativeHandle(&playable.handle)->GetObject()); }
    PlayableGraph_t graph{};
    AnimatorControllerPlayable_t playable{};
};

TEST_F(ControllerPlayableScripts, StartingAStateByNameFillsTheLeftOutArgumentsWithTheirDefaults)
{
    // Four named locals keep the recorders in place until the end of the case; a temporary would
    // put the old function back at the end of its own statement.
    SlotOverride<KESTU_ACP_INDEX("INTERNAL_CALL_CrossFadeInternal")> crossFade(&RecordCrossFade);
    SlotOverride<KESTU_ACP_INDEX("INTERNAL_CALL_CrossFadeInFixedTimeInternal")> fixed(&RecordFixed);
    SlotOverride<KESTU_ACP_INDEX("INTERNAL_CALL_PlayInternal")> play(&RecordPlay);
    SlotOverride<KESTU_ACP_INDEX("INTERNAL_CALL_PlayInFixedTimeInternal")> playFixed(&RecordPlayFixed);
    // Negative infinity stands for a start time that was left out. It compares equal to itself, so
    // the plain equality check below works, which it would not for NaN.
    const float noTime = -std::numeric_limits<float>::infinity();
    // The overloads taking a name must hand on its hash, so the expected ID comes from the
    // controller builder's own hashing.
    const int32_t move = static_cast<int32_t>(controllerbuilder::NameID("Move"));
    VurdelString* name = ScriptingStringNew("Move");
    struct Case
    {
        const char* what;
        std::function<void()> call;
        Request expected;
    };
    // A missing layer becomes -1 and a missing time becomes negative infinity, except in
    // CrossFadeInFixedTime, where a missing time becomes 0. For example, Play(name, 2) must arrive
    // as layer 2, duration 0 and time negative infinity.
    const Case cases[] = {
        {"Play(name)", [&] { AnimatorControllerPlayable_PlayName1(&playable, name); }, {"Play", move, 0.0f, -1, noTime}},
        {"Play(name, 2)", [&] { AnimatorControllerPlayable_PlayName2(&playable, name, 2); }, {"Play", move, 0.0f, 2, noTime}},
        {"CrossFadeInFixedTime(name, 0.25)",
         [&] { AnimatorControllerPlayable_CrossFadeInFixedTimeName2(&playable, name, 0.25f); },
         {"CrossFadeInFixedTime", move, 0.25f, -1, 0.0f}},
        {"CrossFade(name, 0.25)", [&] { AnimatorControllerPlayable_CrossFadeName2(&playable, name, 0.25f); }, {"CrossFade", move, 0.25f, -1, noTime}},
        {"CrossFade(hash, 0.5, 1)", [&] { AnimatorControllerPlayable_CrossFade3(&playable, 7, 0.5f, 1); }, {"CrossFade", 7, 0.5f, 1, noTime}},
        {"PlayInFixedTime(hash, 1)", [&] { AnimatorControllerPlayable_PlayInFixedTime2(&playable, 7, 1); }, {"PlayInFixedTime", 7, 0.0f, 1, noTime}},
        {"PlayInFixedTime(name, 0, 0.5)",
         [&] { AnimatorControllerPlayable_PlayInFixedTimeName(&playable, name, 0, 0.5f); },
         {"PlayInFixedTime", move, 0.0f, 0, 0.5f}},
    };
    for (const Case& c : cases)
    {
        // Resetting before each call keeps a row from passing on what the previous row recorded.
        s_Request = Request{};
        c.call();
        EXPECT_EQ(s_Request.call, c.expected.call) << c.what;
        EXPECT_EQ(s_Request.stateID, c.expected.stateID) << c.what;
        EXPECT_EQ(s_Request.duration, c.expected.duration) << c.what;
        EXPECT_EQ(s_Request.layer, c.expected.layer) << c.what;
        EXPECT_EQ(s_Request.time, c.expected.time) << c.what;
    }
}

TEST_F(ControllerPlayableScripts, GetParameterRefusesIndicesOutsideTheParameters)
{
    ControllerOf().SetAnimatorController(&Walker());
    const int32_t count = AnimatorControllerPlayable_GetParameterCount(&playable);
    // The four parameters are 0 to 3, so -1 and 4 below are the nearest indices outside on either
    // side.
    ASSERT_EQ(count, 4);
    for (int32_t index : {-1, count})
        EXPECT_EQ(CatchScriptingException([&] { AnimatorControllerPlayable_GetParameter(&playable, index); }).className,
                  "System.IndexOutOfRangeException")
            << index;
    AnimatorControllerParameter_t* first = AnimatorControllerPlayable_GetParameter(&playable, 0);
    EXPECT_EQ(ScriptingStringToString(first->name), "Speed");
    EXPECT_NE(AnimatorControllerPlayable_GetParameter(&playable, 0),
              first); // a new record every call
    // The two records are different objects, as the pointer check above shows, yet equal field by
    // field.
    EXPECT_TRUE(AnimatorControllerParameter_Equals(first, AnimatorControllerPlayable_GetParameter(&playable, 0)));
}

TEST_F(ControllerPlayableScripts, ANullClipListIsRefusedEvenOnAnInvalidHandle)
{
    // The handle and the list are both bad here. The expected exception names the argument, so the
    // list has to be checked before the handle is used.
    AnimatorControllerPlayable_t invalid = AnimatorControllerPlayable_get_Null();
    const CaughtScriptingException caught =
        CatchScriptingException([&] { AnimatorControllerPlayable_GetCurrentAnimatorClipInfoList(&invalid, 0, nullptr); });
    EXPECT_EQ(caught.className, "System.ArgumentNullException");
    EXPECT_EQ(CatchScriptingException([&] { AnimatorControllerPlayable_GetNextAnimatorClipInfoList(&invalid, 0, nullptr); }).className,
              "System.ArgumentNullException");
}

TEST_F(ControllerPlayableScripts, TheHandleIsSetOnceAndOnlyToAControllerPlayable)
{
    // The struct already holds a valid handle, so even setting that same handle again is refused.
    EXPECT_EQ(CatchScriptingException([&] { AnimatorControllerPlayable_SetHandle(&playable, playable.handle); }).className,
              "System.InvalidOperationException");
    AnimationMixerPlayable_t mixer = AnimationMixerPlayable_Create(graph, 0, false);
    // Starting from the null struct gets past the set-once check, so the mixer's wrong type is the
    // only reason left to refuse.
    AnimatorControllerPlayable_t fresh = AnimatorControllerPlayable_get_Null();
    EXPECT_EQ(CatchScriptingException([&] { AnimatorControllerPlayable_SetHandle(&fresh, mixer.handle); }).className, "System.InvalidCastException");
    const AnimatorControllerPlayable_t back = AnimatorControllerPlayable_op_Explicit(AnimatorControllerPlayable_op_Implicit(playable));
    EXPECT_TRUE(AnimatorControllerPlayable_Equals(&playable, back));
    EXPECT_TRUE(PlayableHandle_op_Equality(AnimatorControllerPlayable_get_Null().handle, PlayableHandle_get_Null()));

    // Parameters written by name read back by hash through the script members.
    ControllerOf().SetAnimatorController(&Walker());
    AnimatorControllerPlayable_SetFloat(&playable, ScriptingStringNew("Speed"), 3.0f);
    // Writing by name and reading by hash meet in the same parameter only if both sides hash
    // "Speed" alike.
    EXPECT_EQ(AnimatorControllerPlayable_GetFloatID(&playable, AnimatorControllerPlayable_StringToHash(ScriptingStringNew("Speed"))), 3.0f);
    EXPECT_EQ(AnimatorControllerPlayable_GetLayerCount(&playable), 2);
}
} // namespace

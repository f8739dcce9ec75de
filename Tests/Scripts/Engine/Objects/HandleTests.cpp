/*
 * Tests culling group event delivery and finalization, the layout measure call and a custom yield
 * instruction, with listener classes built into an image at run time. Native functions are
 * declared there as managed methods, NewGroup turns one of them into a delegate, and each writes
 * what it saw as text into the shared Calls() log, which the tests compare. GroupUnderTest()
 * carries the current group to a listener that receives nothing but the event. Both are state
 * shared between tests, so the log is cleared before the part under check and TearDown drops the
 * group.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Handles.h"
#include "Scripts/Engine/Time.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"

using namespace KestuEngine;

namespace handle_tests
{
// Returns a reference to the static pointer itself, so NewGroup can set it and TearDown can null
// it through the call. It has to be set before a listener that clears the callback runs, since
// that listener dereferences it.
CullingGroup_t*& GroupUnderTest()
{
    static CullingGroup_t* group = nullptr;
    return group;
}

void HandleListeners_Heard(CullingGroupEvent_t event)
{
    Calls().push_back("event " + std::to_string(event.m_Index) + " " + std::to_string(event.m_PrevState) + ">" + std::to_string(event.m_ThisState));
}
// Logs first and clears second, so the call that removes the delegate still shows in the log. With
// three events the sender finds no callback at the second one, which gives one entry and then a
// NullReferenceException.
void HandleListeners_HeardAndCleared(CullingGroupEvent_t event)
{
    HandleListeners_Heard(event);
    GroupUnderTest()->m_OnStateChanged = nullptr;
}
// False means there is nothing to wait for. The frame count in the entry lets the coroutine test
// tell in which frame the question was asked.
bool Ready_get_keepWaiting(CustomYieldInstruction_t*)
{
    Calls().push_back("keepWaiting@" + std::to_string(Time_get_frameCount()));
    return false;
}

// The text depends on m_Ptr, so a call made for a group without a native pointer would leave a
// different entry instead of passing for the expected one.
void RecordedFinalizerFailure(CullingGroup_t* self) { Calls().push_back(self->m_Ptr != nullptr ? "finalizer failure" : "finalizer failure without group"); }

struct HandleImage
{
    VurdelClass* listeners;
    VurdelClass* ready;
};

const HandleImage& GetHandleImage()
{
    // The static local builds the image on first use and keeps it, so later calls get the same
    // class pointers. A failed build prints the builder's error and aborts, because both class
    // lookups need an image.
    static const HandleImage built = [] {
        vurdel::ImageBuilder builder("Assembly - Handles.dll", "KestuEngine");
        builder.Class("public static class Game.HandleListeners")
            .Method<&HandleListeners_Heard>("public static void Heard(CullingGroupEvent e)")
            .Method<&HandleListeners_HeardAndCleared>("public static void HeardAndCleared(CullingGroupEvent e)");
        builder.Class<CustomYieldInstruction_t>("public class Game.Ready : CustomYieldInstruction")
            .Method<&Ready_get_keepWaiting>("public override bool get_keepWaiting()");
        std::string error;
        VurdelImage* image = builder.Build(&error);
        if (image == nullptr)
        {
            std::fprintf(stderr, "the handle test image did not build: %s\n", error.c_str());
            std::abort();
        }
        return HandleImage{vurdel_class_from_name(image, "Game", "HandleListeners"), vurdel_class_from_name(image, "Game", "Ready")};
    }();
    return built;
}

// Finds the delegate type by its plain name among the types nested in the culling group class. The
// result is null when no nested type has that name.
VurdelClass* StateChangedClass()
{
    const VurdelClass* owner = vurdel::ClassOf<CullingGroup_t>();
    for (uint32_t i = 0; i < owner->nestedTypeCount; ++i)
    {
        if (std::strcmp(owner->nestedTypes[i]->name, "StateChanged") == 0)
            return owner->nestedTypes[i];
    }
    return nullptr;
}

class Handles : public ScriptObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        // After the engine's registrations, which the image build makes.
        GetScriptObjectImage();
        // Under this name CullingGroup_Finalize reaches the recorder above, which is how the
        // finalizer test sees the call.
        RegisterInternalCall("KestuEngine.CullingGroup::FinalizerFailure", reinterpret_cast<const void*>(&RecordedFinalizerFailure));
    }
    void TearDown() override
    {
        // Dropped before the base teardown so that the static pointer does not carry this test's
        // group into the next one.
        GroupUnderTest() = nullptr;
        ScriptObjectTest::TearDown();
    }

    // A null listener leaves m_OnStateChanged as the new object has it, which is the case without
    // a callback. Otherwise the delegate gets a null target because the listeners are static
    // methods, and the 1 passed to FindMethod is their parameter count.
    static CullingGroup_t* NewGroup(const char* listener)
    {
        auto* group = static_cast<CullingGroup_t*>(vurdel::NewObject(vurdel::ClassOf<CullingGroup_t>()));
        if (listener != nullptr)
            group->m_OnStateChanged = vurdel::NewDelegate(StateChangedClass(), nullptr, vurdel::FindMethod(GetHandleImage().listeners, listener, 1));
        GroupUnderTest() = group;
        return group;
    }
};

TEST_F(Handles, SendEventsDeliversEachEventInOrderAndStopsWhenTheCallbackIsCleared)
{
    // Index, previous state and new state: {4, 0, 1} is logged as "event 4 0>1".
    CullingGroupEvent_t events[3] = {{4, 0, 1}, {7, 1, 0}, {9, 2, 3}};
    // The rows cover who is looked at first. Without a callback even a null event pointer with
    // count 3 does no harm, and a count of 0 or -1 delivers nothing. Clearing the callback raises
    // if another event is still to come, so the same listener raises with count 3 and not with
    // count 1.
    struct Case
    {
        const char* what;
        const char* listener;
        void* events;
        int32_t count;
        const char* raised;
        std::vector<std::string> calls;
    } cases[] = {
        {"three events", "Heard", events, 3, "", {"event 4 0>1", "event 7 1>0", "event 9 2>3"}},
        {"count 0", "Heard", events, 0, "", {}},
        {"negative count", "Heard", events, -1, "", {}},
        {"no callback", nullptr, events, 3, "", {}},
        {"no callback, no events", nullptr, nullptr, 3, "", {}},
        {"count 0, no events", "Heard", nullptr, 0, "", {}},
        {"cleared in the first call", "HeardAndCleared", events, 3, "System.NullReferenceException", {"event 4 0>1"}},
        {"cleared in the last call", "HeardAndCleared", events, 1, "", {"event 4 0>1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Calls().clear();
        // A new group for each case, since a clearing listener leaves its group without a
        // callback.
        CullingGroup_t* group = NewGroup(c.listener);
        EXPECT_EQ(CatchScriptingException([&] { CullingGroup_SendEvents(group, c.events, c.count); }).className, c.raised);
        EXPECT_EQ(Calls(), c.calls);
    }
    EXPECT_EQ(CatchScriptingException([&] { CullingGroup_SendEvents(nullptr, events, 3); }).className, "System.NullReferenceException");
}

TEST_F(Handles, OnlyAnUndisposedGroupReachesTheFinalizerFailure)
{
    // Just its address is used: a non-null m_Ptr marks the group as not yet disposed.
    int native = 0;
    CullingGroup_t* live = NewGroup(nullptr);
    live->m_Ptr = &native;
    CullingGroup_t* disposed = NewGroup(nullptr);
    Calls().clear();
    CullingGroup_Finalize(live);
    CullingGroup_Finalize(disposed);
    // Two finalizations and one entry: the second group's m_Ptr is still null, so its finalizer
    // does not reach the recorder.
    EXPECT_EQ(Calls(), std::vector<std::string>{"finalizer failure"});
}

TEST_F(Handles, AMeasureRequestWithoutCallbackLeavesTheResultUntouched)
{
    // Values other than zero, so that a result reset to zero would be noticed as well as a
    // measured one. The byte comparison at the end covers both calls, the one with a node that has
    // no measure function and the one with a null node.
    const float untouched[2] = {-3.5f, 12.25f};
    float result[2] = {untouched[0], untouched[1]};
    int node = 0;
    EXPECT_EQ(CSSLayoutNative_GetMeasureFunction(&node), nullptr);
    CSSLayoutNative_CSSNodeMeasureInvoke(&node, 10.0f, 1, 20.0f, 2, result);
    CSSLayoutNative_CSSNodeMeasureInvoke(nullptr, 10.0f, 0, 20.0f, 0, result);
    EXPECT_EQ(std::memcmp(result, untouched, sizeof(result)), 0);
}

TEST_F(Handles, AYieldInstructionThatNeverWaitsLetsItsCoroutineGoOnAtTheNextStep)
{
    Probe_t* probe = AddProbe(MakeGameObject("Waiter"), 1);
    VurdelObject* ready = vurdel::NewObject(GetHandleImage().ready);
    Calls().clear();
    VurdelBehaviour_StartCoroutine(probe, NewSteps([ready](Steps_t* self) {
                                       // The first step yields the instruction and returns true to
                                       // go on. The next one logs the frame it runs in and returns
                                       // false, which ends the coroutine.
                                       if (self->step == 0)
                                       {
                                           self->current = ready;
                                           return true;
                                       }
                                       Calls().push_back("resumed@" + std::to_string(Time_get_frameCount()));
                                       self->current = nullptr;
                                       return false;
                                   }));
    // Read after the start and before any frame is run. The instruction is asked at this count and
    // the coroutine resumes at the next, so an answer of false still costs one frame.
    const int32_t frame = Time_get_frameCount();
    // More frames than the two entries need, so a second question or a second resume would show up
    // in the log.
    for (int i = 0; i < 3; ++i)
        RunFrame();
    std::vector<std::string> seen;
    for (const std::string& call : Calls())
    {
        // The frames also leave "render" entries in the shared log, which have no part in the
        // order checked here.
        if (call != "render")
            seen.push_back(call);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"keepWaiting@" + std::to_string(frame), "resumed@" + std::to_string(frame + 1)}));
}
}

/*
 * Runs coroutines, delayed calls, calls by reflection and the clocks through the script bindings,
 * moving time on with RunFrame. A coroutine here is a Steps_t whose callback puts a wait object in
 * current and returns true to yield, or returns false to end. The tests compare the shared Calls()
 * list, in which each frame leaves a "render" entry, so the place of "resumed@<frame>" tells when
 * in the frame a coroutine went on. Frame numbers are read before the frame runs and compared
 * relative to that.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Time.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"

using namespace KestuEngine;

namespace
{
using BehavioursAndTime = ScriptObjectTest;

// NewObject just allocates; the duration is set by the separate constructor call, so both steps
// are needed.
VurdelObject* NewWait(float seconds)
{
    auto* wait = static_cast<WaitForSeconds_t*>(vurdel::NewObject(vurdel::ClassOf<WaitForSeconds_t>()));
    WaitForSeconds_ctor(wait, seconds);
    return wait;
}

// The end of the wait is fixed when this constructor runs, not when the object is yielded. A wait
// of 2 seconds yielded 3 seconds later is already over.
VurdelObject* NewRealWait(float seconds)
{
    auto* wait = static_cast<WaitForRealSeconds_t*>(vurdel::NewObject(vurdel::ClassOf<WaitForRealSeconds_t>()));
    WaitForRealSeconds_ctor(wait, seconds);
    return wait;
}

// For wait classes that need no argument. The class is looked up by name in the engine image and
// its parameterless constructor is run by vurdel_runtime_object_init.
VurdelObject* NewNamed(const char* className)
{
    VurdelClass* klass = vurdel_class_from_name(GetScriptObjectImage().engine, "KestuEngine", className);
    VurdelObject* made = vurdel::NewObject(klass);
    vurdel_runtime_object_init(made);
    return made;
}

// Ties an event to its frame: "resumed" in frame 12 becomes "resumed@12".
std::string At(const char* what) { return std::string(what) + "@" + std::to_string(Time_get_frameCount()); }

// A coroutine that yields the value once and records when it resumes.
Steps_t* YieldOnce(std::function<VurdelObject*()> value)
{
    // The callback never changes step itself; the enumerator counts it between calls. The value
    // function is called in the first step, not when the coroutine is made, so the wait object
    // comes into being as the coroutine runs.
    return NewSteps([value](Steps_t* self) {
        if (self->step == 0)
        {
            self->current = value();
            return true;
        }
        Calls().push_back(At("resumed"));
        self->current = nullptr;
        return false;
    });
}

TEST_F(BehavioursAndTime, WaitsOfZeroAndLessResumeInTheNextFrame)
{
    for (float seconds : {0.0f, -1.0f})
    {
        SCOPED_TRACE(seconds);
        GameObject& holder = MakeGameObject("Waiter");
        Probe_t* probe = AddProbe(holder, 1);
        const int32_t frame = Time_get_frameCount();
        VurdelBehaviour_StartCoroutine(probe, YieldOnce([seconds] { return NewWait(seconds); }));
        // Starting the coroutine runs it up to its yield; even a wait of zero must not resume it
        // within the same call.
        EXPECT_TRUE(Calls().empty());
        RunFrame();
        // Resumed in the very next frame and before rendering.
        EXPECT_EQ(Calls(), (std::vector<std::string>{"resumed@" + std::to_string(frame + 1), "render"}));
        // Both rounds share the list, so the first must not leave its entries to the second.
        Calls().clear();
    }
}

TEST_F(BehavioursAndTime, ANaNWaitIsReportedAndNeverEnds)
{
    GameObject& holder = MakeGameObject("Waiter");
    Probe_t* probe = AddProbe(holder, 1);
    VurdelBehaviour_StartCoroutine(probe, YieldOnce([] { return NewWait(std::numeric_limits<float>::quiet_NaN()); }));
    // Checked before any frame runs: the report comes while the wait is made and yielded, and once
    // only.
    EXPECT_EQ(log.CountContaining("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time."), 1u);
    for (int frame = 0; frame < 5; ++frame)
        RunFrame(0.25);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "render"), 5);
    // Five entries in all, and five of them "render", leaves no room for a "resumed".
    EXPECT_EQ(Calls().size(), 5u);
}

TEST_F(BehavioursAndTime, ARealTimeWaitEndsAfterItsRealSecondsWhileGameTimeIsPaused)
{
    GameObject& holder = MakeGameObject("Waiter");
    Probe_t* probe = AddProbe(holder, 1);
    time.SetTimeScale(0.0f);
    const float start = Time_get_realtimeSinceStartup();
    // A negative value stands for "not resumed yet" and also keeps the loop below going.
    float resumedAt = -1.0f;
    VurdelBehaviour_StartCoroutine(probe, NewSteps([&resumedAt](Steps_t* self) {
                                       if (self->step == 0)
                                       {
                                           self->current = NewRealWait(2.0f);
                                           return true;
                                       }
                                       resumedAt = Time_get_realtimeSinceStartup();
                                       return false;
                                   }));
    // Four frames of 0.5 real seconds reach the 2 seconds. The limit of six makes a wait that
    // never ends fail the test instead of hanging it.
    for (int frame = 0; frame < 6 && resumedAt < 0.0f; ++frame)
        RunFrame(0.5);
    EXPECT_FLOAT_EQ(resumedAt - start, 2.0f);
    // Confirms that game time stood still while the real wait ran out.
    EXPECT_EQ(Time_get_deltaTime(), 0.0f);
    time.SetTimeScale(1.0f);
}

TEST_F(BehavioursAndTime, ARealTimeWaitKeptPastItsEndDoesNotWait)
{
    GameObject& holder = MakeGameObject("Waiter");
    Probe_t* probe = AddProbe(holder, 1);
    // This enumerator is never started; it serves as a holder for the wait in its current field.
    // Its value function is empty, and calling an empty std::function throws, so it must not be
    // run.
    Steps_t* steps = YieldOnce(nullptr);
    steps->current = NewRealWait(2.0f);
    // Three real seconds pass before it is yielded.
    now += 3.0;
    steps->step = 0;
    VurdelBehaviour_StartCoroutine(probe, NewSteps([kept = steps](Steps_t* self) {
                                       if (self->step == 0)
                                       {
                                           self->current = kept->current;
                                           return true;
                                       }
                                       Calls().push_back(At("resumed"));
                                       return false;
                                   }));
    const int32_t frame = Time_get_frameCount();
    RunFrame();
    ASSERT_FALSE(Calls().empty());
    // An expired wait still costs one frame: the coroutine resumes in the next frame, not within
    // StartCoroutine.
    EXPECT_EQ(Calls().front(), "resumed@" + std::to_string(frame + 1));
}

TEST_F(BehavioursAndTime, EndOfFrameResumesAfterRenderingAndFixedUpdateInTheFixedPass)
{
    GameObject& holder = MakeGameObject("Waiter");
    Probe_t* probe = AddProbe(holder, 1);
    VurdelBehaviour_StartCoroutine(probe, YieldOnce([] { return NewNamed("WaitForEndOfFrame"); }));
    const int32_t frame = Time_get_frameCount();
    RunFrame();
    // The reverse of a timed wait: rendering comes first, and the resume follows in the same
    // frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"render", "resumed@" + std::to_string(frame + 1)}));
    Calls().clear();
    RunFrame();
    // A second frame shows that the coroutine ended and is not resumed again.
    EXPECT_EQ(Calls(), std::vector<std::string>{"render"});

    Calls().clear();
    VurdelBehaviour_StartCoroutine(probe, YieldOnce([] { return NewNamed("WaitForFixedUpdate"); }));
    RunFrame(0.05);
    ASSERT_FALSE(Calls().empty());
    // The frame gets 0.05 seconds so that a fixed pass falls into it. A first entry other than
    // "render" shows the resume came ahead of rendering.
    EXPECT_NE(Calls().front(), "render");
}

TEST_F(BehavioursAndTime, StartCoroutineByNamePassesNull)
{
    GameObject& holder = MakeGameObject("Starter");
    Probe_t* probe = AddProbe(holder, 4);
    VurdelBehaviour_StartCoroutineNamed1(probe, String("Routine"));
    // The form with just a name goes through the one with a value and passes null. The 4 in
    // "Routine#4" is the id given to the probe.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"StartCoroutine(Routine, null)", "Routine#4"}));
}

TEST_F(BehavioursAndTime, DelayedCallsCancelAndReport)
{
    GameObject& holder = MakeGameObject("Invoker");
    Probe_t* probe = AddProbe(holder, 1);
    // Cancelling with nothing pending is allowed and raises nothing.
    EXPECT_FALSE(CatchScriptingException([&] { VurdelBehaviour_CancelInvoke(probe); }).Raised());
    EXPECT_FALSE(VurdelBehaviour_IsInvoking(probe));
    VurdelBehaviour_Invoke(probe, String("Ping"), 1.0f);
    EXPECT_TRUE(VurdelBehaviour_IsInvoking(probe));
    EXPECT_TRUE(VurdelBehaviour_IsInvokingNamed(probe, String("Ping")));
    EXPECT_FALSE(VurdelBehaviour_IsInvokingNamed(probe, String("Plain")));
    // Without a name, every pending call is dropped. No frame runs in this test, so "Ping" is
    // pending throughout and never called.
    VurdelBehaviour_CancelInvoke(probe);
    EXPECT_FALSE(VurdelBehaviour_IsInvoking(probe));
    EXPECT_TRUE(Behaviour_get_enabled(probe));
    Behaviour_set_enabled(probe, false);
    EXPECT_FALSE(Behaviour_get_isActiveAndEnabled(probe));
}

TEST_F(BehavioursAndTime, InvokeMemberCallsByReflectionWithTheClassLibrarysConversions)
{
    GameObject& holder = MakeGameObject("Target");
    Probe_t* probe = AddProbe(holder, 3);
    // A null argument means a call without arguments, and a method that returns nothing answers
    // null.
    EXPECT_EQ(SetupCoroutine_InvokeMember(probe, String("Plain"), nullptr), nullptr);
    const int32_t seven = 7;
    VurdelObject* answer = SetupCoroutine_InvokeMember(probe, String("Answer"), vurdel::Box(vurdel::Corlib().int32, &seven));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(*static_cast<const int32_t*>(vurdel_object_unbox(answer)), 14);
    const int32_t two = 2;
    SetupCoroutine_InvokeMember(probe, String("Fraction"), vurdel::Box(vurdel::Corlib().int32, &two));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Plain#3", "Answer#3(7)", "Fraction#3(2)"}));

    EXPECT_EQ(CatchScriptingException([&] { SetupCoroutine_InvokeMember(probe, String("Missing"), nullptr); }).className,
              "System.MissingMethodException");
    // A method of this name exists but cannot take a string; that raises the same exception as an
    // unknown name.
    EXPECT_EQ(CatchScriptingException([&] { SetupCoroutine_InvokeMember(probe, String("Count"), String("text")); }).className,
              "System.MissingMethodException");
}

TEST_F(BehavioursAndTime, InvokeMoveNextWritesWhetherTheEnumeratorMoved)
{
    Steps_t* twice = NewSteps([](Steps_t* self) { return self->step < 1; });
    // Neither 0 nor 1, so the first check proves that the call wrote its answer.
    uint8_t moved = 7;
    SetupCoroutine_InvokeMoveNext(twice, &moved);
    EXPECT_EQ(moved, 1);
    SetupCoroutine_InvokeMoveNext(twice, &moved);
    EXPECT_EQ(moved, 0);
    const CaughtScriptingException caught = CatchScriptingException([&] { SetupCoroutine_InvokeMoveNext(twice, nullptr); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_EQ(caught.message, "The return value address cannot be 0.");
}

TEST_F(BehavioursAndTime, TheClocksComeFromTheTimeManager)
{
    const int32_t frame = Time_get_frameCount();
    RunFrame(0.1);
    EXPECT_EQ(Time_get_frameCount(), frame + 1);
    EXPECT_FLOAT_EQ(Time_get_deltaTime(), 0.1f);
    // Scaled and unscaled time agree here because the time scale is 1; the paused test above shows
    // them part.
    EXPECT_FLOAT_EQ(Time_get_unscaledDeltaTime(), 0.1f);
    EXPECT_GT(Time_get_unscaledTime(), 0.0f);
}
}

/*
 * Tests the delayed call manager with a clock the fixture moves by hand. A test schedules Call
 * records, and Frame advances the clock and runs the manager at the points of a frame: start,
 * fixed steps, update, late and end. Markers for these points and the names of calls go into one
 * list in the order they happen, and Seen drops the markers under which nothing ran. Expected
 * lists therefore show which calls ran, at which point, and when they were cleaned up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Time/StartupClock.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using Runs = std::vector<std::string>;

// A call: records "name@point" when it runs, "name:cleanup" when cleaned up.
struct Call
{
    std::string name;
    Runs* runs;
    std::function<void()> action;
    // Tests of repeating calls set this to 0, which keeps the call scheduled; the default of 1
    // lets it end after one run.
    int32_t result = 1;
};

// The name is recorded before the action, so anything the action causes follows it in the list.
// The point is not part of the entry; it comes from the marker written by Run.
int32_t RunCall(Object*, void* userData)
{
    Call& call = *static_cast<Call*>(userData);
    call.runs->push_back(call.name);
    if (call.action)
        call.action();
    return call.result;
}

void CleanUpCall(void* userData)
{
    Call& call = *static_cast<Call*>(userData);
    call.runs->push_back(call.name + ":cleanup");
}

class DelayedCalls : public ::testing::Test, public GameObjectFixture
{
protected:
    DelayedCalls()
        : time(*NewTestObject<TimeManager>()), calls(*NewTestObject<DelayedCallManager>()), owner(MakeGameObject("owner"))
    {
        // The lambda cannot capture, so the fixture is handed back to it through the pointer. It
        // is installed before the resets below, so they start from the hand-moved clock.
        SetStartupClockSource([](void* self) { return static_cast<DelayedCalls*>(self)->now; }, this);
        time.Reset();
        time.AwakeAfterLoad(0);
        time.ResetTime();
        SetGameManager(kManagerSlotTimeManager, &time);
        SetGameManager(kManagerSlotDelayedCallManager, &calls);
        // Past the first frame and the nominal step after the reset.
        Frame(0.0);
        Frame(0.0);
        runs.clear();
    }
    // The body runs before the members go, so a clean-up set off by destroying the manager would
    // still find its Call record and the list. The clock source is withdrawn because it points at
    // this fixture.
    ~DelayedCalls() override
    {
        Object::DestroyObjectImmediately(&calls);
        Object::DestroyObjectImmediately(&time);
        SetStartupClockSource(nullptr, nullptr);
    }

    Call& NewCall(const std::string& name)
    {
        // The manager gets the raw address of a Call, so each sits in its own allocation and stays
        // put when the vector grows.
        m_Calls.push_back(std::make_unique<Call>(Call{name, &runs}));
        return *m_Calls.back();
    }
    void Schedule(Call& call, int32_t mode, float delay, float rate = 0.0f, InstanceID object = 0)
    {
        ScheduleDelayedCall(&RunCall, object != 0 ? object : owner.GetInstanceID(), &call, &CleanUpCall, mode, delay, rate);
    }
    // One frame of the player loop, the runs marked with their points.
    void Frame(double seconds, bool playing = true)
    {
        now += seconds;
        time.Update();
        Run(kDelayedCallFrameStart, "start");
        // Fixed time is stepped even when not playing; just the calls of these steps are left out.
        while (time.StepFixedTime())
        {
            if (playing)
                Run(kDelayedCallFixedStep, "fixed");
        }
        // Update and late use the same mask, so a frame step call has two chances per frame.
        Run(kDelayedCallFrameStep, "update");
        Run(kDelayedCallFrameStep, "late");
        Run(kDelayedCallFrameEnd, "end");
    }
    void Run(int32_t mask, const char* point)
    {
        runs.push_back(std::string("|") + point);
        calls.Update(mask);
    }
    // The runs with the empty points left out.
    Runs Seen() const
    {
        Runs seen;
        for (size_t i = 0; i < runs.size(); ++i)
        {
            // With the runs |start, |update, a, a:cleanup, |late the result is update, a,
            // a:cleanup: a marker stays, without its bar, if an entry follows that is not a marker
            // itself.
            if (runs[i][0] == '|')
            {
                if (i + 1 < runs.size() && runs[i + 1][0] != '|')
                    seen.push_back(runs[i].substr(1));
                continue;
            }
            seen.push_back(runs[i]);
        }
        return seen;
    }

    double now = 10.0;
    TimeManager& time;
    DelayedCallManager& calls;
    GameObject& owner;
    Runs runs;
    std::vector<std::unique_ptr<Call>> m_Calls;
};

TEST_F(DelayedCalls, CallsDueAtTheSameTimeRunInSchedulingOrder)
{
    Schedule(NewCall("a"), kDelayedCallFrameStep, 0.0f);
    Schedule(NewCall("b"), kDelayedCallFrameStep, 0.0f);
    Schedule(NewCall("c"), kDelayedCallFrameStep, 0.0f);
    Frame(0.02);
    EXPECT_EQ(Seen(), (Runs{"update", "a", "a:cleanup", "b", "b:cleanup", "c", "c:cleanup"}));
}

TEST_F(DelayedCalls, ACallScheduledByACallbackWaitsForTheNextMatchingRun)
{
    Call& inner = NewCall("inner");
    Call& outer = NewCall("outer");
    // The inner call is due at once, yet the update run in progress does not take it; it waits for
    // late, in the same frame.
    outer.action = [&] { Schedule(inner, kDelayedCallFrameStep, 0.0f); };
    Schedule(outer, kDelayedCallFrameStep, 0.0f);
    Frame(0.02);
    EXPECT_EQ(Seen(), (Runs{"update", "outer", "outer:cleanup", "late", "inner", "inner:cleanup"}));
}

TEST_F(DelayedCalls, NextFrameCallsNeverRunInTheFrameThatScheduledThem)
{
    Frame(0.02);
    Call& waiter = NewCall("waiter");
    Call& scheduler = NewCall("scheduler");
    // Scheduled at the frame's start, this call would otherwise be due at the update run that
    // follows; the flag holds it back until the next frame.
    scheduler.action = [&] { Schedule(waiter, kDelayedCallFrameStep | kDelayedCallNextFrame, 0.0f); };
    Schedule(scheduler, kDelayedCallFrameStart, -1.0f);
    Frame(0.02);
    EXPECT_EQ(Seen(), (Runs{"start", "scheduler", "scheduler:cleanup"}));
    runs.clear();
    Frame(0.02);
    EXPECT_EQ(Seen(), (Runs{"update", "waiter", "waiter:cleanup"}));
}

TEST_F(DelayedCalls, AnEndOfFrameCallRunsAtTheEndOfTheSameFrame)
{
    Call& atEnd = NewCall("at end");
    Call& scheduler = NewCall("scheduler");
    scheduler.action = [&] { Schedule(atEnd, kDelayedCallFrameEnd, -1.0f); };
    Schedule(scheduler, kDelayedCallFrameStep, 0.0f);
    Frame(0.02);
    EXPECT_EQ(Seen(), (Runs{"update", "scheduler", "scheduler:cleanup", "end", "at end", "at end:cleanup"}));
}

TEST_F(DelayedCalls, AFixedStepCallWaitsWhileTheWorldIsNotPlaying)
{
    Schedule(NewCall("fixed"), kDelayedCallFixedStep, 0.0f);
    Frame(0.02, false);
    Frame(0.02, false);
    EXPECT_TRUE(Seen().empty());
    Frame(0.02);
    EXPECT_EQ(Seen(), (Runs{"fixed", "fixed", "fixed:cleanup"}));
}

TEST_F(DelayedCalls, ADeferredStartRunsAtTheFirstOfTheFrameStartFixedOrUpdateRuns)
{
    Schedule(NewCall("first start"), kDelayedCallFixedStep | kDelayedCallFrameStep | kDelayedCallFrameStart, -10.0f);
    calls.Update(kDelayedCallFrameEnd);
    EXPECT_TRUE(runs.empty());
    Run(kDelayedCallFixedStep, "fixed");
    EXPECT_EQ(Seen(), (Runs{"fixed", "first start", "first start:cleanup"}));
}

TEST_F(DelayedCalls, ACallForEitherClockIsTimedFromTheOneBehind)
{
    Frame(0.05);
    const double fixedNow = time.GetFixedTime().m_CurFrameTime;
    // The frame clock must lead fixed time by more than 0.005 s. After 0.245 s more it is then
    // past fixed time + 0.25, while still 0.005 s short of its own earlier value + 0.25.
    ASSERT_GT(time.GetDynamicTime().m_CurFrameTime, fixedNow + 0.005);
    Schedule(NewCall("either"), kDelayedCallFixedStep | kDelayedCallFrameStep, 0.25f);
    Schedule(NewCall("frame only"), kDelayedCallFrameStep, 0.25f);
    runs.clear();
    // The frame clock reaches fixed time + 0.25 but not its own time + 0.25.
    Frame(0.245);
    EXPECT_EQ(Seen(), (Runs{"update", "either", "either:cleanup"}));
}

TEST_F(DelayedCalls, ACallWhoseObjectIsGoneIsDroppedWithItsCleanUp)
{
    GameObject& doomed = MakeGameObject("doomed");
    Schedule(NewCall("orphan"), kDelayedCallFrameStep, 0.0f, 0.0f, doomed.GetInstanceID());
    DestroyObjectChecked(&doomed);
    Frame(0.02);
    EXPECT_EQ(Seen(), (Runs{"update", "orphan:cleanup"}));
}

TEST_F(DelayedCalls, ARepeatingCallRunsOncePerRunAndFallsBehindOnLongFrames)
{
    Frame(0.02);
    Call& repeating = NewCall("tick");
    repeating.result = 0;
    ScheduleDelayedCall(&RunCall, owner.GetInstanceID(), &repeating, &CleanUpCall, kDelayedCallFrameStep, 0.1f, 0.1f);
    time.SetMaximumDeltaTime(1.0f);
    Frame(0.35);
    // In 0.35 s the call falls due three or more times but meets two matching runs, so its due
    // time drops further behind with each frame.
    for (int frame = 0; frame < 3; ++frame)
    {
        runs.clear();
        Frame(0.35);
        // Two runs of 0.1 s per frame of 0.35 s: due at every matching run,
        // and once per run, since its new time sorts after everything else.
        EXPECT_EQ(Seen(), (Runs{"update", "tick", "late", "tick"}));
    }
    EXPECT_EQ(calls.GetScheduledCount(), 1u);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), "tick:cleanup"), 0);
    calls.ClearAll();
    EXPECT_EQ(runs.back(), "tick:cleanup");
}

TEST_F(DelayedCalls, TheLastDueRepeatingCallRunsAtMostOncePerRun)
{
    Frame(0.02);
    Call& repeating = NewCall("tick");
    repeating.result = 0;
    ScheduleDelayedCall(&RunCall, owner.GetInstanceID(), &repeating, &CleanUpCall, kDelayedCallFrameStep, 0.0f, 0.1f);
    time.SetMaximumDeltaTime(1.0f);
    runs.clear();
    // Moves the clock and runs one point by hand, because Frame would add a second matching run.
    // Over 0.35 s a rate of 0.1 s gives due times at 0, 0.1, 0.2 and 0.3, yet a single run is
    // expected.
    now += 0.35;
    time.Update();
    Run(kDelayedCallFrameStep, "update");
    EXPECT_EQ(Seen(), (Runs{"update", "tick"}));
}

TEST_F(DelayedCalls, ClearingRunsPendingDestroysAndEveryCleanUpOnce)
{
    GameObject& doomed = MakeGameObject("doomed later");
    const InstanceID doomedID = doomed.GetInstanceID();
    DestroyObjectDelayed(&doomed, 100.0f);
    Schedule(NewCall("pending"), kDelayedCallFrameStep, 50.0f);
    // Both calls are 50 s away; the on-clear flag is what makes this one run instead of just being
    // cleaned up.
    Schedule(NewCall("on clear"), kDelayedCallFrameStep | kDelayedCallOnClear, 50.0f);

    calls.ClearAll();

    EXPECT_EQ(Object::IDToPointer(doomedID), nullptr);
    EXPECT_EQ(runs, (Runs{"pending:cleanup", "on clear", "on clear:cleanup"}));
    EXPECT_EQ(calls.GetScheduledCount(), 0u);
}

TEST_F(DelayedCalls, ANanDelayIsRefusedWithAWarningAndItsCleanUpRuns)
{
    Schedule(NewCall("early"), kDelayedCallFrameStep, 0.5f);
    CapturedLog log;
    // A NaN compares false with everything, so as a due time it would have no place in an order.
    // The valid calls scheduled around it show that the order still holds.
    Schedule(NewCall("nan delay"), kDelayedCallFrameStep, std::numeric_limits<float>::quiet_NaN());
    Schedule(NewCall("nan rate"), kDelayedCallFrameStep, 0.0f, std::numeric_limits<float>::quiet_NaN());
    Schedule(NewCall("late"), kDelayedCallFrameStep, 0.0f);
    EXPECT_EQ(log.CountContaining("not a number"), 2u);
    EXPECT_EQ(calls.GetScheduledCount(), 2u);
    EXPECT_EQ(runs, (Runs{"nan delay:cleanup", "nan rate:cleanup"}));

    runs.clear();
    for (int i = 0; i < 3; ++i)
        Frame(0.3);
    const auto late = std::find(runs.begin(), runs.end(), "late");
    const auto early = std::find(runs.begin(), runs.end(), "early");
    ASSERT_NE(early, runs.end());
    // If "late" had not run, its iterator would be the end and this would fail too.
    EXPECT_LT(late, early);
}

TEST_F(DelayedCalls, CancellingRemovesMatchingCallsWithCleanUpAndMayStartInsideACallback)
{
    Call& keep = NewCall("keep");
    Call& drop = NewCall("drop");
    Call& canceller = NewCall("canceller");
    Schedule(canceller, kDelayedCallFrameStep, 0.0f);
    Schedule(drop, kDelayedCallFrameStep, 0.0f);
    Schedule(keep, kDelayedCallFrameStep, 0.0f);
    // The three calls share a callback and an object, so the address of the user data is what
    // tells them apart.
    auto matchesDrop = [](void* userData, void* matchData) -> int32_t { return userData == matchData ? 1 : 0; };
    canceller.action = [&] { calls.CancelDelayedCalls(owner.GetInstanceID(), &RunCall, matchesDrop, &drop); };

    EXPECT_TRUE(calls.HasDelayedCall(owner.GetInstanceID(), &RunCall, matchesDrop, &drop));
    Frame(0.02);
    // The dropped call is cleaned up inside the canceller's callback, hence before the canceller's
    // own clean-up.
    EXPECT_EQ(Seen(), (Runs{"update", "canceller", "drop:cleanup", "canceller:cleanup", "keep", "keep:cleanup"}));
    EXPECT_FALSE(calls.HasDelayedCall(owner.GetInstanceID(), &RunCall, nullptr, nullptr));
}
}

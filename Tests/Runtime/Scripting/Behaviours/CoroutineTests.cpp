/*
 * Runs coroutines of a scripted behaviour frame by frame and compares what their steps noted with
 * an expected list. A step function registered as a program gets a number, NewSteps turns the
 * number into an enumerator, and starting that enumerator runs step 0 inside the start call
 * itself. Notes land in the shared ScriptCalls list as "name:step@frame", so one comparison checks
 * order and timing together. Frames count from the last MarkFrameZero, and time moves on just when
 * a case runs frames. Running() counts the coroutines the behaviour lists, while the live record
 * count also covers records that a managed handle still holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/Scripting/Behaviours/BehaviourTestSupport.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
using Calls = std::vector<std::string>;

// An operation the test completes by hand.
class ManualOperation : public AsyncOperation
{
public:
    // Setting `done` resumes nothing by itself: the case also has to call InvokeCoroutine, which
    // lets it look at the state between completion and resumption.
    explicit ManualOperation(MemoryLabel label) : AsyncOperation(label) {}
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
    bool done = false;
};

class Coroutines : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        m_Host = &MakeGameObject("Host");
        m_Runner = &AddScript(*m_Host, scripts.runner);
        // Records from earlier cases may still be alive because their handles have not been
        // collected, so cases compare against this count and not against zero.
        m_LiveBefore = GetLiveCoroutineRecordCount();
        MarkFrameZero();
    }

    int Frame() const { return time.GetFrameCount(); }
    // The frame is relative: with m_FirstFrame at 55, a step that runs in frame 57 is noted as
    // "@2".
    void Note(const std::string& text) { ScriptCalls().push_back(text + "@" + std::to_string(Frame() - m_FirstFrame)); }

    // A program that notes "name:N@frame" at every step and yields what
    // `yield` gives for the step; it ends after `steps` steps.
    int Program(const std::string& name, int steps, std::function<ScriptingObjectPtr(int)> yield = nullptr)
    {
        // The captures are copies because the program runs long after this call has returned. With
        // `steps` at 2, steps 0 and 1 yield, and step 2 makes its note and then ends the program,
        // so three notes appear. With 0, the program ends in its first step.
        return AddCoroutineProgram([this, name, steps, yield](int step, ScriptingObjectPtr& current) {
            Note(name + ":" + std::to_string(step));
            if (step >= steps)
                return false;
            current = yield ? yield(step) : nullptr;
            return true;
        });
    }
    // The answer is null when the coroutine ended within its first step or could not be started,
    // so a case that needs the handle checks it first.
    ScriptingObjectPtr Start(int program) { return StartCoroutineWithEnumerator(*m_Runner, NewSteps(program)); }
    size_t Running() const
    {
        size_t count = 0;
        const CoroutineList& list = m_Runner->GetActiveCoroutines();
        // The list closes on its own head node, so the walk has to stop there; an empty list gives
        // a count of 0.
        for (const ListNode<Coroutine>* node = list.front(); node != nullptr && node != list.head(); node = node->m_Next)
            ++count;
        return count;
    }
    void MarkFrameZero() { m_FirstFrame = Frame(); }
    // A coroutine stopped while its managed handle lives on: only the handle
    // keeps the record then. Out of line, so no word of the caller's frame
    // keeps the handle from the collector.
    __attribute__((noinline)) void StartAndStopKeepingOnlyTheHandle()
    {
        // A hundred steps are far more than the case runs frames for, so the coroutine cannot end
        // by itself before it is stopped.
        ScriptingObjectPtr handle = Start(Program("held", 100));
        ASSERT_NE(handle, nullptr);
        StopCoroutineByRecord(*m_Runner, CoroutineFromScripting(handle));
    }

    GameObject* m_Host = nullptr;
    VurdelBehaviour* m_Runner = nullptr;
    size_t m_LiveBefore = 0;
    int m_FirstFrame = 0;
};

TEST_F(Coroutines, OneThatEndsInItsFirstStepGivesNoCoroutineAndLeavesNoRecord)
{
    EXPECT_EQ(Start(Program("once", 0)), nullptr);
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(GetLiveCoroutineRecordCount(), m_LiveBefore);
    EXPECT_EQ(ScriptCalls(), (Calls{"once:0@0"}));
}

TEST_F(Coroutines, ARunningOneIsListedAndStepsOncePerFrame)
{
    MarkFrameZero();
    ScriptingObjectPtr coroutine = Start(Program("steps", 2));
    ASSERT_NE(coroutine, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(coroutine), GetTestEngineImage().coroutine);
    EXPECT_EQ(Running(), 1u);
    // The last step falls in frame 2; the two further frames show that an ended coroutine is not
    // stepped again.
    RunFrames(4);
    EXPECT_EQ(ScriptCalls(), (Calls{"steps:0@0", "steps:1@1", "steps:2@2"}));
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Coroutines, TheOuterCoroutineResumesInTheFrameInWhichTheInnerOneEnds)
{
    MarkFrameZero();
    const int inner = Program("inner", 2);
    // The inner coroutine is started from within the outer one's step 0, which is why "inner:0@0"
    // directly follows "outer:0@0". The inner one ends with step 2 in frame 2, and the outer one's
    // step 1 follows in that same frame, not in frame 3.
    Start(Program("outer", 1, [this, inner](int) { return Start(inner); }));
    RunFrames(4);
    EXPECT_EQ(ScriptCalls(), (Calls{"outer:0@0", "inner:0@0", "inner:1@1", "inner:2@2", "outer:1@2"}));

    // An enumerator yielded directly runs nested the same way.
    ScriptCalls().clear();
    MarkFrameZero();
    Start(Program("direct", 1, [inner](int) { return NewSteps(inner); }));
    RunFrames(4);
    EXPECT_EQ(ScriptCalls(), (Calls{"direct:0@0", "inner:0@0", "inner:1@1", "inner:2@2", "direct:1@2"}));
}

TEST_F(Coroutines, YieldingACoroutineThatEndedAlreadyContinuesAtOnce)
{
    MarkFrameZero();
    ScriptingObjectPtr finished = nullptr;
    const int longer = Program("inner", 1);
    finished = Start(longer);
    RunFrames(2);
    // The inner coroutine ended in frame 1, but its handle is still valid to yield. No frame runs
    // after this call, so both outer steps, noted in frame 2, took place inside Start.
    Start(Program("outer", 1, [&finished](int) { return finished; }));
    EXPECT_EQ(ScriptCalls(), (Calls{"inner:0@0", "inner:1@1", "outer:0@2", "outer:1@2"}));
}

TEST_F(Coroutines, WaitForSecondsOfZeroResumesInTheNextFrame)
{
    MarkFrameZero();
    // Frames last 0.02 seconds. The zero wait still costs one frame, so step 1 runs in frame 1.
    // From there three frames make 0.06, short of 0.07, and the fourth makes 0.08, so step 2 runs
    // in frame 5.
    Start(Program("wait", 2, [](int step) { return NewWaitForSeconds(step == 0 ? 0.0f : 0.07f); }));
    RunFrames(8);
    EXPECT_EQ(ScriptCalls(), (Calls{"wait:0@0", "wait:1@1", "wait:2@5"}));
}

TEST_F(Coroutines, ANotANumberWaitIsReportedAndNeverEnds)
{
    Start(Program("forever", 1, [](int) { return NewWaitForSeconds(std::numeric_limits<float>::quiet_NaN()); }));
    RunFrames(5);
    EXPECT_EQ(CountLogged(log, kLogModeError, "float.NaN has been passed into WaitForSeconds which will result in an infinite wait time."), 1u);
    // Five frames pass with step 0 as the sole note, yet the coroutine stays listed: it is
    // waiting, not ended.
    EXPECT_EQ(ScriptCalls().size(), 1u);
    EXPECT_EQ(Running(), 1u);
}

TEST_F(Coroutines, WaitsForTheEndOfTheFrameAndForTheNextFixedStep)
{
    VurdelBehaviour& recorder = AddScript(*m_Host, scripts.recorder);
    // This frame takes the recorder's Start out of the way, so that the frames compared below hold
    // just the per-frame calls.
    RunFrame();
    const int endOfFrame = Program("late", 1, [](int) { return NewWaitForEndOfFrame(); });
    const int fixed = Program("fixed", 1, [](int) { return NewWaitForFixedUpdate(); });
    // The coroutines start from Update, which comes after the fixed steps of frame 1. The wait for
    // a fixed step can therefore end in frame 2 at the earliest, while the end-of-frame wait still
    // ends in frame 1, after LateUpdate.
    SetScriptAction("Host:Update", [this, endOfFrame, fixed] {
        SetScriptAction("Host:Update", nullptr);
        Start(endOfFrame);
        Start(fixed);
    });
    ScriptCalls().clear();
    MarkFrameZero();
    // Long enough frames for a fixed step in each.
    RunFrame(0.025);
    RunFrame(0.025);
    Calls calls;
    for (const std::string& call : ScriptCalls())
    {
        if (call != "Host:FixedUpdate")
            calls.push_back(call);
    }
    EXPECT_EQ(calls, (Calls{"Host:Update", "late:0@1", "fixed:0@1", "Host:LateUpdate", "late:1@1", "fixed:1@2", "Host:Update", "Host:LateUpdate"}));
    (void)recorder;
}

TEST_F(Coroutines, StopByNameStopsTheOldestAndCancelsTheContinuationsOfAllOfThatName)
{
    // Two coroutines of the name Run: the older yields null (a continuation),
    // the newer waits for another coroutine (no continuation of its own).
    const int inner = Program("inner", 2);
    const int older = Program("older", 100);
    const int newer = Program("newer", 1, [this, inner](int) { return Start(inner); });
    // The loop order sets the ages: `older` is started first and is thus the one that stopping by
    // name picks.
    for (int program : {older, newer})
    {
        // The script's Run method takes the program number as its argument, so two coroutines of
        // one name can run different programs.
        ScriptingObjectPtr argument = ScriptingObjectBox(GetCommonScriptingClasses().int32, &program);
        ASSERT_NE(StartCoroutineByName(*m_Runner, "Run", argument), nullptr);
    }
    // The three are the two named Run and the inner coroutine that `newer` started in its first
    // step.
    EXPECT_EQ(Running(), 3u);
    StopCoroutineByName(*m_Runner, "Run");
    EXPECT_EQ(Running(), 2u) << "the newer Run and the inner coroutine stay";
    ScriptCalls().clear();
    RunFrames(3);
    EXPECT_EQ(ScriptCalls(), (Calls{"inner:1@1", "inner:2@2", "newer:1@2"}));

    // A continuation of the name is cancelled even when its coroutine is not the one stopped.
    ScriptCalls().clear();
    for (int i = 0; i < 2; ++i)
    {
        ScriptingObjectPtr argument = ScriptingObjectBox(GetCommonScriptingClasses().int32, &older);
        StartCoroutineByName(*m_Runner, "Run", argument);
    }
    // Both coroutines yielded null this time, so both have a continuation under the name. One is
    // stopped as the oldest and the other loses its continuation, which leaves none running.
    StopCoroutineByName(*m_Runner, "Run");
    RunFrames(2);
    // Three frames ran before these starts, hence "@3". No "older:1" follows, although two more
    // frames have passed.
    EXPECT_EQ(ScriptCalls(), (Calls{"Host:Run(" + std::to_string(older) + ")", "older:0@3", "Host:Run(" + std::to_string(older) + ")", "older:0@3"}));
    EXPECT_EQ(Running(), 0u);
}

TEST_F(Coroutines, StopAllInsideAStepEndsThatStepWithoutItsYield)
{
    const int stopping = AddCoroutineProgram([this](int step, ScriptingObjectPtr& current) {
        Note("stopping:" + std::to_string(step));
        if (step == 1)
            StopAllCoroutines(*m_Runner);
        current = nullptr;
        // The step still answers true with a null yield after StopAllCoroutines, as if it wanted
        // to go on. The stop has to win, or step 2 would be noted in the next frame.
        return true;
    });
    Start(stopping);
    Start(Program("bystander", 100));
    RunFrames(3);
    EXPECT_EQ(Running(), 0u);
    Calls stoppingSteps;
    for (const std::string& call : ScriptCalls())
    {
        // Just the notes of the stopping program are compared, with the frame cut off; how far the
        // bystander got before the stop is left open.
        if (call.rfind("stopping:", 0) == 0)
            stoppingSteps.push_back(call.substr(0, call.find('@')));
    }
    EXPECT_EQ(stoppingSteps, (Calls{"stopping:0", "stopping:1"}));
}

TEST_F(Coroutines, DeactivatingTheBehaviourStopsItsCoroutinesAndReactivatingDoesNotRestartThem)
{
    Start(Program("loop", 100));
    RunFrame();
    m_Host->SetActive(false);
    // No frame runs between deactivating and this check: the coroutines are stopped within
    // SetActive.
    EXPECT_EQ(Running(), 0u);
    m_Host->SetActive(true);
    ScriptCalls().clear();
    RunFrames(3);
    EXPECT_TRUE(ScriptCalls().empty());
}

TEST_F(Coroutines, StoppingByEnumeratorOrByRecordCancelsTheContinuation)
{
    ScriptingObjectPtr enumerator = NewSteps(Program("byEnumerator", 100));
    StartCoroutineWithEnumerator(*m_Runner, enumerator);
    ScriptingObjectPtr record = Start(Program("byRecord", 100));
    EXPECT_EQ(Running(), 2u);
    // The same enumerator object that was passed to the start identifies the coroutine here, so it
    // has to be kept in a variable.
    StopCoroutineByEnumerator(*m_Runner, enumerator);
    StopCoroutineByRecord(*m_Runner, CoroutineFromScripting(record));
    EXPECT_EQ(Running(), 0u);
    ScriptCalls().clear();
    RunFrames(2);
    EXPECT_TRUE(ScriptCalls().empty());
}

TEST_F(Coroutines, AStepThatThrowsEndsTheCoroutineAndItsWaiterStaysWaiting)
{
    const int failing = AddCoroutineProgram([](int step, ScriptingObjectPtr& current) -> bool {
        if (step == 1)
            vurdel::RaiseInvalidOperation("step failed");
        current = nullptr;
        return true;
    });
    // The failing program yields once before it throws, so the waiter really is waiting when the
    // exception comes. "waiter:1" never appears, because an exception does not count as the inner
    // coroutine's end.
    Start(Program("waiter", 1, [this, failing](int) { return Start(failing); }));
    RunFrames(3);
    EXPECT_EQ(CountLogged(log, kLogModeScriptException, "step failed"), 1u);
    EXPECT_EQ(ScriptCalls(), (Calls{"waiter:0@0"}));
}

TEST_F(Coroutines, AnAsynchronousOperationResumesItsCoroutineWhenItCompletes)
{
    ManualOperation* operation = KESTU_NEW(ManualOperation, kMemTempAlloc)(kMemTempAlloc);
    ScriptingObjectPtr managed = NewAsyncOperationObject(operation);
    Start(Program("load", 1, [managed](int) { return managed; }));
    // The operation takes one coroutine callback at a time. This first coroutine holds it, which
    // is why the next one to yield the same operation is turned away.
    EXPECT_TRUE(operation->HasCoroutineCallback());
    // A second coroutine on the same operation is refused and waits a frame.
    Start(Program("second", 1, [managed](int) { return managed; }));
    EXPECT_EQ(CountLogged(log, kLogModeError, "This asynchronous operation is already being yielded from another coroutine."), 1u);
    RunFrames(3);
    // The three notes are "load:0", "second:0" and "second:1": the refused coroutine went on after
    // a frame as if it had yielded null.
    EXPECT_EQ(ScriptCalls().size(), 3u) << "the first still waits";
    operation->done = true;
    operation->InvokeCoroutine();
    // The first seven characters are "load:1@", so the step is checked and the frame number is
    // left out.
    EXPECT_EQ(ScriptCalls().back().substr(0, 7), "load:1@");
    EXPECT_EQ(Running(), 0u);
    // The one reference that remains belongs to the managed object.
    EXPECT_EQ(operation->GetRefCount(), 1) << "the coroutine's reference is dropped";
    // The managed object's own reference goes as its finaliser would drop it,
    // clearing the pointer so that the finaliser itself releases nothing.
    CallInternalCall<void>("KestuEngine.AsyncOperation::InternalDestroy", managed);
}

TEST_F(Coroutines, StartingFailsOnAnInactiveGameObjectOrForAMissingMethod)
{
    EXPECT_EQ(StartCoroutineByName(*m_Runner, "Nope", nullptr), nullptr);
    EXPECT_EQ(CountLogged(log, kLogModeError, "Coroutine 'Nope' couldn't be started!"), 1u);
    // From here on the host is inactive, and the errors name the game object as the reason. A
    // refused start does not run even step 0, so the call list stays empty.
    m_Host->SetActive(false);
    EXPECT_EQ(Start(Program("never", 1)), nullptr);
    EXPECT_EQ(CountLogged(log, kLogModeError, "Coroutine couldn't be started because the the game object 'Host' is inactive!"), 1u);
    EXPECT_EQ(StartCoroutineByName(*m_Runner, "Other", nullptr), nullptr);
    EXPECT_EQ(CountLogged(log, kLogModeError, "Coroutine 'Other' couldn't be started because the the game object 'Host' is inactive!"), 1u);
    EXPECT_TRUE(ScriptCalls().empty());
}

TEST_F(Coroutines, AStartThatIsACoroutineRunsAsOne)
{
    // The program has to be set before the first frame, whose start-up pass calls Start. Start
    // returns the enumerator there, so step 0 is noted in frame 1 and step 1 in frame 2.
    SetStartProgram(Program("start", 1));
    GameObject& gameObject = MakeGameObject("Starter");
    AddScript(gameObject, scripts.coroutineStart);
    MarkFrameZero();
    RunFrames(3);
    EXPECT_EQ(ScriptCalls(), (Calls{"Starter:Awake", "Starter:Start", "start:0@1", "start:1@2"}));
}

TEST_F(Coroutines, AFinalisedCoroutineIsReleasedOnceOnTheMainThread)
{
    // Handles earlier cases left go first.
    CollectAndFinalize();
    ProcessReleasedCoroutines();
    // The count from SetUp may include records that were released just now, so it is taken again
    // once the queue has been worked off.
    m_LiveBefore = GetLiveCoroutineRecordCount();
    StartAndStopKeepingOnlyTheHandle();
    RunFrame();
    EXPECT_EQ(GetLiveCoroutineRecordCount(), m_LiveBefore + 1);
    // One collection may not reach the handle yet, so up to five are tried, ending as soon as a
    // release is queued.
    for (int attempt = 0; attempt < 5 && GetQueuedCoroutineReleaseCount() == 0; ++attempt)
        CollectAndFinalize();
    ASSERT_EQ(GetQueuedCoroutineReleaseCount(), 1u);
    EXPECT_EQ(GetLiveCoroutineRecordCount(), m_LiveBefore + 1) << "the finaliser only queues";
    // The queued release is carried out during a frame, and this is where the record finally goes.
    RunFrame();
    EXPECT_EQ(GetQueuedCoroutineReleaseCount(), 0u);
    EXPECT_EQ(GetLiveCoroutineRecordCount(), m_LiveBefore);
}
}

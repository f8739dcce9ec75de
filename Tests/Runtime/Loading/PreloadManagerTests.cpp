/*
 * Drives a PreloadManager with scripted operations and checks when each one is performed on the
 * loading thread and integrated on the test's thread, which stands in for the main thread. A test
 * queues operations, then steps UpdatePreloading as frames or calls CompleteAllOperations or Stop,
 * and reads back states, reference counts and a shared event log. The switches on an operation are
 * set before it is queued, apart from the atomic ones, which may change while the thread runs.
 * Queued operations are counted by the manager as well as by the test, so a test still releases
 * its own reference at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/Loading/StoredTestClasses.h"

namespace
{
// What the operations did, in order, from either thread.
class EventLog
{
public:
    // Perform appends from the loading thread while integration appends from the test's thread, so
    // the lock is what keeps the vector intact and gives one total order.
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }
    // Hands out a copy made under the lock, so a test can compare or walk it while the loading
    // thread is still adding events.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Events;
};

// An operation whose timing and answers are set by public fields. The plain fields are written
// before queuing or used during integration; a value that has to cross threads while the manager
// runs must be atomic.
class FakeOperation : public PreloadManagerOperation
{
public:
    FakeOperation(EventLog& log, const char* name, int priority = 0) : PreloadManagerOperation(kMemDefault), m_Log(log), m_Name(name)
    {
        SetPriority(priority);
    }

    void Perform() override
    {
        // Raised before the sleep and never lowered, so it means that Perform has begun, not that
        // it has ended. Tests rely on this to act while the operation is still being performed.
        performing.store(true);
        if (performMilliseconds > 0)
            Thread::Sleep(performMilliseconds / 1000.0);
        m_Log.Add("perform:" + m_Name);
    }
    bool IntegrateTimeSliced(int) override
    {
        GiveTheWatchedOperationTimeToPerform();
        // A pending upload short-circuits the test, so slices are not counted down until it
        // clears. With slicesBeforeReady at 3 the calls see 3, 2 and 1 and return false, and the
        // fourth sees 0 and returns true.
        return !uploadPending && slicesBeforeReady-- <= 0;
    }
    void IntegrateMainThread() override
    {
        GiveTheWatchedOperationTimeToPerform();
        // Sampled after the wait, so false means the watched operation did not start even though
        // it had the time to.
        if (watched != nullptr)
            watchedPerformedBeforeIntegration = watched->performing.load();
        m_Log.Add("integrate:" + m_Name);
    }
    bool GetAllowSceneActivation() const override { return allowActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { allowActivation.store(allow); }
    bool MustCompleteNextFrame() const override { return mustCompleteNextFrame; }
    bool CanContinueBeforeIntegration() const override { return canContinue; }
    // Stands for a texture upload that no time slice finishes.
    void CompletePendingUploads() override
    {
        // Counts every call, whether or not an upload was pending, which is why a test compares it
        // with at least one rather than exactly one.
        ++uploadWaits;
        uploadPending = false;
    }

    std::atomic<bool> allowActivation{true};
    bool uploadPending = false;
    int uploadWaits = 0;
    bool canContinue = true;
    std::atomic<bool> performing{false};
    int slicesBeforeReady = 0;
    int performMilliseconds = 0;
    bool mustCompleteNextFrame = false;
    const FakeOperation* watched = nullptr;
    bool watchedPerformedBeforeIntegration = false;

private:
    // Should the loading thread be free to perform the watched operation
    // while this one integrates, it gets the time to start.
    void GiveTheWatchedOperationTimeToPerform() const
    {
        // Returns at once without a watched operation or when it has already started. Otherwise it
        // gives up after 250 sleeps of 1 ms, so a run in which the watched operation is rightly
        // kept back spends at least a quarter of a second here per call.
        for (int i = 0; watched != nullptr && i < 250 && !watched->performing.load(); ++i)
            Thread::Sleep(0.001);
    }

    // Held by reference, so the log must outlive the operation. The tests declare the log ahead of
    // the manager so that the manager, which may still hold operations, is destroyed first.
    EventLog& m_Log;
    std::string m_Name;
};

// The caller owns the one reference the new operation starts with and has to give it up, even
// after the manager has dropped its own.
FakeOperation* MakeOperation(EventLog& log, const char* name, int priority = 0)
{
    return KESTU_NEW(FakeOperation, kMemDefault)(log, name, priority);
}

// Frames of the player loop until the operation is done.
bool RunFramesUntilDone(PreloadManager& manager, AsyncOperation& operation)
{
    // The limit turns an operation that never completes into a failed assertion instead of a hang.
    // The sleep gives the loading thread time to perform between frames.
    for (int frame = 0; frame < 5000 && !operation.IsDone(); ++frame)
    {
        manager.UpdatePreloading();
        Thread::Sleep(0.001);
    }
    return operation.IsDone();
}

// Counts what happened to one coroutine callback. It is passed as the untyped user data, so it has
// to stay alive until the callback has been cleaned up.
struct CoroutineRecord
{
    int resumed = 0;
    int cleaned = 0;
};
void Resume(Object*, void* userData) { ++static_cast<CoroutineRecord*>(userData)->resumed; }
void Clean(void* userData) { ++static_cast<CoroutineRecord*>(userData)->cleaned; }
}

TEST(PreloadManagerTest, TheBudgetFollowsTheBackgroundLoadingPriority)
{
    // Priorities 0, 1, 2 and 4 have budgets of 2, 4, 10 and 50. The values 3, 5 and -1 fall
    // outside those and get 4, the same as the default priority 1.
    const std::pair<int, int> cases[] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {5, 4}, {-1, 4}};
    for (const auto& [priority, budget] : cases)
        EXPECT_EQ(PreloadManager::GetBudgetForPriority(priority), budget) << priority;
    PreloadManager manager;
    EXPECT_EQ(manager.GetPriority(), 1);
}

TEST(PreloadManagerTest, QueuingDoesNotStartTheThreadTheNextFrameDoes)
{
    EventLog log;
    PreloadManager manager;
    // A frame with an empty queue must not start the thread either.
    manager.UpdatePreloading();
    EXPECT_FALSE(manager.IsRunning());
    FakeOperation* operation = MakeOperation(log, "a");
    manager.AddToQueue(operation);
    // One reference is the test's and one is the queue's. The count is back to 1 once the
    // operation is integrated.
    EXPECT_EQ(operation->GetRefCount(), 2);
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_TRUE(manager.HasOperations());
    ASSERT_TRUE(RunFramesUntilDone(manager, *operation));
    EXPECT_TRUE(manager.IsRunning());
    EXPECT_FALSE(manager.HasOperations());
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"perform:a", "integrate:a"}));
    operation->Release();
}

TEST(PreloadManagerTest, TheHighestPriorityIsPerformedFirstAndEqualPrioritiesInQueueOrder)
{
    EventLog log;
    PreloadManager manager;
    FakeOperation* operations[] = {MakeOperation(log, "low"), MakeOperation(log, "high", 5), MakeOperation(log, "low2"),
                                   MakeOperation(log, "high2", 5)};
    // Queuing does not start the thread, so all four are present when it makes its first pick.
    // Were it already running, it could take "low" before "high" arrived.
    for (FakeOperation* operation : operations)
        manager.AddToQueue(operation);
    manager.CompleteAllOperations();
    std::vector<std::string> performed;
    for (const std::string& event : log.Events())
    {
        // Matches the prefix only at position 0. Integrations are left out because they may fall
        // anywhere between the performs of later operations.
        if (event.rfind("perform:", 0) == 0)
            performed.push_back(event);
    }
    EXPECT_EQ(performed, (std::vector<std::string>{"perform:high", "perform:high2", "perform:low", "perform:low2"}));
    EXPECT_EQ(manager.GetPriority(), 1) << "the priority is restored after completing everything";
    for (FakeOperation* operation : operations)
    {
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }
}

TEST(PreloadManagerTest, AnOperationHeldBackBlocksTheOnesBehindItUntilAllowedOrForced)
{
    EventLog log;
    PreloadManager manager;
    FakeOperation* held = MakeOperation(log, "held");
    FakeOperation* behind = MakeOperation(log, "behind");
    held->allowActivation = false;
    manager.AddToQueue(held);
    manager.AddToQueue(behind);
    // The operation behind is still performed while the first is held, since both allow the thread
    // to continue before integration. Only integration is blocked.
    for (int frame = 0; frame < 200 && behind->GetState() != kPreloadOperationPerformed; ++frame)
    {
        manager.UpdatePreloading();
        Thread::Sleep(0.001);
    }
    ASSERT_EQ(behind->GetState(), kPreloadOperationPerformed);
    // Both are performed by now, so this frame would integrate the second one if the manager let
    // it overtake the held one.
    manager.UpdatePreloading();
    EXPECT_EQ(held->GetState(), kPreloadOperationPerformed);
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(behind->IsDone());

    held->SetAllowSceneActivation(true);
    manager.UpdatePreloading();
    EXPECT_TRUE(held->IsDone());
    ASSERT_TRUE(RunFramesUntilDone(manager, *behind));
    const std::vector<std::string> events = log.Events();
    // If "integrate:held" were missing, find would return the end and the comparison would fail,
    // so this also checks that it was integrated.
    EXPECT_LT(std::find(events.begin(), events.end(), "integrate:held"), std::find(events.begin(), events.end(), "integrate:behind"));
    held->Release();
    behind->Release();

    FakeOperation* forced = MakeOperation(log, "forced");
    forced->allowActivation = false;
    manager.AddToQueue(forced);
    // Completing everything integrates even an operation that does not allow activation; nothing
    // in this test allows it later.
    manager.CompleteAllOperations();
    EXPECT_TRUE(forced->IsDone());
    forced->Release();
}

// Stepped runs: the next frame's update waits for the loading thread, so a
// slow Perform still ends its load on that frame; one held back from
// activation stays held with the one behind it until it is allowed.
TEST(PreloadManagerTest, CompletingEachFrameEndsEveryLoadOnTheFrameAfterItsRequest)
{
    EventLog log;
    PreloadManager manager;
    // This setting is static and outlasts the manager, so it must be switched off again before the
    // test ends. Only EXPECT checks are used while it is on, because a failed ASSERT would return
    // early and leave it on for later tests.
    PreloadManager::SetCompletesEachFrame(true);
    FakeOperation* slow = MakeOperation(log, "slow");
    slow->performMilliseconds = 50;
    slow->slicesBeforeReady = 3;
    manager.AddToQueue(slow);
    // One update has to cover the 50 ms perform and the three slices that report not ready.
    manager.UpdatePreloading();
    EXPECT_TRUE(slow->IsDone());

    FakeOperation* held = MakeOperation(log, "held");
    held->allowActivation.store(false);
    FakeOperation* behind = MakeOperation(log, "behind");
    manager.AddToQueue(held);
    manager.AddToQueue(behind);
    manager.UpdatePreloading();
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(behind->IsDone());
    held->allowActivation.store(true);
    manager.UpdatePreloading();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(behind->IsDone());
    PreloadManager::SetCompletesEachFrame(false);
    const std::vector<std::string> events = log.Events();
    ASSERT_GE(events.size(), 2u);
    // The first two events belong to "slow" because nothing else was queued until it was done.
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 2), (std::vector<std::string>{"perform:slow", "integrate:slow"}));
    for (FakeOperation* operation : {slow, held, behind})
        operation->Release();
}

// Stepped runs: an unload queued behind a scene load closes files only once
// the scene is integrated, so what it closes does not depend on whether the
// main thread's integration of the scene has opened them yet.
TEST(PreloadManagerTest, CompletingEachFrameRunsAnOperationThatCannotOverlapOnlyAfterTheOnesBeforeItIntegrate)
{
    EventLog log;
    PreloadManager manager;
    PreloadManager::SetCompletesEachFrame(true);
    FakeOperation* scene = MakeOperation(log, "scene");
    FakeOperation* unload = MakeOperation(log, "unload");
    unload->canContinue = false;
    // While the scene integrates it gives the unload time to start, so a thread that wrongly went
    // ahead would be caught rather than missed by luck.
    scene->watched = unload;
    manager.AddToQueue(scene);
    manager.AddToQueue(unload);
    manager.UpdatePreloading();
    PreloadManager::SetCompletesEachFrame(false);
    EXPECT_TRUE(scene->IsDone());
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(scene->watchedPerformedBeforeIntegration);
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"perform:scene", "integrate:scene", "perform:unload", "integrate:unload"}));
    scene->Release();
    unload->Release();
}

TEST(PreloadManagerTest, UploadsThatTimeSlicesNeverFinishAreWaitedForOnlyWhenEverythingMustComplete)
{
    EventLog log;
    PreloadManager manager;
    FakeOperation* operation = MakeOperation(log, "texture");
    operation->uploadPending = true;
    manager.AddToQueue(operation);
    // Each time slice reports not ready as long as the upload is pending, and only
    // CompletePendingUploads clears it, so more frames would not help.
    for (int frame = 0; frame < 50; ++frame)
    {
        manager.UpdatePreloading();
        Thread::Sleep(0.001);
    }
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->uploadWaits, 0) << "frames integrate in time slices and never wait";
    manager.CompleteAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_GE(operation->uploadWaits, 1);
    operation->Release();
}

TEST(PreloadManagerTest, AnOperationThatMustCompleteNextFrameCompletesEverythingInOneFrame)
{
    EventLog log;
    PreloadManager manager;
    FakeOperation* slow = MakeOperation(log, "slow");
    slow->slicesBeforeReady = 3;
    FakeOperation* urgent = MakeOperation(log, "urgent");
    urgent->mustCompleteNextFrame = true;
    manager.AddToQueue(slow);
    manager.AddToQueue(urgent);
    // The urgent operation is second in the queue, so completing it within this frame takes the
    // slow one ahead of it along, with all its slices.
    manager.UpdatePreloading();
    EXPECT_TRUE(slow->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    slow->Release();
    urgent->Release();
}

TEST(PreloadManagerTest, TheWaitingCoroutineResumesWhenItsBehaviourStillExists)
{
    EventLog log;
    PreloadManager manager;
    StoredAsset* behaviour = NewTestObject<StoredAsset>();
    CoroutineRecord alive;
    CoroutineRecord gone;
    FakeOperation* first = MakeOperation(log, "first");
    FakeOperation* second = MakeOperation(log, "second");
    first->SetCoroutineCallback(&Resume, behaviour, &alive, &Clean);
    StoredAsset* destroyed = NewTestObject<StoredAsset>();
    second->SetCoroutineCallback(&Resume, destroyed, &gone, &Clean);
    // Destroyed after the callback was set but before the operation completes. The callback must
    // then not be resumed, yet its user data still has to be cleaned up exactly once.
    Object::DestroyObjectImmediately(destroyed);
    manager.AddToQueue(first);
    manager.AddToQueue(second);
    manager.CompleteAllOperations();
    EXPECT_EQ(alive.resumed, 1);
    EXPECT_EQ(alive.cleaned, 1);
    EXPECT_EQ(gone.resumed, 0);
    EXPECT_EQ(gone.cleaned, 1);
    EXPECT_FALSE(first->HasCoroutineCallback());
    Object::DestroyObjectImmediately(behaviour);
    first->Release();
    second->Release();
}

TEST(PreloadManagerTest, StopIntegratesWhatWasPickedAndReleasesTheRestUnperformed)
{
    EventLog log;
    PreloadManager manager;
    FakeOperation* performing = MakeOperation(log, "performing");
    // Keeps the thread inside Perform long enough for Stop to be called in the middle of it.
    performing->performMilliseconds = 50;
    FakeOperation* waiting = MakeOperation(log, "waiting");
    CoroutineRecord coroutine;
    waiting->SetCoroutineCallback(&Resume, nullptr, &coroutine, &Clean);
    manager.AddToQueue(performing);
    manager.AddToQueue(waiting);
    manager.UpdatePreloading();
    // Waits until the thread has really picked the first operation. Without this, Stop might find
    // both still queued and the outcome would differ.
    for (int i = 0; i < 2000 && !performing->performing.load(); ++i)
        Thread::Sleep(0.001);
    ASSERT_TRUE(performing->performing.load());

    manager.Stop();
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_TRUE(performing->IsDone());
    EXPECT_FALSE(waiting->IsDone());
    EXPECT_EQ(waiting->GetState(), kPreloadOperationQueued);
    // Stop gave up the queue's reference and left the test's. The operation stays in the queued
    // state, and its coroutine is cleaned up without being resumed.
    EXPECT_EQ(waiting->GetRefCount(), 1);
    EXPECT_EQ(coroutine.resumed, 0);
    EXPECT_EQ(coroutine.cleaned, 1);
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"perform:performing", "integrate:performing"}));
    EXPECT_FALSE(manager.HasOperations());

    // Never started again.
    FakeOperation* late = MakeOperation(log, "late");
    manager.AddToQueue(late);
    manager.UpdatePreloading();
    EXPECT_FALSE(manager.IsRunning());
    performing->Release();
    waiting->Release();
    late->Release();
}

TEST(PreloadManagerTest, CompletingEverythingAfterStopReleasesWhatWasQueuedSinceInsteadOfWaiting)
{
    EventLog log;
    PreloadManager manager;
    manager.Stop();
    FakeOperation* late = MakeOperation(log, "late");
    CoroutineRecord coroutine;
    late->SetCoroutineCallback(&Resume, nullptr, &coroutine, &Clean);
    // Makes the next frame take the path that completes everything, which has no thread to wait
    // for once the manager is stopped.
    late->mustCompleteNextFrame = true;
    manager.AddToQueue(late);
    // Both the frame's forced completion and a synchronous load return.
    manager.UpdatePreloading();
    EXPECT_FALSE(manager.HasOperations());
    EXPECT_FALSE(late->IsDone());
    EXPECT_EQ(late->GetRefCount(), 1);
    EXPECT_EQ(coroutine.cleaned, 1);
    // The first release left the operation neither performed nor done, with the test's reference
    // intact, so the same one can be queued again for the second path.
    manager.AddToQueue(late);
    manager.CompleteAllOperations();
    EXPECT_FALSE(manager.HasOperations());
    EXPECT_EQ(late->GetRefCount(), 1);
    EXPECT_TRUE(log.Events().empty());
    late->Release();
}

TEST(PreloadManagerTest, AnOperationThatCannotOverlapHoldsTheLoadingThreadUntilItIsIntegrated)
{
    EventLog log;
    PreloadManager manager;
    FakeOperation* exclusive = MakeOperation(log, "exclusive");
    exclusive->canContinue = false;
    // Holds the operation between performed and integrated, the span during which the loading
    // thread must not pick another one.
    exclusive->allowActivation = false;
    FakeOperation* after = MakeOperation(log, "after");
    manager.AddToQueue(exclusive);
    manager.AddToQueue(after);
    manager.UpdatePreloading();
    for (int i = 0; i < 2000 && exclusive->GetState() != kPreloadOperationPerformed; ++i)
        Thread::Sleep(0.001);
    ASSERT_EQ(exclusive->GetState(), kPreloadOperationPerformed);
    // Gives the thread 20 ms to start the next operation if it were free to, so the log check
    // below is not passed merely by looking too early.
    Thread::Sleep(0.02);
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"perform:exclusive"}));
    exclusive->SetAllowSceneActivation(true);
    ASSERT_TRUE(RunFramesUntilDone(manager, *after));
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"perform:exclusive", "integrate:exclusive", "perform:after", "integrate:after"}));
    exclusive->Release();
    after->Release();
}

TEST(PreloadManagerTest, TheUnloadOfUnusedAssetsDoesNotOverlapWithLoadingAndCompletes)
{
    PreloadManager manager;
    UnloadUnusedAssetsOperation* unload = KESTU_NEW(UnloadUnusedAssetsOperation, kMemDefault)(kMemDefault, true);
    // This answer is what makes the manager keep the loading thread from going on until the unload
    // is integrated.
    EXPECT_FALSE(unload->CanContinueBeforeIntegration());
    manager.AddToQueue(unload);
    manager.CompleteAllOperations();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FLOAT_EQ(unload->GetProgress(), 1.0f);
    unload->Release();
}

TEST(AsyncOperationTest, ANegativePriorityFromScriptsIsReportedAndBecomesZero)
{
    EventLog log;
    // Starts at 3 so that a result of 0 shows the negative value was replaced by zero, not
    // ignored, which would leave 3, nor stored as -2.
    FakeOperation* operation = MakeOperation(log, "a", 3);
    // Has to exist before the priority is set, or the message would not be captured.
    CapturedLog captured;
    AsyncOperation_set_priority(*operation, -2);
    EXPECT_EQ(captured.CountContaining("Priority can't be set to negative value"), 1u);
    EXPECT_EQ(AsyncOperation_get_priority(*operation), 0);
    AsyncOperation_set_priority(*operation, 7);
    EXPECT_EQ(operation->GetPriority(), 7);
    AsyncOperation_InternalDestroy(operation);
}

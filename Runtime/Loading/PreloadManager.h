#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/LoadingHooks.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// States of a queued operation.
enum PreloadOperationState : int32_t
{
    kPreloadOperationQueued = 0,    // queued, or being performed
    kPreloadOperationPerformed = 1, // the loading thread is done with it
    kPreloadOperationIntegrated = 2 // done
};

// An operation worked in two halves: Perform on the loading thread, then the
// integration on the main thread, time-sliced first and final once.
class PreloadManagerOperation : public AsyncOperation
{
public:
    explicit PreloadManagerOperation(MemoryLabel label) : AsyncOperation(label) {}
    ~PreloadManagerOperation() override;

    // Done once integrated and no procedural texture is still generating.
    bool IsDone() const override { return GetState() == kPreloadOperationIntegrated && !ProceduralTexturesAreProcessing(); }
    float GetProgress() const override { return m_Progress; }
    int GetPriority() const override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }

    // Slots 8 to 14.
    // Told once, when the operation completes.
    virtual void SetFinalTiming(float performMs, float integrateMs, float timeSlicedIntegrateMs, float totalMs);
    // The loading thread's half.
    virtual void Perform() = 0;
    // Main-thread work spread over frames; true when the final integration may run.
    virtual bool IntegrateTimeSliced(int budgetMs) = 0;
    // The final main-thread half, run once.
    virtual void IntegrateMainThread() = 0;
    // True forces every queued operation to complete in the current frame.
    virtual bool MustCompleteNextFrame() const { return false; }
    // False makes the loading thread wait after Perform until the main thread
    // has integrated this operation.
    virtual bool CanContinueBeforeIntegration() const { return true; }
    virtual core::string GetDebugName() const { return core::string(); }
    // Waits for what holds the time-sliced integration back (texture uploads);
    // called only while every operation must complete. A quality level whose
    // upload budget is 0 or less never uploads in time slices.
    virtual void CompletePendingUploads() {}

    int32_t GetState() const { return __atomic_load_n(&m_State, __ATOMIC_ACQUIRE); }
    // With a full barrier before the write.
    void SetState(int32_t state);

protected:
    // Written by the thread running the operation's current half.
    float m_Progress = 0.0f;

private:
    friend class PreloadManager;

    int32_t m_State = kPreloadOperationQueued;
    uint64_t m_PerformStartTicks = 0;
    uint64_t m_TimeSlicedIntegrateTicks = 0;
    uint64_t m_PerformTicks = 0;
    int32_t m_Priority = 0;
};

// The one loading queue and its thread "KestuPreload". Operations queued here
// are performed on that thread one at a time, highest priority first, then
// integrated on the main thread in the order they were performed, within a
// per-frame budget.
//
// Threads: AddToQueue, UpdatePreloading, UpdateStep, CompleteAllOperations
// and Stop belong to the main thread; the loading thread only picks and
// performs. The queue mutex is never held while an operation's method runs
// (except GetPriority and MustCompleteNextFrame), so it is never held while
// the persistent manager's locks are taken.
class PreloadManager : public Thread
{
public:
    // Flags of UpdateStep.
    enum StepFlags : int
    {
        kStepSynchronous = 1, // the thread is not started; the front is integrated whatever it allows
        kStepCompleteAll = 2  // the front is integrated whatever it allows
    };

    PreloadManager();
    ~PreloadManager();

    // Adds the queue's reference and wakes the loading thread; does not start it.
    void AddToQueue(PreloadManagerOperation* operation);
    // Once per frame from the player loop: integrates within the budget of the
    // thread's priority, or completes everything when an operation asks.
    void UpdatePreloading();
    // One step; true when an operation completed.
    bool UpdateStep(int flags, int budgetMs);
    // Blocks the main thread until both queues are empty. After Stop it
    // releases what was queued since, unperformed, instead of waiting.
    void CompleteAllOperations();
    bool HasOperations();
    // At quit: the thread finishes the operation it performs and ends;
    // performed operations are integrated, the rest released unperformed
    // with their coroutines cleaned. The thread is never started again.
    void Stop();

    // The integration budget of a background-loading priority.
    static int GetBudgetForPriority(int priority);

    // For runs on a stepped clock: each frame's update waits for the loading
    // thread and integrates every queued operation that may activate, so
    // the frame a load ends on does not depend on the thread's speed. An
    // operation held back from activation stays held, with the ones behind
    // it. An operation that may not overlap with loading is performed only
    // once the ones before it are integrated. Main thread.
    static void SetCompletesEachFrame(bool completes);

private:
    void CompleteActivatableOperations();
    static void* ThreadMain(void* userData);
    void StartThreadIfNeeded(bool synchronous);
    // Loading thread.
    PreloadManagerOperation* PickNext();
    void PerformNext();
    // Loading thread: returns once every operation performed before this one
    // has been integrated, its coroutine resumed included.
    void WaitUntilFrontOfIntegration(PreloadManagerOperation* operation);
    PreloadManagerOperation* FrontOfIntegration();
    // Main thread: the pop starts the final integration of the front, which
    // EndIntegration ends.
    void PopFrontOfIntegration();
    void EndIntegration();

    Semaphore m_LoadingSemaphore;
    Semaphore m_IntegratedSemaphore;
    // Signalled by the main thread's end of an integration when the loading
    // thread waits for the ones before its operation.
    Semaphore m_FrontSemaphore;
    bool m_LoadingThreadWaitsForFront = false;
    bool m_MainThreadIntegrates = false;
    Mutex m_QueueMutex;
    dynamic_array<PreloadManagerOperation*> m_LoadingQueue;
    dynamic_array<PreloadManagerOperation*> m_IntegrationQueue;
    ScriptingDomainPtr m_ScriptingDomain = nullptr;
    bool m_Stopped = false;
};

// The manager, made on first call (thread not started). Main thread.
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerPtr();
// Stops the manager when it exists and frees it.
void DestroyPreloadManager();

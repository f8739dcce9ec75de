#include "Runtime/Loading/PreloadManager.h"

#include <atomic>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Loading/LoadingClock.h"
#include "Runtime/Loading/LoadingHooks.h"
#include "Runtime/Loading/PreloadLimits.h"

namespace
{
PreloadManager* s_PreloadManager = nullptr;
// Read by the loading thread too.
std::atomic<bool> s_CompletesEachFrame{false};

float ElapsedMilliseconds(uint64_t ticks) { return static_cast<float>(LoadingTicksToMilliseconds(ticks)); }
}

// ---------------------------------------------------------------------------
// PreloadManagerOperation

PreloadManagerOperation::~PreloadManagerOperation() = default;

void PreloadManagerOperation::SetFinalTiming(float, float, float, float) {}

void PreloadManagerOperation::SetState(int32_t state)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    __atomic_store_n(&m_State, state, __ATOMIC_RELEASE);
}

// ---------------------------------------------------------------------------
// PreloadManager

PreloadManager::PreloadManager() : m_LoadingQueue(kMemDynamicArray), m_IntegrationQueue(kMemDynamicArray)
{
    SetName("KestuPreload");
    SetPriority(kPreloadDefaultPriority);
}

PreloadManager::~PreloadManager() { Stop(); }

int PreloadManager::GetBudgetForPriority(int priority)
{
    const unsigned index = static_cast<unsigned>(priority);
    return index > 4 ? kPreloadFallbackBudgetMs : kPreloadBudgetMs[index];
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    operation->Retain();
    m_LoadingQueue.push_back(operation);
    m_LoadingSemaphore.Signal();
}

bool PreloadManager::HasOperations()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_LoadingQueue.empty() || !m_IntegrationQueue.empty();
}

void PreloadManager::StartThreadIfNeeded(bool synchronous)
{
    if (synchronous || m_Stopped || IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_LoadingQueue.empty())
            return;
    }
    const LoadingThreadHooks& thread = GetLoadingThreadHooks();
    m_ScriptingDomain = thread.currentDomain != nullptr ? thread.currentDomain() : nullptr;
    Run(&PreloadManager::ThreadMain, this, kPreloadThreadStackSize, 1);
}

void* PreloadManager::ThreadMain(void* userData)
{
    PreloadManager& manager = *static_cast<PreloadManager*>(userData);
    const LoadingThreadHooks& thread = GetLoadingThreadHooks();
    ScriptingThreadPtr attached = thread.attach != nullptr ? thread.attach(manager.m_ScriptingDomain) : nullptr;
    manager.m_ScriptingDomain = nullptr;
    for (;;)
    {
        manager.m_LoadingSemaphore.WaitForSignal();
        if (manager.IsQuitSignaled())
            break;
        manager.PerformNext();
        GetMemoryManager().ThreadTempFrameMaintenance();
    }
    if (thread.detach != nullptr)
        thread.detach(attached);
    return nullptr;
}

PreloadManagerOperation* PreloadManager::PickNext()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_LoadingQueue.empty())
        return nullptr;
    // Strictly greater replaces the choice: among equals the earliest queued wins.
    size_t chosen = 0;
    int best = m_LoadingQueue[0]->GetPriority();
    for (size_t i = 1; i < m_LoadingQueue.size(); ++i)
    {
        const int priority = m_LoadingQueue[i]->GetPriority();
        if (priority > best)
        {
            best = priority;
            chosen = i;
        }
    }
    PreloadManagerOperation* operation = m_LoadingQueue[chosen];
    m_LoadingQueue.erase(m_LoadingQueue.begin() + chosen);
    m_IntegrationQueue.push_back(operation);
    return operation;
}

void PreloadManager::PerformNext()
{
    PreloadManagerOperation* operation = PickNext();
    if (operation == nullptr)
        return;
    // On a stepped clock an operation that may not overlap with loading also
    // waits for the ones before it to integrate: the unload after a scene
    // load would otherwise close files while the main thread's integration
    // of that scene opens them, and what it closes would depend on timing.
    if (s_CompletesEachFrame.load(std::memory_order_relaxed) && !operation->CanContinueBeforeIntegration())
        WaitUntilFrontOfIntegration(operation);
    operation->m_PerformStartTicks = GetLoadingTicks();
    operation->Perform();
    operation->m_PerformTicks = GetLoadingTicks() - operation->m_PerformStartTicks;
    const bool canContinue = operation->CanContinueBeforeIntegration();
    // SetState publishes everything Perform wrote before the main thread may read it.
    operation->SetState(kPreloadOperationPerformed);
    if (!canContinue)
        m_IntegratedSemaphore.WaitForSignal();
}

PreloadManagerOperation* PreloadManager::FrontOfIntegration()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return m_IntegrationQueue.empty() ? nullptr : m_IntegrationQueue[0];
}

void PreloadManager::PopFrontOfIntegration()
{
    Mutex::AutoLock lock(m_QueueMutex);
    m_IntegrationQueue.erase(m_IntegrationQueue.begin());
    m_MainThreadIntegrates = true;
}

void PreloadManager::EndIntegration()
{
    bool wakeLoadingThread = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_MainThreadIntegrates = false;
        // One signal per wait, so no stale count is left for the next wait.
        wakeLoadingThread = m_LoadingThreadWaitsForFront;
        m_LoadingThreadWaitsForFront = false;
    }
    if (wakeLoadingThread)
        m_FrontSemaphore.Signal();
}

void PreloadManager::WaitUntilFrontOfIntegration(PreloadManagerOperation* operation)
{
    for (;;)
    {
        {
            // Checked and announced under the lock the main thread ends an
            // integration under, so an end between the two cannot be missed.
            Mutex::AutoLock lock(m_QueueMutex);
            if (m_IntegrationQueue[0] == operation && !m_MainThreadIntegrates)
                return;
            m_LoadingThreadWaitsForFront = true;
        }
        m_FrontSemaphore.WaitForSignal();
    }
}

bool PreloadManager::UpdateStep(int flags, int budgetMs)
{
    StartThreadIfNeeded((flags & kStepSynchronous) != 0);
    // Procedural textures generated for what was loaded integrate first, all
    // at once when the step integrates everything.
    if (ProceduralTexturesAreProcessing())
        GetProceduralTextureHooks().update((flags & (kStepSynchronous | kStepCompleteAll)) != 0);
    // Streamed textures of the objects being integrated upload meanwhile.
    if (const auto scheduleTimeSlice = GetTextureUploadHooks().scheduleTimeSlice)
        scheduleTimeSlice();
    PreloadManagerOperation* operation = FrontOfIntegration();
    if (operation == nullptr)
        return false;
    // Read before integrating: the loading thread may finish Perform meanwhile,
    // and the time-sliced half must see the objects of a finished Perform.
    const int32_t state = operation->GetState();

    if ((flags & (kStepSynchronous | kStepCompleteAll)) != 0)
        operation->CompletePendingUploads();
    const uint64_t sliceStart = GetLoadingTicks();
    const bool ready = operation->IntegrateTimeSliced(budgetMs);
    operation->m_TimeSlicedIntegrateTicks += GetLoadingTicks() - sliceStart;
    if (!ready)
        return false;
    const bool allowActivation = operation->GetAllowSceneActivation();
    if (state != kPreloadOperationPerformed)
        return false;
    if ((flags & (kStepSynchronous | kStepCompleteAll)) == 0 && !allowActivation)
        return false;

    const uint64_t integrateStart = GetLoadingTicks();
    PopFrontOfIntegration();
    operation->IntegrateMainThread();
    if (!operation->CanContinueBeforeIntegration())
        m_IntegratedSemaphore.Signal();
    const uint64_t now = GetLoadingTicks();
    operation->SetFinalTiming(ElapsedMilliseconds(operation->m_PerformTicks), ElapsedMilliseconds(now - integrateStart),
                              ElapsedMilliseconds(operation->m_TimeSlicedIntegrateTicks),
                              ElapsedMilliseconds(now - operation->m_PerformStartTicks));
    operation->SetState(kPreloadOperationIntegrated);
    operation->InvokeCoroutine();
    // What the final half and the coroutine opened is open before an
    // operation waiting for this one performs.
    EndIntegration();
    operation->Release();
    return true;
}

void PreloadManager::SetCompletesEachFrame(bool completes) { s_CompletesEachFrame.store(completes, std::memory_order_relaxed); }

void PreloadManager::CompleteActivatableOperations()
{
    if (m_Stopped)
        return;
    StartThreadIfNeeded(false);
    for (;;)
    {
        PreloadManagerOperation* front = FrontOfIntegration();
        bool queued = false;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            queued = !m_LoadingQueue.empty();
        }
        if (front == nullptr && !queued)
            return;
        // Not yet picked, or being performed: the loading thread is at it.
        if (front == nullptr || front->GetState() == kPreloadOperationQueued)
        {
            Thread::Sleep(kPreloadPollSleepSeconds);
            continue;
        }
        if (!front->GetAllowSceneActivation())
            return;
        UpdateStep(kStepCompleteAll, kPreloadCompleteAllBudgetMs);
    }
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_LoadingQueue)
            mustComplete = operation->MustCompleteNextFrame() || mustComplete;
        for (PreloadManagerOperation* operation : m_IntegrationQueue)
            mustComplete = operation->MustCompleteNextFrame() || mustComplete;
    }
    if (mustComplete)
    {
        CompleteAllOperations();
        return;
    }
    if (s_CompletesEachFrame.load(std::memory_order_relaxed))
    {
        CompleteActivatableOperations();
        return;
    }
    const int budget = GetBudgetForPriority(GetPriority());
    const uint64_t start = GetLoadingTicks();
    bool completed = UpdateStep(0, budget);
    while (completed)
    {
        const int remaining = budget - WholeMillisecondsSince(start);
        if (remaining <= 0)
            break;
        completed = UpdateStep(0, remaining);
    }
}

void PreloadManager::CompleteAllOperations()
{
    // A stopped manager never performs again: waiting for what was queued
    // after the stop would never end. Stop releases it unperformed.
    if (m_Stopped)
    {
        Stop();
        return;
    }
    const int savedPriority = GetPriority();
    SetPriority(kPreloadCompleteAllPriority);
    while (HasOperations())
    {
        UpdateStep(kStepCompleteAll, kPreloadCompleteAllBudgetMs);
        Thread::Sleep(kPreloadPollSleepSeconds);
        Thread::Sleep(kPreloadPollExtraSleepSeconds);
    }
    SetPriority(savedPriority);
}

void PreloadManager::Stop()
{
    if (!m_Stopped)
    {
        m_Stopped = true;
        SignalQuit();
        m_LoadingSemaphore.Signal();
        // The thread performs what it picked before it sees the quit request,
        // so every operation left in the integration queue gets integrated here.
        while (IsRunning() || FrontOfIntegration() != nullptr)
        {
            UpdateStep(kStepSynchronous, 0x7fffffff);
            Thread::Sleep(kPreloadPollSleepSeconds);
        }
        WaitForExit(false);
        m_LoadingSemaphore.Reset();
        m_ScriptingDomain = nullptr;
    }
    // Also what was queued after an earlier Stop: nothing will perform it.
    Mutex::AutoLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_LoadingQueue)
    {
        operation->CleanCoroutine();
        operation->Release();
    }
    m_LoadingQueue.clear_dealloc();
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = KESTU_NEW(PreloadManager, kMemManager)();
    return *s_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr() { return s_PreloadManager; }

void DestroyPreloadManager()
{
    if (s_PreloadManager == nullptr)
        return;
    s_PreloadManager->Stop();
    KESTU_DELETE(s_PreloadManager, kMemManager);
    s_PreloadManager = nullptr;
}

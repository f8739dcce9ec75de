/*
 * Runs solver tasks on a fixed group of worker threads, creates systems that can write to atlas
 * textures, and works out how many workers to use. The owner starts the group, hands it one task
 * per thread as often as needed, and stops it. Each worker has a record with a semaphore for each
 * direction, and the task pointer in it is passed back and forth under their protection.
 */
#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "Runtime/GI/Enlighten/AtlasTextureSet.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadId.h"

struct HLRTThreadGroup::Record
{
    Thread* thread = nullptr;
    const Enlighten::WorkerTask* task = nullptr;
    Semaphore start;
    Semaphore done;
};

namespace
{
void RunTask(const Enlighten::WorkerTask& task)
{
    // Step runs at least once, since the interrupt is looked at only after it.
    while (task.worker->Step(task.value) && (task.interrupt == nullptr || !task.interrupt->ShouldStop()))
    {
    }
}

void* WorkerBody(void* argument)
{
    auto* record = static_cast<HLRTThreadGroup::Record*>(argument);
    Thread& thread = *record->thread;
    // The priority was set by the owner before Run (the record belongs to it).
    PrintConsoleMessage("  Thread -> id: %llx -> priority: %d \n", static_cast<unsigned long long>(GetCurrentThreadID()), thread.GetPriority());
    // Start waits for this: the worker has said its line before the owner goes on.
    record->done.Signal();
    while (!thread.IsQuitSignaled())
    {
        record->start.WaitForSignal();
        // Stop wakes the worker through the same semaphore as a task does, so the flag is checked
        // again after the wait.
        if (thread.IsQuitSignaled())
            break;
        if (record->task != nullptr)
            RunTask(*record->task);
        // Cleared before done is signalled, because after that the owner may store the next task
        // here.
        record->task = nullptr;
        record->done.Signal();
    }
    return nullptr;
}
} // namespace

HLRTThreadGroup::HLRTThreadGroup(int32_t threadCount) : m_ThreadCount(threadCount) {}

HLRTThreadGroup::~HLRTThreadGroup() { Stop(); }

void HLRTThreadGroup::Start()
{
    // Ends any earlier workers first, so a second start does not leave them running on records
    // that are replaced.
    Stop();
    m_Threads.resize(m_ThreadCount);
    m_Records.resize(m_ThreadCount);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[i] = std::make_unique<Thread>();
        m_Records[i] = std::make_unique<Record>();
    }
    PrintConsoleMessage("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        Record& record = *m_Records[i];
        record.task = nullptr;
        record.thread = m_Threads[i].get();
        record.start.Reset();
        m_Threads[i]->SetName("EnlightenWorker");
        m_Threads[i]->SetPriority(1);
        m_Threads[i]->Run(WorkerBody, &record);
    }
    // Every worker's line is in the log when the start returns, right after
    // the set-up line and before anything the owner does next (the owner may
    // change where the log goes), not whenever each worker gets to run.
    for (const auto& record : m_Records)
        record->done.WaitForSignal();
}

void HLRTThreadGroup::Stop()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        // The quit flag goes before the wake-up. The other way round, a worker could wake, see no
        // flag and go back to waiting for good.
        m_Threads[i]->SignalQuit();
        m_Records[i]->start.Signal();
        m_Threads[i]->WaitForExit(false);
    }
    m_Threads.clear();
    m_Records.clear();
}

// Needs one task per thread in the array, which must live until the call returns, as the workers
// read it in place. Returns once every worker has finished.
void HLRTThreadGroup::RunOnAllThreads(const Enlighten::WorkerTask* tasks)
{
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        Record& record = *m_Records[i];
        record.task = &tasks[i];
        // Reset before the start signal, or it could wipe out the signal of a worker that finishes
        // quickly.
        record.done.Reset();
        record.start.Signal();
    }
    for (const auto& record : m_Records)
        record->done.WaitForSignal();
}

// Only lowers the set's count by two and does not delete the set.
AtlasedSystem::~AtlasedSystem()
{
    if (atlasTextureSet != nullptr)
        atlasTextureSet->referenceCount.fetch_sub(2);
}

void AtlasedSystem::OnOutputWritten(bool irradianceValid, bool directionalityValid)
{
    if (atlasTextureSet == nullptr)
        return;
    const bool valid[2] = {irradianceValid, directionalityValid};
    for (int output = 0; output < 2; ++output)
    {
        // The release store to dirty comes second, so a reader that sees it with an acquire load
        // also sees the matching ready value. Both outputs are marked dirty, valid or not.
        atlasTextureSet->ready[output].store(valid[output] ? 1 : 0, std::memory_order_relaxed);
        atlasTextureSet->dirty[output].store(1, std::memory_order_release);
    }
}

Enlighten::CpuSystem* HLRTManager::CreateSystem(const Enlighten::SystemId& id, const Enlighten::InputWorkspace* workspace, const void* visibility)
{
    if (workspace == nullptr)
        return nullptr;
    return new AtlasedSystem(id, workspace, visibility);
}

// Rounds down but never below one: 8 processors at 25 percent give 2, and 4 at 10 percent give 1.
// Budgets outside 0 to 100 are clamped.
int32_t GetWorkerThreadCount(int32_t processorCount, int32_t budgetPercent)
{
    float share = std::clamp(budgetPercent / 100.0f, 0.0f, 1.0f);
    int32_t count = static_cast<int32_t>(processorCount * share);
    count = std::min(count, processorCount);
    return count > 1 ? count : 1;
}

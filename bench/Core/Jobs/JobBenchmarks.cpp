/*
 * Compares the engine's job queue with a mutex-guarded thread pool and with oneTBB, on empty tasks
 * and on a loop over a million floats. JobWorkers starts the job system on first use and supplies
 * the worker count that sizes both peers. Each benchmark sets up its scheduler before the timed
 * loop, then submits the work and waits for it in every iteration. The parallel loops share one
 * Transform function, so they differ in how the work is split and dispatched.
 */
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/ThreadId.h"

namespace
{
constexpr int kEmptyJobs = 100000;
constexpr int kParallelForElements = 1000000;

// The job system as the player starts it, made on first use.
int JobWorkers()
{
    static const int workers = [] {
        // The thread id is set only when none has been recorded, and before main-thread memory and
        // the job system are set up.
        if (GetMainThreadID() == 0)
            SetMainThreadID(GetCurrentThreadID());
        InitializeMainThreadMemory();
        CreateJobSystem();
        return GetJobWorkerCount();
    }();
    return workers;
}

// The usual pool: one locked queue of tasks and a condition variable, as many
// workers as the job queue has; the submitting thread waits for completion.
class MutexPool
{
public:
    using Task = void (*)(void* userData, int index);

    // The threads start in the constructor body, when all members, including m_Quit declared after
    // m_Threads, are already initialised.
    explicit MutexPool(int workers)
    {
        for (int i = 0; i < workers; ++i)
            m_Threads.emplace_back([this] { WorkerLoop(); });
    }
    ~MutexPool()
    {
        {
            // Setting the flag under the lock means a worker cannot check it, miss the change and
            // then sleep through the notification.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_WorkAvailable.notify_all();
        // Joining here is required: destroying a joinable std::thread ends the process, and the
        // workers use the mutex and queue until they return.
        for (std::thread& thread : m_Threads)
            thread.join();
    }
    void Submit(Task task, void* userData, int index)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Tasks.push_back({task, userData, index});
            // Counted under the same lock as the push, so a worker cannot finish the task before
            // it has been counted.
            ++m_Outstanding;
        }
        m_WorkAvailable.notify_one();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The count covers tasks still running as well as queued ones; an empty queue alone would
        // not mean the work is done.
        m_AllDone.wait(lock, [this] { return m_Outstanding == 0; });
    }

private:
    struct Entry
    {
        Task task;
        void* userData;
        int index;
    };
    void WorkerLoop()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_WorkAvailable.wait(lock, [this] { return m_Quit || !m_Tasks.empty(); });
            // Quitting takes precedence over queued work, so tasks still waiting at destruction
            // are dropped. Call Wait first if they matter.
            if (m_Quit)
                return;
            const Entry entry = m_Tasks.front();
            m_Tasks.pop_front();
            // The task runs without the lock, which lets workers overlap and lets Submit proceed
            // meanwhile. The lock is taken again before the count changes.
            lock.unlock();
            entry.task(entry.userData, entry.index);
            lock.lock();
            if (--m_Outstanding == 0)
                m_AllDone.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_WorkAvailable;
    std::condition_variable m_AllDone;
    std::deque<Entry> m_Tasks;
    std::vector<std::thread> m_Threads;
    int m_Outstanding = 0;
    bool m_Quit = false;
};

MutexPool& Pool()
{
    static MutexPool pool(JobWorkers());
    return pool;
}

tbb::task_arena& Arena()
{
    // The job queue's workers plus the waiting thread.
    static tbb::task_arena arena(JobWorkers() + 1);
    return arena;
}

void EmptyForEach(void*, unsigned) {}
void EmptyTask(void*, int) {}

struct ParallelForData
{
    // Parentheses select the count-and-value constructor; braces would give a list of two floats.
    std::vector<float> values = std::vector<float>(kParallelForElements, 1.0f);
    JobRange ranges[kMaxParallelForJobs];
    int rangeCount = 0;
};

// Works in place on the half-open span from start to start + count. Concurrent calls need no lock
// as long as their spans do not overlap.
void Transform(float* values, uint64_t start, uint64_t count)
{
    for (uint64_t i = start; i < start + count; ++i)
        values[i] = values[i] * 1.0001f + 0.5f;
}

void TransformRange(void* userData, unsigned index)
{
    ParallelForData* data = static_cast<ParallelForData*>(userData);
    Transform(data->values.data(), data->ranges[index].start, data->ranges[index].count);
}

void TransformTask(void* userData, int index)
{
    TransformRange(userData, static_cast<unsigned>(index));
}

void EmptyJobQueue(benchmark::State& state)
{
    // Called for its effect, so that starting the job system falls outside the timed loop.
    JobWorkers();
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &EmptyForEach, nullptr, kEmptyJobs, nullptr, kJobModePushJobs);
        SyncFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void EmptyMutexPool(benchmark::State& state)
{
    MutexPool& pool = Pool();
    for (auto _ : state)
    {
        for (int i = 0; i < kEmptyJobs; ++i)
            pool.Submit(&EmptyTask, nullptr, i);
        pool.Wait();
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void EmptyTbb(benchmark::State& state)
{
    tbb::task_arena& arena = Arena();
    for (auto _ : state)
    {
        arena.execute([] {
            tbb::task_group group;
            for (int i = 0; i < kEmptyJobs; ++i)
                group.run([] {});
            // A task_group has to be waited on before it is destroyed. Waiting inside the arena
            // also lets the calling thread run tasks.
            group.wait();
        });
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void ParallelForJobQueue(benchmark::State& state)
{
    JobWorkers();
    ParallelForData data;
    data.rangeCount = SplitIntoJobRanges(data.ranges, kParallelForElements, 1024);
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &TransformRange, &data, data.rangeCount, nullptr, kJobModePushJobs);
        // The jobs hold a pointer to data on this stack frame, so they must finish before the
        // function can return.
        SyncFence(fence);
    }
    benchmark::DoNotOptimize(data.values[0]);
    state.SetItemsProcessed(state.iterations() * kParallelForElements);
}

void ParallelForMutexPool(benchmark::State& state)
{
    MutexPool& pool = Pool();
    ParallelForData data;
    // Uses the same split as the job queue version, so both dispatch identical ranges.
    data.rangeCount = SplitIntoJobRanges(data.ranges, kParallelForElements, 1024);
    for (auto _ : state)
    {
        for (int i = 0; i < data.rangeCount; ++i)
            pool.Submit(&TransformTask, &data, i);
        pool.Wait();
    }
    benchmark::DoNotOptimize(data.values[0]);
    state.SetItemsProcessed(state.iterations() * kParallelForElements);
}

void ParallelForTbb(benchmark::State& state)
{
    tbb::task_arena& arena = Arena();
    ParallelForData data;
    for (auto _ : state)
    {
        arena.execute([&] {
            // No precomputed ranges here: oneTBB divides the interval itself, and each piece is
            // turned into a start and a count for Transform.
            tbb::parallel_for(tbb::blocked_range<uint64_t>(0, kParallelForElements),
                              [&](const tbb::blocked_range<uint64_t>& range) { Transform(data.values.data(), range.begin(), range.size()); });
        });
    }
    benchmark::DoNotOptimize(data.values[0]);
    state.SetItemsProcessed(state.iterations() * kParallelForElements);
}
}

// Wall-clock time is used because the default, the calling thread's CPU time, would leave out work
// done on the workers.
BENCHMARK(EmptyJobQueue)->Name("Jobs/Empty/JobQueue")->UseRealTime();
BENCHMARK(EmptyMutexPool)->Name("Jobs/Empty/MutexPool")->UseRealTime();
BENCHMARK(EmptyTbb)->Name("Jobs/Empty/oneTBB")->UseRealTime();
BENCHMARK(ParallelForJobQueue)->Name("Jobs/ParallelFor/JobQueue")->UseRealTime();
BENCHMARK(ParallelForMutexPool)->Name("Jobs/ParallelFor/MutexPool")->UseRealTime();
BENCHMARK(ParallelForTbb)->Name("Jobs/ParallelFor/oneTBB")->UseRealTime();

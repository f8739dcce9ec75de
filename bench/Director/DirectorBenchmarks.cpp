/*
 * Measures one evaluation pass over 100 playable graphs of 50 nodes each, with nodes that either
 * allow or refuse multithreaded preparation. Both benchmarks share one setup function and differ
 * only in that flag. The engine and its workers are started once per process, while the director
 * manager and its graphs are built and torn down around each run, outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"

namespace
{
constexpr int kGraphs = 100;
constexpr int kPlayablesPerGraph = 50;

// A playable whose prepare step costs about what sampling a few curves does.
class WorkPlayable : public Playable
{
public:
    explicit WorkPlayable(bool multiThreaded) : m_MultiThreaded(multiThreaded) {}
    bool CanRunMultiThreaded() const override { return m_MultiThreaded; }
    void PrepareFrame(const FrameData& frame) override
    {
        double value = GetTime();
        // Each sine feeds the next, so the 64 steps form a dependent chain that cannot be computed
        // side by side. The result goes to a member, so the work has a visible effect.
        for (int i = 0; i < 64; ++i)
            value = std::sin(value + frame.effectiveWeight * i);
        m_Result = value;
    }

private:
    bool m_MultiThreaded;
    double m_Result = 0.0;
};

void EnsureEngine()
{
    static const bool ready = [] {
        // An ID that is already set is kept; the static initialiser makes the whole block run
        // once, however many runs call it.
        if (GetMainThreadID() == 0)
            SetMainThreadID(GetCurrentThreadID());
        InitializeMainThreadMemory();
        CreateJobSystemWithWorkers(4);
        return true;
    }();
    (void)ready;
}

void Evaluate100Graphs(benchmark::State& state, bool jobs)
{
    EnsureEngine();
    CreateDirectorManager();
    DirectorManager& manager = *GetDirectorManager();
    for (int g = 0; g < kGraphs; ++g)
    {
        PlayableGraph* graph = manager.CreateGraph();
        graph->SetTimeUpdateMode(kGraphTimeGameTime);
        Playable* nodes[kPlayablesPerGraph];
        for (int i = 0; i < kPlayablesPerGraph; ++i)
        {
            nodes[i] = graph->CreatePlayable<WorkPlayable>(jobs);
            // Links the nodes as a binary tree with node 0 as the root: nodes 1 and 2 connect to
            // 0, and node 49 connects to 24. The parent index is always smaller, so the parent
            // already exists.
            if (i > 0)
                ConnectPlayables(nodes[i], nodes[(i - 1) / 2], 0, -1);
        }
        graph->CreateOutput<ScriptPlayableOutput>("out")->SetSourcePlayable(nodes[0]);
        graph->Play();
    }
    // Runs after all graphs are built and before timing, so work queued by the setup is not
    // charged to the first iteration.
    manager.ApplyPendingOperations();
    for (auto _ : state)
    {
        manager.SampleFrameTime(1.0f, 1.0f / 60.0f, 1.0f / 60.0f);
        manager.Pass(2);
    }
    state.counters["workers"] = GetJobWorkerCount();
    // One iteration counts as 100 * 50 = 5000 playables.
    state.SetItemsProcessed(state.iterations() * kGraphs * kPlayablesPerGraph);
    DestroyDirectorManager();
}

void BM_Evaluate100GraphsJobs(benchmark::State& state) { Evaluate100Graphs(state, true); }
void BM_Evaluate100GraphsMainThread(benchmark::State& state) { Evaluate100Graphs(state, false); }
} // namespace

BENCHMARK(BM_Evaluate100GraphsJobs)->Name("Director/Evaluate100Graphs/jobs")->UseRealTime();
BENCHMARK(BM_Evaluate100GraphsMainThread)->Name("Director/Evaluate100Graphs/mainthread")->UseRealTime();

#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Director/DirectorHandles.h"
#include "Runtime/Director/DirectorLimits.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Director/PlayableScriptCallbacks.h"

class AtomicStack;
class PlayableGraph;

// The clock values one phase hands its graphs.
struct DirectorTimeRecord
{
    float timeScale = 1.0f;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float dspDeltaTime = 0.0f; // frame record only
    uint64_t dspGraphClock = 0;
    double dspGraphClockFraction = 0.0;
    double dspDrift = 0.0;
    uint64_t dspExpectedClock = 0;
    double dspExpectedClockFraction = 0.0;
    uint32_t sampleRate = 0;
    uint32_t dspBufferSize = 0;
    uint64_t lastDspClock = 0;
};

// One playing graph of a phase, with the copy of the clock a job reads.
struct DirectorPhaseEntry
{
    DirectorTimeRecord time;
    PlayableGraph* graph;
};

struct DirectorOutputCallbackEntry
{
    DirectorOutputCallback callback;
    dynamic_array<PlayableOutput*> outputs;
};

enum DirectorGraphOperationKind : int32_t
{
    kGraphOperationPlay = 0,
    kGraphOperationStop = 1,
    kGraphOperationDestroy = 2,
};

// Owns every playable graph and evaluates the playing ones in their phase.
// Main thread; multi-threaded graphs are evaluated as jobs, one per graph.
class DirectorManager
{
public:
    DirectorManager();
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    PlayableGraph* CreateGraph();
    // Invalidates the handle at once; the graph goes at the next applied operations.
    void DestroyGraph(PlayableGraphHandle handle);
    // Any thread.
    void QueueOperation(PlayableGraph* graph, int32_t operation);
    void ApplyPendingOperations();

    // The frame steps. The sampling steps read the time manager's clocks
    // when it exists; the overloads take them from the caller.
    void SampleFrameTime();
    void SampleFrameTime(float timeScale, float deltaTime, float unscaledDeltaTime);
    void SampleFixedTime();
    void SampleFixedTime(float timeScale, float fixedDeltaTime);
    void Pass(int32_t phase);
    void DeferredEvaluation();
    void LateUpdatePass();
    void NotifyApplicationPause(bool paused);

    // The callback-set index of a script playable class (-1: it defines none).
    int16_t GetScriptCallbacks(ScriptingClassPtr klass) { return m_ScriptCallbacks.Resolve(klass); }
    // The set, or the empty set for an index of an earlier generation.
    const PlayableScriptCallbacks& GetCallbackSet(int32_t index) const { return m_ScriptCallbacks.Get(index); }
    void ClearScriptCallbackCache() { m_ScriptCallbacks.Clear(); }

    const DirectorTimeRecord& GetFrameTime() const { return m_FrameTime; }
    const DirectorTimeRecord& GetFixedTime() const { return m_FixedTime; }
    const dynamic_array<DirectorPhaseEntry>& GetMultiThreadedGraphs(int phase) const { return m_MultiThreaded[phase]; }
    const dynamic_array<DirectorPhaseEntry>& GetMainThreadGraphs(int phase) const { return m_MainThread[phase]; }
    const dynamic_array<DirectorOutputCallbackEntry>& GetOutputCallbacks(int phase) const { return m_OutputCallbacks[phase]; }
    bool IsGraphPlayingListed(const PlayableGraph* graph) const;
    int32_t GetGraphCount() const;

    // Evaluates a graph as the phases do, from a clock record.
    static void EvaluateFromRecord(PlayableGraph& graph, const DirectorTimeRecord& time);

private:
    void RunPhase(int32_t phase);
    void PostPhase(int32_t phase);
    void RebuildPhaseLists();
    void LinkGraph(PlayableGraph* graph, int32_t list);
    void UnlinkGraph(PlayableGraph* graph);
    void FreeGraph(PlayableGraph* graph);

    DirectorTimeRecord m_FrameTime;
    DirectorTimeRecord m_FixedTime;
    dynamic_array<DirectorPhaseEntry> m_MultiThreaded[kDirectorPhaseCount];
    dynamic_array<DirectorPhaseEntry> m_MainThread[kDirectorPhaseCount];
    dynamic_array<DirectorOutputCallbackEntry> m_OutputCallbacks[kDirectorPhaseCount];
    PlayableGraph* m_Lists[2] = {}; // idle, playing
    AtomicStack* m_Operations;
    uint8_t m_Preparing = 0;
    PlayableScriptCallbackCache m_ScriptCallbacks;
};

// Null before the runtime initialise step and after its clean-up.
DirectorManager* GetDirectorManager();
// The runtime initialise and clean-up pair: makes the manager and fills the frame slots.
void CreateDirectorManager();
void DestroyDirectorManager();

/*
 * Drives playable graphs from the player loop. Graphs sit on an idle or a playing list, and
 * starting, stopping or destroying one goes through a lock-free queue that is applied at the start
 * of each pass. Applying operations rebuilds the per-phase lists, from which a pass evaluates
 * graphs as jobs or directly and then calls the output callbacks. The sampling steps fill a frame
 * and a fixed time record, and passes evaluate from whatever was sampled last.
 */
#include "Runtime/Director/DirectorManager.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobThreadRuns.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Director/DirectorClock.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
DirectorManager* s_Manager = nullptr;

struct GraphOperationNode
{
    // Must stay the first member: the queue hands back pointers to link, which are cast to the
    // whole node.
    AtomicNode link;
    PlayableGraph* graph;
    int32_t operation;
};

// Indexes into m_Lists, also stored in a graph's m_List; a graph on neither list has -1 there.
enum GraphList
{
    kIdleGraphs = 0,
    kPlayingGraphs = 1,
};

// Evaluates the one graph at this index, with the time copied into its own entry, so parallel jobs
// share no record.
void EvaluateEntryJob(void* userData, unsigned index)
{
    DirectorPhaseEntry& entry = static_cast<DirectorPhaseEntry*>(userData)[index];
    DirectorManager::EvaluateFromRecord(*entry.graph, entry.time);
}

// Registered both before and after all objects are destroyed; the second call picks up operations
// queued during that destruction.
void ApplyOperationsAtShutdown()
{
    if (s_Manager == nullptr)
        return;
    s_Manager->ApplyPendingOperations();
    s_Manager->ClearScriptCallbackCache();
}

// The step functions use s_Manager unchecked. This holds because the slots are filled after it is
// set and emptied before it is deleted.
void SampleTimeStep() { s_Manager->SampleFrameTime(); }
void FixedTimeStep() { s_Manager->SampleFixedTime(); }
template <int Phase>
void PassStep() { s_Manager->Pass(Phase); }
void DeferredStep() { s_Manager->DeferredEvaluation(); }
void LateUpdateStep() { s_Manager->LateUpdatePass(); }

struct SlotFill
{
    int slot;
    PlayerLoopFunction function;
};
// Phase 5 has no PassStep here, because LateUpdateStep runs it together with the end-of-frame
// destruction.
const SlotFill kSlots[] = {
    {kPlayerLoopDirectorSampleTime, &SampleTimeStep},   {kPlayerLoopDirectorFixedTime, &FixedTimeStep},
    {kPlayerLoopDirectorFixedPass0, &PassStep<0>},      {kPlayerLoopDirectorFixedPass1, &PassStep<1>},
    {kPlayerLoopDirectorPass2, &PassStep<2>},           {kPlayerLoopDirectorPass3, &PassStep<3>},
    {kPlayerLoopDirectorPass4, &PassStep<4>},           {kPlayerLoopDirectorDeferredEvaluation, &DeferredStep},
    {kPlayerLoopDirectorLateUpdate, &LateUpdateStep},   {kPlayerLoopDirectorPass6, &PassStep<6>},
};

const RegisterRuntimeInitializeAndCleanup s_Lifetime([](void*) { CreateDirectorManager(); }, [](void*) { DestroyDirectorManager(); });
}

DirectorManager::DirectorManager() : m_Operations(CreateAtomicStack())
{
    for (int p = 0; p < kDirectorPhaseCount; ++p)
    {
        m_MultiThreaded[p].set_memory_label(kMemDirector);
        m_MainThread[p].set_memory_label(kMemDirector);
        m_OutputCallbacks[p].set_memory_label(kMemDirector);
    }
    PrefillPlayableHandleNodes();
}

// Queued operations are applied first, so graphs waiting for a stop or destruction still get that
// evaluation. Graphs still listed are then freed directly, and operations left in the queue are
// deleted without being applied. The connection and handle pools go last, once the listed graphs
// are gone.
DirectorManager::~DirectorManager()
{
    ApplyPendingOperations();
    for (int list = 0; list < 2; ++list)
        while (PlayableGraph* graph = m_Lists[list])
        {
            UnlinkGraph(graph);
            FreeGraph(graph);
        }
    while (AtomicNode* node = m_Operations->Pop())
        KESTU_DELETE(reinterpret_cast<GraphOperationNode*>(node), kMemTempJobAlloc);
    DestroyAtomicStack(m_Operations);
    FreeConnectionPool();
    FreeAllDirectorHandleNodes();
}

PlayableGraph* DirectorManager::CreateGraph()
{
    PlayableGraph* graph = KESTU_NEW(PlayableGraph, kMemDirector)(*this);
    LinkGraph(graph, kIdleGraphs);
    return graph;
}

void DirectorManager::DestroyGraph(PlayableGraphHandle handle)
{
    PlayableGraph* graph = handle.GetObject();
    if (graph == nullptr)
        return;
    // Releasing the node raises its version, so handles to this graph turn stale at once and a
    // second call with the same handle returns above. The graph itself lives on, still listed,
    // until the queued operation is applied.
    ReleaseDirectorHandleNode(kGraphHandleNodes, graph->m_HandleNode);
    graph->m_HandleNode = nullptr;
    graph->m_Flags |= kGraphDestroyQueued;
    QueueOperation(graph, kGraphOperationDestroy);
}

void DirectorManager::QueueOperation(PlayableGraph* graph, int32_t operation)
{
    GraphOperationNode* node = KESTU_NEW(GraphOperationNode, kMemTempJobAlloc)();
    node->graph = graph;
    node->operation = operation;
    m_Operations->Push(&node->link);
}

// The graph must be on no list: its links are overwritten without detaching it. It becomes the new
// head.
void DirectorManager::LinkGraph(PlayableGraph* graph, int32_t list)
{
    graph->m_Previous = nullptr;
    graph->m_Next = m_Lists[list];
    if (m_Lists[list] != nullptr)
        m_Lists[list]->m_Previous = graph;
    m_Lists[list] = graph;
    graph->m_List = list;
}

void DirectorManager::UnlinkGraph(PlayableGraph* graph)
{
    // Makes a second unlink harmless, since unlinking sets m_List to -1.
    if (graph->m_List < 0)
        return;
    (graph->m_Previous != nullptr ? graph->m_Previous->m_Next : m_Lists[graph->m_List]) = graph->m_Next;
    if (graph->m_Next != nullptr)
        graph->m_Next->m_Previous = graph->m_Previous;
    graph->m_Previous = graph->m_Next = nullptr;
    graph->m_List = -1;
}

// Does not touch the lists, so the caller must unlink the graph first or its neighbours keep
// pointing at freed memory.
void DirectorManager::FreeGraph(PlayableGraph* graph)
{
    graph->DestroyAllForRelease();
    KESTU_DELETE(graph, kMemDirector);
}

bool DirectorManager::IsGraphPlayingListed(const PlayableGraph* graph) const { return graph->m_List == kPlayingGraphs; }

// A graph whose destruction is only queued still counts, as it stays linked until the operation is
// applied.
int32_t DirectorManager::GetGraphCount() const
{
    int32_t count = 0;
    for (PlayableGraph* list : m_Lists)
        for (PlayableGraph* g = list; g != nullptr; g = g->m_Next)
            ++count;
    return count;
}

void DirectorManager::ApplyPendingOperations()
{
    // Evaluating a graph below may lead back here. The nested call returns at once, and what was
    // queued meanwhile is taken by the next drain of the outer loop.
    if (m_Preparing != 0)
        return;
    m_Preparing = 1;
    bool handled = false;
    dynamic_array<GraphOperationNode*> batch(kMemTempAlloc);
    // The limit keeps operations that queue further operations from holding up the frame without
    // end.
    for (int drain = 0; drain < kMaxOperationDrains; ++drain)
    {
        AtomicNode* chain = m_Operations->PopAll();
        if (chain == nullptr)
            break;
        batch.clear();
        for (AtomicNode* node = chain; node != nullptr; node = node->Next())
            batch.push_back(reinterpret_cast<GraphOperationNode*>(node));
        // The stack hands the newest first.
        for (size_t i = batch.size(); i-- > 0;)
        {
            GraphOperationNode* op = batch[i];
            PlayableGraph* graph = op->graph;
            const int32_t operation = op->operation;
            // The node is finished with once its fields are copied out, so it is deleted before
            // the graph's evaluation can queue new ones.
            KESTU_DELETE(op, kMemTempJobAlloc);
            // Each branch below either links the graph again or frees it, and both need it off its
            // list.
            UnlinkGraph(graph);
            graph->AdvanceFrameId();
            if (operation == kGraphOperationPlay)
            {
                graph->Evaluate(kEvaluateGraphStart, 0, 0, 0.0);
                LinkGraph(graph, kPlayingGraphs);
            }
            else if (operation == kGraphOperationStop)
            {
                graph->Evaluate(kEvaluateGraphStop, 0, 0, 0.0);
                LinkGraph(graph, kIdleGraphs);
            }
            else
            {
                graph->Evaluate(kEvaluateGraphDestroy, 0, 0, 0.0);
                FreeGraph(graph);
            }
            handled = true;
        }
    }
    // The phase lists hold plain pointers and may still name graphs freed above, so they are
    // rebuilt before any phase can run. One rebuild serves all the drains.
    if (handled)
        RebuildPhaseLists();
    m_Preparing = 0;
}

// Besides sorting playing graphs by phase and threading, gathers outputs by callback: three
// outputs asking for the same callback in phase 4 make one entry with three outputs, so the
// callback is called once for all of them.
void DirectorManager::RebuildPhaseLists()
{
    for (int p = 0; p < kDirectorPhaseCount; ++p)
    {
        m_MultiThreaded[p].clear();
        m_MainThread[p].clear();
        m_OutputCallbacks[p].clear();
    }
    dynamic_array<DirectorOutputCallbackRequest> requests(kMemTempAlloc);
    for (PlayableGraph* graph = m_Lists[kPlayingGraphs]; graph != nullptr; graph = graph->m_Next)
    {
        const int32_t phase = graph->GetUpdatePhase();
        // The time is left at its default here and filled in by RunPhase. A graph with a phase out
        // of range is not scheduled, yet the callbacks of its outputs are still collected.
        if (phase >= 0 && phase < kDirectorPhaseCount)
            (graph->IsMultiThreaded() ? m_MultiThreaded : m_MainThread)[phase].push_back({DirectorTimeRecord(), graph});
        for (PlayableOutput* output = graph->GetFirstOutput(); output != nullptr; output = PlayableGraph::NextOutput(output))
        {
            requests.clear();
            output->GetEvaluationCallbacks(requests);
            for (const DirectorOutputCallbackRequest& request : requests)
            {
                if (request.callback == nullptr || request.phase < 0 || request.phase >= kDirectorPhaseCount)
                    continue;
                dynamic_array<DirectorOutputCallbackEntry>& entries = m_OutputCallbacks[request.phase];
                // Looked up afresh for each request, because emplace_back may move the entries and
                // leave an older pointer dangling.
                DirectorOutputCallbackEntry* found = nullptr;
                for (DirectorOutputCallbackEntry& entry : entries)
                    if (entry.callback == request.callback)
                        found = &entry;
                if (found == nullptr)
                {
                    found = &entries.emplace_back();
                    found->callback = request.callback;
                    found->outputs.set_memory_label(kMemDirector);
                }
                found->outputs.push_back(output);
            }
        }
    }
}

// Without a time manager the previous values are repeated.
void DirectorManager::SampleFrameTime()
{
    const DirectorTimeRecord& last = m_FrameTime;
    if (TimeManager* time = GetTimeManagerPtr())
        SampleFrameTime(time->GetTimeScale(), time->GetDeltaTime(), time->GetUnscaledDeltaTime());
    else
        SampleFrameTime(last.timeScale, last.deltaTime, last.unscaledDeltaTime);
}

void DirectorManager::SampleFrameTime(float timeScale, float deltaTime, float unscaledDeltaTime)
{
    RefillConnectionPool();
    m_FrameTime.timeScale = timeScale;
    m_FrameTime.deltaTime = deltaTime;
    m_FrameTime.unscaledDeltaTime = unscaledDeltaTime;
    // Reads unscaledDeltaTime from the record, so it has to follow the assignments above.
    AdvanceDirectorAudioClock(m_FrameTime, GetIAudio());
    for (PlayableGraph* graph = m_Lists[kPlayingGraphs]; graph != nullptr; graph = graph->m_Next)
        if (graph->GetUpdatePhase() >= 2)
            graph->AdvanceFrameId();
}

void DirectorManager::SampleFixedTime()
{
    if (TimeManager* time = GetTimeManagerPtr())
        SampleFixedTime(time->GetTimeScale(), time->GetFixedDeltaTime());
    else
        SampleFixedTime(m_FixedTime.timeScale, m_FixedTime.deltaTime);
}

void DirectorManager::SampleFixedTime(float timeScale, float fixedDeltaTime)
{
    m_FixedTime.timeScale = timeScale;
    m_FixedTime.deltaTime = fixedDeltaTime;
    m_FixedTime.unscaledDeltaTime = m_FrameTime.unscaledDeltaTime;
    // Graphs of phases 0 and 1 get a new frame id per fixed step: three fixed steps in one frame
    // advance them three times, a phase 4 graph once.
    for (PlayableGraph* graph = m_Lists[kPlayingGraphs]; graph != nullptr; graph = graph->m_Next)
        if (graph->GetUpdatePhase() < 2)
            graph->AdvanceFrameId();
}

// The DSP mode pairs the graph clock with dspDeltaTime, since both come from the same
// drift-corrected step. The other modes pass the expected clock, and an unlisted mode evaluates
// with a delta of 0.
void DirectorManager::EvaluateFromRecord(PlayableGraph& graph, const DirectorTimeRecord& time)
{
    double delta = 0.0;
    uint64_t clock = time.dspExpectedClock;
    switch (graph.GetTimeUpdateMode())
    {
    case kGraphTimeDSPClock:
        delta = time.dspDeltaTime;
        clock = time.dspGraphClock;
        break;
    case kGraphTimeGameTime:
        delta = time.deltaTime;
        break;
    case kGraphTimeUnscaledGameTime:
        delta = time.unscaledDeltaTime;
        break;
    default:
        break;
    }
    graph.Evaluate(kEvaluatePhase, clock, static_cast<int32_t>(time.sampleRate), delta);
}

void DirectorManager::RunPhase(int32_t phase)
{
    const DirectorTimeRecord& time = phase < 2 ? m_FixedTime : m_FrameTime;
    dynamic_array<DirectorPhaseEntry>& jobs = m_MultiThreaded[phase];
    for (DirectorPhaseEntry& entry : jobs)
        entry.time = time;
    RunAsThreadJobs(&EvaluateEntryJob, jobs.data(), static_cast<unsigned>(jobs.size()));
    for (DirectorPhaseEntry& entry : m_MainThread[phase])
        EvaluateFromRecord(*entry.graph, time);
    // Source changes are applied in a separate walk on the calling thread, after the evaluation
    // loops, and the flag is cleared so that each change is applied once.
    for (dynamic_array<DirectorPhaseEntry>* list : {&m_MultiThreaded[phase], &m_MainThread[phase]})
        for (DirectorPhaseEntry& entry : *list)
            for (PlayableOutput* output = entry.graph->GetFirstOutput(); output != nullptr; output = PlayableGraph::NextOutput(output))
                if (output->HasSourceChanged())
                {
                    output->ApplySourceChange();
                    output->ClearSourceChanged();
                }
}

void DirectorManager::PostPhase(int32_t phase)
{
    // A copy: a callback may apply operations that rebuild the lists.
    const dynamic_array<DirectorOutputCallbackEntry> entries(m_OutputCallbacks[phase]);
    for (const DirectorOutputCallbackEntry& entry : entries)
        entry.callback(entry.outputs);
}

void DirectorManager::Pass(int32_t phase)
{
    // Comes first so that graphs played, stopped or destroyed since the last pass are reflected in
    // the lists RunPhase walks.
    ApplyPendingOperations();
    RunPhase(phase);
    PostPhase(phase);
}

void DirectorManager::DeferredEvaluation()
{
    // Nothing in the engine asks for an evaluation outside the phases.
    ApplyPendingOperations();
}

void DirectorManager::LateUpdatePass()
{
    Pass(5);
    // Waits until the phase 5 callbacks have run, as those receive outputs of the same graphs.
    // Idle graphs are not visited.
    for (PlayableGraph* graph = m_Lists[kPlayingGraphs]; graph != nullptr; graph = graph->m_Next)
        graph->DestroyPendingPlayables();
    ApplyPendingOperations();
}

// Reaches playables of playing graphs only; those of idle graphs are not told.
void DirectorManager::NotifyApplicationPause(bool paused)
{
    for (PlayableGraph* graph = m_Lists[kPlayingGraphs]; graph != nullptr; graph = graph->m_Next)
        for (Playable* p = graph->GetFirstPlayable(); p != nullptr; p = PlayableGraph::NextPlayable(p))
            p->OnApplicationPause(paused);
}

DirectorManager* GetDirectorManager() { return s_Manager; }

void CreateDirectorManager()
{
    // A repeated call keeps the existing manager, so the callbacks are not registered twice.
    if (s_Manager != nullptr)
        return;
    s_Manager = KESTU_NEW(DirectorManager, kMemDirector)();
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    for (const SlotFill& fill : kSlots)
        slots[fill.slot] = fill.function;
    GlobalCallbacks::Get().beforeDestroyAllObjects.Register(&ApplyOperationsAtShutdown);
    GlobalCallbacks::Get().afterDestroyAllObjects.Register(&ApplyOperationsAtShutdown);
}

void DestroyDirectorManager()
{
    if (s_Manager == nullptr)
        return;
    GlobalCallbacks::Get().beforeDestroyAllObjects.Unregister(&ApplyOperationsAtShutdown);
    GlobalCallbacks::Get().afterDestroyAllObjects.Unregister(&ApplyOperationsAtShutdown);
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    for (const SlotFill& fill : kSlots)
        slots[fill.slot] = nullptr;
    // s_Manager is cleared only after the delete, so GetDirectorManager still answers while the
    // destructor applies operations and frees graphs.
    KESTU_DELETE(s_Manager, kMemDirector);
    s_Manager = nullptr;
}

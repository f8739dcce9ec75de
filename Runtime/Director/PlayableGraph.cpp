/*
 * Owns the playables and outputs of a graph in two linked lists, evaluates them and destroys them.
 * Evaluate prepares each output in list order and walks the tree from its source, where
 * EvaluationVisitor advances time and prepares frames. Play and Stop change the playing flag at
 * once but leave the list work to operations queued on the manager. Destruction has two steps:
 * DestroyPlayable disconnects, marks and queues a playable, and DestroyPendingPlayables later
 * unlinks and deletes it.
 */
#include "Runtime/Director/PlayableGraph.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Inlining.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableTreeWalk.h"

namespace
{
// Inlined into the walk: it runs for every playable each frame.
KESTU_FORCE_INLINE inline bool EvaluationVisitor(PlayableTreeNode& node)
{
    FrameData& frame = *node.frame;
    Playable& playable = *node.playable;
    // Other evaluation types pass on the play state only; they neither advance time nor stamp the
    // frame id, so a later evaluation with the same id still does its full work.
    if (frame.evaluationType != kEvaluatePhase && frame.evaluationType != kEvaluateOnRequest)
    {
        playable.NotifyPlayState(frame);
        return true;
    }
    // A playable reachable from several outputs or parents is handled once per frame id. Without
    // this check its time would advance once for each path.
    if (playable.GetLastFrameId() == frame.frameId)
        return false;
    playable.SetLastFrameId(frame.frameId);
    if (frame.effectivePlayState == 1)
    {
        // With a delta time of 0.02 and an effective speed of 2, the playable gets 0.04. The
        // root's time is copied after this step, so the frame carries the new time.
        playable.UpdateTime(frame.deltaTime * frame.effectiveSpeed);
        if (node.parent == nullptr)
            frame.rootTime = playable.GetTime();
    }
    playable.NotifyPlayState(frame);
    if (frame.effectivePlayState == 1)
        playable.PrepareFrame(frame);
    // The flag is cleared as it is moved to the node, so one connection change is reported once.
    if ((playable.GetFlags() & kPlayableConnectionsChanged) != 0)
    {
        node.changed = true;
        playable.ClearFlags(kPlayableConnectionsChanged);
    }
    return true;
}
}

PlayableGraph::PlayableGraph(DirectorManager& manager) : m_Manager(manager), m_PendingDestroy(kMemDirector) {}

PlayableGraph::~PlayableGraph() { ReleaseDirectorHandleNode(kGraphHandleNodes, m_HandleNode); }

PlayableGraphHandle PlayableGraph::GetHandle()
{
    // Checked before the node is used, so a graph queued for destruction gives out no handle even
    // if it already has a node.
    if ((m_Flags & kGraphDestroyQueued) != 0)
        return PlayableGraphHandle();
    // The handle node is acquired on the first request and reused for later ones.
    if (m_HandleNode == nullptr)
    {
        m_HandleNode = AcquireDirectorHandleNode(kGraphHandleNodes);
        m_HandleNode->target = this;
    }
    return {m_HandleNode, __atomic_load_n(&m_HandleNode->version, __ATOMIC_ACQUIRE)};
}

void PlayableGraph::Play()
{
    if (IsPlaying())
        return;
    // One playable that cannot run multi-threaded takes the whole graph off that path. Play does
    // not set the flag again.
    if (IsMultiThreaded())
        for (Playable* p = m_FirstPlayable; p != nullptr; p = p->m_Next)
            if (!p->CanRunMultiThreaded())
            {
                m_Flags &= ~kGraphMultiThreaded;
                break;
            }
    // A manual graph is marked as playing without being queued on the manager.
    if (m_TimeUpdateMode != kGraphTimeManual)
        m_Manager.QueueOperation(this, kGraphOperationPlay);
    m_Flags |= kGraphPlaying;
}

void PlayableGraph::Stop()
{
    if (!IsPlaying())
        return;
    m_Manager.QueueOperation(this, kGraphOperationStop);
    m_Flags &= ~kGraphPlaying;
}

void PlayableGraph::SetTimeUpdateMode(int32_t mode)
{
    if (mode == kGraphTimeManual)
        m_Manager.QueueOperation(this, kGraphOperationStop);
    m_TimeUpdateMode = mode;
}

void PlayableGraph::SetUpdatePhase(int32_t phase)
{
    if (!IsPlaying())
        m_UpdatePhase = phase;
}

void PlayableGraph::AddPlayable(Playable* playable)
{
    // Appends at the tail. The conditional assignment sets either the old tail's next pointer or,
    // in an empty list, the head.
    playable->m_Previous = m_LastPlayable;
    playable->m_Next = nullptr;
    (m_LastPlayable != nullptr ? m_LastPlayable->m_Next : m_FirstPlayable) = playable;
    m_LastPlayable = playable;
    ++m_PlayableCount;
    playable->m_Graph = this;
}

// Works for the head, the tail and a lone playable, since a missing neighbour means that the
// list's own end pointer is updated instead. The playable must be in this graph's list, as the
// count drops without a check.
void PlayableGraph::UnlinkPlayable(Playable* playable)
{
    (playable->m_Previous != nullptr ? playable->m_Previous->m_Next : m_FirstPlayable) = playable->m_Next;
    (playable->m_Next != nullptr ? playable->m_Next->m_Previous : m_LastPlayable) = playable->m_Previous;
    playable->m_Previous = playable->m_Next = nullptr;
    --m_PlayableCount;
}

void PlayableGraph::AddOutput(PlayableOutput* output)
{
    output->m_Previous = m_LastOutput;
    output->m_Next = nullptr;
    (m_LastOutput != nullptr ? m_LastOutput->m_Next : m_FirstOutput) = output;
    m_LastOutput = output;
    output->m_Graph = this;
}

void PlayableGraph::AddOutputFirst(PlayableOutput* output)
{
    output->m_Previous = nullptr;
    output->m_Next = m_FirstOutput;
    (m_FirstOutput != nullptr ? m_FirstOutput->m_Previous : m_LastOutput) = output;
    m_FirstOutput = output;
    output->m_Graph = this;
}

int32_t PlayableGraph::GetOutputCount() const
{
    int32_t count = 0;
    for (PlayableOutput* o = m_FirstOutput; o != nullptr; o = o->m_Next)
        ++count;
    return count;
}

PlayableOutput* PlayableGraph::GetOutput(int32_t index) const
{
    PlayableOutput* o = m_FirstOutput;
    for (; o != nullptr && index > 0; --index)
        o = o->m_Next;
    // A negative index skips the loop and gives null. An index past the end runs out of outputs
    // first: with two outputs, index 5 stops at 3 and also gives null.
    return index == 0 ? o : nullptr;
}

Playable* PlayableGraph::NextPlayable(const Playable* playable) { return playable->m_Next; }
PlayableOutput* PlayableGraph::NextOutput(const PlayableOutput* output) { return output->m_Next; }

void PlayableGraph::DestroyPlayable(PlayableHandle handle)
{
    Playable* playable = handle.GetObject();
    if (playable == nullptr)
        return;
    // The playable stays in the graph's list and count until the pending pass; just its
    // connections go now.
    playable->DisconnectAllInputs();
    playable->DisconnectFromConsumers();
    playable->SetFlags(kPlayableDestroyed);
    m_PendingDestroy.push_back(handle);
}

void PlayableGraph::DestroySubgraph(PlayableHandle handle)
{
    Playable* playable = handle.GetObject();
    if (playable == nullptr || playable->IsDestroyed())
        return;
    // Cuts the playable off from its consumers before going down. A child shared by two branches
    // is destroyed once, because the second visit finds it already marked.
    playable->DisconnectFromConsumers();
    // Depth first: the inputs' subtrees, then the playable itself.
    for (int32_t i = 0; i < playable->GetInputCount(); ++i)
        if (Playable* child = playable->GetInput(i))
            DestroySubgraph(child->GetHandle());
    DestroyPlayable(handle);
}

void PlayableGraph::DestroyPendingPlayables()
{
    // Clears sources that are set but no longer resolve to a playable, before the objects behind
    // them are deleted.
    for (PlayableOutput* o = m_FirstOutput; o != nullptr; o = o->m_Next)
        if (o->GetSourcePlayable() == nullptr && !(o->m_Source == PlayableHandle()))
            o->SetSourcePlayable(nullptr);
    dynamic_array<PlayableHandle> pending(kMemDirector);
    // The queue is swapped out first, so a playable queued during Cleanup goes into the fresh
    // array and waits for the next call instead of changing the one being iterated.
    pending.swap(m_PendingDestroy);
    // Handles are resolved again here, and an entry whose object is gone is skipped.
    for (const PlayableHandle& handle : pending)
        if (Playable* playable = handle.GetObject())
        {
            playable->Cleanup();
            UnlinkPlayable(playable);
            KESTU_DELETE(playable, kMemDirector);
        }
}

void PlayableGraph::DestroyAllForRelease()
{
    // Following m_Next is possible here because DestroyPlayable does not unlink anything; that
    // happens in the pending pass below.
    for (Playable* p = m_FirstPlayable; p != nullptr; p = p->m_Next)
        if (!p->IsDestroyed())
            DestroyPlayable(p->GetHandle());
    DestroyPendingPlayables();
    while (PlayableOutput* output = m_FirstOutput)
    {
        output->Release();
        // The next pointer is taken before the output is deleted.
        m_FirstOutput = output->m_Next;
        output->m_UserData = nullptr;
        KESTU_DELETE(output, kMemDirector);
    }
    m_LastOutput = nullptr;
}

void PlayableGraph::Evaluate(int32_t evaluationType, uint64_t dspClock, int32_t sampleRate, double deltaTime)
{
    FrameData frame(evaluationType);
    frame.frameId = m_FrameId;
    frame.deltaTime = deltaTime;
    frame.dspClock = dspClock;
    frame.sampleRate = sampleRate;
    // Kept even when there are no outputs; ProcessScriptOutputs reads it later through
    // GetLastDeltaTime.
    m_LastDeltaTime = deltaTime;
    if (m_FirstOutput == nullptr)
    {
        WarningString("PlayableGraph being evaluated with no outputs. Playables will not be updated");
        return;
    }
    for (PlayableOutput* output = m_FirstOutput; output != nullptr; output = output->m_Next)
    {
        Playable* source = output->GetSourcePlayable();
        output->PrepareFrame(frame);
        if (source == nullptr)
            continue;
        // Each output walks with its own copy, so what the visitor writes, such as rootTime, does
        // not leak into the next output's frame.
        FrameData walkFrame = frame;
        PlayableTreeNode node = {&walkFrame, source, nullptr, 1.0f, false};
        auto visit = [](PlayableTreeNode& visited) { return EvaluationVisitor(visited); };
        WalkPlayableTree(visit, node);
        if (node.changed)
            output->SetSourceChanged();
    }
}

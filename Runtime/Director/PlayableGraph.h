#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Director/DirectorHandles.h"

class DirectorManager;
class Playable;
class PlayableOutput;

enum PlayableGraphTimeUpdateMode : int32_t
{
    kGraphTimeDSPClock = 0,
    kGraphTimeGameTime = 1,
    kGraphTimeUnscaledGameTime = 2,
    kGraphTimeManual = 3,
};

enum PlayableGraphFlags : uint8_t
{
    kGraphPlaying = 0x1,
    kGraphDeferredEvaluation = 0x2,
    kGraphMultiThreaded = 0x4,
    kGraphDestroyQueued = 0x8, // its handle was released: it hands out no new one
};

constexpr uint64_t kGraphFirstFrameId = 0xDEADBEEF;

// A set of playables and outputs evaluated together in one player-loop
// phase. Play, Stop and destruction are queued on the manager and applied
// at the start of a phase. Main thread, except Evaluate of a multi-threaded graph.
class PlayableGraph
{
public:
    explicit PlayableGraph(DirectorManager& manager);
    ~PlayableGraph();
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    // The null handle once the graph is queued for destruction.
    PlayableGraphHandle GetHandle();
    void Play();
    void Stop();
    void SetTimeUpdateMode(int32_t mode);
    int32_t GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    // Ignored while playing.
    void SetUpdatePhase(int32_t phase);
    int32_t GetUpdatePhase() const { return m_UpdatePhase; }
    bool IsPlaying() const { return (m_Flags & kGraphPlaying) != 0; }
    bool IsMultiThreaded() const { return (m_Flags & kGraphMultiThreaded) != 0; }
    uint8_t GetFlags() const { return m_Flags; }

    // Graph-owned creation: the graph links, counts and later frees it.
    template <typename T, typename... Args>
    T* CreatePlayable(Args&&... args);
    void AddPlayable(Playable* playable);
    template <typename T>
    T* CreateOutput(const char* name);
    void AddOutput(PlayableOutput* output);
    // The same at the head of the list: the output is evaluated first.
    void AddOutputFirst(PlayableOutput* output);

    // Disconnects the playable and keeps it, unreachable, until DestroyPendingPlayables.
    void DestroyPlayable(PlayableHandle handle);
    void DestroySubgraph(PlayableHandle handle);
    void DestroyPendingPlayables();

    void Evaluate(int32_t evaluationType, uint64_t dspClock, int32_t sampleRate, double deltaTime);

    int32_t GetPlayableCount() const { return m_PlayableCount; }
    int32_t GetOutputCount() const;
    PlayableOutput* GetOutput(int32_t index) const;
    PlayableOutput* GetFirstOutput() const { return m_FirstOutput; }
    Playable* GetFirstPlayable() const { return m_FirstPlayable; }
    static Playable* NextPlayable(const Playable* playable);
    static PlayableOutput* NextOutput(const PlayableOutput* output);
    uint64_t GetFrameId() const { return m_FrameId; }
    void AdvanceFrameId() { ++m_FrameId; }
    double GetLastDeltaTime() const { return m_LastDeltaTime; }

private:
    friend class DirectorManager;

    void UnlinkPlayable(Playable* playable);
    void DestroyAllForRelease();

    PlayableGraph* m_Previous = nullptr; // the manager's playing or idle list
    PlayableGraph* m_Next = nullptr;
    int32_t m_List = -1;
    DirectorManager& m_Manager;
    DirectorHandleNode* m_HandleNode = nullptr;
    int32_t m_TimeUpdateMode = kGraphTimeDSPClock;
    uint64_t m_FrameId = kGraphFirstFrameId;
    int32_t m_UpdatePhase = 2;
    int32_t m_PlayableCount = 0;
    double m_LastDeltaTime = 0.0;
    Playable* m_FirstPlayable = nullptr;
    Playable* m_LastPlayable = nullptr;
    dynamic_array<PlayableHandle> m_PendingDestroy;
    PlayableOutput* m_FirstOutput = nullptr;
    PlayableOutput* m_LastOutput = nullptr;
    uint8_t m_Flags = kGraphMultiThreaded;
};

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Director/PlayableOutput.h"

template <typename T, typename... Args>
T* PlayableGraph::CreatePlayable(Args&&... args)
{
    T* playable = KESTU_NEW(T, kMemDirector)(static_cast<Args&&>(args)...);
    AddPlayable(playable);
    return playable;
}

template <typename T>
T* PlayableGraph::CreateOutput(const char* name)
{
    T* output = KESTU_NEW(T, kMemDirector)(HashPlayableOutputName(name));
    AddOutput(output);
    return output;
}

#pragma once
#include <cstdint>

#include "Runtime/Director/DirectorHandles.h"
#include "Runtime/Director/FrameData.h"
#include "Runtime/Director/PlayableConnections.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"

class PlayableGraph;
struct PlayableScriptCallbacks;

enum PlayableType : int32_t
{
    kPlayableTypeAnimation = 0,
    kPlayableTypeAudio = 1,
    kPlayableTypeGeneric = 3, // every output accepts it
};

enum PlayableFlags : uint32_t
{
    kPlayableDestroyed = 0x1,
    kPlayableTimeSet = 0x2,
    kPlayableSetTimePropagates = 0x4,
    kPlayableGraphStartSent = 0x8,
    kPlayableGraphStopSent = 0x10,
    kPlayableTimeAdvanced = 0x40,
    kPlayableConnectionsChanged = 0x80,
    kPlayableLooped = 0x100,
    kPlayableReachedEnd = 0x200,
};

enum PlayableExtrapolation : int32_t
{
    kExtrapolationHold = 0,
    kExtrapolationLoop = 1,
    kExtrapolationNone = 2, // stops at the duration
};

// The animation module's evaluator of animated script fields, reached
// through hooks it fills when it starts: without them a playable's evaluator
// is neither run nor released.
struct PlayablePropertyEvaluatorHooks
{
    void (*evaluate)(void* evaluator, ScriptingObjectPtr target, float time);
    void (*destroy)(void*& evaluator); // nulls the pointer
};
void SetPlayablePropertyEvaluatorHooks(const PlayablePropertyEvaluatorHooks* hooks);

// Counts every change that may alter what a walk of a playable tree finds:
// connections made or emptied, input counts, and what kinds of playables
// report of their own (an animation playable's bindings going stale).
// Whoever caches the outcome of a walk keeps the count it saw and walks
// again once the count moved. Never zero.
uint64_t GetPlayableTreeChangeCount();
void NotePlayableTreeChange();

// A node of a playable graph: numbered weighted inputs, one output port, a
// local time advancing by its speed and a play state. Structure changes run
// on the main thread; a multi-threaded graph's evaluation may run in a job.
// Aligned to 16 so graph-owned playables are allocated that way.
class alignas(16) Playable
{
public:
    explicit Playable(int32_t type = kPlayableTypeGeneric);
    // A script playable: holds the behaviour object strongly and resolves its
    // class's callbacks at once.
    Playable(ScriptingObjectPtr instance, int32_t type);
    // The same on a new, constructed instance of the class.
    Playable(ScriptingClassPtr klass, int32_t type);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool CanRunMultiThreaded() const { return m_ScriptCallbacks == 0; }
    virtual void SetInputWeight(uint32_t index, float weight);
    // -1 outside the inputs.
    virtual float GetInputWeight(uint32_t index) const
    {
        return index < m_Connections->inputs.size() ? m_Connections->inputs[index].weight : -1.0f;
    }
    // Without a script instance or an animated-field evaluator there is
    // nothing to prepare: most playables every frame, decided inline.
    virtual void PrepareFrame(const FrameData& frame)
    {
        if (m_PropertyEvaluator != nullptr || m_ScriptInstance.HasHandle())
            PrepareScriptFrame(frame);
    }
    virtual void SetTime(double time);
    virtual double GetTime() const { return m_Time; }
    virtual void SetPlayState(int32_t state) { m_PlayState = state; }
    virtual int32_t GetPlayState() const { return m_PlayState; }
    // Calls the same slot on every connected input, nothing else.
    virtual void ForwardToInputs(void* a, void* b);
    virtual void ProcessFrame(int32_t index, const FrameData& frame, void* userData);
    // The script instance's class, else the managed Playable class.
    virtual ScriptingClassPtr GetScriptClass() const;
    virtual bool IsOfClass(ScriptingClassPtr klass) const { return klass == GetScriptClass(); }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnPlayStateChanged(int32_t state) { (void)state; }
    virtual void Cleanup();
    // Inline: the walk advances every playing playable each frame, and most
    // keep this one.
    virtual void UpdateTime(double delta) { AdvanceTime(delta); }
    virtual bool ConnectInput(Playable* playable, int32_t index);
    virtual bool ConnectOutput(Playable* playable, int32_t index);
    virtual bool DisconnectInput(int32_t index);
    virtual bool DisconnectOutput(int32_t index);

    // Inline for the common case, a node taken before that names this playable:
    // the animators take their inputs' handles every frame.
    PlayableHandle GetHandle()
    {
        if (m_HandleNode == nullptr || m_HandleNode->target != this)
            return TakeHandle();
        return {m_HandleNode, __atomic_load_n(&m_HandleNode->version, __ATOMIC_ACQUIRE)};
    }
    // Disconnects both sides of an input.
    void Disconnect(int32_t index);
    void DisconnectAllInputs();
    void DisconnectFromConsumers();
    // False for a negative count or one past kMaxPlayableInputCount (the
    // script call raises then).
    bool SetInputCount(int32_t count);
    int32_t GetInputCount() const { return static_cast<int32_t>(m_Connections->inputs.size()); }
    Playable* GetInput(int32_t index) const
    {
        if (index < 0 || index >= GetInputCount())
            return nullptr;
        Playable* p = m_Connections->inputs[index].playable;
        return PortHoldsPlayable(p) ? p : nullptr;
    }
    int32_t GetOutputCount() const { return static_cast<int32_t>(m_Connections->outputs.size()); }
    Playable* GetOutput(int32_t index) const;
    const PlayableConnections& GetConnections() const { return *m_Connections; }

    // The evaluation's start, state-change and stop notifications. A phase
    // evaluation of a playable without a script whose play state held has
    // none to give: every frame's case for most playables, kept inline.
    void NotifyPlayState(const FrameData& frame)
    {
        if (frame.evaluationType == kEvaluatePhase && frame.effectivePlayState == m_LastNotifiedPlayState && !m_ScriptInstance.HasHandle())
            return;
        NotifyPlayStateChanges(frame);
    }

    void SetDuration(double duration) { m_Duration = duration; }
    double GetDuration() const { return m_Duration; }
    void SetSpeed(double speed) { m_Speed = speed; }
    double GetSpeed() const { return m_Speed; }
    double GetPreviousTime() const { return m_PreviousTime; }
    void SetExtrapolation(int32_t mode) { m_Extrapolation = mode; }
    int32_t GetPlayableType() const { return m_PlayableType; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags |= flags; }
    void ClearFlags(uint32_t flags) { m_Flags &= ~flags; }
    bool IsDestroyed() const { return (m_Flags & kPlayableDestroyed) != 0; }
    uint64_t GetLastFrameId() const { return m_LastFrameId; }
    void SetLastFrameId(uint64_t id) { m_LastFrameId = id; }
    int32_t GetLastNotifiedPlayState() const { return m_LastNotifiedPlayState; }
    PlayableGraph* GetGraph() const { return m_Graph; }
    int16_t GetScriptCallbacks() const { return m_ScriptCallbacks; }
    void SetScriptCallbacks(int16_t index) { m_ScriptCallbacks = index; }
    ScriptingObjectPtr GetScriptInstance() const { return m_ScriptInstance.Resolve(); }
    // The playable owns the evaluator and releases it at its clean-up.
    void SetPropertyEvaluator(void* evaluator) { m_PropertyEvaluator = evaluator; }
    void* GetPropertyEvaluator() const { return m_PropertyEvaluator; }

protected:
    // The time update by the extrapolation mode, and the flags it reports.
    void AdvanceTime(double delta)
    {
        m_Flags &= ~(kPlayableLooped | kPlayableReachedEnd);
        if ((m_Flags & kPlayableTimeSet) != 0)
        {
            m_Flags &= ~(kPlayableTimeAdvanced | kPlayableTimeSet);
            return;
        }
        m_PreviousTime = m_Time;
        if (m_Extrapolation == kExtrapolationNone)
        {
            // fmin by hand: the library call costs more than the rest of
            // the update. A NaN side gives the other side, as fmin does.
            const double advanced = m_Time + delta;
            m_Time = advanced < m_Duration || m_Duration != m_Duration ? advanced : m_Duration;
        }
        else
            AdvanceTimeByExtrapolation(delta);
        m_Flags |= kPlayableTimeAdvanced;
    }

private:
    friend class PlayableGraph;

    void AdvanceTimeByExtrapolation(double delta);
    void PrepareScriptFrame(const FrameData& frame);

    PlayableHandle TakeHandle();
    void GrowInputs();
    // Empties a valid port (weight back to 1) or logs the message with the index.
    bool EmptyPort(dynamic_array<PlayablePort>& ports, int32_t index, const char* invalidMessage);
    // The script instance's callbacks, resolving the index while it is 0;
    // null without an instance.
    const PlayableScriptCallbacks* ResolveScriptCallbacks();
    // Calls a callback with the handle, then the frame record and the user
    // data when given. Nothing for a null method.
    void CallScript(ScriptingMethodPtr method, const FrameData* frame, void* userData, bool passUserData);
    void SendGraphStop();
    void NotifyPlayStateChanges(const FrameData& frame);

    // What the director's walk reads of every playable each frame comes
    // first, within the object's first 104 bytes; the rest after it.
    PlayableConnections* m_Connections;
    uint64_t m_LastFrameId = ~0ull;
    double m_Time = 0.0;
    double m_PreviousTime = 0.0;
    double m_Duration;
    double m_Speed = 1.0;
    int32_t m_PlayState = 1;
    int32_t m_LastNotifiedPlayState = -1;
    uint32_t m_Flags = kPlayableConnectionsChanged;
    int32_t m_Extrapolation = kExtrapolationNone;
    ScriptingObjectHandle m_ScriptInstance;
    void* m_PropertyEvaluator = nullptr;
    int32_t m_PlayableType;
    int16_t m_ScriptCallbacks = 0;
    DirectorHandleNode* m_HandleNode = nullptr;
    PlayableGraph* m_Graph = nullptr;
    Playable* m_Previous = nullptr; // the graph's playables list
    Playable* m_Next = nullptr;
};

// Either side may be null. False when a side refuses the port, or when
// ConnectNeedsStoppedGraph(source) holds (the script calls raise then).
bool ConnectPlayables(Playable* source, Playable* target, int32_t sourcePort, int32_t targetPort);
// True for a source that cannot run off the main thread while its graph
// plays multi-threaded: connecting it would run script code in a job.
bool ConnectNeedsStoppedGraph(const Playable* source);

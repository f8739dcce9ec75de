/*
 * Implements the nodes of a playable graph: their local clocks, their script notifications and the
 * ports that join them. An evaluation sends start, play-state and stop notices through
 * NotifyPlayStateChanges, prepares script frames, and advances time under the extrapolation mode.
 * Script calls all go through ResolveScriptCallbacks, which finds the callback set, and
 * CallScript, which builds the arguments. Links are stored on both sides, so ConnectPlayables and
 * Disconnect keep a child's output and its consumer's input in step. Cleanup sends the last
 * callbacks and retires handles, and it has to run while the script instance is still held.
 */
#include "Runtime/Director/Playable.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Director/DirectorLimits.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableScriptCallbacks.h"
#include "Runtime/Director/PlayableTreeWalk.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{
// The format must hold exactly one int conversion, which receives the index. Text beyond 159
// characters is cut.
void LogPortError(const char* format, int32_t index)
{
    char message[160];
    std::snprintf(message, sizeof(message), format, index);
    ErrorString(message);
}

const PlayablePropertyEvaluatorHooks* s_PropertyEvaluatorHooks = nullptr;

// Relaxed: a job may note a change; readers read between the jobs' fences.
std::atomic<uint64_t> s_TreeChangeCount{1};

ScriptingObjectPtr NewConstructedInstance(ScriptingClassPtr klass)
{
    ScriptingObjectPtr instance = klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
    ScriptingObjectConstructLogged(instance);
    return instance;
}
}

// The duration starts at DBL_MAX, so in practice a clock reaches no end until SetDuration is
// called. The one output port made here is what the default port -1 of ConnectOutput refers to.
Playable::Playable(int32_t type) : m_Connections(AcquireConnections(0)), m_Duration(DBL_MAX), m_PlayableType(type)
{
    m_Connections->outputs.push_back({1.0f, nullptr});
}

Playable::Playable(ScriptingObjectPtr instance, int32_t type) : Playable(type)
{
    m_ScriptInstance.AcquireStrong(instance);
    // Resolving here rather than at the first callback makes CanRunMultiThreaded answer false from
    // the start. That holds even for a class that defines no callbacks, since its index is -1 and
    // not 0.
    if (DirectorManager* manager = GetDirectorManager(); manager != nullptr && instance != nullptr)
        m_ScriptCallbacks = manager->GetScriptCallbacks(ScriptingObjectGetClass(instance));
}

Playable::Playable(ScriptingClassPtr klass, int32_t type) : Playable(NewConstructedInstance(klass), type) {}

Playable::~Playable()
{
    if (m_ScriptInstance.HasHandle())
        m_ScriptInstance.Release();
    ReleaseConnections(m_Connections);
    ReleaseDirectorHandleNode(kPlayableHandleNodes, m_HandleNode);
}

PlayableHandle Playable::TakeHandle()
{
    // The node is taken on first demand and kept until the destructor, so a playable nobody asks a
    // handle of costs none.
    if (m_HandleNode == nullptr)
        m_HandleNode = AcquireDirectorHandleNode(kPlayableHandleNodes);
    // Stored only when it differs: handles are taken every frame, and a store
    // would take the node's line from the processors that read its neighbours.
    if (m_HandleNode->target != this)
        m_HandleNode->target = this;
    return {m_HandleNode, __atomic_load_n(&m_HandleNode->version, __ATOMIC_ACQUIRE)};
}

void Playable::SetInputWeight(uint32_t index, float weight)
{
    // Negative weights and unknown ports are ignored without a log. A weight change is not counted
    // as a tree change, so a cached walk must not rely on weights.
    if (weight < 0.0f || index >= m_Connections->inputs.size())
        return;
    m_Connections->inputs[index].weight = weight;
}

void Playable::SetTime(double time)
{
    m_Time = time;
    // The flag makes the next AdvanceTime skip its step. After SetTime(3.0), an update by 0.1
    // leaves the time at 3.0 and the one after gives 3.1, at a duration beyond that.
    m_Flags |= kPlayableTimeSet;
    if ((m_Flags & kPlayableSetTimePropagates) == 0)
        return;
    // Each child applies its own propagation flag, so the time travels down a branch until a
    // playable without the flag has taken it.
    for (const PlayablePort& port : m_Connections->inputs)
        if (PortHoldsPlayable(port.playable))
            port.playable->SetTime(time);
}

void Playable::AdvanceTimeByExtrapolation(double delta)
{
    switch (m_Extrapolation)
    {
    case kExtrapolationLoop:
    {
        const double before = m_Time;
        m_Time += delta;
        if (m_Time >= m_Duration)
        {
            // With duration 2.0, time 1.9 and delta 0.2, the sum 2.1 wraps to 0.1; that is not
            // past 1.9, so the loop is reported. A duration near zero gives 0 instead of a
            // division by it.
            m_Time = std::fabs(m_Duration) > 1e-6 ? std::fmod(m_Time, m_Duration) : 0.0;
            if (m_Time <= before)
                m_Flags |= kPlayableLooped;
        }
        break;
    }
    case kExtrapolationHold:
        m_Time = std::fmin(m_Time + delta, m_Duration);
        // The exact comparison works because fmin returns the duration itself once the sum passes
        // it. AdvanceTime clears the flag before each step, so a held playable reports its end
        // again on every update that stays there.
        if (m_Time == m_Duration)
            m_Flags |= kPlayableReachedEnd;
        break;
    // kExtrapolationNone is handled inline by AdvanceTime, so this takes mode values outside the
    // enum and runs on without a limit.
    default:
        m_Time += delta;
        break;
    }
}

void Playable::NotifyPlayStateChanges(const FrameData& frame)
{
    const PlayableScriptCallbacks* callbacks = ResolveScriptCallbacks();
    const int32_t type = frame.evaluationType;
    // Phase evaluations do not send the start. The sent flag limits it to one per stop, so
    // repeated on-request evaluations do not start the script again.
    if ((type == kEvaluateGraphStart || type == kEvaluateOnRequest) && (m_Flags & kPlayableGraphStartSent) == 0)
    {
        if (callbacks != nullptr)
            CallScript(callbacks->onGraphStart, nullptr, nullptr, false);
        m_Flags |= kPlayableGraphStartSent;
        // Clearing the stop flag arms SendGraphStop for this new start.
        m_Flags &= ~(kPlayableGraphStopSent | 0x20u);
    }
    // The last notified state begins at -1, so the first evaluation notifies whether the state is
    // 0 or 1. It is stored before the calls, so a nested evaluation with the same state does not
    // notify twice.
    if (frame.effectivePlayState != m_LastNotifiedPlayState)
    {
        m_LastNotifiedPlayState = frame.effectivePlayState;
        OnPlayStateChanged(frame.effectivePlayState);
        if (callbacks != nullptr)
            CallScript(frame.effectivePlayState == 1 ? callbacks->onBehaviourPlay : callbacks->onBehaviourPause, &frame, nullptr, false);
    }
    // Stop comes last, so a playable that was playing gets its pause before its graph stop when
    // the frame carries state 0.
    if (type == kEvaluateGraphStop)
        SendGraphStop();
}

// Sends one stop for each start. The stop evaluation and Cleanup both call it, and whichever comes
// second finds the start flag cleared and does nothing.
void Playable::SendGraphStop()
{
    if ((m_Flags & (kPlayableGraphStartSent | kPlayableGraphStopSent)) != kPlayableGraphStartSent)
        return;
    if (const PlayableScriptCallbacks* callbacks = ResolveScriptCallbacks())
        CallScript(callbacks->onGraphStop, nullptr, nullptr, false);
    m_Flags |= kPlayableGraphStopSent;
    m_Flags &= ~kPlayableGraphStartSent;
}

void SetPlayablePropertyEvaluatorHooks(const PlayablePropertyEvaluatorHooks* hooks) { s_PropertyEvaluatorHooks = hooks; }

uint64_t GetPlayableTreeChangeCount() { return s_TreeChangeCount.load(std::memory_order_relaxed); }

// The count starts at 1, so a cache that initialises its seen value to 0 walks the tree on first
// use.
void NotePlayableTreeChange() { s_TreeChangeCount.fetch_add(1, std::memory_order_relaxed); }

void Playable::PrepareScriptFrame(const FrameData& frame)
{
    // The evaluator runs before the script's prepareFrame, so the callback sees the fields as
    // animated for the current time.
    if (m_PropertyEvaluator != nullptr && s_PropertyEvaluatorHooks != nullptr)
        if (ScriptingObjectPtr instance = m_ScriptInstance.Resolve())
            s_PropertyEvaluatorHooks->evaluate(m_PropertyEvaluator, instance, static_cast<float>(m_Time));
    if (const PlayableScriptCallbacks* callbacks = ResolveScriptCallbacks())
        CallScript(callbacks->prepareFrame, &frame, nullptr, false);
}

void Playable::ProcessFrame(int32_t index, const FrameData& frame, void* userData)
{
    (void)index;
    // The user data is passed to the script as an object argument, so it must be a managed object
    // or null.
    if (const PlayableScriptCallbacks* callbacks = ResolveScriptCallbacks())
        CallScript(callbacks->processFrame, &frame, userData, true);
}

void Playable::ForwardToInputs(void* a, void* b)
{
    for (const PlayablePort& input : m_Connections->inputs)
    {
        if (PortHoldsPlayable(input.playable))
            input.playable->ForwardToInputs(a, b);
    }
}

ScriptingClassPtr Playable::GetScriptClass() const
{
    if (ScriptingObjectPtr instance = m_ScriptInstance.Resolve())
        return ScriptingObjectGetClass(instance);
    return GetCoreModuleScriptingClasses().playable;
}

void Playable::Cleanup()
{
    // The callbacks go first because they need the instance and the current handle version.
    // Releasing the instance or raising the version earlier would leave onPlayableDestroy with no
    // target or a retired handle.
    SendGraphStop();
    if (const PlayableScriptCallbacks* callbacks = ResolveScriptCallbacks())
        CallScript(callbacks->onPlayableDestroy, nullptr, nullptr, false);
    if (m_PropertyEvaluator != nullptr && s_PropertyEvaluatorHooks != nullptr)
        s_PropertyEvaluatorHooks->destroy(m_PropertyEvaluator);
    if (m_ScriptInstance.HasHandle())
        m_ScriptInstance.Release();
    m_ScriptCallbacks = 0;
    // Handles given out earlier keep the old version: one taken at 4 no longer matches once the
    // node reads 5. The release order pairs with the acquire load in GetHandle and TakeHandle.
    if (m_HandleNode != nullptr)
        __atomic_add_fetch(&m_HandleNode->version, 1, __ATOMIC_RELEASE);
}

const PlayableScriptCallbacks* Playable::ResolveScriptCallbacks()
{
    if (!m_ScriptInstance.HasHandle())
        return nullptr; // the common case, also in jobs: no script, no runtime call
    ScriptingObjectPtr instance = m_ScriptInstance.Resolve();
    DirectorManager* manager = GetDirectorManager();
    if (instance == nullptr || manager == nullptr)
        return nullptr;
    // Index 0 means not resolved yet. A class without callbacks gets -1, so it is not looked up
    // again on each call.
    if (m_ScriptCallbacks == 0)
        m_ScriptCallbacks = manager->GetScriptCallbacks(ScriptingObjectGetClass(instance));
    return &manager->GetCallbackSet(m_ScriptCallbacks);
}

void Playable::CallScript(ScriptingMethodPtr method, const FrameData* frame, void* userData, bool passUserData)
{
    if (method == nullptr)
        return;
    PlayableHandle handle = GetHandle();
    // Declared outside the branch below because the call is given its address and Invoke runs
    // after that branch has ended.
    ScriptFrameData data{};
    ScriptMethodCall call;
    call.InitWithTarget(m_ScriptInstance.Resolve(), method);
    call.AddStruct(&handle);
    if (frame != nullptr)
    {
        data.frameId = frame->frameId;
        data.deltaTime = frame->deltaTime;
        // The script's weight is that of the input it was reached through, not the frame's own
        // weight field.
        data.weight = frame->inputWeight;
        data.effectiveWeight = frame->effectiveWeight;
        data.effectiveSpeed = frame->effectiveSpeed;
        // AdvanceTime clears the advanced flag when it skips a step after SetTime, so its absence
        // tells the script that the time was set. A playable that has not advanced yet reports the
        // same.
        data.flags = (frame->evaluationType == kEvaluateOnRequest ? kScriptFrameEvaluateOnRequest : 0) |
                     ((m_Flags & kPlayableTimeAdvanced) == 0 ? kScriptFrameTimeSetExplicitly : 0) |
                     ((m_Flags & kPlayableLooped) != 0 ? kScriptFrameLooped : 0) |
                     ((m_Flags & kPlayableReachedEnd) != 0 ? kScriptFrameReachedEnd : 0);
        call.AddStruct(&data);
    }
    if (passUserData)
        call.AddObject(static_cast<ScriptingObjectPtr>(userData));
    // A managed exception is logged by the call; the evaluation goes on.
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

// Moves the ports to a record of the next size class; in the last class the arrays double in place
// instead. The old record is released, so references into it are dead after this call and must be
// read again through m_Connections.
void Playable::GrowInputs()
{
    PlayableConnections* record = m_Connections;
    if (record->sizeClass == kConnectionSizeClassCount - 1)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return;
    }
    PlayableConnections* larger = AcquireConnections(record->sizeClass + 1);
    larger->inputs.assign(record->inputs.begin(), record->inputs.end());
    larger->outputs.assign(record->outputs.begin(), record->outputs.end());
    ReleaseConnections(record);
    m_Connections = larger;
}

bool Playable::ConnectInput(Playable* playable, int32_t index)
{
    dynamic_array<PlayablePort>& inputs = m_Connections->inputs;
    if (index == -1)
    {
        // Grows while one slot is still free: with capacity 4, the fourth append already moves to
        // a larger record.
        if (inputs.size() + 1 >= inputs.capacity())
            GrowInputs();
        // Read again through m_Connections, since the local reference may name the released
        // record. An appended input weighs 1, while connecting to an existing port keeps that
        // port's weight.
        m_Connections->inputs.push_back({1.0f, playable});
    }
    else if (index >= 0 && static_cast<size_t>(index) < inputs.size() && inputs[index].playable != kReservedPortMarker)
        inputs[index].playable = playable;
    else
        return false;
    m_Flags |= kPlayableConnectionsChanged;
    NotePlayableTreeChange();
    return true;
}

bool Playable::ConnectOutput(Playable* playable, int32_t index)
{
    if (index == -1)
        index = 0;
    dynamic_array<PlayablePort>& outputs = m_Connections->outputs;
    if (index < 0 || static_cast<size_t>(index) >= outputs.size())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    // An occupied output is refused rather than replaced, because the old consumer would still
    // list this playable as its input.
    if (PortHoldsPlayable(outputs[index].playable))
    {
        LogPortError("Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first", index);
        return false;
    }
    outputs[index].playable = playable;
    m_Flags |= kPlayableConnectionsChanged;
    NotePlayableTreeChange();
    return true;
}

bool Playable::EmptyPort(dynamic_array<PlayablePort>& ports, int32_t index, const char* invalidMessage)
{
    if (index < 0 || static_cast<size_t>(index) >= ports.size())
    {
        LogPortError(invalidMessage, index);
        return false;
    }
    // The port stays in place and only its content is reset, so the numbers of the other ports do
    // not shift.
    ports[index] = {1.0f, nullptr};
    m_Flags |= kPlayableConnectionsChanged;
    NotePlayableTreeChange();
    return true;
}

bool Playable::DisconnectInput(int32_t index) { return EmptyPort(m_Connections->inputs, index, "Attempt to disconnect invalid input (%d)"); }
bool Playable::DisconnectOutput(int32_t index) { return EmptyPort(m_Connections->outputs, index, "Attempt to disconnect invalid output (%d)"); }

void Playable::Disconnect(int32_t index)
{
    if (index < 0 || index >= GetInputCount())
    {
        LogPortError("Attempt to disconnect invalid input (%d)", index);
        return;
    }
    // Read before DisconnectInput empties the port, or the child's side could no longer be found.
    Playable* child = m_Connections->inputs[index].playable;
    DisconnectInput(index);
    if (PortHoldsPlayable(child))
        child->DisconnectOutput(0);
}

void Playable::DisconnectAllInputs()
{
    // Disconnecting leaves the input count unchanged, so walking upwards skips no port. The null
    // test also lets ports holding the reserved marker be emptied.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (m_Connections->inputs[i].playable != nullptr)
            Disconnect(i);
}

void Playable::DisconnectFromConsumers()
{
    for (int32_t port = 0; port < GetOutputCount(); ++port)
    {
        Playable* consumer = m_Connections->outputs[port].playable;
        if (!PortHoldsPlayable(consumer))
            continue;
        for (int32_t i = 0; i < consumer->GetInputCount(); ++i)
            if (consumer->m_Connections->inputs[i].playable == this)
            {
                // Goes through the consumer, which empties its input and then this playable's
                // output 0.
                consumer->Disconnect(i);
                break;
            }
    }
}

bool Playable::SetInputCount(int32_t count)
{
    if (count < 0 || count > kMaxPlayableInputCount)
        return false;
    NotePlayableTreeChange();
    dynamic_array<PlayablePort>& inputs = m_Connections->inputs;
    if (static_cast<size_t>(count) > inputs.size())
    {
        // One growth may not be enough, as each moves up a single size class or doubles the last.
        // The capacity is read through m_Connections because the record can change each time.
        while (static_cast<size_t>(count) >= m_Connections->inputs.capacity())
            GrowInputs();
        // New ports weigh 0, unlike appended ones, so a playable connected to them contributes
        // nothing until SetInputWeight is called.
        m_Connections->inputs.resize_initialized(count, PlayablePort{0.0f, nullptr});
    }
    else
        inputs.resize_uninitialized(count);
    return true;
}

Playable* Playable::GetOutput(int32_t index) const
{
    if (index < 0 || index >= GetOutputCount())
        return nullptr;
    Playable* p = m_Connections->outputs[index].playable;
    return PortHoldsPlayable(p) ? p : nullptr;
}

bool ConnectNeedsStoppedGraph(const Playable* source)
{
    if (source == nullptr || source->CanRunMultiThreaded())
        return false;
    const PlayableGraph* graph = source->GetGraph();
    return graph != nullptr && graph->IsPlaying() && graph->IsMultiThreaded();
}

bool ConnectPlayables(Playable* source, Playable* target, int32_t sourcePort, int32_t targetPort)
{
    if (ConnectNeedsStoppedGraph(source))
        return false;
    if (target == nullptr)
        return true;
    // The marker is no real playable and must not be dereferenced, so only the source's output is
    // written.
    if (target == kReservedPortMarker)
        return source != nullptr && source->ConnectOutput(target, sourcePort);
    if (source != nullptr && !source->ConnectOutput(target, sourcePort))
        return false;
    if (target->ConnectInput(source, targetPort))
        return true;
    // The output was connected first, so a refused input has to undo it. With target port 5 on a
    // target of two inputs, the source would otherwise stay bound to a consumer that does not list
    // it. DisconnectOutput does not accept -1, hence the mapping to port 0.
    if (source != nullptr)
        source->DisconnectOutput(sourcePort == -1 ? 0 : sourcePort);
    return false;
}

void VisitPlayableTree(PlayableVisitor visitor, void* userData, PlayableTreeNode& node)
{
    auto call = [visitor, userData](PlayableTreeNode& visited) { return visitor(visited, userData); };
    WalkPlayableTree(call, node);
}

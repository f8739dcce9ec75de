#pragma once
// Sends the state machine behaviour callbacks ("OnStateEnter" ... 
// "OnStateMachineExit") to the behaviours a controller attaches to a state or
// a sub-state machine. Main thread only (asserted): the callbacks run script
// code, which may disable or destroy behaviours or release the controller,
// so every behaviour is checked again before it is called.
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/PPtr.h"

class Object;
class Playable;
class VurdelBehaviour;
struct AnimatorStateInfo;

// The message IDs, one bit each; the state machine run combines the state
// ones into message sets.
enum StateMachineMessage : uint32_t
{
    kStateMessageEnter = 1,
    kStateMessageExit = 2,
    kStateMessageUpdate = 4,
    kStateMessageMove = 8,
    kStateMessageIK = 16,
    kStateMachineMessageEnter = 32,
    kStateMachineMessageExit = 64,
    kNoStateMessages = 128,
};

// Which behaviours of the controller's list a state (by full path ID) or a
// state machine (by path ID) of a layer carries.
struct StateKey
{
    uint32_t m_StateID;
    int32_t m_LayerIndex;
};
struct StateRange
{
    uint32_t m_StartIndex;
    uint32_t m_Count;
};
struct StateMachineBehaviourVectorDescription
{
    // Sorted by state ID (unsigned), then layer index (signed).
    dynamic_array<std::pair<StateKey, StateRange>> m_StateMachineBehaviourRanges;
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices; // into the behaviour list
};

// The range of a key, or null; bisection over the sorted ranges.
const StateRange* FindStateMachineBehaviourRange(const StateMachineBehaviourVectorDescription& description, StateKey key);

// What the animator controller playable offers the messenger, in this order.
class IStateMachineBehaviourSender
{
public:
    // True while the playable holds a controller's runtime state.
    virtual bool CanSendStateMachineMessages() const = 0;
    virtual bool IsStateMachineBehaviourReady() const = 0;
    // One entry per entry of the controller's behaviours, possibly the
    // playable's own instances; null without a controller.
    virtual const dynamic_array<PPtr<VurdelBehaviour>>* GetStateMachineBehaviourList() const = 0;
    virtual const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourDescription() const = 0;

protected:
    ~IStateMachineBehaviourSender() = default;
};

class StateMachineBehaviourMessenger
{
public:
    // Owner and playable stay null until the playable fills them in.
    static void Init(StateMachineBehaviourMessenger& messenger, IStateMachineBehaviourSender* sender);
    static bool CanSend(const StateMachineBehaviourMessenger& messenger);
    // Arguments: the owner, the state information by value, the layer
    // index, and the playable's handle for a method of four parameters.
    // True when a behaviour's method ran without an exception.
    static bool SendStateMessage(StateMachineBehaviourMessenger& messenger, const AnimatorStateInfo& info, int32_t layerIndex,
                                 uint32_t messageID);
    // Arguments: the owner, the path ID, and the handle for three parameters.
    static bool SendStateMachineMessage(StateMachineBehaviourMessenger& messenger, uint32_t stateMachinePathID, int32_t layerIndex,
                                        uint32_t messageID);

    Object* owner = nullptr;       // the animator playing the controller
    Playable* playable = nullptr;  // the animator controller playable
    IStateMachineBehaviourSender* sender = nullptr;
};

// The script method cache slot of a message ID, or -1.
int32_t StateMachineMessageCacheSlot(uint32_t messageID);

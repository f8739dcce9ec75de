/*
 * Finds the behaviours attached to a state or state machine and calls the script method that
 * matches a message on each. The two public send methods pack their arguments and a lookup key
 * into a PreparedMessage and hand it to Send, which finds the key's range, walks its indices into
 * the behaviour list and invokes the methods one by one. The sender supplies the list and its
 * description, and must be set before anything is delivered. Since a callback can change the
 * sender's state, the loop asks again before each behaviour whether it may go on.
 */
#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingMethods.h"

namespace
{
// Must order keys exactly as the ranges are sorted, with an unsigned state ID first and then a
// signed layer index, or the bisection misses entries.
bool KeyLess(const StateKey& a, const StateKey& b)
{
    return a.m_StateID != b.m_StateID ? a.m_StateID < b.m_StateID : a.m_LayerIndex < b.m_LayerIndex;
}

// The arguments one message gives every behaviour's method; the handle is
// appended for a method that takes one more parameter than `arguments`.
struct PreparedMessage
{
    StateKey key;
    uint32_t messageID;
    // Chooses the argument list, and with it the parameter count at which the handle is added.
    bool stateMessage;
    AnimatorStateInfo stateInfo;
    int32_t value; // the layer index of a state message, the path ID of a state machine's
};

// The order of the calls is the order of the script method's parameters. Both structs are passed
// by address, so their storage belongs to the caller and lasts until the method has been invoked.
void AddArguments(ScriptMethodCall& call, StateMachineBehaviourMessenger& messenger, PreparedMessage& message, PlayableHandle& handle,
                  int32_t parameterCount)
{
    call.AddObject(messenger.owner != nullptr ? GetOrCreateScriptingWrapper(messenger.owner) : nullptr);
    if (message.stateMessage)
        call.AddStruct(&message.stateInfo);
    call.AddInt(message.value);
    // A state message has owner, information and value, so the handle is the fourth parameter; a
    // state machine message has no information, so it is the third. With any other count, or no
    // playable, no handle is added.
    if (parameterCount == (message.stateMessage ? 4 : 3) && messenger.playable != nullptr)
    {
        handle = messenger.playable->GetHandle();
        call.AddStruct(&handle);
    }
}

bool Send(StateMachineBehaviourMessenger& messenger, PreparedMessage& message)
{
    if (messenger.sender == nullptr)
        return false;
    const dynamic_array<PPtr<VurdelBehaviour>>* behaviours = messenger.sender->GetStateMachineBehaviourList();
    const StateMachineBehaviourVectorDescription* description = messenger.sender->GetStateMachineBehaviourDescription();
    if (behaviours == nullptr || description == nullptr)
        return false;
    const StateRange* range = FindStateMachineBehaviourRange(*description, message.key);
    if (range == nullptr || range->m_Count == 0)
        return false;
    // Only a controller whose state machines carry behaviours gets here; the
    // animator evaluates such a controller on the main thread.
    AssertMsg(CurrentThreadIsMainThread(), "State machine behaviours are sent their messages on the main thread");

    bool result = false;
    const int32_t slot = StateMachineMessageCacheSlot(message.messageID);
    // Counting by the difference visits m_Count entries even where start plus count would overflow
    // 32 bits.
    for (uint32_t i = range->m_StartIndex; i - range->m_StartIndex < range->m_Count; ++i)
    {
        // A callback may have released the controller, or changed the lists.
        if (!StateMachineBehaviourMessenger::CanSend(messenger))
            break;
        // The size is read anew on each pass because a callback may have shortened the list. Past
        // its end the later indices are out of range too, so the loop stops, while a bad behaviour
        // index below skips just that entry.
        if (i >= description->m_StateMachineBehaviourIndices.size())
            break;
        const uint32_t b = description->m_StateMachineBehaviourIndices[i];
        if (b >= behaviours->size())
            continue;
        VurdelBehaviour* behaviour = (*behaviours)[b].Get();
        if (behaviour == nullptr || !behaviour->GetEnabled())
            continue;
        ScriptingObjectPtr instance = behaviour->GetInstance();
        if (instance == nullptr)
            continue;
        // An unknown message ID is reported once for each enabled behaviour with an instance, and
        // calls nothing.
        if (slot < 0)
        {
            WarningStringObject(Format("Unknow Message ID: %x", message.messageID), messenger.owner != nullptr ? messenger.owner->GetInstanceID() : 0);
            continue;
        }
        ScriptingMethodPtr method = behaviour->GetMethod(slot);
        if (method == nullptr)
            continue;
        ScriptMethodCall call;
        call.InitWithTarget(instance, method);
        call.m_LogException = 1;
        call.m_ContextInstanceID = behaviour->GetInstanceID();
        PlayableHandle handle{};
        AddArguments(call, messenger, message, handle, ScriptingMethodGetParamCount(method));
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        // One success is enough for a true result, and an exception in one behaviour does not keep
        // the next from being called.
        result = result || exception == nullptr;
    }
    return result;
}
} // namespace

const StateRange* FindStateMachineBehaviourRange(const StateMachineBehaviourVectorDescription& description, StateKey key)
{
    const auto& ranges = description.m_StateMachineBehaviourRanges;
    const auto found = std::lower_bound(ranges.begin(), ranges.end(), key,
                                        [](const std::pair<StateKey, StateRange>& entry, const StateKey& k) { return KeyLess(entry.first, k); });
    // The bisection yields the first entry not less than the key, which may be a different one.
    // With entries (5, 0) and (5, 2), key (5, 1) lands on (5, 2) and must give null.
    if (found == ranges.end() || found->first.m_StateID != key.m_StateID || found->first.m_LayerIndex != key.m_LayerIndex)
        return nullptr;
    return &found->second;
}

// Takes a single message bit. A combined set such as 5 (enter and update) has no slot and gives
// -1, as does kNoStateMessages. The numbers must match the slots that GetMethod of a behaviour
// uses.
int32_t StateMachineMessageCacheSlot(uint32_t messageID)
{
    switch (messageID)
    {
        case kStateMessageEnter: return 22;
        case kStateMessageExit: return 23;
        case kStateMessageUpdate: return 24;
        case kStateMessageMove: return 25;
        case kStateMessageIK: return 26;
        case kStateMachineMessageEnter: return 27;
        case kStateMachineMessageExit: return 28;
        default: return -1;
    }
}

// Send copes with a null owner: the script method gets a null object, and warnings carry instance
// ID 0.
void StateMachineBehaviourMessenger::Init(StateMachineBehaviourMessenger& messenger, IStateMachineBehaviourSender* sender)
{
    messenger.owner = nullptr;
    messenger.playable = nullptr;
    messenger.sender = sender;
}

bool StateMachineBehaviourMessenger::CanSend(const StateMachineBehaviourMessenger& messenger)
{
    return messenger.sender != nullptr && messenger.sender->CanSendStateMachineMessages();
}

bool StateMachineBehaviourMessenger::SendStateMessage(StateMachineBehaviourMessenger& messenger, const AnimatorStateInfo& info,
                                                      int32_t layerIndex, uint32_t messageID)
{
    PreparedMessage message{};
    // The state's full path ID is the record's third word.
    uint32_t fullPathID = 0;
    // The record is raw bytes, so the ID is copied out, which needs no alignment.
    std::memcpy(&fullPathID, info.bytes + 8, sizeof(fullPathID));
    message.key = {fullPathID, layerIndex};
    message.messageID = messageID;
    message.stateMessage = true;
    message.stateInfo = info;
    message.value = layerIndex;
    return Send(messenger, message);
}

bool StateMachineBehaviourMessenger::SendStateMachineMessage(StateMachineBehaviourMessenger& messenger, uint32_t stateMachinePathID,
                                                             int32_t layerIndex, uint32_t messageID)
{
    PreparedMessage message{};
    message.key = {stateMachinePathID, layerIndex};
    message.messageID = messageID;
    message.stateMessage = false;
    // Script receives the ID as a signed integer with the same bits, so one of 2^31 or more
    // arrives as a negative number.
    message.value = static_cast<int32_t>(stateMachinePathID);
    return Send(messenger, message);
}

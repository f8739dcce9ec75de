#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"

class Object;
class ReferenceList;
class TypeRegistry;
struct TypeRecord;

using MessageCallback = void (*)(Object* receiver, int messageIndex, MessageData& data);
// Whether the receiver would act on the message.
using MessageQuery = bool (*)(Object* receiver, int messageIndex, MessageData& data);

// Which classes handle which messages. Handlers are registered per class
// during start-up; ResolveCallbacks applies inheritance and builds one bit per
// (message, class) pair, so that a send costs one bit test per receiver.
// Everything runs on the main thread; the tables do not change after start-up.
class MessageHandler
{
public:
    MessageHandler();
    ~MessageHandler();

    // Sorts the registration list (fast-check messages first, then by name)
    // and numbers the messages; reports conflicting definitions.
    void Initialize(TypeRegistry* registry, const TypeRecord* objectType);
    // A second registration for the same pair replaces the first.
    void RegisterMessageCallback(const TypeRecord* classType, const MessageIdentifier& message, MessageCallback callback,
                                 const TypeRecord* parameterType);
    void RegisterAllMessagesHandler(const TypeRecord* classType, MessageCallback handler, MessageQuery query);
    void ResolveCallbacks();
    void Cleanup();

    bool HandlesMessage(uint32_t classIndex, int messageID) const;
    // Switches a class's receipt of a message on or off after the bits are
    // built (its handler stays registered); nothing outside the table.
    void SetHandlesMessage(uint32_t classIndex, int messageID, bool handles);
    // Calls the receiver's handler when its class handles the message.
    void DeliverIfHandled(Object* receiver, uint32_t classIndex, int messageID, MessageData& data) const;
    // The class handles the message by callback, or its all-messages query says the receiver acts on it.
    bool WillReceiverHandle(Object* receiver, uint32_t classIndex, const MessageIdentifier& message) const;

    int32_t GetClassCount() const { return m_ClassCount; }
    int32_t GetMessageCount() const { return m_MessageCount; }

private:
    struct ClassEntry
    {
        dynamic_array<MessageCallback> callbacks{kMemPermanent};
        dynamic_array<const TypeRecord*> parameterTypes{kMemPermanent};
        MessageCallback allMessagesHandler = nullptr;
        MessageQuery allMessagesQuery = nullptr;
    };

    void CoverClass(uint32_t classIndex);
    static void MergeFromBase(ClassEntry& entry, const ClassEntry& base);

    TypeRegistry* m_Registry = nullptr;
    const TypeRecord* m_ObjectType = nullptr;
    dynamic_bitset m_HandledBits{kMemPermanent};
    dynamic_array<ClassEntry> m_ClassEntries{kMemPermanent};
    int32_t m_ClassCount = 0;
    int32_t m_MessageCount = 0;
};

MessageHandler& GetMessageHandler();

// Delivers to that one object when its class handles the message.
void SendMessageAnyToObject(Object* receiver, const MessageIdentifier& message, MessageData& data);

// Delivers to the owner of every list linked both ways with `list`, from the
// last entry to the first. Receivers may unlink entries meanwhile: the walk
// goes on below the current size.
void SendMessageToReferenceList(const ReferenceList& list, const MessageIdentifier& message);

// Logged for every send while kRestrictSendMessage is set; the send goes on.
void WarnIfSendMessageIsRestricted();

// The send of a game object to its components, for any component list whose
// entries carry `typeIndex` and `component`. The count is read again before
// each entry: components added during the send are reached, and one removed
// during the send may make the walk skip the next.
template <class ComponentList>
void SendMessageToComponentList(const ComponentList& components, const MessageIdentifier& message, MessageData& data)
{
    WarnIfSendMessageIsRestricted();
    const MessageHandler& handler = GetMessageHandler();
    for (size_t i = 0; i < components.size(); ++i)
    {
        const uint32_t typeIndex = components[i].typeIndex;
        Object* receiver = components[i].component;
        handler.DeliverIfHandled(receiver, typeIndex, message.messageID, data);
    }
}

template <class ComponentList>
bool ComponentListWillHandleMessage(const ComponentList& components, const MessageIdentifier& message)
{
    const MessageHandler& handler = GetMessageHandler();
    for (size_t i = 0; i < components.size(); ++i)
    {
        if (handler.WillReceiverHandle(components[i].component, components[i].typeIndex, message))
            return true;
    }
    return false;
}

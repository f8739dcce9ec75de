/*
 * Routes a message to the handler of the receiver's class through a table of callbacks per class
 * and a bit per message and class. Initialize numbers the messages, then classes register
 * callbacks under those numbers, then ResolveCallbacks copies inherited handlers down and computes
 * the bits. The order matters: registration needs the numbers, and sends deliver nothing until the
 * bits exist. A send tests the bit first, then calls the class's own callback or, failing that,
 * its all-messages handler.
 */
#include "Runtime/Core/Objects/MessageHandler.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "Runtime/Core/Containers/ReferenceList.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/String.h"

namespace
{
// Fast-check messages are numbered first, so their IDs are exactly those below this count.
int s_FastCheckMessageCount = 0;

bool SameText(const char* a, const char* b)
{
    // strcmp can't take null, so null equals only null.
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// Compares every later definition with the first one registered under its name, so it has to run
// before the list is sorted. It only logs; conflicting definitions stay in the list. The map's
// keys point into the message names without copying them.
void ReportConflicts(const dynamic_array<MessageIdentifier*>& list)
{
    std::unordered_map<std::string_view, const MessageIdentifier*> firstByName;
    for (const MessageIdentifier* message : list)
    {
        auto inserted = firstByName.emplace(std::string_view(message->messageName), message);
        if (inserted.second)
            continue;
        const MessageIdentifier* first = inserted.first->second;
        core::string definitions("There are conflicting definitions of the message: ");
        definitions += message->messageName;
        definitions += ". The parameter of one message has to be the same across all definitions of that message.";
        if (message->parameterType != first->parameterType)
            LogMessageWithLocation(definitions, 0, "", __LINE__, kLogModeError);
        // Compared as text, since separate definitions may hold equal names at different
        // addresses.
        if (!SameText(message->scriptParameterClassName, first->scriptParameterClassName))
            LogMessageWithLocation(definitions, 0, "", __LINE__, kLogModeError);
        if (message->options != first->options)
        {
            core::string options("There are conflicting options of the message: ");
            options += message->messageName;
            LogMessageWithLocation(options, 0, "", __LINE__, kLogModeError);
        }
    }
}
}

int GetFastCheckMessageCount() { return s_FastCheckMessageCount; }

MessageHandler::MessageHandler() = default;
MessageHandler::~MessageHandler() = default;

MessageHandler& GetMessageHandler()
{
    static MessageHandler handler;
    return handler;
}

// Sorts the registered messages and uses each one's position as its ID. With fast-check B and C
// and an ordinary A, the order is B, C, A and the IDs are 0, 1, 2.
void MessageHandler::Initialize(TypeRegistry* registry, const TypeRecord* objectType)
{
    m_Registry = registry;
    m_ObjectType = objectType;

    dynamic_array<MessageIdentifier*>& list = GetMessageRegistrationList();
    ReportConflicts(list);
    // Stable: identifiers of one name keep their registration order.
    std::stable_sort(list.begin(), list.end(), [](const MessageIdentifier* a, const MessageIdentifier* b) {
        // Fast-check messages go first so that their IDs can serve as bit positions in a 32-bit
        // mask.
        const bool aFast = a->HasOption(kMessageFastCheck), bFast = b->HasOption(kMessageFastCheck);
        if (aFast != bFast)
            return aFast;
        return std::strcmp(a->messageName, b->messageName) < 0;
    });

    int fastCheckCount = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        list[i]->messageID = static_cast<int32_t>(i);
        if (list[i]->HasOption(kMessageFastCheck))
            ++fastCheckCount;
    }
    AssertMsg(fastCheckCount <= kMaxFastCheckMessages, "fast-check messages must fit a 32-bit mask");
    s_FastCheckMessageCount = fastCheckCount;
}

// Grows the table to hold this class and, once the object type has descendants counted, the whole
// object range. With the object type at index 10 and a count of 5, the last index is 14 and the
// table gets at least 15 entries. It never shrinks the table.
void MessageHandler::CoverClass(uint32_t classIndex)
{
    uint32_t needed = classIndex + 1;
    if (m_ObjectType != nullptr && m_ObjectType->descendantCount != 0)
    {
        const uint32_t lastObjectIndex = m_ObjectType->runtimeTypeIndex + m_ObjectType->descendantCount - 1;
        needed = std::max(needed, lastObjectIndex + 1);
    }
    if (m_ClassEntries.size() < needed)
        m_ClassEntries.resize(needed);
}

// A second registration for the same class and message replaces the first. A null parameter type
// is allowed and skips the type check in ResolveCallbacks.
void MessageHandler::RegisterMessageCallback(const TypeRecord* classType, const MessageIdentifier& message, MessageCallback callback,
                                             const TypeRecord* parameterType)
{
    AssertMsg(message.messageID >= 0, "message handlers are registered after the message table is built");
    if (classType == nullptr || message.messageID < 0 || classType->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return;
    // Comes before the entry reference is taken, because growing the table can move the entries.
    CoverClass(classType->runtimeTypeIndex);
    ClassEntry& entry = m_ClassEntries[classType->runtimeTypeIndex];
    const size_t slot = static_cast<size_t>(message.messageID);
    if (entry.callbacks.size() <= slot)
    {
        // Both arrays grow together, so a slot valid in one is valid in the other.
        entry.callbacks.resize_initialized(slot + 1, nullptr);
        entry.parameterTypes.resize_initialized(slot + 1, nullptr);
    }
    entry.callbacks[slot] = callback;
    entry.parameterTypes[slot] = parameterType;
}

void MessageHandler::RegisterAllMessagesHandler(const TypeRecord* classType, MessageCallback handler, MessageQuery query)
{
    if (classType == nullptr || classType->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return;
    CoverClass(classType->runtimeTypeIndex);
    ClassEntry& entry = m_ClassEntries[classType->runtimeTypeIndex];
    entry.allMessagesHandler = handler;
    entry.allMessagesQuery = query;
}

// Fills only the slots the class left empty. A class with {null, f} and a base with {g, h, k}
// gives {g, f, k}.
void MessageHandler::MergeFromBase(ClassEntry& entry, const ClassEntry& base)
{
    const size_t length = std::max(entry.callbacks.size(), base.callbacks.size());
    entry.callbacks.resize_initialized(length, nullptr);
    entry.parameterTypes.resize_initialized(length, nullptr);
    for (size_t slot = 0; slot < base.callbacks.size(); ++slot)
    {
        if (entry.callbacks[slot] == nullptr)
        {
            entry.callbacks[slot] = base.callbacks[slot];
            // The type travels with its callback, so an inherited callback is checked against the
            // type it was registered with.
            entry.parameterTypes[slot] = base.parameterTypes[slot];
        }
    }
    if (entry.allMessagesHandler == nullptr)
    {
        // Handler and query are taken as a pair, so a handler is never matched with another
        // class's query.
        entry.allMessagesHandler = base.allMessagesHandler;
        entry.allMessagesQuery = base.allMessagesQuery;
    }
}

// Run after the registrations; a callback registered later has no bit until this runs again.
void MessageHandler::ResolveCallbacks()
{
    if (m_ObjectType != nullptr && m_ObjectType->descendantCount != 0)
        CoverClass(m_ObjectType->runtimeTypeIndex);

    // Nearest base first, so the nearest base wins a slot.
    for (size_t i = 0; i < m_ClassEntries.size(); ++i)
    {
        const TypeRecord* type = m_Registry != nullptr ? m_Registry->GetTypeByRuntimeIndex(static_cast<uint32_t>(i)) : nullptr;
        if (type == nullptr)
            continue;
        // Walks the whole chain, so the result doesn't depend on whether a base was resolved
        // before its derived classes.
        for (const TypeRecord* base = type->base; base != nullptr; base = base->base)
        {
            if (base->runtimeTypeIndex < m_ClassEntries.size())
                MergeFromBase(m_ClassEntries[i], m_ClassEntries[base->runtimeTypeIndex]);
        }
    }

    const dynamic_array<MessageIdentifier*>& messages = GetMessageRegistrationList();
    m_ClassCount = static_cast<int32_t>(m_ClassEntries.size());
    m_MessageCount = static_cast<int32_t>(messages.size());
    // Emptied first so that the next resize sets every bit to false and none survives from an
    // earlier run.
    m_HandledBits.resize(0);
    m_HandledBits.resize(static_cast<size_t>(m_ClassCount) * static_cast<size_t>(m_MessageCount), false);

    for (int32_t i = 0; i < m_ClassCount; ++i)
    {
        const ClassEntry& entry = m_ClassEntries[i];
        for (int32_t j = 0; j < m_MessageCount; ++j)
        {
            const MessageIdentifier& message = *messages[j];
            const bool hasCallback = static_cast<size_t>(j) < entry.callbacks.size() && entry.callbacks[j] != nullptr;
            // An all-messages handler counts only for messages marked for scripts; a callback
            // counts for its message regardless.
            bool handles = hasCallback || (entry.allMessagesHandler != nullptr && message.HasOption(kMessageSendToScripts));
            if (hasCallback)
            {
                const TypeRecord* recorded = entry.parameterTypes[j];
                if (recorded != nullptr && recorded != message.parameterType)
                {
                    LogMessageWithLocation(
                        Format("The message: %s in the class with type index: %d uses a parameter type that is different from the message's parameter type: %s != %s.",
                               message.messageName, i, recorded->className,
                               message.parameterType != nullptr ? message.parameterType->className : "null"),
                        0, "", __LINE__, kLogModeError);
                    // Clearing the bit blocks the message for this class altogether: the
                    // mismatched callback isn't called, and neither is an all-messages handler.
                    handles = false;
                }
            }
            // Bits are grouped by message: with 300 classes, message 2 for class 5 is bit 2 * 300
            // + 5 = 605.
            m_HandledBits.set(static_cast<size_t>(j) * m_ClassCount + i, handles);
        }
    }
}

void MessageHandler::Cleanup()
{
    m_Registry = nullptr;
    m_ObjectType = nullptr;
    m_HandledBits.resize(0);
    m_ClassEntries.clear_dealloc();
    // With the counts at 0 HandlesMessage refuses every pair, so a late send returns before it can
    // index the freed entries.
    m_ClassCount = 0;
    m_MessageCount = 0;
}

// Changes the bit alone. Setting it for a class with neither a callback nor an all-messages
// handler still delivers nothing, and the next ResolveCallbacks overwrites it.
void MessageHandler::SetHandlesMessage(uint32_t classIndex, int messageID, bool handles)
{
    if (messageID < 0 || messageID >= m_MessageCount || classIndex >= static_cast<uint32_t>(m_ClassCount))
        return;
    m_HandledBits.set(static_cast<size_t>(messageID) * m_ClassCount + classIndex, handles);
}

bool MessageHandler::HandlesMessage(uint32_t classIndex, int messageID) const
{
    // Also covers an unnumbered message (negative ID) and any call made before ResolveCallbacks,
    // when both counts are 0.
    if (messageID < 0 || messageID >= m_MessageCount || classIndex >= static_cast<uint32_t>(m_ClassCount))
        return false;
    return m_HandledBits.test(static_cast<size_t>(messageID) * m_ClassCount + classIndex);
}

void MessageHandler::DeliverIfHandled(Object* receiver, uint32_t classIndex, int messageID, MessageData& data) const
{
    if (!HandlesMessage(classIndex, messageID))
        return;
    const ClassEntry& entry = m_ClassEntries[classIndex];
    // At most one handler runs: a callback takes the message away from the all-messages handler.
    if (static_cast<size_t>(messageID) < entry.callbacks.size() && entry.callbacks[messageID] != nullptr)
        entry.callbacks[messageID](receiver, messageID, data);
    else if (entry.allMessagesHandler != nullptr)
        entry.allMessagesHandler(receiver, messageID, data);
}

// Asks about this receiver, not just its class: a callback is a yes, while an all-messages handler
// leaves the answer to its query, and without a query the answer is false.
bool MessageHandler::WillReceiverHandle(Object* receiver, uint32_t classIndex, const MessageIdentifier& message) const
{
    if (!HandlesMessage(classIndex, message.messageID))
        return false;
    const ClassEntry& entry = m_ClassEntries[classIndex];
    if (static_cast<size_t>(message.messageID) < entry.callbacks.size() && entry.callbacks[message.messageID] != nullptr)
        return true;
    // The option is tested again because SetHandlesMessage can set the bit for a message without
    // it.
    if (entry.allMessagesHandler != nullptr && entry.allMessagesQuery != nullptr && message.HasOption(kMessageSendToScripts))
    {
        MessageData empty;
        return entry.allMessagesQuery(receiver, message.messageID, empty);
    }
    return false;
}

// The data is passed by reference, so the caller sees what a handler writes into it.
void SendMessageAnyToObject(Object* receiver, const MessageIdentifier& message, MessageData& data)
{
    if (receiver != nullptr)
        GetMessageHandler().DeliverIfHandled(receiver, receiver->GetRuntimeTypeIndex(), message.messageID, data);
}

void SendMessageToReferenceList(const ReferenceList& list, const MessageIdentifier& message)
{
    // Walks backwards and clamps to the current size, because a handler may remove entries. If the
    // receiver at index 4 of 5 leaves only 2 entries, count becomes min(4, 2) = 2 and the walk
    // goes on at index 1.
    for (size_t count = list.size(); count > 0; count = std::min(count - 1, list.size()))
    {
        const ReferenceList::Entry& entry = list[count - 1];
        // One-sided entries name a holder, not an object.
        if (entry.peerIndex < 0)
            continue;
        // Fresh for each receiver, so nothing one handler writes reaches the next.
        MessageData data;
        SendMessageAnyToObject(static_cast<const ReferenceList*>(entry.peer)->GetOwner(), message, data);
    }
}

// Only warns; the caller's send isn't stopped.
void WarnIfSendMessageIsRestricted()
{
    if ((GetExecutionRestrictions() & kRestrictSendMessage) != 0)
        LogMessageWithLocation("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate", 0, "", __LINE__, kLogModeWarning);
}

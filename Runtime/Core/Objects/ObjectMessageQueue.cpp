/*
 * Texts and arguments are copied or adopted into a mutex-guarded array, then handed to scripts in
 * one drain. Enqueue fills the array from any thread, with an argument that is a small tagged tree
 * owning its heap blocks. ProcessQueuedObjectMessages asks the installed finder for the target,
 * turns the tree into scripting objects through the scripting hooks and calls the script message
 * hook. DiscardFront then frees the whole drained batch, whether or not a message found a
 * receiver. The target finder and the conversion depth are plain file-level variables with no lock
 * of their own.
 */
#include "Runtime/Core/Objects/ObjectMessageQueue.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ObjectLimits.h"
#include "Runtime/Core/Objects/ScriptMessageHook.h"
#include "Runtime/Core/Scripting/ScriptingHooks.h"

namespace
{
QueuedMessageTargetFinder s_TargetFinder = nullptr;
// Number of ConvertArgument calls now on the stack; it is back at 0 between two messages.
int s_ConversionDepth = 0;

// The source needs no terminator, since exactly length bytes are read and one is added: 5 bytes of
// text take a block of 6.
char* CopyText(const char* text, size_t length)
{
    char* copy = static_cast<char*>(KESTU_MALLOC(kMemManager, length + 1));
    if (length != 0)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* CopyText(const char* text)
{
    return text != nullptr ? CopyText(text, std::strlen(text)) : nullptr;
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The class-library classes the arguments become, looked up once per drain
// that delivers something.
struct ArgumentClasses
{
    ScriptingClassPtr int32;
    ScriptingClassPtr single;
    ScriptingClassPtr object;
};

ArgumentClasses LookUpArgumentClasses()
{
    const ScriptingHooks& scripting = GetScriptingHooks();
    return {scripting.corlibClass("System", "Int32"), scripting.corlibClass("System", "Single"), scripting.corlibClass("System", "Object")};
}

// A class that was not found gives a null argument; the message itself is still sent.
ScriptingObjectPtr Box(ScriptingClassPtr klass, const void* value)
{
    return klass != nullptr ? GetScriptingHooks().box(klass, value) : nullptr;
}

// Recursive; deeper than the limit converts to null. The values are held
// only by this stack and the array being filled, which the collector scans.
ScriptingObjectPtr ConvertArgument(const QueuedMessageValue& value, const ArgumentClasses& classes)
{
    // The destructor lowers the count on every return path, including the early one at the limit.
    struct DepthGuard
    {
        DepthGuard() { ++s_ConversionDepth; }
        ~DepthGuard() { --s_ConversionDepth; }
    } guard;
    // The outermost value runs at depth 1. With the limit of 10, an int inside nine nested arrays
    // is at depth 10 and still converts; inside ten arrays it is at depth 11 and becomes null.
    if (s_ConversionDepth > kMaxQueuedMessageArgumentDepth)
        return nullptr;

    switch (value.kind)
    {
    case kQueuedMessageInt:
        return Box(classes.int32, &value.intValue);
    case kQueuedMessageFloat:
        return Box(classes.single, &value.floatValue);
    case kQueuedMessageString:
    {
        // Null bytes count as the empty string.
        const bool hasText = value.stringBytes != nullptr && value.stringLength > 0;
        return reinterpret_cast<ScriptingObjectPtr>(
            GetScriptingHooks().newString(hasText ? value.stringBytes : "", hasText ? static_cast<size_t>(value.stringLength) : 0));
    }
    case kQueuedMessageArray:
    {
        if (classes.object == nullptr)
            return nullptr;
        // A missing or negative-sized item list becomes an empty array, not null.
        const int32_t count = value.arrayCount > 0 && value.arrayItems != nullptr ? value.arrayCount : 0;
        ScriptingArrayPtr array = GetScriptingHooks().newArray(classes.object, static_cast<size_t>(count));
        // If no array could be made, the loop is skipped and the result is null.
        for (int32_t i = 0; i < count && array != nullptr; ++i)
            GetScriptingHooks().arraySetReference(array, static_cast<size_t>(i), ConvertArgument(value.arrayItems[i], classes));
        return reinterpret_cast<ScriptingObjectPtr>(array);
    }
    default:
        return nullptr;
    }
}
}

QueuedMessageValue QueuedMessageValue::MakeInt(int32_t value)
{
    QueuedMessageValue result;
    result.kind = kQueuedMessageInt;
    result.intValue = value;
    return result;
}

QueuedMessageValue QueuedMessageValue::MakeFloat(float value)
{
    QueuedMessageValue result;
    result.kind = kQueuedMessageFloat;
    result.floatValue = value;
    return result;
}

QueuedMessageValue QueuedMessageValue::MakeString(const char* bytes, int32_t length)
{
    QueuedMessageValue result;
    result.kind = kQueuedMessageString;
    // Null bytes or a length of 0 or less leave both fields at their defaults, which
    // ConvertArgument turns into an empty string.
    if (bytes != nullptr && length > 0)
    {
        result.stringLength = length;
        result.stringBytes = CopyText(bytes, static_cast<size_t>(length));
    }
    return result;
}

QueuedMessageValue QueuedMessageValue::MakeArray(QueuedMessageValue* items, int32_t count)
{
    QueuedMessageValue result;
    result.kind = kQueuedMessageArray;
    // Only the count is clamped. The pointer is kept even when the count becomes 0, so Free still
    // releases the block.
    result.arrayCount = items != nullptr && count > 0 ? count : 0;
    result.arrayItems = items;
    return result;
}

QueuedMessageValue* QueuedMessageValue::AllocateItems(int32_t count)
{
    if (count <= 0)
        return nullptr;
    QueuedMessageValue* items = static_cast<QueuedMessageValue*>(KESTU_MALLOC(kMemManager, sizeof(QueuedMessageValue) * static_cast<size_t>(count)));
    // The block is raw memory, so each item is constructed in place; otherwise Free would follow
    // garbage pointers in items the caller never filled.
    for (int32_t i = 0; i < count; ++i)
        new (items + i) QueuedMessageValue();
    return items;
}

// Plain copies of a value share its heap blocks, so only one of them may be freed. Nested items
// are freed before the block that holds them, and the final reset affects this copy alone.
void QueuedMessageValue::Free()
{
    KESTU_FREE(kMemManager, stringBytes);
    if (arrayItems != nullptr)
    {
        for (int32_t i = 0; i < arrayCount; ++i)
            arrayItems[i].Free();
        KESTU_FREE(kMemManager, arrayItems);
    }
    *this = QueuedMessageValue();
}

ObjectMessageQueue::~ObjectMessageQueue()
{
    DiscardFront(m_Messages.size());
}

// The argument is copied shallowly, so the caller's own value still points at the blocks now owned
// by the queue and must not be freed. A null name is stored as null and read as empty in the
// drain.
void ObjectMessageQueue::Enqueue(const char* objectName, const char* methodName, QueuedMessageValue argument)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Messages.push_back({CopyText(objectName), CopyText(methodName), argument});
}

size_t ObjectMessageQueue::GetCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Messages.size();
}

// The caller holds the mutex or is the destructor, and count must not exceed the array's size.
// Messages behind the first count move up: after a drain of 3 during which a receiver added 1, the
// new one ends at index 0.
void ObjectMessageQueue::DiscardFront(size_t count)
{
    // From the last to the first.
    for (size_t i = count; i-- > 0;)
    {
        QueuedObjectMessage& message = m_Messages[i];
        KESTU_FREE(kMemManager, message.objectName);
        KESTU_FREE(kMemManager, message.methodName);
        message.argument.Free();
    }
    m_Messages.erase(m_Messages.begin(), m_Messages.begin() + count);
}

ObjectMessageQueue& GetObjectMessageQueue()
{
    // Initialisation of a local static is thread-safe, so the first caller may be on any thread.
    static ObjectMessageQueue* queue = KESTU_NEW(ObjectMessageQueue, kMemManager)();
    return *queue;
}

void SetQueuedMessageTargetFinder(QueuedMessageTargetFinder finder) { s_TargetFinder = finder; }

void ProcessQueuedObjectMessages(ObjectMessageQueue& queue)
{
    // Locked for the whole drain; the mutex is recursive, so a receiver may
    // enqueue meanwhile. Only the messages present now are delivered, walking
    // by index (an enqueue may move the array); later ones wait a frame, which
    // also keeps a receiver that always re-enqueues from stalling the frame.
    Mutex::AutoLock lock(queue.m_Mutex);
    // Read once, so the whole batch goes through the same hook.
    const ScriptMessageHook sendToScripts = GetScriptMessageHook();
    const size_t count = queue.m_Messages.size();
    ArgumentClasses classes = {};
    if (sendToScripts != nullptr && count != 0)
        classes = LookUpArgumentClasses();
    for (size_t i = 0; i < count; ++i)
    {
        // The texts are heap blocks of their own: they stay put when an enqueue moves the array.
        const char* objectName = OrEmpty(queue.m_Messages[i].objectName);
        const char* methodName = OrEmpty(queue.m_Messages[i].methodName);
        GameObject* target = s_TargetFinder != nullptr ? s_TargetFinder(objectName) : nullptr;
        if (target == nullptr)
        {
            PrintConsoleMessage("SendMessage: object %s not found!\n", objectName);
            // Skipped, not kept for later: DiscardFront frees this message with the rest of the
            // batch.
            continue;
        }
        // Without the hook no script can receive it, so no argument is made.
        const bool received = sendToScripts != nullptr && sendToScripts(target, methodName, ConvertArgument(queue.m_Messages[i].argument, classes));
        if (!received)
            PrintConsoleMessage("SendMessage: object %s does not have receiver for function %s!\n", objectName, methodName);
    }
    // Uses the count taken before the loop, not the present size, which would also drop messages
    // added by receivers.
    queue.DiscardFront(count);
}

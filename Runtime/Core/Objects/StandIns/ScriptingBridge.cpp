/*
 * Backs script-side handles with a locked table in which a handle is an index into the targets,
 * and freed indices are reused before the table grows. Acquire takes a slot, Resolve reads the
 * stored pointer or the slot, and Release gives the slot back. Native addresses are written
 * straight into managed objects, and the message functions are kept by value.
 */
#include "Runtime/Core/Objects/StandIns/ScriptingBridge.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/StandIns/Threading.h"

namespace
{
// Runtime handles as indices into a table of targets. A garbage-collected
// runtime keeps strong targets alive and clears weak ones; this table only
// remembers them.
struct HandleTable
{
    ObjectModelMutex lock;
    dynamic_array<ScriptingObjectPtr> targets = dynamic_array<ScriptingObjectPtr>(kMemVurdel);
    // Not braces: a label in braces would become the array's first element.
    dynamic_array<uint32_t> freeHandles = dynamic_array<uint32_t>(kMemVurdel);
};

HandleTable& GetHandleTable()
{
    static HandleTable table;
    return table;
}

uint32_t NewHandle(ScriptingObjectPtr target)
{
    HandleTable& table = GetHandleTable();
    ObjectModelMutexAutoLock lock(table.lock);
    // The last freed slot goes first: with handles 0, 1 and 2 taken, freeing 1 makes the next
    // handle 1, not 3.
    if (!table.freeHandles.empty())
    {
        const uint32_t handle = table.freeHandles.back();
        table.freeHandles.pop_back();
        table.targets[handle] = target;
        return handle;
    }
    table.targets.push_back(target);
    return static_cast<uint32_t>(table.targets.size() - 1);
}

void FreeHandle(uint64_t handle)
{
    HandleTable& table = GetHandleTable();
    ObjectModelMutexAutoLock lock(table.lock);
    // Slots are cleared but never removed, so the indices held by other handles stay valid.
    if (handle < table.targets.size())
    {
        table.targets[handle] = nullptr;
        table.freeHandles.push_back(static_cast<uint32_t>(handle));
    }
}

QueuedMessageScripting s_QueuedMessageScripting = {};
}

void ScriptingObjectHandle::Acquire(ScriptingObjectPtr target, int32_t handleMode)
{
    mode = handleMode;
    if (target == nullptr)
    {
        handle = kNoHandle;
        object = nullptr;
        return;
    }
    handle = NewHandle(target);
    // A weak handle keeps no pointer of its own, which makes Resolve ask the table.
    object = handleMode == kScriptingHandleWeak ? nullptr : target;
}

void ScriptingObjectHandle::Release()
{
    if (handle != kNoHandle)
        FreeHandle(handle);
    // Resetting the handle makes a second Release free nothing, even if the slot has been reused
    // by then.
    handle = kNoHandle;
    mode = kScriptingHandleNone;
    object = nullptr;
}

ScriptingObjectPtr ScriptingObjectHandle::Resolve() const
{
    // This mode answers from the stored pointer without taking the table's lock.
    if (mode == kScriptingHandleStrongWithPointer)
        return object;
    return HasHandle() ? ScriptingHandleGetTarget(handle) : nullptr;
}

ScriptingObjectPtr ScriptingHandleGetTarget(uint64_t handle)
{
    HandleTable& table = GetHandleTable();
    ObjectModelMutexAutoLock lock(table.lock);
    return handle < table.targets.size() ? table.targets[handle] : nullptr;
}

void ScriptingObjectSetNativePointer(ScriptingObjectPtr object, void* nativePointer)
{
    // The managed type is opaque here, so the address is copied as bytes to its fixed offset.
    if (object != nullptr)
        std::memcpy(reinterpret_cast<char*>(object) + kScriptingObjectNativePointerOffset, &nativePointer, sizeof(nativePointer));
}

const QueuedMessageScripting& GetQueuedMessageScripting() { return s_QueuedMessageScripting; }
void SetQueuedMessageScripting(const QueuedMessageScripting& functions) { s_QueuedMessageScripting = functions; }

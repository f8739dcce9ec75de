/*
 * Ties a native object to its managed counterpart through a handle obtained from the scripting
 * hooks. Acquire fills the three fields, Resolve picks the stored pointer or the runtime by mode,
 * and Release puts back the empty state, so releasing twice frees only once.
 */
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"

#include "Runtime/Core/Scripting/ScriptingHooks.h"

void ScriptingObjectHandle::Acquire(ScriptingObjectPtr target, int32_t handleMode)
{
    mode = handleMode;
    if (target == nullptr)
    {
        handle = kNoHandle;
        object = nullptr;
        return;
    }
    // Strong handles are pinned: the collector neither frees nor moves the object.
    const ScriptingHooks& hooks = GetScriptingHooks();
    const uint32_t runtimeHandle = hooks.newHandle != nullptr ? hooks.newHandle(target, handleMode == kScriptingHandleWeak) : 0;
    // The runtime reports failure as 0, while the code here tests only for kNoHandle.
    handle = runtimeHandle != 0 ? runtimeHandle : kNoHandle;
    // A weak handle lets the collector free the object, so a stored pointer could dangle.
    object = handleMode == kScriptingHandleWeak ? nullptr : target;
}

void ScriptingObjectHandle::Release()
{
    if (handle != kNoHandle && GetScriptingHooks().freeHandle != nullptr)
        GetScriptingHooks().freeHandle(static_cast<uint32_t>(handle));
    handle = kNoHandle;
    mode = kScriptingHandleNone;
    object = nullptr;
}

ScriptingObjectPtr ScriptingObjectHandle::Resolve() const
{
    if (mode == kScriptingHandleStrongWithPointer)
        return object;
    return ScriptingHandleGetTarget(handle);
}

ScriptingObjectPtr ScriptingHandleGetTarget(uint64_t handle)
{
    const ScriptingHooks& hooks = GetScriptingHooks();
    // kNoHandle is ruled out before the cast, which would cut it to 0xFFFFFFFF and pass it on as a
    // handle.
    return handle != ScriptingObjectHandle::kNoHandle && hooks.handleTarget != nullptr ? hooks.handleTarget(static_cast<uint32_t>(handle))
                                                                                       : nullptr;
}

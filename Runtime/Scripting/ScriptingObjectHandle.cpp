#include "Runtime/Scripting/ScriptingObjectHandle.h"

#include "PlatformLayer/Vurdel/Vurdel.h"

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
    const VurdelGCHandle runtimeHandle =
        handleMode == kScriptingHandleWeak ? vurdel_gchandle_new_weakref(target, false) : vurdel_gchandle_new(target, true);
    handle = runtimeHandle != 0 ? runtimeHandle : kNoHandle;
    object = handleMode == kScriptingHandleWeak ? nullptr : target;
}

void ScriptingObjectHandle::Release()
{
    if (handle != kNoHandle)
        vurdel_gchandle_free(static_cast<VurdelGCHandle>(handle));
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
    return handle != ScriptingObjectHandle::kNoHandle ? vurdel_gchandle_get_target(static_cast<VurdelGCHandle>(handle)) : nullptr;
}

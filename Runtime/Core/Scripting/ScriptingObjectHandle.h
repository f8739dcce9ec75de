#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

enum ScriptingHandleMode : int32_t
{
    kScriptingHandleNone = 0,
    kScriptingHandleWeak = 1,
    kScriptingHandleStrongWithPointer = 2,  // readers use the stored pointer
    // Any other value: a strong handle whose readers go through the runtime.
};

// How a native object holds its managed counterpart, in the layout the
// scripting layer reads. Strong handles keep the object alive and in place;
// mode 2 also keeps the pointer so the counterpart is found without asking
// the runtime. Owned by one native object, used by the thread that owns it.
struct ScriptingObjectHandle
{
    static constexpr uint64_t kNoHandle = ~uint64_t(0);

    uint64_t handle = kNoHandle;  // the runtime's 32-bit handle, zero-extended
    int32_t mode = kScriptingHandleNone;
    ScriptingObjectPtr object = nullptr;  // stored for every mode but weak

    bool HasHandle() const { return handle != kNoHandle; }

    // Stores the mode first; a null object leaves no handle. Does not release
    // a handle already held: callers release first.
    void Acquire(ScriptingObjectPtr target, int32_t handleMode);
    void AcquireStrong(ScriptingObjectPtr target) { Acquire(target, kScriptingHandleStrongWithPointer); }
    // Frees the runtime handle, then no handle, mode 0, no object.
    void Release();
    // The stored pointer in mode 2, else the runtime handle's target (null
    // once a weak handle's object was collected).
    ScriptingObjectPtr Resolve() const;
};

static_assert(sizeof(ScriptingObjectHandle) == 24, "handle, mode and pointer as the scripting layer reads them");

// The object of a runtime handle; null when a weak handle's object was collected.
ScriptingObjectPtr ScriptingHandleGetTarget(uint64_t handle);

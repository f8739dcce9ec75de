#pragma once
// Stand-in: how a native object holds its script-side counterpart, in the
// layout the scripting layer reads (64-bit handle, mode, object pointer). The
// scripting runtime's embedding layer owns this type; until it exists the
// handle operations in ScriptingBridge.cpp keep handles in a plain table.
#include <cstdint>

struct ScriptingObject;
using ScriptingObjectPtr = ScriptingObject*;

enum ScriptingHandleMode : int32_t
{
    kScriptingHandleNone = 0,
    kScriptingHandleWeak = 1,
    kScriptingHandleStrongWithPointer = 2, // readers use the stored pointer
};

struct ScriptingObjectHandle
{
    static constexpr uint64_t kNoHandle = ~uint64_t(0);

    uint64_t handle = kNoHandle; // the runtime's 32-bit handle, zero-extended
    int32_t mode = kScriptingHandleNone;
    ScriptingObjectPtr object = nullptr; // stored for every mode but weak

    bool HasHandle() const { return handle != kNoHandle; }

    // Stores the mode first; a null object leaves no handle. Does not release
    // a handle already held: callers release first.
    void Acquire(ScriptingObjectPtr target, int32_t handleMode);
    void AcquireStrong(ScriptingObjectPtr target) { Acquire(target, kScriptingHandleStrongWithPointer); }
    // Frees the runtime handle, then no handle, mode 0, no object.
    void Release();
    // The stored pointer in mode 2, else the runtime handle's target.
    ScriptingObjectPtr Resolve() const;
};

static_assert(sizeof(ScriptingObjectHandle) == 24, "handle, mode and pointer as the scripting layer reads them");

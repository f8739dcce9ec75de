#pragma once
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// How a native object holds its managed counterpart. Strong handles keep the
// object alive and in place; mode 2 also keeps the pointer so the counterpart
// is found without asking the runtime. Owned by one native object; main
// thread (or the thread that owns the object).
struct ScriptingObjectHandle
{
    enum Mode : int32_t
    {
        kNone = 0,
        kWeak = 1,
        kStrongWithPointer = 2,
    };
    static constexpr uint64_t kNoHandle = ~uint64_t(0);

    uint64_t m_Handle = kNoHandle;  // the runtime's 32-bit handle, zero-extended
    int32_t m_Mode = kNone;
    ScriptingObjectPtr m_Object = nullptr;  // every mode but weak

    // Does not release a handle already held: release first.
    void Acquire(ScriptingObjectPtr object, int32_t mode);
    void AcquireStrong(ScriptingObjectPtr object) { Acquire(object, kStrongWithPointer); }
    void Release();

    bool HasTarget() const { return m_Handle != kNoHandle; }
    // The managed object: the stored pointer in mode 2, else the handle's
    // target (null once a weak handle's object was collected).
    ScriptingObjectPtr GetTarget() const;
};

// The object of a runtime handle; null when a weak handle's object was collected.
ScriptingObjectPtr ScriptingHandleGetTarget(uint64_t handle);

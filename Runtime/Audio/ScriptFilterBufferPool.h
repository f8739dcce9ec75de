#pragma once
// The script float array lent to script audio filters: one array sized for
// the usual block (one DSP buffer at the widest channel count), so a filter
// normally gets the same array again instead of a new one per block.
// GetFilterArray runs on the kit's mixer thread, Rebuild on the main thread;
// both under the filter lock.
#include <cstdint>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class ScriptFilterBufferPool
{
public:
    ScriptFilterBufferPool();
    ~ScriptFilterBufferPool();
    ScriptFilterBufferPool(const ScriptFilterBufferPool&) = delete;
    ScriptFilterBufferPool& operator=(const ScriptFilterBufferPool&) = delete;

    // A new cached array for the kit's current block and channel widths;
    // nothing while audio is disabled.
    void Rebuild();
    // The cached array when its length is n, else a new one starting with
    // the cached values. The caller holds the lock.
    ScriptingArrayPtr GetFilterArray(uint32_t n);
    ScriptingArrayPtr GetCachedArray() const { return reinterpret_cast<ScriptingArrayPtr>(m_FilterArray.Resolve()); }
    int32_t GetCachedCount() const { return m_FilterArrayCount; }

    Mutex& GetLock() { return m_FilterLock; }

private:
    ScriptingObjectHandle m_FilterArray;
    int32_t m_FilterArrayCount = 0;
    Mutex m_FilterLock;
};

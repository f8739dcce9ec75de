#pragma once
#include <cstdint>

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/threaded/DisplayListPatches.h"
#include "Runtime/GfxDevice/threaded/GfxStreamItems.h"

class GfxDeviceClient;
class ShaderPropertySheet;
struct BuiltinShaderParamValues;

// A recorded command sequence that can be played again, each time with the
// parameter values of the sheet it is called with. Made by the client's
// EndRecording (label GfxDevice); the reference count is atomic, so the
// render thread may drop the reference of a played list while the main
// thread still holds its own.
class ThreadedDisplayList : public ThreadSharedObject<ThreadedDisplayList>
{
public:
    ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, uint32_t size, const DisplayListPatchTables& patches);
    virtual ~ThreadedDisplayList();

    // Plays the list through the client it was recorded on. Main thread.
    virtual void Call(const ShaderPropertySheet* sheet);

    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    uint32_t GetSize() const { return static_cast<uint32_t>(m_Bytes.size()); }
    const DisplayListPatchTables& GetPatches() const { return m_Patches; }
    uint32_t GetPatchValueBytes() const { return static_cast<uint32_t>(m_Patches.ValueBytes()); }

    // The current values of every patch, group by group, from the sheet and the built-ins.
    void ResolvePatchValues(const ShaderPropertySheet* sheet, const BuiltinShaderParamValues& builtins, dynamic_array<uint8_t>& values) const;
    // Takes over a reference to a list this one calls: a recorded call is
    // played every time this list is, so the callee lives as long as it.
    void HoldCalledList(ThreadedDisplayList* list) { m_CalledLists.push_back(list); }

    // Copies resolved values to their places in the recorded bytes; the player's thread only.
    void ApplyPatchValues(const uint8_t* values, size_t size);

    bool shadersSet = false;
    bool stageActive[kGfxShaderStageCount] = {};
    int32_t stencilRefBits = 0;

private:
    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_Bytes{kMemDynamicArray};
    DisplayListPatchTables m_Patches;
    dynamic_array<ThreadedDisplayList*> m_CalledLists{kMemDynamicArray};
};

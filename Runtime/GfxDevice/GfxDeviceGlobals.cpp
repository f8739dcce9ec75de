/*
 * Keeps the process-wide device pointers, the threading choices and the factories that device
 * creation looks up. The real-device getters prefer the registered real device and fall back to
 * the global one, so the same calls work with or without a separate real device. The real pointer
 * and its owner are atomics, while the global pointer, the serial and the factory tables are plain
 * variables without a lock. The setters only replace pointers; the two destroy functions delete
 * the devices.
 */
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"

#include <atomic>

#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
// Renderer types index the factory table directly; every type the device
// knows is below 32.
constexpr int kFactorySlots = 32;

GfxDevice* s_GfxDevice = nullptr;
uint32_t s_GfxDeviceSerial = 0;
// Read by IsRealGfxDeviceThreadOwner from any thread, rewritten by the render
// thread: relaxed atomics, the start and end of that thread order them.
std::atomic<GfxDevice*> s_RealGfxDevice{nullptr};
std::atomic<ThreadId> s_RealGfxDeviceOwner{0};
GfxThreadingMode s_RequestedThreadingMode = kGfxThreadingNotSpecified;
std::atomic<int32_t> s_ThreadingState{kGfxNoClient};
GfxDeviceFactory s_Factories[kFactorySlots] = {};
}

// Dereferences without a test, so a device must be installed first; GetGfxDevicePtr and
// IsGfxDevice work without one.
GfxDevice& GetGfxDevice() { return *s_GfxDevice; }
GfxDevice* GetGfxDevicePtr() { return s_GfxDevice; }

BuiltinShaderParamValues* GetBuiltinParamValuesPtr() { return s_GfxDevice != nullptr ? &s_GfxDevice->GetBuiltinParamValues() : nullptr; }
bool IsGfxDevice() { return s_GfxDevice != nullptr; }

GfxDevice* GetRealGfxDevicePtr()
{
    GfxDevice* real = s_RealGfxDevice.load(std::memory_order_relaxed);
    return real != nullptr ? real : s_GfxDevice;
}
GfxDevice& GetRealGfxDevice() { return *GetRealGfxDevicePtr(); }

bool IsRealGfxDeviceThreadOwner()
{
    return s_RealGfxDevice.load(std::memory_order_relaxed) == nullptr ||
           s_RealGfxDeviceOwner.load(std::memory_order_relaxed) == GetCurrentThreadID();
}

void SetGfxDevice(GfxDevice* device)
{
    // Removing a device leaves the serial alone, and so does installing the current one again.
    // From 0, installing A, A again, null and then A gives 1, 1, 1, 2: the null in between makes A
    // count as new.
    if (device != nullptr && device != s_GfxDevice)
        ++s_GfxDeviceSerial;
    s_GfxDevice = device;
}

uint32_t GetGfxDeviceSerial() { return s_GfxDeviceSerial; }

void SetRealGfxDevice(GfxDevice* device)
{
    s_RealGfxDevice.store(device, std::memory_order_relaxed);
    // Registering null rewrites the owner too, which has no effect: without a real device
    // IsRealGfxDeviceThreadOwner answers true before it compares threads.
    SetRealGfxDeviceThreadOwner();
}

void SetRealGfxDeviceThreadOwner() { s_RealGfxDeviceOwner.store(GetCurrentThreadID(), std::memory_order_relaxed); }

void DestroyRealGfxDevice()
{
    // Unregisters before deleting, so while the destructor runs GetRealGfxDevicePtr already
    // answers the global device.
    GfxDevice* real = s_RealGfxDevice.exchange(nullptr, std::memory_order_relaxed);
    KESTU_DELETE(real, kMemGfxDevice);
}

void DestroyGfxDevice()
{
    if (s_GfxDevice == nullptr)
        return;
    // The pointer is reset only after the delete, so code run by the destructor can still reach
    // the device through GetGfxDevice.
    KESTU_DELETE(s_GfxDevice, kMemGfxDevice);
    s_GfxDevice = nullptr;
    // After runtime clean-up there is no record left to clear.
    if (GraphicsCaps* caps = gGraphicsCaps.Get())
        caps->ClearDescriptions();
    TextureIdMap::Destroy();
    if (GetGfxDeviceServices().destroyRenderTextureIdMap != nullptr)
        GetGfxDeviceServices().destroyRenderTextureIdMap();
}

GfxThreadingState GetGfxThreadingState() { return static_cast<GfxThreadingState>(s_ThreadingState.load(std::memory_order_relaxed)); }
void SetGfxThreadingState(GfxThreadingState state) { s_ThreadingState.store(state, std::memory_order_relaxed); }
GfxThreadingMode GetRequestedGfxThreadingMode() { return s_RequestedThreadingMode; }
void SetRequestedGfxThreadingMode(GfxThreadingMode mode) { s_RequestedThreadingMode = mode; }

void ParseGfxThreadingOptions()
{
    if (HasCommandLineArgument("force-gfx-direct"))
        s_RequestedThreadingMode = kGfxThreadingDirect;
    else if (HasCommandLineArgument("force-gfx-st"))
        s_RequestedThreadingMode = kGfxThreadingSingleThreaded;
    else if (HasCommandLineArgument("force-gfx-mt"))
        s_RequestedThreadingMode = kGfxThreadingMultiThreaded;
}

void RegisterGfxDeviceFactory(GfxDeviceRenderer renderer, GfxDeviceFactory factory)
{
    // The type is the array index, so types outside 0 to 31 are dropped here and answer null in
    // GetGfxDeviceFactory.
    if (renderer >= 0 && renderer < kFactorySlots)
        s_Factories[renderer] = factory;
}

GfxDeviceFactory GetGfxDeviceFactory(GfxDeviceRenderer renderer)
{
    return renderer >= 0 && renderer < kFactorySlots ? s_Factories[renderer] : nullptr;
}

namespace
{
GfxDeviceClientFactory s_ClientFactory = nullptr;
}

void SetGfxDeviceClientFactory(GfxDeviceClientFactory factory) { s_ClientFactory = factory; }
GfxDeviceClientFactory GetGfxDeviceClientFactory() { return s_ClientFactory; }

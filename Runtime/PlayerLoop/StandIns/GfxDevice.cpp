/*
 * Keeps the current device pointer without owning it; SetGfxDevice also updates the presence flag,
 * and the reference getters need an installed device.
 */
#include "Runtime/PlayerLoop/StandIns/GfxDevice.h"

#include "Runtime/Settings/StandIns/GraphicsDevicePresence.h"

namespace
{
GfxDevice* s_Device = nullptr;
}

GfxDevice::~GfxDevice() = default;

GfxDevice* GetGfxDevicePtr() { return s_Device; }
GfxDevice& GetGfxDevice() { return *s_Device; }
GfxDevice& GetRealGfxDevice() { return *s_Device; }

void SetGfxDevice(GfxDevice* device)
{
    s_Device = device;
    SetGfxDevicePresent(device != nullptr);
}

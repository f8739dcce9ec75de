#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// The two process-wide devices: the one the main thread talks to (a device
// client, or the back-end device itself in direct mode) and the real device
// behind a client. Written on the main thread at start-up and shut-down; the
// owner also by the render thread when it starts and ends.

GfxDevice& GetGfxDevice();
// Null while no device exists.
GfxDevice* GetGfxDevicePtr();
// The current device's built-in shader parameter values; null without a device.
struct BuiltinShaderParamValues* GetBuiltinParamValuesPtr();
bool IsGfxDevice();
// The real device when one is registered, else the global device.
GfxDevice& GetRealGfxDevice();
GfxDevice* GetRealGfxDevicePtr();
// True when no real device is registered or the calling thread owns it. Any thread.
bool IsRealGfxDeviceThreadOwner();

// Installs (or with null removes) the global device without destroying the old one.
void SetGfxDevice(GfxDevice* device);
// Counts the devices installed so far (another than the current one each):
// what was cached of one device (its vertex declarations) is of no use to
// the next, even at the same address.
uint32_t GetGfxDeviceSerial();
// Registers the real device (null: none) and makes the calling thread its owner.
void SetRealGfxDevice(GfxDevice* device);
void SetRealGfxDeviceThreadOwner();
// Destroys and frees the registered real device (label GfxDevice).
void DestroyRealGfxDevice();
// Destroys and frees the global device (label GfxDevice), then clears the
// capability texts and frees the texture and render-texture identifier
// maps. Nothing without a device.
void DestroyGfxDevice();

GfxThreadingState GetGfxThreadingState();
void SetGfxThreadingState(GfxThreadingState state);
GfxThreadingMode GetRequestedGfxThreadingMode();
void SetRequestedGfxThreadingMode(GfxThreadingMode mode);
// "force-gfx-direct", else "force-gfx-st", else "force-gfx-mt" sets the
// requested mode to direct, single-threaded or multi-threaded; none of them
// keeps it.
void ParseGfxThreadingOptions();

// Back ends register one factory per renderer they make. A factory makes
// its device under the GfxDevice label (KESTU_NEW) or answers null.
using GfxDeviceFactory = GfxDevice* (*)(GfxDeviceRenderer renderer, uint32_t backEndFlags);
// Null removes the renderer's factory. Main thread, at start-up.
void RegisterGfxDeviceFactory(GfxDeviceRenderer renderer, GfxDeviceFactory factory);
GfxDeviceFactory GetGfxDeviceFactory(GfxDeviceRenderer renderer);

// Makes a device client with the real device `makeRealDevice` makes behind
// it; null when the real device cannot be made. The threaded-device code
// registers it; device creation, above the device, calls it. Main thread.
using GfxDeviceClientFactory = GfxDevice* (*)(GfxDeviceRenderer renderer, bool threaded, uint32_t flags, GfxDeviceFactory makeRealDevice);
// Null removes the factory. Main thread, at start-up.
void SetGfxDeviceClientFactory(GfxDeviceClientFactory factory);
GfxDeviceClientFactory GetGfxDeviceClientFactory();

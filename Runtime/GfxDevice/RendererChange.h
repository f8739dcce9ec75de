#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Who is told that a back end came up or is going: the back end calls
// NotifyRendererChange with phase 0 at the end of its start-up (the renderer
// becomes the current one) and phase 1 when it starts shutting down. Main thread.
enum RendererChangePhase : int32_t
{
    kRendererInitialized = 0,
    kRendererShuttingDown = 1,
};
using RendererChangeListener = void (*)(GfxDevice* device, int32_t renderer, int32_t phase);

void AddRendererChangeListener(RendererChangeListener listener);
void RemoveRendererChangeListener(RendererChangeListener listener);
void NotifyRendererChange(GfxDevice* device, GfxDeviceRenderer renderer, RendererChangePhase phase);
// The renderer of the last phase-0 notice; kGfxRendererNull before any.
GfxDeviceRenderer GetNotifiedRenderer();

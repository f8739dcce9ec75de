/*
 * Remembers the renderer last reported as initialized and forwards each notice to the registered
 * listeners.
 */
#include "Runtime/GfxDevice/RendererChange.h"

#include "Runtime/Core/Callbacks/CallbackArray.h"

namespace
{
CallbackArray<GfxDevice*, int32_t, int32_t> s_Listeners;
GfxDeviceRenderer s_Renderer = kGfxRendererNull;
}

void AddRendererChangeListener(RendererChangeListener listener) { s_Listeners.Register(listener); }
void RemoveRendererChangeListener(RendererChangeListener listener) { s_Listeners.Unregister(listener); }

void NotifyRendererChange(GfxDevice* device, GfxDeviceRenderer renderer, RendererChangePhase phase)
{
    // Stored before the listeners run, so they already see the new renderer; a shutdown notice
    // leaves the value unchanged.
    if (phase == kRendererInitialized)
        s_Renderer = renderer;
    s_Listeners.Invoke(device, renderer, phase);
}

GfxDeviceRenderer GetNotifiedRenderer() { return s_Renderer; }

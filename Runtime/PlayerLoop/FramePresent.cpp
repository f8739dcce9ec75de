#include "Runtime/PlayerLoop/FramePresent.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"

// This program loads no native plug-in, so the plug-in side of each
// broadcast has nobody to reach: only the engine's own callbacks hear of a
// device, no render event has a receiver and no plug-in offers audio effects.

namespace
{
bool s_FramePresentPending = false;

// The device's render events to plug-ins come here.
const bool s_RenderEventsInstalled = (GetGfxDeviceServices().issueRenderEventToPlugins = &PluginsIssueRenderEvent, true);
}

void PresentFrameNow()
{
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        device->SetInvertProjectionMatrix(false);
        device->PresentFrameWithIndex(-1);
    }
    s_FramePresentPending = false;
}

bool IsFramePresentPending() { return s_FramePresentPending; }
void SetFramePresentPending(bool pending) { s_FramePresentPending = pending; }

void PluginsSetGraphicsDevice(void* device, int rendererType, int event)
{
    (void)device;
    if (event == kGfxDeviceEventInitialize)
        SetPluginRendererType(rendererType);
    GlobalCallbacks::Get().gfxDeviceEvent.Invoke(event);
}

void PluginsIssueRenderEvent(int eventID) { (void)eventID; }

int GetPluginCount() { return 0; }

int GetPluginAudioEffectDefinitions(int index, void** definitions)
{
    (void)index, (void)definitions;
    return 0;
}

int GetCurrentRendererType() { return GetPluginRendererType(); }

#pragma once

class GfxDevice;

// Presenting a rendered frame and the broadcast of graphics-device events to
// the registered callbacks (global callback list 59) and native plug-ins.
// This program loads no native plug-in, so only the callbacks hear.

// Presents on the device (all displays) and clears the pending-present flag.
void PresentFrameNow();
bool IsFramePresentPending();
void SetFramePresentPending(bool pending);

enum GfxDeviceEventType : int
{
    kGfxDeviceEventInitialize = 0,
    kGfxDeviceEventShutdown = 1,
};

// Called by the graphics back ends when a device was created (event 0, with
// its renderer type) or is going (event 1).
void PluginsSetGraphicsDevice(void* device, int rendererType, int event);
// The render-event dispatch behind the device's plug-in event operation.
void PluginsIssueRenderEvent(int eventID);
int GetPluginCount();
// The number of audio-effect definitions plug-in `index` reports; 0 when the
// index is out of range or the plug-in has no such function.
int GetPluginAudioEffectDefinitions(int index, void** definitions);
// The renderer type of the last device that announced itself; 4 before any.
int GetCurrentRendererType();

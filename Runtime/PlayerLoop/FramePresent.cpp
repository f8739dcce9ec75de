#include "Runtime/PlayerLoop/FramePresent.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/PlayerLoop/StandIns/GfxDevice.h"
#include "Runtime/Settings/StandIns/GraphicsDevicePresence.h"

namespace
{
// A native plug-in's entry points; each may be missing. Nothing in this
// program adds one.
struct NativePlugin
{
    void (*deviceEvent)(void* device, int rendererType, int event) = nullptr;
    void (*renderEvent)(int eventID) = nullptr;
    int (*audioEffectDefinitions)(void** definitions) = nullptr;
};
using NativePluginList = dynamic_array<NativePlugin>;

NativePluginList* s_Plugins = nullptr;
int s_CurrentRendererType = 4;
bool s_FramePresentPending = false;

void CreatePluginList(void*) { s_Plugins = KESTU_NEW(NativePluginList, kMemManager)(kMemManager); }
void ReleasePluginList(void*)
{
    KESTU_DELETE(s_Plugins, kMemManager);
    s_Plugins = nullptr;
}
RegisterRuntimeInitializeAndCleanup s_PluginListRegistration(&CreatePluginList, &ReleasePluginList);

size_t PluginCount() { return s_Plugins != nullptr ? s_Plugins->size() : 0; }
}

void PresentFrameNow()
{
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        device->SetInvertProjectionMatrix(false);
        device->PresentFrame(-1);
    }
    s_FramePresentPending = false;
}

bool IsFramePresentPending() { return s_FramePresentPending; }
void SetFramePresentPending(bool pending) { s_FramePresentPending = pending; }

void PluginsSetGraphicsDevice(void* device, int rendererType, int event)
{
    if (event == kGfxDeviceEventInitialize)
        s_CurrentRendererType = rendererType;
    GlobalCallbacks::Get().gfxDeviceEvent.Invoke(event);
    for (size_t i = 0; i < PluginCount(); ++i)
    {
        if (const NativePlugin& plugin = (*s_Plugins)[i]; plugin.deviceEvent != nullptr)
            plugin.deviceEvent(device, rendererType, event);
    }
}

void PluginsIssueRenderEvent(int eventID)
{
    if (!IsGfxDevice())
        return;
    for (size_t i = 0; i < PluginCount(); ++i)
    {
        const NativePlugin& plugin = (*s_Plugins)[i];
        if (plugin.renderEvent == nullptr)
            continue;
        GfxDevice& device = GetRealGfxDevice();
        device.BeginPluginEvent();
        plugin.renderEvent(eventID);
        device.EndPluginEvent();
    }
}

int GetPluginCount() { return static_cast<int>(PluginCount()); }

int GetPluginAudioEffectDefinitions(int index, void** definitions)
{
    if (index < 0 || static_cast<size_t>(index) >= PluginCount())
        return 0;
    const NativePlugin& plugin = (*s_Plugins)[index];
    return plugin.audioEffectDefinitions != nullptr ? plugin.audioEffectDefinitions(definitions) : 0;
}

int GetCurrentRendererType() { return s_CurrentRendererType; }

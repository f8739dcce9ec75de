// The GI module: the runtime manager is made at engine start-up, published
// as IEnlighten and stepped from the player loop's global-illumination slot;
// its debug view is polled by every camera the registry renders.
#include "Runtime/GI/Enlighten/EnlightenModule.h"

#include "Runtime/Camera/CameraRegistryFunctions.h"
#include "Runtime/Camera/Probes/ReflectionProbeRenderHooks.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDebugView.h"
#include "Runtime/GI/Enlighten/MetaPassRendering.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"
#include "Runtime/Settings/DeviceInformation.h"

namespace
{
EnlightenRuntimeManager* s_Manager = nullptr;

void GlobalIlluminationUpdate()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

// The irradiance outputs are RGB9e5 where the device has the format, else RGBA32.
void GraphicsCapsUpdated()
{
    if (s_Manager == nullptr)
        return;
    GIRuntimeSettings settings = s_Manager->GetSettings();
    settings.outputFormat = GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9E5] ? 22 : 4;
    s_Manager->SetSettings(settings);
}

// Probes captured on awake wait for the GI to have lit the scene.
bool OutputsReady() { return s_Manager == nullptr || s_Manager->AreOutputsReady(); }

void Nothing() {}

void RegisterHooks(ModuleCallbackLists& lists)
{
    lists.unused.Register(&Nothing);
    lists.initialize.Register(&RegisterEnlightenModule);
    lists.cleanup.Register(&UnregisterEnlightenModule);
}

const ModuleHookRegistration s_Hooks(EngineModule::GlobalIllumination, &RegisterHooks);
} // namespace

EnlightenRuntimeManager* GetEnlightenRuntimeManager() { return s_Manager; }

void RegisterEnlightenModule()
{
    if (s_Manager == nullptr)
        s_Manager = new EnlightenRuntimeManager(GetProcessorCount());
    SetIEnlighten(s_Manager);
    GetPlayerLoopCallbacks()[kPlayerLoopGlobalIlluminationUpdate] = &GlobalIlluminationUpdate;
    GlobalCallbacks::Get().graphicsCapsUpdated.Register(&GraphicsCapsUpdated);
    GetReflectionProbeRenderHooks().giOutputsReady = &OutputsReady;
    CreateGIDebugViewState();
    SetCameraDebugDrawStep(&RenderGIDebugForCamera);
    GraphicsCapsUpdated();
}

void UnregisterEnlightenModule()
{
    GetPlayerLoopCallbacks()[kPlayerLoopGlobalIlluminationUpdate] = nullptr;
    GlobalCallbacks::Get().graphicsCapsUpdated.Unregister(&GraphicsCapsUpdated);
    if (GetReflectionProbeRenderHooks().giOutputsReady == &OutputsReady)
        GetReflectionProbeRenderHooks().giOutputsReady = nullptr;
    if (GetCameraDebugDrawStep() == &RenderGIDebugForCamera)
        SetCameraDebugDrawStep(nullptr);
    DestroyGIDebugViewState();
    SetIEnlighten(nullptr);
    ReleaseMetaPassMaterials();
    delete s_Manager;
    s_Manager = nullptr;
}

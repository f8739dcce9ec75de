#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsRequirements.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/PlayerLoop/SystemInformation.h"
#include "Runtime/Settings/DeviceInformation.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"

namespace
{
bool s_GraphicsInitialized = false;
// Set by the first call, so that a second call answers at once even after
// the graphics were released.
bool s_GraphicsInitializeRan = false;

// What the device's capability set-up asks of the machine, and the shared
// part of that set-up once the back end has filled the record.
const bool s_CapsServicesInstalled = [] {
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.estimateGraphicsMemoryMB = &GetGraphicsMemoryMB;
    services.deviceGeneration = &GetDeviceGeneration;
    services.finishGraphicsCapsSetup = [] { GetGraphicsCaps().ComputeDeferredSupport(GetPhysicalMemoryMB()); };
    return true;
}();
}

bool IsEngineGraphicsInitialized()
{
    return s_GraphicsInitialized;
}

bool InitializeEngineGraphics()
{
    if (s_GraphicsInitializeRan)
        return true;
    s_GraphicsInitializeRan = true;
    PrintConsoleMessage("Initialize engine version: %s\n", GetEngineVersionString());
    CreateJobSystem();
    TypeRegistry::Get().CallPostInitializeCallbacks();
    GetMessageHandler().ResolveCallbacks();
    // Before any geometry is drawn.
    StaticMeshVertexFormat::InitializeAll();
    InitializeBuiltinResources();
    // Loaded now so that its run-time shader is the default one before any
    // shader is parsed or a preloaded variant falls back to it.
    GetErrorShader();
    if (GraphicsSettings* settings = GetGraphicsSettingsIfExists())
    {
        settings->WarmUpPreloadedShaders();
        settings->SelectPlatformShaderDefines();
    }
    s_GraphicsInitialized = true;
    GlobalCallbacks::Get().afterEngineGraphicsInit.Invoke();
    return true;
}

bool ReleaseEngineGraphics()
{
    // Shaders on the error shader's run-time shader lose it before the
    // built-in resources go.
    Shader::DestroyDefaultRuntimeShader();
    if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
        resources->DestroyAllResources();
    s_GraphicsInitialized = false;
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintConsoleMessage("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    if (IsGfxDevice())
    {
        const core::string unsupported =
            CheckGraphicsRequirements(GetGraphicsCaps(), GetRealGfxDevice().GetRenderer(), GetActiveColorSpace());
        if (!unsupported.empty())
        {
            PrintConsoleMessage("PlayerInitEngineGraphics: GPU not supported; %s\n", unsupported.c_str());
            return false;
        }
    }
    const core::string error = LoadGlobalManagersAndPreloadData(kGlobalManagersFileName, kGlobalManagerAssetsFileName, kAllGlobalManagerSlots);
    if (!error.empty())
    {
        PrintConsoleMessage("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    GlobalCallbacks::Get().afterPlayerGraphicsInit.Invoke();
    return true;
}

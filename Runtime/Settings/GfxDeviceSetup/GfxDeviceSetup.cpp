/*
 * Turns the selected rendering API, the command line and the machine's processor count into a
 * graphics device. InitializeGfxDevice drives the sequence: it applies the graphics-jobs option,
 * computes the flags, creates the device and, for a primary one, installs it globally and hooks up
 * the end-of-frame step. CreateGfxDevice either makes the back-end device directly or wraps it in
 * a client, and both routes go through CreateRealGfxDevice, so its refusals apply to each. The API
 * must be selected before InitializeGfxDevice runs, since the selection starts as none, which maps
 * to the null renderer.
 */
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/PlayerLoop/SystemInformation.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/DeviceInformation.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
RenderingAPI s_SelectedAPI = kRenderingAPINone;

// Renderer n uses bit n - 1 of the mask, so Metal, 16, is bit 15. The range test comes before the
// shift because shifting a 32-bit value by a negative amount or by 32 and more is undefined.
bool MayRunBehindClient(GfxDeviceRenderer renderer)
{
    const int32_t bit = renderer - 1;
    return bit >= 0 && bit < 32 && (GetGraphicsCaps().threadableRendererMask & (1u << bit)) != 0;
}

bool BuildAsksOnlyForMetal()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    // The list must hold exactly one entry; Metal listed beside another API does not count as
    // insisting on it.
    return build != nullptr && build->m_GraphicsAPIs.size() == 1 && build->m_GraphicsAPIs[0] == kGfxRendererMetal;
}

GfxDevice* MakeWithFactory(GfxDeviceRenderer renderer, uint32_t backEndFlags)
{
    const GfxDeviceFactory factory = GetGfxDeviceFactory(renderer);
    return factory != nullptr ? factory(renderer, backEndFlags) : nullptr;
}
}

void SetSelectedRenderingAPI(RenderingAPI api) { s_SelectedAPI = api; }
RenderingAPI GetSelectedRenderingAPI() { return s_SelectedAPI; }

GfxDeviceRenderer GetRendererForRenderingAPI(RenderingAPI api)
{
    switch (api)
    {
        case kRenderingAPIOpenGLES2: return kGfxRendererOpenGLES20;
        case kRenderingAPIOpenGLES3: return kGfxRendererOpenGLES3x;
        case kRenderingAPIMetal: return kGfxRendererMetal;
        // Covers the "none" selection too; CreateRealGfxDevice has no case for the null renderer
        // and returns null for it.
        default: return kGfxRendererNull;
    }
}

void ParseGfxJobsOption()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without the argument the player settings keep their stored values.
    if (settings == nullptr || !HasCommandLineArgument("force-gfx-jobs"))
        return;
    const core::string value = GetCommandLineValue("force-gfx-jobs");
    if (value == "off")
    {
        settings->graphicsJobs = false;
        return;
    }
    settings->graphicsJobs = true;
    if (value == "native")
        settings->graphicsJobMode = 0;
    else if (value == "legacy")
        settings->graphicsJobMode = 1;
}

uint32_t ComputeGfxDeviceFlags(uint32_t callerFlags, GfxDeviceRenderer renderer, GfxThreadingMode requestedMode, int processorCount, bool interactive)
{
    // An explicit multi-threaded request wins even on one core or in a non-interactive run.
    // Otherwise 4 processors in an interactive session give a threaded device unless
    // single-threaded was asked for. A processor count of -1, meaning no answer, counts as not
    // multi-core.
    const bool threaded = requestedMode == kGfxThreadingMultiThreaded ||
                          (processorCount > 1 && interactive && requestedMode != kGfxThreadingSingleThreaded);
    uint32_t flags = callerFlags;
    if (threaded)
        flags |= kGfxCreateThreaded;
    // This can be set together with the threaded flag; CreateGfxDevice looks at the direct flag
    // first, so direct wins.
    if (requestedMode == kGfxThreadingDirect || !MayRunBehindClient(renderer))
        flags |= kGfxCreateDirect;
    return flags;
}

bool IsMetalDisabledForSystem(int osVersion, bool buildAsksOnlyForMetal, bool forcedOnCommandLine)
{
    // The version is packed as two digits per part, so 101202 is 10.12.2. Either override is
    // enough to keep Metal enabled.
    return (osVersion == 101202 || osVersion == 101203) && !buildAsksOnlyForMetal && !forcedOnCommandLine;
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, uint32_t backEndFlags)
{
    switch (renderer)
    {
        case kGfxRendererOpenGLES20:
        case kGfxRendererOpenGLES3x:
        case kGfxRendererOpenGLCore:
            return MakeWithFactory(renderer, backEndFlags);
        case kGfxRendererMetal:
            if (IsMetalDisabledForSystem(GetOSVersionNumber(), BuildAsksOnlyForMetal(), HasCommandLineArgument("force-metal")))
            {
                // The message is limited to interactive sessions, but the refusal applies to all
                // of them.
                if (IsInteractiveSession())
                    LogString("Metal support disabled for macOS versions 10.12.2 and 10.12.3\n");
                return nullptr;
            }
            return MakeWithFactory(renderer, backEndFlags);
        default:
            return nullptr;
    }
}

GfxDevice* CreateGfxDevice(GfxDeviceRenderer renderer, uint32_t flags)
{
    // Only the back-end flag is passed on; the threading and secondary bits concern the layers
    // above. The threading state is left untouched on this route.
    if ((flags & kGfxCreateDirect) != 0)
        return CreateRealGfxDevice(renderer, flags & kGfxCreateBackEndFlag);

    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    PrintConsoleMessage("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    // Set before the factory runs, so code called while the client is being built already sees the
    // state. A null result below has to undo it.
    SetGfxThreadingState(threaded ? kGfxClientWithRenderThread : kGfxClientWithoutRenderThread);
    // The client's real device comes from the same switch as a direct one.
    const GfxDeviceClientFactory clientFactory = GetGfxDeviceClientFactory();
    GfxDevice* client = clientFactory != nullptr ? clientFactory(renderer, threaded, flags, &CreateRealGfxDevice) : nullptr;
    if (client == nullptr)
        SetGfxThreadingState(kGfxNoClient);
    return client;
}

GfxDevice* InitializeGfxDevice(uint32_t flags)
{
    // Runs before the secondary test, so the option is applied for secondary devices as well.
    ParseGfxJobsOption();
    const bool secondary = (flags & kGfxCreateSecondary) != 0;
    // Listeners are told before creation, so they are called even when no device can be made
    // afterwards.
    if (!secondary)
        GlobalCallbacks::Get().beforeGfxDeviceCreate.Invoke();

    const GfxDeviceRenderer renderer = GetRendererForRenderingAPI(GetSelectedRenderingAPI());
    const uint32_t deviceFlags = ComputeGfxDeviceFlags(flags, renderer, GetRequestedGfxThreadingMode(), GetProcessorCount(), IsInteractiveSession());
    GfxDevice* device = CreateGfxDevice(renderer, deviceFlags);
    // Returning here leaves the global device and the player-loop slot as they were.
    if (device == nullptr)
        return nullptr;

    const GfxDeviceServices& services = GetGfxDeviceServices();
    // The global pointer is set before the service hooks run, so they can reach the new device
    // through it. A secondary device is only returned and never replaces the global one.
    if (!secondary)
        SetGfxDevice(device);
    // Runs for secondary devices too. Each service hook may be null, in which case its step is
    // skipped.
    if (services.finishGraphicsCapsSetup != nullptr)
        services.finishGraphicsCapsSetup();
    if (!secondary)
    {
        TextureIdMap::Initialize();
        if (services.createRenderTextureIdMap != nullptr)
            services.createRenderTextureIdMap();
        if (services.setBackBufferActive != nullptr)
            services.setBackBufferActive();
        // Assigned only after a primary device exists; a repeated start-up stores the same
        // function in the slot again.
        GetPlayerLoopCallbacks()[kPlayerLoopGraphicsFrameBracket] = &GraphicsJobsEndOfFrame;
    }
    return device;
}

void GraphicsJobsEndOfFrame()
{
    GfxDevice* device = GetGfxDevicePtr();
    // The slot stays filled whether or not a device exists, so null has to be handled here.
    // Devices that end the buffer's frame while rendering are skipped to keep it from being ended
    // twice.
    if (device == nullptr || device->EndsDynamicVBOFrameInRender())
        return;
    // The fences are waited on first, so the frame does not end while geometry jobs are still
    // outstanding.
    device->WaitGeometryJobFences();
    device->DynamicVBOEndFrame(DynamicVBO::NextMainThreadFrame());
}

/*
 * Renders a frame to each display the shell marks as rendered and, when asked, ends and presents
 * it. Offscreen cameras go first; then each display gets its cameras, screen-space canvases, GUI
 * and splash in that order, and the geometry jobs are ended once after the last display. With
 * presentNow false the device frame stays open, so a later call can go on inside it. PresentFrame
 * wraps the present in the installed hook, while PlayerRenderFrame presents directly without the
 * hook.
 */
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Platform/ShellDisplayFunctions.h"
#include "Runtime/PlayerLoop/FramePresent.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Graphics/Textures/Splash/SplashScreen.h"
#include "Runtime/Settings/ScreenManager.h"

namespace
{
PresentHookFunction s_PresentHook = nullptr;
constinit PlayerFrameTimings s_FrameTimings = {};

void SelectScreenDisplay(int displayIndex)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SelectDisplay(displayIndex);
}

void CallDisplayHook(int hook, int displayIndex)
{
    if (PlayerLoopDisplayHook function = GetPlayerLoopCallbacks().GetDisplayHook(hook))
        function(displayIndex);
}

// Draws the GUI and the splash with sRGB writing off, then puts the earlier setting back so that
// the next display's cameras do not inherit the change.
void RenderDisplayGUI(GfxDevice& device, int displayIndex)
{
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    CallDisplayHook(kPlayerLoopHookRepaintDisplayGUI, displayIndex);
    DrawSplashAndWatermark();
    device.SetSRGBWrite(sRGBWrite);
}
}

void PlayerRenderFrame(bool presentNow)
{
    GfxDevice* devicePtr = GetGfxDevicePtr();
    if (devicePtr == nullptr)
    {
        // Headless without a rendering API: the cameras still cull and
        // render in their order (visibility callbacks and culling groups
        // follow the frames), with no device work around them.
        RenderManagerRenderOffscreenCameras();
        for (int display = 0; display < ShellDisplayCount(); ++display)
        {
            if (ShellIsDisplayRendered(display))
                RenderManagerRenderCameras(display);
        }
        return;
    }
    GfxDevice& device = *devicePtr;
    // A true result from HandleInvalidState only means that the state is checked again. A device
    // that cannot recover has to return false, or this loop does not end.
    while (!device.IsValidState())
    {
        if (!device.HandleInvalidState())
        {
            LogMessageWithLocation("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, "", 782, kLogModeLog);
            return;
        }
    }

    RenderManagerRenderOffscreenCameras();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    if (!device.IsInsideFrame())
        device.BeginFrame();

    for (int display = 0; display < ShellDisplayCount(); ++display)
    {
        if (!ShellIsDisplayRendered(display))
            continue;
        SelectScreenDisplay(display);
        device.SetActiveDisplay(display);
        RenderManagerRenderCameras(display);
        CallDisplayHook(kPlayerLoopHookRenderScreenSpaceCanvases, display);
        RenderDisplayGUI(device, display);
    }

    device.EndAllGeometryJobs();
    if (device.EndsDynamicVBOFrameInRender())
    {
        // The wait comes before the dynamic buffers' frame is ended, so that no fenced geometry
        // job is still running when they move on.
        if (device.HasGeometryJobFences())
            device.WaitGeometryJobFences();
        device.DynamicVBOEndFrame(DynamicVBO::NextMainThreadFrame());
    }
    // Rendering the displays may have left a render texture active; it is unset before the frame
    // is ended.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);

    if (presentNow)
    {
        device.EndFrame();
        PresentFrameNow();
    }
    // The loop leaves the last rendered display selected, so the main display is selected again
    // for the code that follows the frame.
    SelectScreenDisplay(0);
}

void PresentFrame()
{
    if (s_PresentHook != nullptr)
        s_PresentHook(1);
    PresentFrameNow();
    // The hook is read again, so one installed or removed during the present already counts for
    // this closing call.
    if (s_PresentHook != nullptr)
        s_PresentHook(0);
}

void SetPresentHook(PresentHookFunction hook) { s_PresentHook = hook; }

const PlayerFrameTimings& GetPlayerFrameTimings() { return s_FrameTimings; }

void SleepBriefly() { Thread::Sleep(0.01); }

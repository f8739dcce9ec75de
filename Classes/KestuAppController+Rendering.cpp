// The controller's rendering loop: the choice of the rendering API, the
// display link and its ticks, the frame, and the graphics device's ready,
// present and frame-rate callbacks.
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/Kestu/GlesHelper.h"
#include "Classes/Kestu/MetalHelper.h"
#include "Classes/KestuAppController.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/KestuView.h"
#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "PlatformLayer/Foundation/NSRunLoop.h"
#include "PlatformLayer/QuartzCore/CADisplayLink.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GlesShellGlue.h"
#include "Runtime/Platform/ShellDisplayFunctions.h"
#include "Runtime/Platform/ShellGlue/ShellSettingsGlue.h"
#include "Runtime/Platform/ShellGlue/ShellSurfaceGlue.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/DeviceInformation.h"

namespace
{
constexpr const char kRenderingFile[] = "Classes/KestuAppController+Rendering";
constexpr int kSelectedTwiceLine = 132;
constexpr int kReadBeforeSelectionLine = 138;
constexpr const char kMetalFrameworkPath[] = "/System/Library/Frameworks/Metal.framework";
// Only the first entries of the build's API list are candidates.
constexpr size_t kMaxAPICandidates = 3;
// The engine's renderer codes in the build's API list.
constexpr int32_t kRendererCodeGLES2 = 8;
constexpr int32_t kRendererCodeGLES3 = 11;
constexpr int32_t kRendererCodeMetal = 16;

void* NoMetalBundle(const char*) { return nullptr; }
void* NoMetalDevice(void*) { return nullptr; }
void UnloadNothing(void*) {}

const MetalFrameworkOperations kNoMetal = {&NoMetalBundle, &NoMetalDevice, &UnloadNothing};
const MetalFrameworkOperations* s_Metal = &kNoMetal;
void* s_MetalBundle = nullptr;
void* s_MetalDevice = nullptr;

KestuDisplaySurfaceBase* MainSurface()
{
    KestuAppController* controller = GetAppController();
    DisplayConnection* main = controller != nullptr ? controller->mainDisplay() : nullptr;
    return main != nullptr ? main->surface() : nullptr;
}

// The OpenGL ES device's present: the frame's statistics go to the controller.
void PresentWithFrameStats()
{
    KestuFrameStats stats = {};
    ShellOnFramePresented(&stats);
}

void TargetFrameRateChanged(int32_t framesPerSecond)
{
    if (KestuAppController* controller = GetAppController())
        controller->callbackFramerateChange(framesPerSecond);
}

// An OpenGL ES candidate: a context of the API, kept as the selection context.
bool TryContext(EAGLRenderingAPI api)
{
    EAGLContext* context = EAGLContext::Create(api);
    SetGlesDeviceContext(context);
    return context != nullptr;
}

bool TryMetal()
{
    void* bundle = s_Metal->loadBundle(kMetalFrameworkPath);
    void* device = bundle != nullptr ? s_Metal->createSystemDefaultDevice(bundle) : nullptr;
    if (device == nullptr)
    {
        s_Metal->unloadBundle(bundle);
        return false;
    }
    s_MetalBundle = bundle;
    s_MetalDevice = device;
    InstallMetalShellGlue();
    return true;
}
} // namespace

void SetMetalFrameworkOperations(const MetalFrameworkOperations* operations)
{
    s_Metal = operations != nullptr ? operations : &kNoMetal;
    s_MetalBundle = nullptr;
    s_MetalDevice = nullptr;
}

void KestuAppController::selectRenderingAPI()
{
    if (GetSelectedRenderingAPI() != kRenderingAPINone)
    {
        NSAssertionHandler::handleFailure("-[KestuAppController selectRenderingAPI]", kRenderingFile, kSelectedTwiceLine,
                                          "[KestuAppController selectRenderingApi] called twice");
        return;
    }
    int32_t candidates[kMaxAPICandidates] = {};
    size_t count = 0;
    if (const BuildSettings* build = GetBuildSettingsPtr())
    {
        const size_t listed = std::min(build->m_GraphicsAPIs.size(), kMaxAPICandidates);
        for (size_t i = 0; i < listed; ++i)
        {
            switch (build->m_GraphicsAPIs[i])
            {
            case kRendererCodeMetal: candidates[count++] = apiMetal; break;
            case kRendererCodeGLES3: candidates[count++] = apiOpenGLES3; break;
            case kRendererCodeGLES2: candidates[count++] = apiOpenGLES2; break;
            default: break;
            }
        }
    }
    if (count == 0)
        candidates[count++] = apiOpenGLES2;

    const ShellOSVersion& os = GetShellOSVersion();
    int32_t chosen = kRenderingAPINone;
    for (size_t i = 0; i < count && chosen == kRenderingAPINone; ++i)
    {
        const int32_t candidate = candidates[i];
        if (candidate == apiOpenGLES2 && TryContext(kEAGLRenderingAPIOpenGLES2))
            chosen = candidate;
        else if (candidate == apiOpenGLES3 && os.atLeast7 && TryContext(kEAGLRenderingAPIOpenGLES3))
            chosen = candidate;
        else if (candidate == apiMetal && os.atLeast8 && TryMetal())
            chosen = candidate;
    }
    SetSelectedRenderingAPI(static_cast<RenderingAPI>(chosen));
    if (chosen == apiOpenGLES2 || chosen == apiOpenGLES3)
    {
        InstallGlesDeviceContextOperations();
        GetGlesShellGlue().presentWithFrameStats = &PresentWithFrameStats;
    }
}

int32_t KestuAppController::renderingAPI() const
{
    const int32_t api = GetSelectedRenderingAPI();
    if (api == kRenderingAPINone)
        NSAssertionHandler::handleFailure("-[KestuAppController renderingAPI]", kRenderingFile, kReadBeforeSelectionLine,
                                          "[KestuAppController renderingAPI] called before [KestuAppController selectRenderingApi]");
    return api;
}

void KestuAppController::createDisplayLink()
{
    m_DisplayLink = CADisplayLink::displayLinkWithTarget([this] { repaintDisplayLink(); });
    GetShellDisplayFunctions().targetFrameRateChanged = &TargetFrameRateChanged;
    callbackFramerateChange(GetDisplayLinkFrameRate());
    m_DisplayLink->addToRunLoop(NSRunLoop::currentRunLoop(), NSRunLoopCommonModes);
}

void KestuAppController::destroyDisplayLink()
{
    if (!m_DisplayLink)
        return;
    m_DisplayLink->invalidate();
    m_DisplayLink.reset();
    if (GetShellDisplayFunctions().targetFrameRateChanged == &TargetFrameRateChanged)
        GetShellDisplayFunctions().targetFrameRateChanged = nullptr;
}

void KestuAppController::repaintDisplayLink()
{
    // No tick nests while the frame runs. The frame may end the link (a stop
    // or quit request): it is asked again afterwards.
    if (m_DisplayLink)
        m_DisplayLink->setPaused(true);
    if (!GetShellFlags().didResignActive.load())
    {
        repaint();
        processTouchEvents();
    }
    if (m_DisplayLink)
        m_DisplayLink->setPaused(false);
}

void KestuAppController::repaint()
{
    if (IsEngineShutDown())
        return;
    checkOrientationRequest();
    if (m_KestuView)
        m_KestuView->recreateGLESSurfaceIfNeeded();
    DeliverPendingShellUIEvents();
    if (!IsShellPaused())
        ShellRenderFrame();
}

void KestuAppController::processTouchEvents()
{
    if (!GetShellFlags().extraInputPumping || UIApplication::sharedApplication().isIgnoringInteractionEvents())
        return;
    // Mode and date are taken once: every later date lies in the past, so
    // pending input is handled without waiting.
    static const char* mode = nullptr;
    static double date = 0.0;
    NSRunLoop& loop = NSRunLoop::currentRunLoop();
    if (mode == nullptr)
    {
        mode = GetShellOSVersion().atLeast9 ? NSDefaultRunLoopMode : NSRunLoopCommonModes;
        date = loop.currentTime();
    }
    loop.acceptInputForMode(mode, date);
}

void KestuAppController::callbackGfxInited()
{
    if (renderingAPI() == apiMetal)
        SetupMetalRendering(static_cast<MTLDevice*>(ShellMetalDevice()));
    else
        InitRenderingGLES();
    GetShellFlags().graphicsReady = true;
    shouldAttachRenderDelegate();
    if (m_RenderDelegate && m_MainDisplay != nullptr)
        m_RenderDelegate->mainDisplayInited(m_MainDisplay->surface());
    if (m_KestuView)
        m_KestuView->recreateGLESSurface();
    if (KestuDisplaySurfaceBase* surface = MainSurface())
        surface->captureHookEnabled = 1;
}

void KestuAppController::callbackPresent(const KestuFrameStats*)
{
    const ShellFlags& flags = GetShellFlags();
    if (flags.skipPresent.load() || flags.didResignActive.load() || !DisplayManager::Exists())
        return;
    DisplayManager::Instance().present();
}

void KestuAppController::callbackFramerateChange(int32_t framesPerSecond)
{
    int32_t interval = 1;
    if (framesPerSecond >= 1)
        interval = std::max(1, static_cast<int32_t>(60.0f / static_cast<float>(framesPerSecond)));
    GetShellFlags().extraInputPumping = interval == 1 && GetProcessorCount() > 1;
    if (m_DisplayLink)
        m_DisplayLink->setFrameInterval(interval);
}

bool KestuAppController::paused() const
{
    return GetPlayerPause() == kPlayerPausedByApplication;
}

void KestuAppController::setPaused(bool paused)
{
    KestuPause(paused ? 1 : 0);
}

// ---- functions for the engine ------------------------------------------------------------

void ShellOnGraphicsReady()
{
    if (KestuAppController* controller = GetAppController())
        controller->callbackGfxInited();
}

void ShellOnFramePresented(const KestuFrameStats* stats)
{
    if (KestuAppController* controller = GetAppController())
        controller->callbackPresent(stats);
}

int32_t KestuSelectedRenderingAPI()
{
    return GetSelectedRenderingAPI();
}

EAGLContext* ShellSelectionContext()
{
    return GetGlesDeviceContext();
}

void* ShellMetalBundle()
{
    return s_MetalBundle;
}

void* ShellMetalDevice()
{
    return s_MetalDevice;
}

void* ShellMetalCommandQueue()
{
    KestuDisplaySurfaceBase* surface = MainSurface();
    return surface != nullptr && surface->api == apiMetal ? static_cast<KestuDisplaySurfaceMTL*>(surface)->commandQueue : nullptr;
}

RenderSurfaceBase* ShellMainColorBuffer()
{
    KestuDisplaySurfaceBase* surface = MainSurface();
    return surface != nullptr ? surface->renderColorBuffer : nullptr;
}

RenderSurfaceBase* ShellMainDepthBuffer()
{
    KestuDisplaySurfaceBase* surface = MainSurface();
    return surface != nullptr ? surface->renderDepthBuffer : nullptr;
}

void ShellBindMainBuffers()
{
    SetRenderTargetsToSurfaces(ShellMainColorBuffer(), ShellMainDepthBuffer());
}

void ShellRenderFrame()
{
    if (IsEngineShutDown())
        return;
    EngineFrameOutcome outcome;
    {
        // The previous context comes back on leaving; the scope goes before
        // a quit is acted on. A render thread keeps the rendering context:
        // the frame then only writes commands for it.
        const bool renderThread = GetGfxThreadingState() == kGfxClientWithRenderThread;
        GlesContextScope scope(renderThread ? nullptr : MainSurface());
        BeginShellFrame();
        outcome = RunEngineFrame();
    }
    KestuAppController* controller = GetAppController();
    if (controller == nullptr)
        return;
    if (outcome == EngineFrameOutcome::Quit)
        controller->runQuitHandler();
    else if (outcome == EngineFrameOutcome::Stop)
        controller->destroyDisplayLink();
}

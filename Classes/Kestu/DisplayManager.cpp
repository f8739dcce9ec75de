/*
 * Keeps one connection per screen and turns the engine's questions and per-frame calls into work
 * on each connection's display surface. A connection starts with its screen alone; its window,
 * view and surface record are added later, and recreateSurface then rebuilds just the buffers that
 * a change of size or settings touches. The manager owns the connections, follows the screen
 * notifications and installs the engine's function table while it lives. Functions at the end
 * bridge the shell to the manager, and asking a screen's size there may build its surface first.
 * The view has to exist before the surface record, which takes its layer from it.
 */
#include "Classes/Kestu/DisplayManager.h"

#include <algorithm>
#include <cmath>

#include "Classes/Kestu/DisplayDevice.h"
#include "Classes/Kestu/GlesHelper.h"
#include "Classes/Kestu/MetalHelper.h"
#include "Classes/KestuAppController.h"
#include "Classes/UI/KestuRenderingView.h"
#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"
#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/Platform/ShellDisplayFunctions.h"
#include "Runtime/Platform/ShellGlue/ShellSettingsGlue.h"
#include "Runtime/PlayerLoop/PendingApplicationEvents.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingArrays.h"

namespace
{
// The file name and the three numbers below go to the assertion handler as the reported place.
// They are constants, so edits here do not move them, unlike the __LINE__ used in surfaceGLES and
// surfaceMTL.
constexpr const char kDisplayManagerFile[] = "Classes/Kestu/DisplayManager";
constexpr int kCreateViewAssertionLine = 86;
constexpr int kSubscriptAssertionLine = 302;
constexpr int kInitializeAssertionLine = 365;
// The engine's rendering-size table has one entry per display index.
constexpr int32_t kMaxDisplayEntries = 8;

// Holds the manager's own reference, which Destroy gives up. It is still null while the
// constructor runs and is null again before the destructor starts.
DisplayManager* s_Manager = nullptr;
// Static storage, since ShellDisplayInfo hands out pointers into it. A later call for the same
// index overwrites the entry in place.
ShellDisplayEntry s_DisplayEntries[kMaxDisplayEntries] = {};

// A screen's pixels per point: its native scale where it answers one (NaN
// and 0 count as 1), else its scale.
float ScreenScale(const UIScreen& screen)
{
    if (!screen.respondsToNativeScale())
        return static_cast<float>(screen.scale());
    // NaN equals nothing, not even itself, so the test against 0 would miss it. It would then pass
    // through std::max in recreateSurface and make the conversion to an unsigned size undefined.
    const double scale = screen.nativeScale();
    return std::isnan(scale) || scale == 0.0 ? 1.0f : static_cast<float>(scale);
}

// Null answers false, so callers can pass a connection's surface() without checking it first.
bool IsGLES(const KestuDisplaySurfaceBase* surface)
{
    return surface != nullptr && (surface->api == apiOpenGLES2 || surface->api == apiOpenGLES3);
}

// A native display handle names a connected screen only if one is it: the
// handle comes from scripts and is never followed unchecked.
UIScreen* ConnectedScreen(const void* handle)
{
    // Only addresses are compared, so a stale or made-up handle gives null without being
    // dereferenced.
    for (const StrongRef<UIScreen>& screen : UIScreen::screens())
    {
        if (screen.get() == handle)
            return screen.get();
    }
    return nullptr;
}

// Exists is asked before Instance, because Instance would make a manager as a side effect of a
// mere lookup.
DisplayConnection* ConnectionOf(UIScreen* screen)
{
    return screen != nullptr && DisplayManager::Exists() ? DisplayManager::Instance().display(screen) : nullptr;
}

// ---- the engine's view of the displays --------------------------------------------------------

int32_t EngineDisplayCount()
{
    return DisplayManager::Instance().displayCount();
}

bool EngineIsDisplayRendered(int32_t index)
{
    // The engine renders the main display only.
    return index == 0;
}

// Not a plain getter: for a screen without a built surface, ShellDisplayInfo makes the window,
// view and surface first. When it returns false, width and height are left as the caller had them.
bool EngineDisplayRenderingSizeAt(int32_t index, int32_t& width, int32_t& height)
{
    const ShellDisplayEntry* entry = ShellDisplayInfo(index);
    if (entry == nullptr)
        return false;
    width = entry->width;
    height = entry->height;
    return true;
}

// The handle is the screen pointer that updateDisplayListInKestu gave to the scripts as an IntPtr.
// It has to match a connected screen again here, since the screen may have gone in the meantime.
bool EngineDisplaySystemSize(void* nativeDisplay, int32_t& width, int32_t& height)
{
    UIScreen* screen = ConnectedScreen(nativeDisplay);
    return screen != nullptr && ShellDisplaySystemSize(screen, width, height);
}

bool EngineDisplayRenderingSize(void* nativeDisplay, int32_t& width, int32_t& height)
{
    UIScreen* screen = ConnectedScreen(nativeDisplay);
    return screen != nullptr && ShellDisplayRenderingSize(screen, width, height);
}

// Sets or clears the five entries together. A new entry needs its null branch too, or it would
// still point here after the manager is gone.
void InstallEngineDisplayFunctions(bool install)
{
    ShellDisplayFunctions& functions = GetShellDisplayFunctions();
    functions.displayCount = install ? &EngineDisplayCount : nullptr;
    functions.isDisplayRendered = install ? &EngineIsDisplayRendered : nullptr;
    functions.displayRenderingSizeAt = install ? &EngineDisplayRenderingSizeAt : nullptr;
    functions.displaySystemSize = install ? &EngineDisplaySystemSize : nullptr;
    functions.displayRenderingSize = install ? &EngineDisplayRenderingSize : nullptr;
}
} // namespace

// ---- the connection ---------------------------------------------------------------------------

DisplayConnection::DisplayConnection(UIScreen* screen) : m_RequestedRenderingSize{-1.0, -1.0}, m_Screen(screen)
{
    if (screen == nullptr)
        return;
    // The mode is set before its size is read, so m_ScreenSize starts as the preferred mode's
    // pixel size. It holds until a view supplies a size of its own. The requested size of -1 by -1
    // stands for the screen's size.
    screen->setCurrentMode(screen->preferredMode());
    screen->setOverscanCompensation(UIScreenOverscanCompensationNone);
    m_ScreenSize = screen->currentMode().size;
}

DisplayConnection::~DisplayConnection()
{
    // The GL buffers and the engine's records go while the context still exists, and the context
    // is destroyed only after them. The record itself is deleted last, since each step reads its
    // fields.
    if (IsGLES(m_Surface))
    {
        KestuDisplaySurfaceGLES* surface = static_cast<KestuDisplaySurfaceGLES*>(m_Surface);
        ReleaseScreenBuffersGLES(*surface);
        ReleaseRenderBuffersGLES(*surface);
        ReleaseDepthBufferGLES(*surface);
        ReleaseEngineSurfacesGLES(*surface);
        // Balances the Retain in initRendering; the record holds its own reference to the layer,
        // apart from the view's.
        if (surface->layer != nullptr)
            surface->layer->Release();
        EAGLContext::Destroy(surface->context);
        delete surface;
    }
    else if (m_Surface != nullptr && m_Surface->api == apiMetal)
    {
        DestroySurfaceMTL(static_cast<KestuDisplaySurfaceMTL*>(m_Surface));
    }
    m_Surface = nullptr;
    m_View.reset();
    m_Window.reset();
}

// A null surface passes through as null here, while surfaceMTL stops on null as well as on the
// wrong API.
KestuDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    if (m_Surface != nullptr && m_Surface->api == apiMetal)
        NSAssertionStop("-[DisplayConnection surfaceGLES]", kDisplayManagerFile, __LINE__, "_surface->api != apiMetal");
    return static_cast<KestuDisplaySurfaceGLES*>(m_Surface);
}

// Callers test the surface's API first, as present and the frame functions do. Calling this before
// initRendering has made a record stops the process.
KestuDisplaySurfaceMTL* DisplayConnection::surfaceMTL() const
{
    if (m_Surface == nullptr || m_Surface->api != apiMetal)
        NSAssertionStop("-[DisplayConnection surfaceMTL]", kDisplayManagerFile, __LINE__, "_surface->api == apiMetal");
    return static_cast<KestuDisplaySurfaceMTL*>(m_Surface);
}

void DisplayConnection::createWithWindow(UIWindow* window, UIView* view)
{
    m_Window = StrongRef<UIWindow>(window);
    m_View = StrongRef<UIView>(view);
    if (view == nullptr)
        return;
    // The size in points is rounded before scaling, so a width of 320.4 at scale 2 gives 640, not
    // 640.8. A null view returns earlier and leaves the earlier screen size in place.
    const CGRect& bounds = view->layer()->bounds();
    const double scale = view->contentScaleFactor();
    m_ScreenSize = CGSize{scale * std::round(bounds.size.width), scale * std::round(bounds.size.height)};
}

void DisplayConnection::createView(bool useForRendering, bool showRightAway)
{
    if (m_Screen.get() == UIScreen::mainScreen())
        NSAssertionHandler::handleFailure("-[DisplayConnection createView:showRightAway:]", kDisplayManagerFile, kCreateViewAssertionLine,
                                          "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
    // An existing view makes this a no-op, so repeated calls do not replace a window already in
    // use. Without a screen there are no bounds to build from.
    if (m_View || !m_Screen)
        return;
    const CGRect bounds = m_Screen->bounds();
    StrongRef<UIWindow> window = MakeObject<UIWindow>(bounds);
    window->setScreen(m_Screen.get());
    StrongRef<UIView> view = useForRendering ? StrongRef<UIView>::Adopt(new KestuRenderingView(bounds)) : MakeObject<UIView>(bounds);
    // Has to come before createWithWindow, which reads contentScaleFactor to work out the screen
    // size in pixels.
    view->setContentScaleFactor(ScreenScale(*m_Screen));
    createWithWindow(window.get(), view.get());
    if (showRightAway)
    {
        window->addSubview(view.get());
        window->makeKeyAndVisible();
    }
}

void DisplayConnection::shouldShowWindow(bool show)
{
    if (!m_Window)
        return;
    // Hiding also takes the window off its screen, and showing puts it back on the connection's
    // own. The view and the surface are kept either way.
    m_Window->setHidden(!show);
    m_Window->setScreen(show ? m_Screen.get() : nullptr);
}

void DisplayConnection::initRendering()
{
    // The record is made once and keeps its API and layer from then on. A later view or a changed
    // API selection does not reach an existing record.
    if (m_Surface != nullptr)
        return;
    const int32_t api = GetSelectedRenderingAPI();
    if (api == apiMetal)
    {
        // Null without a Metal device.
        m_Surface = CreateSurfaceMTL(static_cast<MTLDevice*>(ShellMetalDevice()));
        return;
    }
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
        return;
    KestuDisplaySurfaceGLES* surface = new KestuDisplaySurfaceGLES();
    if (m_View)
    {
        // A view whose layer is of another class gives a null layer, and so does a missing view.
        // ShellEnsureDisplaySurface therefore creates the view before it gets here.
        surface->layer = dynamic_cast<CAEAGLLayer*>(m_View->layer());
        if (surface->layer != nullptr)
            surface->layer->Retain();
    }
    // The new context joins the device context's sharegroup, so textures and renderbuffers are
    // visible in both. Framebuffer objects are not shared between contexts, so each display needs
    // its own.
    if (EAGLContext* device = GetGlesDeviceContext())
        surface->context = EAGLContext::Create(device->GetAPI(), device->GetSharegroup());
    surface->api = api;
    m_Surface = surface;
}

SurfaceRebuild PlanSurfaceRebuild(const KestuDisplaySurfaceBase& surface, bool hasScreenBuffers, const RenderingSurfaceParams& params,
                                  uint32_t screenWidth, uint32_t screenHeight, bool msaaSupported)
{
    // Compares the new settings with the record as it stands, so it has to run before
    // recreateSurface writes the new values into that record.
    const bool screenChanged = screenWidth != surface.screenWidth || screenHeight != surface.screenHeight;
    // A size of 0 or less means the screen's size, so the record must already render at screen
    // size to count as unchanged. With a 1920x1080 screen, rendering at 1280x720 and asking for -1
    // by -1, 1280 differs from 1920 and the render buffers are rebuilt. The test for more than 0
    // comes before the cast, so -1 never turns into a huge unsigned width.
    const bool renderChanged = (params.renderWidth > 0 && static_cast<uint32_t>(params.renderWidth) != surface.renderWidth) ||
                               (params.renderHeight > 0 && static_cast<uint32_t>(params.renderHeight) != surface.renderHeight) ||
                               (params.renderWidth <= 0 && surface.renderWidth != surface.screenWidth) ||
                               (params.renderHeight <= 0 && surface.renderHeight != surface.screenHeight);
    // Without multisampling support the record's count is stored as 0, so comparing it with a
    // requested 4 would force a rebuild on every call.
    const bool samplesChanged = msaaSupported && surface.sampleCount != params.sampleCount;
    const bool cacheChanged = surface.useTextureCache != params.renderIntoVideoCache;
    const bool depthChanged = surface.noDepthBuffer != params.noDepthBuffer;

    SurfaceRebuild rebuild;
    // The flags are independent. If only noDepthBuffer changes, just the depth buffer and the
    // engine's records are rebuilt; if only the texture cache setting changes, the render buffers
    // and the records are, and the depth buffer stays.
    rebuild.screenBuffers = screenChanged || !hasScreenBuffers;
    rebuild.renderBuffers = samplesChanged || cacheChanged || screenChanged || renderChanged;
    rebuild.depthBuffer = samplesChanged || depthChanged || screenChanged || renderChanged;
    // A new depth buffer needs new records too: the old depth record would
    // still name the deleted renderbuffer.
    rebuild.engineSurfaces = rebuild.screenBuffers || rebuild.renderBuffers || rebuild.depthBuffer;
    return rebuild;
}

SurfaceRebuild DisplayConnection::recreateSurface(const RenderingSurfaceParams& params)
{
    // Makes the record if there is none yet. It can still be null afterwards, for example without
    // a Metal device, and then the result says that nothing was rebuilt.
    initRendering();
    if (m_Surface == nullptr)
        return SurfaceRebuild{};
    KestuDisplaySurfaceBase& surface = *m_Surface;
    if (m_View)
    {
        // The layer's bounds are read afresh each time, which is how a resized view is noticed.
        // Bounds of 320x568 at scale 2 give 640x1136. Without a view the size stays what the
        // constructor or createWithWindow stored.
        const CGRect& bounds = m_View->layer()->bounds();
        const double scale = m_Screen ? ScreenScale(*m_Screen) : 1.0;
        m_ScreenSize = CGSize{bounds.size.width * scale, bounds.size.height * scale};
    }
    // Negative sizes are raised to 0, as converting a negative double to unsigned is undefined.
    // Fractions are cut off, so 1739.5 becomes 1739.
    const uint32_t screenWidth = static_cast<uint32_t>(std::max(m_ScreenSize.width, 0.0));
    const uint32_t screenHeight = static_cast<uint32_t>(std::max(m_ScreenSize.height, 0.0));
    const bool gles = IsGLES(m_Surface);
    const bool hasScreenBuffers = gles ? static_cast<KestuDisplaySurfaceGLES&>(surface).systemFramebuffer != 0
                                       : static_cast<KestuDisplaySurfaceMTL&>(surface).drawableProxyTexture != nullptr;
    const bool msaaSupported = gles ? GetGlesRenderingFlags().msaaSupported : GetMetalRenderingFlags().msaaSupported;
    // The plan is taken before the assignments below; after them the record would equal the
    // settings and hardly anything would look changed.
    const SurfaceRebuild rebuild = PlanSurfaceRebuild(surface, hasScreenBuffers, params, screenWidth, screenHeight, msaaSupported);

    surface.noDepthBuffer = params.noDepthBuffer;
    surface.screenWidth = screenWidth;
    surface.screenHeight = screenHeight;
    // The record stores the resolved size, never 0 or less for "the screen's", so the sizes
    // answered to the engine can be read straight from it.
    surface.renderWidth = params.renderWidth > 0 ? static_cast<uint32_t>(params.renderWidth) : screenWidth;
    surface.renderHeight = params.renderHeight > 0 ? static_cast<uint32_t>(params.renderHeight) : screenHeight;
    surface.sampleCount = msaaSupported ? params.sampleCount : 0;
    surface.useTextureCache = params.renderIntoVideoCache;
    surface.srgbOutput = params.sRGBOutput;
    if (!gles)
    {
        KestuDisplaySurfaceMTL& record = static_cast<KestuDisplaySurfaceMTL&>(surface);
        // The engine's records are built last because they wrap the buffers made in the steps
        // before. The OpenGL ES branch below keeps the same order.
        if (rebuild.screenBuffers)
            BuildScreenBuffersMTL(record);
        if (rebuild.renderBuffers)
            BuildRenderBuffersMTL(record);
        if (rebuild.depthBuffer)
            BuildDepthBufferMTL(record);
        if (rebuild.engineSurfaces)
            BuildEngineSurfacesMTL(record);
        return rebuild;
    }
    KestuDisplaySurfaceGLES& record = static_cast<KestuDisplaySurfaceGLES&>(surface);
    if (rebuild.screenBuffers)
        BuildScreenBuffersGLES(record);
    if (rebuild.renderBuffers)
        BuildRenderBuffersGLES(record);
    if (rebuild.depthBuffer)
        BuildDepthBufferGLES(record);
    if (rebuild.engineSurfaces)
        BuildEngineSurfacesGLES(record);
    return rebuild;
}

void DisplayConnection::present()
{
    if (IsGLES(m_Surface))
    {
        KestuDisplaySurfaceGLES& surface = *static_cast<KestuDisplaySurfaceGLES*>(m_Surface);
        // The prepare step brings the rendered image to the screen's buffers, so it has to run
        // before the present call that shows them.
        PreparePresentGLES(surface);
        PresentGLES(surface);
    }
    else if (m_Surface != nullptr && m_Surface->api == apiMetal)
    {
        PreparePresentMTL(*surfaceMTL());
        PresentMTLOnCurrentCommandBuffer(*surfaceMTL());
    }
    // The finished frame goes out at its old size before any buffers are replaced. Without a
    // surface the request stays pending for a later present.
    if (!m_NeedRecreateSurface || m_Surface == nullptr)
        return;
    // Only the size changes; every other setting stays the surface's own.
    const RenderingSurfaceParams params{m_Surface->sampleCount,
                                        static_cast<int32_t>(m_RequestedRenderingSize.width),
                                        static_cast<int32_t>(m_RequestedRenderingSize.height),
                                        m_Surface->srgbOutput,
                                        m_Surface->noDepthBuffer,
                                        m_Surface->useTextureCache};
    recreateSurface(params);
    m_NeedRecreateSurface = false;
    // The request is replaced by the size actually in use. After a request of 0 by 0 on a
    // 1920x1080 screen it reads 1920x1080.
    m_RequestedRenderingSize = CGSize{static_cast<double>(m_Surface->renderWidth), static_cast<double>(m_Surface->renderHeight)};
}

void DisplayConnection::requestRenderingResolution(const CGSize& size)
{
    // Only notes the size; the next present applies it. A second request before then replaces the
    // first.
    m_RequestedRenderingSize = size;
    m_NeedRecreateSurface = true;
}

// ---- the manager ---------------------------------------------------------------------------------

void DisplayManager::Initialize()
{
    if (s_Manager != nullptr)
    {
        NSAssertionHandler::handleFailure("+[DisplayManager Initialize]", kDisplayManagerFile, kInitializeAssertionLine,
                                          "[DisplayManager Initialize] called after creating handler");
        return;
    }
    Instance();
}

DisplayManager& DisplayManager::Instance()
{
    // The pointer is set only once the constructor has returned. Code reached from the constructor
    // must not call Instance, which would start building another manager.
    if (s_Manager == nullptr)
        s_Manager = new DisplayManager();
    return *s_Manager;
}

bool DisplayManager::Exists()
{
    return s_Manager != nullptr;
}

void DisplayManager::Destroy()
{
    // The pointer is cleared before the release, so Exists already answers false while the
    // connections are being torn down.
    if (DisplayManager* manager = std::exchange(s_Manager, nullptr))
        manager->Release();
}

DisplayManager::DisplayManager()
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // Both observers capture this, so the destructor has to remove them or a later notification
    // would call into a deleted manager.
    m_ConnectObserver = center.addObserver(UIScreenDidConnectNotification, [this](const NSNotification& note) { screenDidConnect(note); });
    m_DisconnectObserver =
        center.addObserver(UIScreenDidDisconnectNotification, [this](const NSNotification& note) { screenDidDisconnect(note); });
    for (const StrongRef<UIScreen>& screen : UIScreen::screens())
        registerScreen(screen.get());
    // A plain pointer into a connection that m_Connections owns. It stays valid because
    // screenDidDisconnect does not erase the main display.
    m_MainDisplay = display(UIScreen::mainScreen());
    InstallEngineDisplayFunctions(true);
}

DisplayManager::~DisplayManager()
{
    InstallEngineDisplayFunctions(false);
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.removeObserver(m_ConnectObserver);
    center.removeObserver(m_DisconnectObserver);
    m_MainDisplay = nullptr;
    // Secondary displays first: the main one holds the context the others share.
    while (!m_Connections.empty())
        m_Connections.pop_back();
}

void DisplayManager::registerScreen(UIScreen* screen)
{
    // Registering a screen twice keeps the first connection, with its window and surface. Null is
    // refused, so every key in the list is a real screen.
    if (screen == nullptr || displayAvailable(screen))
        return;
    m_Connections.emplace_back(StrongRef<UIScreen>(screen), StrongRef<DisplayConnection>::Adopt(new DisplayConnection(screen)));
}

DisplayConnection* DisplayManager::display(NSObject* key) const
{
    if (key != nullptr && dynamic_cast<UIScreen*>(key) == nullptr)
        NSAssertionHandler::handleFailure("-[DisplayManager objectForKeyedSubscript:]", kDisplayManagerFile, kSubscriptAssertionLine,
                                          "DisplayManager allows only UIScreen as subscript");
    // A null key is not reported and simply finds nothing. A key of the wrong class is reported
    // above and matches no entry either.
    for (const auto& entry : m_Connections)
    {
        if (static_cast<NSObject*>(entry.first.get()) == key)
            return entry.second.get();
    }
    return nullptr;
}

bool DisplayManager::displayAvailable(UIScreen* screen) const
{
    return std::any_of(m_Connections.begin(), m_Connections.end(), [screen](const auto& entry) { return entry.first.get() == screen; });
}

void DisplayManager::enumerateDisplaysWithBlock(const std::function<void(DisplayConnection& connection)>& block) const
{
    // A copy: a block may connect or present, and each connection is kept alive for its call.
    const std::vector<std::pair<StrongRef<UIScreen>, StrongRef<DisplayConnection>>> connections = m_Connections;
    for (const auto& entry : connections)
    {
        // Blocks rely on this test and use surface() without checking it. A connection added by a
        // block is not in the copy and waits for the next call.
        if (entry.second->surface() != nullptr)
            block(*entry.second);
    }
}

void DisplayManager::startFrameRendering()
{
    // An OpenGL ES surface has nothing to start.
    enumerateDisplaysWithBlock([](DisplayConnection& connection) {
        if (connection.surface()->api == apiMetal)
            StartFrameRenderingMTL(*connection.surfaceMTL());
    });
}

void DisplayManager::endFrameRendering()
{
    enumerateDisplaysWithBlock([](DisplayConnection& connection) {
        if (connection.surface()->api == apiMetal)
            EndFrameRenderingMTL(*connection.surfaceMTL());
    });
}

void DisplayManager::present()
{
    enumerateDisplaysWithBlock([](DisplayConnection& connection) { connection.present(); });
}

void DisplayManager::screenDidConnect(const NSNotification& notification)
{
    // Registering may reallocate the list of connections, hence the wait for submitted work
    // between this check and registerScreen.
    UIScreen* screen = ConnectedScreen(notification.object);
    if (screen == nullptr)
        return;
    // A render thread may be presenting from the map.
    GetDisplayDevice().FinishSubmittedWork();
    registerScreen(screen);
    updateDisplayListInKestu();
}

void DisplayManager::screenDidDisconnect(const NSNotification& notification)
{
    const auto found = std::find_if(m_Connections.begin(), m_Connections.end(),
                                    [&](const auto& entry) { return entry.first.get() == notification.object; });
    // The order matters: cameras are first taken off the surfaces, then submitted work that may
    // still use them is finished, and only then does erasing drop the list's reference to the
    // connection. The display list is sent even when nothing was erased.
    if (found != m_Connections.end() && found->second.get() != m_MainDisplay)
    {
        if (KestuDisplaySurfaceBase* surface = found->second->surface())
            GetDisplayDevice().DetachSurfaces(surface->renderColorBuffer, surface->renderDepthBuffer);
        GetDisplayDevice().FinishSubmittedWork();
        m_Connections.erase(found);
    }
    updateDisplayListInKestu();
}

void DisplayManager::updateDisplayListInKestu()
{
    // Set before the early return below, so the engine learns of the change even when the
    // scripting classes are not available.
    SetDisplaysUpdatedPending();
    ScriptingMethodPtr recreate = GetCoreModuleScriptingClasses().display_RecreateDisplayList;
    ScriptingClassPtr intPtr = GetCommonScriptingClasses().intPtr;
    if (recreate == nullptr || intPtr == nullptr)
        return;
    // The handles follow the order of the system's screen list, and a screen without a connection
    // is left out.
    std::vector<UIScreen*> connected;
    for (const StrongRef<UIScreen>& screen : UIScreen::screens())
    {
        if (displayAvailable(screen.get()))
            connected.push_back(screen.get());
    }
    ScriptingArrayPtr handles = ScriptingArrayNew(intPtr, connected.size());
    for (size_t i = 0; i < connected.size(); ++i)
        *static_cast<void**>(ScriptingArrayElementAddress(handles, i, sizeof(void*))) = connected[i];
    ScriptMethodCall call;
    call.InitStatic(recreate);
    call.AddArray(handles);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

// ---- the shell's display functions -----------------------------------------------------------------

int32_t ShellMainDisplayIndex()
{
    return 0;
}

bool ShellDisplayAvailable(UIScreen* screen)
{
    return DisplayManager::Exists() && DisplayManager::Instance().displayAvailable(screen);
}

namespace
{
// The screen's surface, made first when missing; null for a screen without a connection.
const KestuDisplaySurfaceBase* EnsuredSurface(UIScreen* screen)
{
    // The connection may be null here; ShellEnsureDisplaySurface returns at once for null, and the
    // line after it checks again.
    DisplayConnection* connection = ConnectionOf(screen);
    ShellEnsureDisplaySurface(connection);
    return connection != nullptr ? connection->surface() : nullptr;
}
} // namespace

// Answers the screen's size and ShellDisplayRenderingSize the drawn one. For a 1920x1080 screen
// rendered at 1280x720, this gives 1920x1080 and the other 1280x720.
bool ShellDisplaySystemSize(UIScreen* screen, int32_t& width, int32_t& height)
{
    const KestuDisplaySurfaceBase* surface = EnsuredSurface(screen);
    if (surface == nullptr)
        return false;
    width = static_cast<int32_t>(surface->screenWidth);
    height = static_cast<int32_t>(surface->screenHeight);
    return true;
}

bool ShellDisplayRenderingSize(UIScreen* screen, int32_t& width, int32_t& height)
{
    const KestuDisplaySurfaceBase* surface = EnsuredSurface(screen);
    if (surface == nullptr)
        return false;
    width = static_cast<int32_t>(surface->renderWidth);
    height = static_cast<int32_t>(surface->renderHeight);
    return true;
}

void ShellEnsureDisplaySurface(DisplayConnection* connection)
{
    if (connection == nullptr)
        return;
    // The view comes before the surface, as initRendering picks up the view's layer only when it
    // makes the record.
    if (connection->view() == nullptr)
        connection->createView(true);
    const KestuDisplaySurfaceBase* surface = connection->surface();
    const bool metal = surface != nullptr && surface->api == apiMetal;
    // A record alone is not enough: ShellInitMainDisplayRendering makes one without buffers, and
    // its sizes are filled in only by recreateSurface.
    const bool hasScreenBuffers = metal ? static_cast<const KestuDisplaySurfaceMTL*>(surface)->drawableProxyTexture != nullptr
                                        : IsGLES(surface) && static_cast<const KestuDisplaySurfaceGLES*>(surface)->systemFramebuffer != 0;
    if (surface != nullptr && hasScreenBuffers)
        return;
    // No multisampling, the screen's own size for both render dimensions, no sRGB output and no
    // texture cache. Depth is left out only when the settings disable it.
    const RenderingSurfaceParams params{0, -1, -1, 0, GetDisableDepthAndStencilBuffers() ? 1 : 0, 0};
    connection->recreateSurface(params);
    if (connection->surface() != nullptr && connection->surface()->api == apiMetal)
    {
        // The manager's startFrameRendering skipped this connection while it had no surface, so
        // the frame is started here for the new one.
        StartFrameRenderingMTL(*connection->surfaceMTL());
        return;
    }
    if (!IsGLES(connection->surface()))
        return;
    // The engine goes on rendering with the main display's context.
    if (EAGLContext* main = ShellMainGLContext(); main != nullptr && main != EAGLContext::CurrentContext())
    {
        // The device is told right after the switch, so what it holds about the current context
        // stays in step. Nothing is switched when there is no main context or it is already
        // current.
        EAGLContext::SetCurrentContext(main);
        GetDisplayDevice().CurrentContextChanged(main);
    }
}

void ShellStartFrameRendering()
{
    if (DisplayManager::Exists())
        DisplayManager::Instance().startFrameRendering();
}

void ShellEndFrameRendering()
{
    if (DisplayManager::Exists())
        DisplayManager::Instance().endFrameRendering();
}

void ShellReleaseDisplayBuffers()
{
    // Shut-down must not create a manager just to release its buffers, so Exists is asked first.
    if (!DisplayManager::Exists())
        return;
    DisplayManager::Instance().enumerateDisplaysWithBlock([](DisplayConnection& connection) {
        // Only the engine's records go; the screen buffers and the context stay until the
        // connection is destroyed. ShellEnsureDisplaySurface still finds the screen buffers
        // afterwards and so does not rebuild the records.
        if (IsGLES(connection.surface()))
            ReleaseEngineSurfacesGLES(*connection.surfaceGLES());
        else if (connection.surface()->api == apiMetal)
            ReleaseEngineSurfacesMTL(*connection.surfaceMTL());
    });
}

const ShellDisplayEntry* ShellDisplayInfo(int32_t index)
{
    const std::vector<StrongRef<UIScreen>>& screens = UIScreen::screens();
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
    // With two screens, index 2 gives null although the table has room for it.
    if (index < 0 || index >= kMaxDisplayEntries || static_cast<size_t>(index) >= screens.size())
        return nullptr;
    ShellDisplayEntry& entry = s_DisplayEntries[index];
    if (!ShellDisplayRenderingSize(screens[static_cast<size_t>(index)].get(), entry.width, entry.height))
        return nullptr;
    return &entry;
}

int32_t ShellRelativeMouseAt(int32_t, int32_t, int32_t* relativeX, int32_t* relativeY)
{
    // Either output pointer may be null and is then skipped.
    if (relativeX != nullptr)
        *relativeX = 0;
    if (relativeY != nullptr)
        *relativeY = 0;
    return 0;
}

void ShellInitMainDisplayRendering()
{
    // Makes the manager if needed, but only the surface record; the buffers follow with the first
    // recreateSurface.
    if (DisplayConnection* main = DisplayManager::Instance().mainDisplay())
        main->initRendering();
}

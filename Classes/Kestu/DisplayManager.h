#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "PlatformLayer/Foundation/CGGeometry.h"
#include "PlatformLayer/Foundation/NSObject.h"

class UIScreen;
class UIView;
class UIWindow;
struct NSNotification;
struct KestuDisplaySurfaceBase;
struct KestuDisplaySurfaceGLES;
struct KestuDisplaySurfaceMTL;

// The settings a display surface is (re)made with; a render size of 0 or
// less is the screen's.
struct RenderingSurfaceParams
{
    int32_t sampleCount;
    int32_t renderWidth;
    int32_t renderHeight;
    int32_t sRGBOutput;
    int32_t noDepthBuffer;
    int32_t renderIntoVideoCache;
};

// Which parts of a display surface a re-creation rebuilt.
struct SurfaceRebuild
{
    bool screenBuffers;
    bool renderBuffers;
    bool depthBuffer;
    bool engineSurfaces;

    bool operator==(const SurfaceRebuild& other) const = default;
};

// One screen the device shows: its window, the view drawn into and the
// display surface record the graphics back ends render through. The window,
// view and surface come late for a secondary screen (when engine code first
// asks for its size). Main thread, but for present (the thread that executes
// the graphics device).
class DisplayConnection : public NSObject
{
public:
    // The screen at its preferred mode, without overscan compensation.
    explicit DisplayConnection(UIScreen* screen);

    // The drawable's size follows the view's layer and scale.
    void createWithWindow(UIWindow* window, UIView* view);
    // A window and a view of the screen's bounds (a rendering view when
    // useForRendering), shown at once when show is set. Not for the main
    // screen (an assertion); nothing when a view exists.
    void createView(bool useForRendering, bool showRightAway = true);
    void shouldShowWindow(bool show);
    // The surface record of the selected API, once.
    void initRendering();
    // Rebuilds what the new settings and the view's current size change.
    SurfaceRebuild recreateSurface(const RenderingSurfaceParams& params);
    // Resolves, copies and presents; a requested resolution is applied afterwards.
    void present();
    void requestRenderingResolution(const CGSize& size);

    UIScreen* screen() const { return m_Screen.get(); }
    UIWindow* window() const { return m_Window.get(); }
    UIView* view() const { return m_View.get(); }
    const CGSize& screenSize() const { return m_ScreenSize; }
    bool needsSurfaceRecreation() const { return m_NeedRecreateSurface; }
    const CGSize& requestedRenderingSize() const { return m_RequestedRenderingSize; }
    KestuDisplaySurfaceBase* surface() const { return m_Surface; }
    // The typed views of the surface: asking for the other API's stops the process.
    KestuDisplaySurfaceGLES* surfaceGLES() const;
    KestuDisplaySurfaceMTL* surfaceMTL() const;

protected:
    ~DisplayConnection() override;

private:
    bool m_NeedRecreateSurface = false;
    CGSize m_RequestedRenderingSize;
    StrongRef<UIScreen> m_Screen;
    StrongRef<UIWindow> m_Window;
    StrongRef<UIView> m_View;
    CGSize m_ScreenSize;
    KestuDisplaySurfaceBase* m_Surface = nullptr;
};

// What a re-creation must rebuild, worked out against the record before any
// change (msaaSupported: whether sample counts may differ at all).
SurfaceRebuild PlanSurfaceRebuild(const KestuDisplaySurfaceBase& surface, bool hasScreenBuffers, const RenderingSurfaceParams& params,
                                  uint32_t screenWidth, uint32_t screenHeight, bool msaaSupported);

// The one manager of every connected screen's connection: it follows screens
// connecting and disconnecting and fans the per-frame operations out to the
// connections that have a surface. Its functions for the engine are
// installed while it lives. Main thread, but for present.
class DisplayManager : public NSObject
{
public:
    // Makes the manager; a second call reports an assertion and does nothing.
    static void Initialize();
    // The manager, made on first use.
    static DisplayManager& Instance();
    static bool Exists();
    // Takes the manager down with every connection (shut-down and tests).
    static void Destroy();

    void registerScreen(UIScreen* screen);
    // The screen's connection or null; a key that is no screen is reported first.
    DisplayConnection* display(NSObject* key) const;
    bool displayAvailable(UIScreen* screen) const;
    int32_t displayCount() const { return static_cast<int32_t>(m_Connections.size()); }
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    // Each connection with a surface, in the order the screens connected.
    void enumerateDisplaysWithBlock(const std::function<void(DisplayConnection& connection)>& block) const;
    void startFrameRendering();
    void endFrameRendering();
    void present();
    void screenDidConnect(const NSNotification& notification);
    void screenDidDisconnect(const NSNotification& notification);
    // Tells the screen manager and the scripts (Display.RecreateDisplayList)
    // which screens have a connection.
    void updateDisplayListInKestu();

protected:
    DisplayManager();
    ~DisplayManager() override;

private:
    std::vector<std::pair<StrongRef<UIScreen>, StrongRef<DisplayConnection>>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
    int32_t m_ConnectObserver = 0;
    int32_t m_DisconnectObserver = 0;
};

// One entry of the rendering-size table the engine reads.
struct ShellDisplayEntry
{
    int32_t width;
    int32_t height;
};

// The shell's display functions (display 0 is the main one; a native
// display handle is the screen). The engine reaches the ones it needs (the
// count, which displays it renders: display 0 alone, and the sizes) through
// the function table the manager installs.
int32_t ShellMainDisplayIndex();
bool ShellDisplayAvailable(UIScreen* screen);
// Both make the screen's surface first; false for a screen without one.
bool ShellDisplaySystemSize(UIScreen* screen, int32_t& width, int32_t& height);
bool ShellDisplayRenderingSize(UIScreen* screen, int32_t& width, int32_t& height);
// A window, view and surface for the connection when it lacks them.
void ShellEnsureDisplaySurface(DisplayConnection* connection);
void ShellStartFrameRendering();
void ShellEndFrameRendering();
// The engine's records of every surface go (at engine shut-down).
void ShellReleaseDisplayBuffers();
// Null for an index of 8 or more, or beyond the connected screens.
const ShellDisplayEntry* ShellDisplayInfo(int32_t index);
// No relative mouse here: both outputs 0, and 0.
int32_t ShellRelativeMouseAt(int32_t x, int32_t y, int32_t* relativeX, int32_t* relativeY);
// The main display's surface record, when a graphics device initialises.
void ShellInitMainDisplayRendering();

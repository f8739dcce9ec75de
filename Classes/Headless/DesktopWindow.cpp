/*
 * Opens one SDL window on an X server, hands its X handles to EAGL and turns the window's events
 * into the platform's touches, keys, focus changes and layout. The order of use is open, attach,
 * pump, detach: attaching links the main layer to the window's surface and registers the pump with
 * the main run loop, and detaching undoes both before the views go. Events wait in SDL's queue
 * until a pump drains it, and the push methods feed that same queue, so simulated input takes the
 * path of real input. The splash picture is redrawn on expose and resize until the main layer has
 * presented a frame.
 */
#include "Classes/Headless/DesktopWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Classes/KestuAppController.h"
#include "Classes/UI/KestuView.h"
#include "Classes/UI/SplashScreen.h"
#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/EAGLWindowSurface.h"
#include "PlatformLayer/Foundation/NSRunLoop.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"
#include "PlatformLayer/UIKit/Input/UIHardwareKeyboard.h"
#include "PlatformLayer/UIKit/Input/UIImageView.h"
#include "PlatformLayer/UIKit/Input/UITouchScreen.h"
#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIImage.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// The window system's headers come last: X11's macros name nothing of ours then.
#include <SDL.h>
#include <SDL_syswm.h>

namespace
{
// The mouse is one finger, so Begin, Move, End and Cancel must all name this same index.
constexpr int32_t kMouseFinger = 0;
constexpr const char kWindowTitle[] = "kestu-player";

// Null when there is no controller, no view yet, or a view on another kind of layer; every caller
// tests for it.
CAEAGLLayer* MainLayer(KestuAppController* controller)
{
    KestuView* view = controller != nullptr ? controller->kestuView() : nullptr;
    return view != nullptr ? dynamic_cast<CAEAGLLayer*>(view->layer()) : nullptr;
}

// The window system's key name without its spaces ("Left Shift" is "LeftShift").
int32_t KeyCodeOfScancode(SDL_Scancode scancode)
{
    // SDL gives an empty name for a scancode it does not know; that becomes key code 0, which
    // HandleEvent ignores.
    std::string name = SDL_GetScancodeName(scancode);
    std::erase(name, ' ');
    return name.empty() ? 0 : DesktopKeyNameToKeyCode(name.c_str());
}
} // namespace

bool FitViewToDeviceLimit(double& width, double& height, double scale, int32_t limit)
{
    if (limit <= 0 || scale <= 0.0)
        return false;
    // The longer side in pixels decides for both sides, so the shape is kept. With 2000 x 1000
    // points at scale 2 and a limit of 2048, largest is 4000 and the view becomes 1024 x 512
    // points, a surface of 2048 x 1024 pixels.
    const double largest = std::max(width, height) * scale;
    if (largest <= limit)
        return false;
    // Whole points, rounded down, so the surface stays within the limit.
    width = std::max(1.0, std::floor(width * limit / largest));
    // Uses the largest computed before width was changed; taking it again here would bend the
    // shape.
    height = std::max(1.0, std::floor(height * limit / largest));
    return true;
}

// Defined here so that the header needs no SDL types.
struct DesktopWindow::Native
{
    // Null until SDL has made the window; the destructor tests it, as Open can fail before that.
    SDL_Window* window = nullptr;
    uint32_t windowID = 0;
};

DesktopWindow::DesktopWindow() : m_Native(std::make_unique<Native>()) {}

// Each failure fills error and returns null; the half-built object is then destroyed on the way
// out, which closes a window already made. EAGL must get the X display before the surface is
// created on it.
std::unique_ptr<DesktopWindow> DesktopWindow::Open(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("no desktop window: ") + SDL_GetError();
        return nullptr;
    }
    // The window's pixels are the screen's: the game's frames show at the
    // size they are drawn, not at the screen's size in points.
    const UIScreen* screen = UIScreen::mainScreen();
    const CGRect bounds = screen->bounds();
    std::unique_ptr<DesktopWindow> desktop(new DesktopWindow());
    // Points times scale, rounded: 512 points at scale 2 ask for 2048 / 2 = 1024 pixels.
    desktop->m_Width = static_cast<int32_t>(std::lround(bounds.size.width * screen->scale()));
    desktop->m_Height = static_cast<int32_t>(std::lround(bounds.size.height * screen->scale()));
    // A plain window: EAGL draws into it, not SDL.
    desktop->m_Native->window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop->m_Width,
                                                 desktop->m_Height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (desktop->m_Native->window == nullptr)
    {
        error = std::string("no desktop window: ") + SDL_GetError();
        return nullptr;
    }
    desktop->m_Native->windowID = SDL_GetWindowID(desktop->m_Native->window);
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the version is filled in first.
    SDL_VERSION(&info.version);
    // The x11 members read below hold values only when the subsystem is X11.
    if (!SDL_GetWindowWMInfo(desktop->m_Native->window, &info) || info.subsystem != SDL_SYSWM_X11)
    {
        error = "no desktop window: the window system is no X server";
        return nullptr;
    }
    if (!EAGLUseWindowSystemDisplay(info.info.x11.display))
    {
        error = "no desktop window: the rendering display was made before the window";
        return nullptr;
    }
    XWindowAttributes attributes;
    // The visual's ID goes along with the window's, or 0 when the attributes cannot be read.
    const uint64_t visual = XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0 && attributes.visual != nullptr
                                ? static_cast<uint64_t>(XVisualIDFromVisual(attributes.visual))
                                : 0;
    desktop->m_Surface = EAGLWindowSurface::Create(static_cast<uint64_t>(info.info.x11.window), visual);
    if (!desktop->m_Surface)
    {
        error = "no desktop window: OpenGL ES cannot draw into the window";
        return nullptr;
    }
    return desktop;
}

// Goes from user to used: Detach takes the surface off the layer, then the surface, the splash's
// context and last the window they drew into are released.
DesktopWindow::~DesktopWindow()
{
    Detach();
    m_Surface.reset();
    if (m_SplashContext != nullptr)
        EAGLContext::Destroy(m_SplashContext);
    if (m_Native->window != nullptr)
        SDL_DestroyWindow(m_Native->window);
    // The window system's connection stays for the process: EAGL's display
    // lives on it until the end.
}

// Keeps plain pointers to both arguments, so they must outlive the attachment; Detach clears them.
void DesktopWindow::Attach(KestuAppController& controller, UITouchScreen& touches)
{
    m_Controller = &controller;
    m_Touches = &touches;
    if (CAEAGLLayer* layer = MainLayer(m_Controller))
        layer->setWindowSurface(m_Surface.get());
    // The callback holds this object's address, so the source has to be removed before the object
    // dies; the destructor's Detach sees to that.
    m_InputSource = NSRunLoop::mainRunLoop().addInputSource([this] { PumpEvents(); });

    // The splash's picture as it is drawn, or black without one.
    m_SplashPixels.assign(4, 0);
    // Four zero bytes with the alpha set to 255 make a single opaque black pixel.
    m_SplashPixels[3] = 255;
    m_SplashWidth = m_SplashHeight = 1;
    SplashScreen* splash = SplashScreen::Instance();
    const UIImage* image = splash != nullptr && splash->imageView() != nullptr ? splash->imageView()->image().get() : nullptr;
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    // Decodes into separate variables, so a failed decoding leaves the black pixel and its 1 x 1
    // size in place.
    if (image != nullptr && UIImageDecodeRGBA(image, width, height, pixels))
    {
        m_SplashPixels = std::move(pixels);
        m_SplashWidth = width;
        m_SplashHeight = height;
    }
    ShowSplash();
    PumpEvents();
}

// May be called again: without a controller it returns at once, so the destructor can follow an
// explicit Detach.
void DesktopWindow::Detach()
{
    if (m_Controller == nullptr)
        return;
    if (CAEAGLLayer* layer = MainLayer(m_Controller))
    {
        // A surface set by someone else in the meantime is left alone.
        if (layer->windowSurface() == m_Surface.get())
            layer->setWindowSurface(nullptr);
    }
    NSRunLoop::mainRunLoop().removeInputSource(m_InputSource);
    m_InputSource = 0;
    // A finger still down would otherwise never end, as no release reaches the touch screen after
    // this. SDL counts milliseconds, the touch screen takes seconds: 1500 ticks are 1.5.
    if (m_Touches != nullptr && m_MouseDown)
        m_Touches->Cancel(kMouseFinger, static_cast<double>(SDL_GetTicks()) / 1000.0);
    m_MouseDown = false;
    m_Controller = nullptr;
    m_Touches = nullptr;
}

bool DesktopWindow::GameFramesShown() const
{
    const CAEAGLLayer* layer = MainLayer(m_Controller);
    return layer != nullptr && layer->presentCount() > 0;
}

// Does nothing before Attach has filled the pixels or once the game has presented, so a late
// expose cannot paint the splash over a game frame.
void DesktopWindow::ShowSplash()
{
    if (!m_Surface || GameFramesShown() || m_SplashPixels.empty())
        return;
    // Made at the first showing and kept for later ones; the destructor destroys it.
    if (m_SplashContext == nullptr)
        m_SplashContext = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    if (m_SplashContext != nullptr &&
        m_Surface->PresentPixels(*m_SplashContext, m_SplashPixels.data(), static_cast<int32_t>(m_SplashWidth), static_cast<int32_t>(m_SplashHeight)))
        ++m_SplashPresents;
}

// Drains the whole queue in one call, including events pushed while others are being handled.
void DesktopWindow::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        HandleEvent(&event);
}

// Takes an untyped pointer, which must point to an SDL_Event, to keep SDL's type out of the
// header.
void DesktopWindow::HandleEvent(const void* data)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(data);
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // Auto-repeat is dropped, so a held key is pressed once.
        if (event.key.repeat != 0)
            break;
        if (const int32_t code = KeyCodeOfScancode(event.key.keysym.scancode))
        {
            if (event.type == SDL_KEYDOWN)
                UIHardwareKeyboard::shared().Press(code);
            else
                UIHardwareKeyboard::shared().Release(code);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    {
        KestuView* view = m_Controller != nullptr ? m_Controller->kestuView() : nullptr;
        // The sizes are divisors below, and the view and touch screen exist only while attached.
        if (view == nullptr || m_Touches == nullptr || m_Width <= 0 || m_Height <= 0)
            break;
        const bool motion = event.type == SDL_MOUSEMOTION;
        // Motion is tested first because a motion event carries no button field to read.
        if (!motion && event.button.button != SDL_BUTTON_LEFT)
            break;
        const int32_t x = motion ? event.motion.x : event.button.x;
        const int32_t y = motion ? event.motion.y : event.button.y;
        // The window shows the whole view, scaled.
        const CGSize size = view->bounds().size;
        // In a window 1000 pixels wide over a view of 500 points, x = 250 becomes 125 points.
        const CGPoint point{static_cast<double>(x) * size.width / m_Width, static_cast<double>(y) * size.height / m_Height};
        const double timestamp = static_cast<double>(event.common.timestamp) / 1000.0;
        // Keeps Begin's answer: if the touch was not taken, the moves and the release that follow
        // are ignored too.
        if (event.type == SDL_MOUSEBUTTONDOWN && !m_MouseDown)
            m_MouseDown = m_Touches->Begin(kMouseFinger, view, point, timestamp);
        else if (motion && m_MouseDown)
            m_Touches->Move(kMouseFinger, point, timestamp);
        else if (event.type == SDL_MOUSEBUTTONUP && m_MouseDown)
        {
            // End takes no position, so the finger is first moved to where the button was
            // released.
            m_Touches->Move(kMouseFinger, point, timestamp);
            m_Touches->End(kMouseFinger, timestamp);
            m_MouseDown = false;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The flag starts true and lets only real changes through, so repeated focus events do
            // not resign or activate the application twice.
            if (m_Focused && m_Controller != nullptr)
            {
                m_Focused = false;
                m_Controller->applicationWillResignActive();
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!m_Focused && m_Controller != nullptr)
            {
                m_Focused = true;
                m_Controller->applicationDidBecomeActive();
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        // SDL can send both events for one resize; ApplySize drops the second because the size is
        // already the same.
        case SDL_WINDOWEVENT_RESIZED: ApplySize(event.window.data1, event.window.data2); break;
        case SDL_WINDOWEVENT_EXPOSED: ShowSplash(); break;
        case SDL_WINDOWEVENT_CLOSE:
            // Closing the last window also makes SDL send SDL_QUIT. Both cases share this flag,
            // set before the callback, so onClose runs once.
            if (!m_CloseRequested)
            {
                m_CloseRequested = true;
                if (onClose)
                    onClose();
            }
            break;
        default: break;
        }
        break;
    case SDL_QUIT:
        if (!m_CloseRequested)
        {
            m_CloseRequested = true;
            if (onClose)
                onClose();
        }
        break;
    default: break;
    }
}

void DesktopWindow::ApplySize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || (width == m_Width && height == m_Height))
        return;
    // Stored even when there is no UIWindow to lay out, since the mouse mapping divides by it.
    m_Width = width;
    m_Height = height;
    // The rendering view follows the window (it resizes with it); the
    // layout marks the surface for re-creation at the next frame.
    UIWindow* window = m_Controller != nullptr ? m_Controller->window() : nullptr;
    if (window == nullptr)
        return;
    // A point of the view is as many of the window's pixels as the view's
    // scale: the surface then has the window's pixels, one to one.
    KestuView* view = m_Controller->kestuView();
    // A window of 1500 x 1000 pixels at scale 2 gives a view of 750 x 500 points.
    const double scale = view != nullptr && view->contentScaleFactor() > 0.0 ? view->contentScaleFactor() : UIScreen::mainScreen()->scale();
    double viewWidth = width / scale;
    double viewHeight = height / scale;
    const int32_t limit = GetGraphicsCaps().maxRenderTextureSize;
    // Shrinks viewWidth and viewHeight in place, so the warning and the frame below use the
    // reduced size.
    if (FitViewToDeviceLimit(viewWidth, viewHeight, scale, limit))
        WarningString(FormatString("The window of %d x %d pixels needs a surface larger than the device's largest (%d pixels a side): "
                                   "the view is made %.0f x %.0f points and its frames are scaled up to the window",
                                   width, height, limit, viewWidth, viewHeight)
                          .c_str());
    window->setFrame(CGRectMake(0.0, 0.0, viewWidth, viewHeight));
    window->layoutIfNeeded();
    ShowSplash();
}

// Takes SDL's own spelling, spaces included. An unknown name gives the unknown scancode, which
// HandleEvent ignores.
void DesktopWindow::PushKey(const char* name, bool down)
{
    // Zeroing leaves repeat at 0; otherwise HandleEvent would skip the key.
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = m_Native->windowID;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_GetScancodeFromName(name);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void DesktopWindow::PushMouseButton(bool down, int32_t x, int32_t y)
{
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = m_Native->windowID;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    event.button.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void DesktopWindow::PushMouseMotion(int32_t x, int32_t y)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = m_Native->windowID;
    // Reflects the events pumped so far: a press still in the queue does not show here.
    // HandleEvent goes by m_MouseDown and does not read this state.
    event.motion.state = m_MouseDown ? SDL_BUTTON_LMASK : 0;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void DesktopWindow::PushFocus(bool gained)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = m_Native->windowID;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    event.window.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void DesktopWindow::PushClose()
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = m_Native->windowID;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void DesktopWindow::Resize(int32_t width, int32_t height)
{
    // The stored size stays as it is until the size event is pumped and reaches ApplySize.
    SDL_SetWindowSize(m_Native->window, width, height);
}

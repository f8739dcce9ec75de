#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EAGLContext;
class EAGLWindowSurface;
class KestuAppController;
class UITouchScreen;

// The size in points the rendering view takes in a window of width x
// height points: the window's own, unless the surface it needs (points
// times scale, in pixels) would be wider or taller than limit, the
// device's largest (0: not known yet); then the largest size of the
// window's shape that fits. True when it was made smaller.
bool FitViewToDeviceLimit(double& width, double& height, double scale, int32_t limit);

// The desktop window of a windowed run: a resizable window of the main
// screen's size in pixels (its points times its scale) on the X server that $DISPLAY names, opened
// through SDL2. The frames the main display presents are shown in it,
// scaled to its size, and the splash picture before the first of them. Its
// events become the platform's: keys are pressed on the hardware keyboard,
// the left mouse button is one finger on the touch screen, losing and
// gaining the focus resign and activate the application, a new size lays
// the window's views out again at the window's pixels divided by the view's
// scale (and so re-creates the main surface at the window's pixels; a size
// past the device's limit is clamped, with a warning, and the frames are
// scaled up to the window) and closing ends the run. Main thread.
class DesktopWindow
{
public:
    // Opens the window and puts EAGL's display on the window system's; so
    // it comes before anything else uses EAGL. Null, with the reason, when
    // no window can be opened (no X server, or EAGL's display made already).
    static std::unique_ptr<DesktopWindow> Open(std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // After the launch, once the controller has its views: the main layer
    // shows its frames in the window, the event pump becomes an input
    // source of the main run loop and the splash is shown.
    void Attach(KestuAppController& controller, UITouchScreen& touches);
    // Before the engine's shut-down releases the views and the layer.
    void Detach();
    bool isAttached() const { return m_Controller != nullptr; }

    // Handles the pending events (the run loop's input source).
    void PumpEvents();
    // Called once when the window is closed; the run then ends.
    std::function<void()> onClose;
    bool closeRequested() const { return m_CloseRequested; }

    // The window's size in its pixels.
    int32_t width() const { return m_Width; }
    int32_t height() const { return m_Height; }
    EAGLWindowSurface* surface() const { return m_Surface.get(); }
    bool isFocused() const { return m_Focused; }
    // How many times the splash picture was shown.
    uint64_t splashPresentCount() const { return m_SplashPresents; }

    // Events as the window system sends them (tests): queued, handled by
    // the next pump. Keys are named as the window system names them
    // ("Space", "Left Shift"); mouse positions are in window pixels.
    void PushKey(const char* name, bool down);
    void PushMouseButton(bool down, int32_t x, int32_t y);
    void PushMouseMotion(int32_t x, int32_t y);
    void PushFocus(bool gained);
    void PushClose();
    // Asks the window system for a new size; the size event follows.
    void Resize(int32_t width, int32_t height);

private:
    struct Native;

    DesktopWindow();
    void HandleEvent(const void* event);
    void ApplySize(int32_t width, int32_t height);
    void ShowSplash();
    bool GameFramesShown() const;

    std::unique_ptr<Native> m_Native;
    std::unique_ptr<EAGLWindowSurface> m_Surface;
    EAGLContext* m_SplashContext = nullptr;
    std::vector<uint8_t> m_SplashPixels;  // RGBA, the top row first
    uint32_t m_SplashWidth = 0;
    uint32_t m_SplashHeight = 0;
    uint64_t m_SplashPresents = 0;
    KestuAppController* m_Controller = nullptr;
    UITouchScreen* m_Touches = nullptr;
    int32_t m_InputSource = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    bool m_Focused = true;
    bool m_MouseDown = false;
    bool m_CloseRequested = false;
};

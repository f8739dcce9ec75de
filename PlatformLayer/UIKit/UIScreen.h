#pragma once
#include <vector>

#include "PlatformLayer/Foundation/CGGeometry.h"
#include "PlatformLayer/Foundation/NSObject.h"

// What a screen's notifications are named; the notification's object is the screen.
inline constexpr const char UIScreenDidConnectNotification[] = "UIScreenDidConnectNotification";
inline constexpr const char UIScreenDidDisconnectNotification[] = "UIScreenDidDisconnectNotification";

// One display mode of a screen: its size in pixels.
struct UIScreenMode
{
    CGSize size;
};

// The platform's overscan compensations; the shell asks for none.
enum UIScreenOverscanCompensation : int
{
    UIScreenOverscanCompensationScale = 0,
    UIScreenOverscanCompensationInsetBounds = 1,
    UIScreenOverscanCompensationNone = 2,
};

// A display the device shows: the built-in screen and any external one.
// Screens come from the screen source: headless it holds one main screen, a
// landscape phone screen of 568 x 320 points at two pixels a point; tests
// connect and disconnect external screens, with their notifications on the
// default centre. Main thread.
class UIScreen : public NSObject
{
public:
    // A screen of the size in points at the scale; its preferred (and first
    // current) mode is that size in pixels. It answers no native scale until
    // one is set.
    UIScreen(const CGRect& bounds, double scale);

    // Every connected screen, the main one first.
    static const std::vector<StrongRef<UIScreen>>& screens();
    static UIScreen* mainScreen();

    // Appends the screen to the list and posts UIScreenDidConnectNotification.
    static void connectScreen(UIScreen* screen);
    // Takes the screen out of the list and posts
    // UIScreenDidDisconnectNotification; the main screen stays.
    static void disconnectScreen(UIScreen* screen);
    // Back to the main screen alone, without notifications (tests).
    static void resetScreens();
    // Every screen goes, without notifications (at shut-down: the objects
    // live in the engine's memory); the next use makes the main screen again.
    static void releaseScreens();

    const CGRect& bounds() const { return m_Bounds; }
    double scale() const { return m_Scale; }
    // The screen becomes one of this size and scale (a desktop window's, or
    // a test's device); its modes follow.
    void setBounds(const CGRect& bounds, double scale);
    bool respondsToNativeScale() const { return m_RespondsToNativeScale; }
    double nativeScale() const { return m_NativeScale; }
    void setNativeScale(double scale)
    {
        m_RespondsToNativeScale = true;
        m_NativeScale = scale;
    }
    const UIScreenMode& preferredMode() const { return m_PreferredMode; }
    const UIScreenMode& currentMode() const { return m_CurrentMode; }
    void setCurrentMode(const UIScreenMode& mode) { m_CurrentMode = mode; }
    int overscanCompensation() const { return m_OverscanCompensation; }
    void setOverscanCompensation(int compensation) { m_OverscanCompensation = compensation; }

private:
    CGRect m_Bounds;
    double m_Scale;
    bool m_RespondsToNativeScale = false;
    double m_NativeScale = 0.0;
    UIScreenMode m_PreferredMode;
    UIScreenMode m_CurrentMode;
    int m_OverscanCompensation = UIScreenOverscanCompensationScale;
};

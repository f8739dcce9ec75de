#pragma once
#include "PlatformLayer/UIKit/Input/UIView.h"

class UIScreen;
class UIViewController;

// The view that holds a screen's views. A window shows on the screen it is
// given; one window at a time is the key window. Main thread.
class UIWindow : public UIView
{
public:
    explicit UIWindow(const CGRect& frame);

    UIScreen* screen() const { return m_Screen.get(); }
    void setScreen(UIScreen* screen);
    // Shows the window and makes it the key window.
    void makeKeyAndVisible();
    bool isKeyWindow() const { return s_KeyWindow == this; }
    static UIWindow* keyWindow() { return s_KeyWindow; }

    // The controller whose view fills the window (retained). The old one's
    // view leaves the window with its disappear events, the new one's comes
    // in with its appear events.
    UIViewController* rootViewController() const { return m_RootViewController.get(); }
    void setRootViewController(UIViewController* controller);

protected:
    ~UIWindow() override;

private:
    static UIWindow* s_KeyWindow;
    StrongRef<UIScreen> m_Screen;
    StrongRef<UIViewController> m_RootViewController;
};

/*
 * Ties a window to its root view controller: the window holds the controller strongly, the
 * controller points back through m_Window, and the controller's view becomes a subview. One static
 * pointer names the key window; makeKeyAndVisible sets it and that window's destructor clears it.
 */
#include "PlatformLayer/UIKit/Input/UIWindow.h"

#include "PlatformLayer/UIKit/UIScreen.h"
#include "PlatformLayer/UIKit/UIViewController.h"

UIWindow* UIWindow::s_KeyWindow = nullptr;

UIWindow::UIWindow(const CGRect& frame) : UIView(frame) {}

UIWindow::~UIWindow()
{
    if (s_KeyWindow == this)
        s_KeyWindow = nullptr;
    // Others may keep the controller alive longer than the window, and setView would then add a
    // view through a dangling pointer.
    if (m_RootViewController)
        m_RootViewController->m_Window = nullptr;
}

void UIWindow::setRootViewController(UIViewController* controller)
{
    if (m_RootViewController == controller)
        return;
    // The local reference keeps the old controller alive until its last disappear event has run.
    if (StrongRef<UIViewController> old = std::move(m_RootViewController))
    {
        old->viewWillDisappear(false);
        if (UIView* view = old->view(); view != nullptr && view->superview() == this)
            view->removeFromSuperview();
        old->m_Window = nullptr;
        old->viewDidDisappear(false);
    }
    if (controller == nullptr)
        return;
    m_RootViewController = StrongRef<UIViewController>(controller);
    controller->m_Window = this;
    controller->viewWillAppear(false);
    if (UIView* view = controller->view())
        addSubview(view);
    controller->viewDidAppear(false);
}

// The view accessors of the controllers live here, with the views.
UIView* UIViewController::view() const
{
    return static_cast<UIView*>(m_View);
}

void UIViewController::setView(UIView* view)
{
    // Retained before the previous view is released, so setting the same view again cannot drop
    // its last reference.
    if (view != nullptr)
        view->Retain();
    UIView* previous = static_cast<UIView*>(std::exchange(m_View, view));
    if (previous != nullptr)
        previous->Release();
    if (m_Window != nullptr && view != nullptr && view->superview() != m_Window)
        m_Window->addSubview(view);
}

void UIWindow::setScreen(UIScreen* screen)
{
    m_Screen = StrongRef<UIScreen>(screen);
}

void UIWindow::makeKeyAndVisible()
{
    setHidden(false);
    s_KeyWindow = this;
}

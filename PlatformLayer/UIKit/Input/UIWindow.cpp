#include "PlatformLayer/UIKit/Input/UIWindow.h"

#include "PlatformLayer/UIKit/UIScreen.h"

UIWindow* UIWindow::s_KeyWindow = nullptr;

UIWindow::~UIWindow()
{
    if (s_KeyWindow == this)
        s_KeyWindow = nullptr;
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

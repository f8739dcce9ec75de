#include "PlatformLayer/UIKit/UIApplication.h"

#include "PlatformLayer/UIKit/UIViewController.h"

UIApplication& UIApplication::sharedApplication()
{
    static UIApplication application;
    return application;
}

UIViewController* UIApplication::rootViewController()
{
    // Never released: the root controller outlives everything shown over it.
    if (m_RootViewController == nullptr)
        m_RootViewController = new UIViewController();
    return m_RootViewController;
}

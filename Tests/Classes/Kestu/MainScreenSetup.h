#pragma once
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/Kestu/GlesHelper.h"
#include "Classes/UI/KestuRenderingView.h"
#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"

// A fresh display manager over fresh screens at OpenGL ES 3, the main
// screen with its window and view as the application makes them. Put back
// afterwards: the API, the rendering flags and the view's API.
class MainScreenSetup
{
public:
    void SetUp()
    {
        m_SavedAPI = GetSelectedRenderingAPI();
        SetSelectedRenderingAPI(kRenderingAPIOpenGLES3);
        InitRenderingGLES();
        KestuRenderingView::InitializeForAPI(apiOpenGLES3);
        DisplayManager::Destroy();
        UIScreen::resetScreens();
        DisplayManager::Initialize();
        UIScreen* main = UIScreen::mainScreen();
        window = MakeObject<UIWindow>(main->bounds());
        view = StrongRef<KestuRenderingView>::Adopt(new KestuRenderingView(main->bounds()));
        view->setContentScaleFactor(main->scale());
        DisplayManager::Instance().mainDisplay()->createWithWindow(window.get(), view.get());
    }
    void TearDown()
    {
        DisplayManager::Destroy();
        UIScreen::resetScreens();
        KestuRenderingView::InitializeForAPI(0);
        ResetGlesRenderingFlags();
        SetSelectedRenderingAPI(m_SavedAPI);
    }

    StrongRef<UIWindow> window;
    StrongRef<KestuRenderingView> view;

private:
    RenderingAPI m_SavedAPI = kRenderingAPINone;
};

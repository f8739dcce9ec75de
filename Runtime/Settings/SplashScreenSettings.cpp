/*
 * Sets the starting values of the splash screen settings and the values a reset returns to. The
 * two differ only in the background rectangles, which are empty after construction and cover the
 * full image after a reset.
 */
#include "Runtime/Settings/SplashScreenSettings.h"

namespace
{
constexpr Rectf kFullUvs(0.0f, 0.0f, 1.0f, 1.0f);
constexpr Rectf kNoUvs(0.0f, 0.0f, 0.0f, 0.0f);
}

// References and rectangles start empty; the rest holds the reset values
// until a reset or a read replaces them.
SplashScreenSettings::SplashScreenSettings()
    : m_SplashScreenBackgroundLandscapeUvs(kNoUvs), m_SplashScreenBackgroundPortraitUvs(kNoUvs), m_SplashScreenLogos(kMemDefault)
{
    Reset();
    // Must follow the reset, which has just set both rectangles to the full image and so
    // overwritten the empty ones from the initialiser list.
    m_SplashScreenBackgroundLandscapeUvs = kNoUvs;
    m_SplashScreenBackgroundPortraitUvs = kNoUvs;
}

void SplashScreenSettings::Reset()
{
    m_ShowKestuSplashScreen = true;
    m_ShowKestuSplashLogo = true;
    m_SplashScreenLogoStyle = 1;
    m_SplashScreenAnimation = 1;
    m_SplashScreenDrawMode = 0;
    m_SplashScreenBackgroundAnimationZoom = 1.0f;
    m_SplashScreenLogoAnimationZoom = 1.0f;
    m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    m_SplashScreenBackgroundPortraitAspect = 1.0f;
    m_SplashScreenOverlayOpacity = 1.0f;
    m_SplashScreenBackgroundLandscapeUvs = kFullUvs;
    m_SplashScreenBackgroundPortraitUvs = kFullUvs;
    // The logos go too, so a reset screen has none of its own.
    m_SplashScreenLogos.clear_dealloc();
    m_SplashScreenBackgroundLandscape = PPtr<Texture2D>();
    m_SplashScreenBackgroundPortrait = PPtr<Texture2D>();
    m_SplashScreenBackgroundColor = kSplashScreenDefaultBackgroundColor;
    m_VirtualRealitySplashScreen = PPtr<Texture2D>();
}

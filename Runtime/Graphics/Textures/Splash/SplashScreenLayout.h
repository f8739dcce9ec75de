#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"

// The splash screen's arithmetic, apart from its drawing: colours, the
// background's texture rectangle and where a logo goes. Rectangles are in
// pixels, y up from the screen's bottom edge.

// Each logo fades in and out over this many seconds.
constexpr float kSplashLogoFadeSeconds = 0.8f;
// A logo shows at least this long; so does the splash.
constexpr float kSplashMinimumLogoSeconds = 2.0f;
constexpr float kSplashFadeOutSeconds = 0.5f;
// The engine logo's band, in parts of the smaller screen side.
constexpr float kSplashEngineLogoBand = 0.21f;

// The background colour pushed away from the logo colour by the overlay
// opacity (never below 0): light logos (style 1) darken a background
// brighter than mid-grey, dark logos lighten one darker than it.
ColorRGBAf SplashOverlayColor(const ColorRGBAf& color, int32_t logoStyle, float opacity);
// 1 - smoothstep of twice the fade's time, capped at 0.5 s.
float SplashFadeOutAlpha(double sinceFadeStart);

// The background image's texture rectangle on a screen of the size: fitted
// to the aspect about its centre, then zoomed out as the splash goes on.
Rectf SplashBackgroundRect(const Rectf& uvs, float aspect, float screenWidth, float screenHeight, float zoom, float totalDuration,
                           double sinceSplashStart);

// The logo area: centred, half-way between the smaller side's square and the screen.
Rectf SplashLogoArea(float screenWidth, float screenHeight);

// One logo's placement in its rectangle at a moment of its display.
struct SplashLogoPlacement
{
    Rectf box;
    float alpha = 0.0f;  // 0: not drawn
};
// With zoom the logo grows to the scale at its end; the box keeps the
// aspect, centred horizontally, and vertically centred or (aligned) within
// the first scaled height of the rectangle.
SplashLogoPlacement PlaceSplashLogo(const Rectf& rect, bool zoom, bool aligned, float aspect, float scale, float logoZoom, double start,
                                    double end, double now);

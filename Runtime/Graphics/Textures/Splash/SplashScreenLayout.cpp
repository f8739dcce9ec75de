/*
 * Pure functions of their arguments that give the splash its colours, texture rectangles, logo
 * boxes and opacities. They hold no state, so the drawing code calls them afresh each frame with
 * the splash clock's current time.
 */
#include "Runtime/Graphics/Textures/Splash/SplashScreenLayout.h"

#include <algorithm>

namespace
{
// Both edges move about the centre.
Rectf ScaledAboutCentre(const Rectf& rect, float scaleX, float scaleY)
{
    const float width = rect.width * scaleX;
    const float height = rect.height * scaleY;
    return Rectf(rect.x + (rect.width - width) * 0.5f, rect.y + (rect.height - height) * 0.5f, width, height);
}
} // namespace

ColorRGBAf SplashOverlayColor(const ColorRGBAf& color, int32_t logoStyle, float opacity)
{
    // At opacity 1 the deciding channel lands exactly on 0.5. For style 1, a brightest channel of
    // 0.8 gives k = 1 - 0.5 / 0.8 = 0.375, and 0.8 * 0.625 = 0.5. Otherwise a darkest channel of
    // 0.2 gives the same k and is lifted to 0.375 + 0.2 * 0.625 = 0.5.
    const float m = std::max(opacity, 0.0f);
    if (logoStyle == 1)
    {
        const float c = std::max({color.r, color.g, color.b});
        if (c <= 0.5f)
            return color;
        const float k = (1.0f - 0.5f / c) * m;
        return ColorRGBAf(color.r * (1.0f - k), color.g * (1.0f - k), color.b * (1.0f - k), k + color.a * (1.0f - k));
    }
    const float c = std::min({color.r, color.g, color.b});
    if (c >= 0.5f)
        return color;
    const float k = (1.0f - 0.5f / (1.0f - c)) * m;
    const auto lift = [k](float x) { return k + x * (1.0f - k); };
    return ColorRGBAf(lift(color.r), lift(color.g), lift(color.b), lift(color.a));
}

float SplashFadeOutAlpha(double sinceFadeStart)
{
    // A time before the fade's start clamps to t 0 and alpha 1; 0.25 s gives t 0.5 and alpha 0.5;
    // from 0.5 s on alpha is 0.
    const float t = std::clamp(2.0f * static_cast<float>(std::min(sinceFadeStart, 0.5)), 0.0f, 1.0f);
    return 1.0f - (3.0f * t * t - 2.0f * t * t * t);
}

Rectf SplashBackgroundRect(const Rectf& uvs, float aspect, float screenWidth, float screenHeight, float zoom, float totalDuration,
                           double sinceSplashStart)
{
    // The image's width in pixels when its height fills the screen. At aspect 2 on 1000x1000 it is
    // 2000, so only the middle half of u is shown; on a screen wider than this, v is cropped
    // instead.
    const float fitted = aspect * screenHeight;
    Rectf rect = screenWidth > fitted ? ScaledAboutCentre(uvs, 1.0f, fitted / screenWidth) : ScaledAboutCentre(uvs, screenWidth / fitted, 1.0f);
    const float z = zoom * 0.05f;
    // Starts at 1 and falls to 1 / (z * totalDuration + 1). With zoom 1 over 10 seconds z is 0.05,
    // so the rectangle shrinks to two thirds. Zoom 0 keeps it at 1.
    const float scale = (z * (totalDuration - static_cast<float>(sinceSplashStart)) + 1.0f) / (z * totalDuration + 1.0f);
    return ScaledAboutCentre(rect, scale, scale);
}

Rectf SplashLogoArea(float screenWidth, float screenHeight)
{
    const float m = std::min(screenWidth, screenHeight);
    // 1920x1080 gives x 210, y 0, width 1500 and height 1080.
    return Rectf((screenWidth - m) / 4.0f, (screenHeight - m) / 4.0f, (screenWidth + m) / 2.0f, (screenHeight + m) / 2.0f);
}

SplashLogoPlacement PlaceSplashLogo(const Rectf& rect, bool zoom, bool aligned, float aspect, float scale, float logoZoom, double start,
                                    double end, double now)
{
    SplashLogoPlacement placement;
    // The nearer end of the display decides: 0.4 s after the start or before the end gives 0.5.
    placement.alpha = std::clamp(static_cast<float>(std::min(end - now, now - start)) / kSplashLogoFadeSeconds, 0.0f, 1.0f);
    float f = scale;
    // With 2 seconds left and logoZoom 1 the factor is 1 / 1.1, about 0.91, and it reaches 1 at
    // the end.
    if (zoom)
        f *= 1.0f / (static_cast<float>(end - now) * logoZoom * 0.05f + 1.0f);
    float width = f * rect.width;
    float height = f * rect.height;
    // The side that would overflow is cut down, so the logo fits inside the scaled box without
    // distortion.
    if (height * aspect < width)
        width = height * aspect;
    else
        height = width / aspect;
    const float x = rect.x + (rect.width - width) * 0.5f;
    const float y = aligned ? rect.y + (f * rect.height - height) * 0.5f : rect.y + (rect.height - height) * 0.5f;
    placement.box = Rectf(x, y, width, height);
    return placement;
}

/*
 * Draws the game's small images from formulas instead of loading them. Most shapes are signed
 * distances in pixels, negative inside and positive outside; Coverage turns a distance into a soft
 * edge, and the smallest of several distances joins their shapes. DrawGameImage calls a shading
 * function at each pixel centre, with the origin in the middle of the image and y rising with the
 * row, and stores the result as bytes.
 */
#include "Tools/Content/GameImages.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
constexpr float kImagePi = 3.14159265358979f;
} // namespace

// Fades over one pixel across the outline: -0.5 or less is full, 0 is half and 0.5 or more is
// nothing.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Shrinks the box by the radius, measures to that inner box and takes the radius off again, which
// rounds the corners. With half sizes 31 and radius 10, the point (31, 0) gives 10 - 10 = 0, on
// the edge, and the centre gives -21 - 10 = -31. The radius must not exceed either half size.
float RoundedBoxDistance(float x, float y, float halfWidth, float halfHeight, float radius)
{
    const float qx = std::fabs(x) - (halfWidth - radius);
    const float qy = std::fabs(y) - (halfHeight - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    // Projects the point onto the line and clamps to the ends, so beyond an end the distance is to
    // that end: from (0, -11) to (0, 11), the point (3, 15) clamps to the top and is 5 away. The
    // ends must differ, as their squared distance is the divisor.
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

GameImage DrawGameImage(const char* name, int32_t width, int32_t height, int32_t border, const std::function<ColorRGBAf(float, float)>& shade)
{
    GameImage image;
    image.name = name;
    image.width = width;
    image.height = height;
    image.border = border;
    image.pixels.reserve(static_cast<size_t>(width * height));
    for (int32_t row = 0; row < height; ++row)
    {
        for (int32_t column = 0; column < width; ++column)
        {
            // The half moves to the pixel's centre: at width 32 the columns run from -15.5 to
            // 15.5.
            const float x = static_cast<float>(column) + 0.5f - static_cast<float>(width) * 0.5f;
            const float y = static_cast<float>(row) + 0.5f - static_cast<float>(height) * 0.5f;
            const ColorRGBAf c = shade(x, y);
            // Clamps before scaling, so shades may overshoot 0 to 1 without wrapping round; 0.5
            // becomes 128.
            const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            image.pixels.emplace_back(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
        }
    }
    return image;
}

namespace
{
GameImage Draw(const char* name, int32_t width, int32_t height, int32_t border, const std::function<ColorRGBAf(float, float)>& shade)
{
    return DrawGameImage(name, width, height, border, shade);
}

// A white glyph of the given coverage.
GameImage Icon(const char* name, const std::function<float(float, float)>& distance)
{
    return Draw(name, 32, 32, 0, [&](float x, float y) { return ColorRGBAf(1, 1, 1, Coverage(distance(x, y))); });
}

// A band on both sides of the circle: radius 11 and half thickness 2 cover 9 to 13 from the
// centre.
float Ring(float x, float y, float radius, float halfThickness) { return std::fabs(std::hypot(x, y) - radius) - halfThickness; }
float Dot(float x, float y, float cx, float cy, float radius) { return std::hypot(x - cx, y - cy) - radius; }
float Stroke(float x, float y, float ax, float ay, float bx, float by, float halfThickness)
{
    return SegmentDistance(x, y, ax, ay, bx, by) - halfThickness;
}
} // namespace

std::vector<GameImage> MakeGameImages()
{
    std::vector<GameImage> images;
    images.push_back(Draw("ParticleDot", 32, 32, 0, [](float x, float y) {
        // Reaches 0 at 16 pixels, the edge of the image; squaring softens it, so 8 pixels out
        // alpha is 0.25.
        const float falloff = std::max(0.0f, 1.0f - std::hypot(x, y) / 16.0f);
        return ColorRGBAf(1, 1, 1, falloff * falloff);
    }));
    images.push_back(Draw("Panel", 64, 64, 16, [](float x, float y) {
        // Half size 31 in a 64 pixel image leaves one pixel around the box for the soft edge. The
        // rim below is the band from 3 pixels inside the outline up to it.
        const float d = RoundedBoxDistance(x, y, 31.0f, 31.0f, 10.0f);
        const float body = Coverage(d);
        const float rim = Coverage(std::fabs(d + 1.5f) - 1.5f);
        return ColorRGBAf(0.08f + 0.8f * rim, 0.1f + 0.8f * rim, 0.18f + 0.75f * rim, std::max(body * 0.8f, rim));
    }));
    images.push_back(Draw("Button", 64, 32, 12, [](float x, float y) {
        const float d = RoundedBoxDistance(x, y, 31.0f, 15.0f, 8.0f);
        const float body = Coverage(d);
        // Brightens upwards from about 0.21 in the bottom row to 0.89 in the top one.
        const float shade = 0.55f + 0.35f * (y / 16.0f);
        const float rim = Coverage(std::fabs(d + 1.0f) - 1.0f);
        const float value = std::max(shade, rim);
        return ColorRGBAf(value, value, value, body);
    }));
    images.push_back(Icon("IconShield", [](float x, float y) { return Ring(x, y, 11.0f, 2.0f); }));
    images.push_back(Icon("IconBurst", [](float x, float y) {
        return std::min({Dot(x, y, 0, -9, 3.5f), Dot(x, y, 0, 0, 3.5f), Dot(x, y, 0, 9, 3.5f)});
    }));
    images.push_back(Icon("IconEightWay", [](float x, float y) {
        // Starts above any distance in the image, so the first spoke always replaces it.
        float d = 1e9f;
        for (int i = 0; i < 8; ++i)
        {
            const float angle = kImagePi * 0.25f * static_cast<float>(i);
            d = std::min(d, Stroke(x, y, 4.0f * std::cos(angle), 4.0f * std::sin(angle), 12.0f * std::cos(angle), 12.0f * std::sin(angle), 1.5f));
        }
        return d;
    }));
    images.push_back(Icon("IconTriple", [](float x, float y) {
        return std::min({Stroke(x, y, 0, -11, 0, 11, 2.0f), Stroke(x, y, 0, -11, -9, 9, 2.0f), Stroke(x, y, 0, -11, 9, 9, 2.0f)});
    }));
    images.push_back(Icon("IconMagnet", [](float x, float y) {
        // A U: the lower half of a ring and two upright legs.
        const float bend = y < 0.0f ? Ring(x, y, 8.0f, 3.0f) : 1e9f;
        // The legs stand at x = -8 and 8 with half thickness 3, matching the ring's radius and
        // thickness, so they meet the bend without a step at y = 0.
        return std::min({bend, Stroke(x, y, -8, 0, -8, 11, 3.0f), Stroke(x, y, 8, 0, 8, 11, 3.0f)});
    }));
    images.push_back(Icon("IconExtraLife", [](float x, float y) {
        return std::min(Stroke(x, y, -10, 0, 10, 0, 3.0f), Stroke(x, y, 0, -10, 0, 10, 3.0f));
    }));
    // The display's mark for the pickups: a gem, a diamond taller than wide.
    images.push_back(Icon("IconGem", [](float x, float y) { return (std::fabs(x) / 9.0f + std::fabs(y) / 12.0f - 1.0f) * 9.0f; }));
    // Position in this list decides each image's identifier, so a new image goes at the end to
    // leave the others' numbers alone.
    return images;
}

#include "Tools/Content/BuiltinSplashWriter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Splash/SplashScreen.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Tools/Content/GameAssets.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// A stroke font of capitals on a 4 x 6 cell, y up: each letter is a list of
// polylines, each polyline a run of points.
struct Point
{
    float x, y;
};
using Polyline = std::vector<Point>;

std::vector<Polyline> Glyph(char letter)
{
    switch (letter)
    {
        case 'B': return {{{0, 0}, {0, 6}, {3, 6}, {3.8f, 5.2f}, {3.8f, 3.8f}, {3, 3}, {0, 3}}, {{3, 3}, {4, 2.2f}, {4, 0.8f}, {3.2f, 0}, {0, 0}}};
        case 'D': return {{{0, 0}, {0, 6}, {2.6f, 6}, {4, 4.6f}, {4, 1.4f}, {2.6f, 0}, {0, 0}}};
        case 'E': return {{{4, 6}, {0, 6}, {0, 0}, {4, 0}}, {{0, 3}, {3, 3}}};
        case 'I': return {{{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}, {{1, 0}, {3, 0}}};
        case 'K': return {{{0, 0}, {0, 6}}, {{4, 6}, {0, 2.4f}}, {{1.3f, 3.6f}, {4, 0}}};
        case 'L': return {{{0, 6}, {0, 0}, {4, 0}}};
        case 'M': return {{{0, 0}, {0, 6}, {2, 3}, {4, 6}, {4, 0}}};
        case 'N': return {{{0, 0}, {0, 6}, {4, 0}, {4, 6}}};
        case 'O': return {{{0.8f, 0}, {3.2f, 0}, {4, 0.8f}, {4, 5.2f}, {3.2f, 6}, {0.8f, 6}, {0, 5.2f}, {0, 0.8f}, {0.8f, 0}}};
        case 'P': return {{{0, 0}, {0, 6}, {3.2f, 6}, {4, 5.2f}, {4, 3.8f}, {3.2f, 3}, {0, 3}}};
        case 'S':
            return {{{4, 5.2f}, {3.2f, 6}, {0.8f, 6}, {0, 5.2f}, {0, 3.8f}, {0.8f, 3}, {3.2f, 3}, {4, 2.2f}, {4, 0.8f}, {3.2f, 0}, {0.8f, 0}, {0, 0.8f}}};
        case 'T': return {{{0, 6}, {4, 6}}, {{2, 6}, {2, 0}}};
        case 'U': return {{{0, 6}, {0, 0.8f}, {0.8f, 0}, {3.2f, 0}, {4, 0.8f}, {4, 6}}};
        case 'V': return {{{0, 6}, {2, 0}, {4, 6}}};
        default: return {};
    }
}

// Segments of a line of text whose cells are `height` texels high, the
// first cell's lower left corner at the origin; one cell and a half per letter.
struct Segment
{
    Point a, b;
};
std::vector<Segment> TextSegments(std::string_view text, float originX, float originY, float height)
{
    const float unit = height / 6.0f;
    std::vector<Segment> segments;
    float left = originX;
    for (char letter : text)
    {
        for (const Polyline& line : Glyph(letter))
        {
            for (size_t i = 1; i < line.size(); ++i)
                segments.push_back({{left + line[i - 1].x * unit, originY + line[i - 1].y * unit}, {left + line[i].x * unit, originY + line[i].y * unit}});
        }
        left += 6.0f * unit;
    }
    return segments;
}

float TextDistance(const std::vector<Segment>& segments, float x, float y)
{
    float distance = 1e9f;
    for (const Segment& s : segments)
        distance = std::min(distance, SegmentDistance(x, y, s.a.x, s.a.y, s.b.x, s.b.y));
    return distance;
}

constexpr float kPi = 3.14159265358979f;

// Distance from the ray that starts at the origin in the direction of the angle.
float RayDistance(float x, float y, float degrees)
{
    const float dx = std::cos(degrees * kPi / 180.0f), dy = std::sin(degrees * kPi / 180.0f);
    const float along = x * dx + y * dy;
    return along <= 0.0f ? std::hypot(x, y) : std::fabs(x * dy - y * dx);
}

// The opacity of the cube at a point relative to its centre: a pointy-top
// hexagon of the radius split by three rays into a bright top and two
// darker sides, a thin gap between them.
float CubeOpacity(float x, float y, float radius)
{
    const float apothem = radius * std::cos(30.0f * kPi / 180.0f);
    for (int side = 0; side < 6; ++side)
    {
        const float angle = static_cast<float>(side) * 60.0f * kPi / 180.0f;
        if (x * std::cos(angle) + y * std::sin(angle) > apothem)
            return 0.0f;
    }
    const float gap = radius * 0.04f;
    if (RayDistance(x, y, 30.0f) < gap || RayDistance(x, y, 150.0f) < gap || RayDistance(x, y, 270.0f) < gap)
        return 0.0f;
    float degrees = std::atan2(y, x) * 180.0f / kPi;
    if (degrees < -90.0f)
        degrees += 360.0f;
    if (degrees >= 30.0f && degrees < 150.0f)
        return 1.0f;  // top
    return degrees >= 150.0f ? 0.72f : 0.46f;  // left, right
}

// Four by four samples per texel: the cube's faces have hard edges.
float SampledCube(float x, float y, float radius)
{
    float sum = 0.0f;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            sum += CubeOpacity(x + (static_cast<float>(sx) - 1.5f) * 0.25f, y + (static_cast<float>(sy) - 1.5f) * 0.25f, radius);
    return sum / 16.0f;
}

GameImage EngineLogo()
{
    constexpr int32_t kWidth = 512, kHeight = 128;
    // Centred on the image: the cube at the left, the word to its right.
    const std::vector<Segment> word = TextSegments("KESTU", -88.0f, -30.0f, 60.0f);
    return DrawGameImage(kSplashEngineLogoName, kWidth, kHeight, 0, [&word](float x, float y) {
        const float cube = SampledCube(x + 184.0f, y, 56.0f);
        const float letters = Coverage(TextDistance(word, x, y) - 5.0f);
        return ColorRGBAf(1.0f, 1.0f, 1.0f, std::max(cube, letters));
    });
}

GameImage Watermark()
{
    constexpr int32_t kWidth = 192, kHeight = 20;
    const std::vector<Segment> text = TextSegments("DEVELOPMENT BUILD", -83.0f, -5.0f, 10.0f);
    return DrawGameImage(kDevelopmentWatermarkName, kWidth, kHeight, 0, [&text](float x, float y) {
        const float plate = 0.45f * Coverage(RoundedBoxDistance(x, y, 95.5f, 9.5f, 4.0f));
        const float letters = Coverage(TextDistance(text, x, y) - 1.0f);
        // White letters over the dark plate.
        const float alpha = letters + plate * (1.0f - letters);
        const float white = alpha > 0.0f ? letters / alpha : 0.0f;
        return ColorRGBAf(white, white, white, alpha);
    });
}

Texture2D* MakeTexture(const GameImage& image, std::vector<Object*>& made)
{
    Texture2D* texture = CreateImageTexture(image);
    made.push_back(texture);
    return texture;
}
} // namespace

std::vector<GameImage> MakeBuiltinSplashImages() { return {EngineLogo(), Watermark()}; }

void AddBuiltinSplashImages(SerializedFileWriter& writer, std::vector<Object*>& made)
{
    const std::vector<GameImage> images = MakeBuiltinSplashImages();
    Texture2D* logo = MakeTexture(images[0], made);
    writer.AddObject(BuiltinResourceLocalID(kSplashEngineLogoName, &NativeType::Texture2D), *logo);

    // The whole picture, centred.
    auto* sprite = static_cast<Sprite*>(Object::CreateFromType(Sprite::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    made.push_back(sprite);
    sprite->SetName(kSplashEngineLogoName);
    const Rectf whole(0.0f, 0.0f, static_cast<float>(images[0].width), static_cast<float>(images[0].height));
    sprite->m_Rect = whole;
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    sprite->m_PixelsToUnits = 100.0f;
    sprite->GetRenderData().texture = PPtr<Texture2D>(logo->GetInstanceID());
    sprite->GetRenderData().textureRect = whole;
    writer.AddObject(BuiltinResourceLocalID(kSplashEngineLogoName, &NativeType::Sprite), *sprite);

    Texture2D* watermark = MakeTexture(images[1], made);
    writer.AddObject(BuiltinResourceLocalID(kDevelopmentWatermarkName, &NativeType::Texture2D), *watermark);
}

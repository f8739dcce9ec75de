#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

class Material;
class ShaderPropertySheet;
class Texture;

// One vertex of a GUI quad: position (z 0), packed colour, texture coordinate.
struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "GUI quads are 24-byte vertices");

// Channels of the GUI vertex: position, colour and the first texture coordinate.
constexpr uint32_t kGUIVertexChannels = 13;

// Each coordinate to floor(value + 0.5).
Vector2f PixelRoundPoint(const Vector2f& point);
// The edges rounded, not the size.
Rectf PixelRoundRect(const Rectf& rect);

// One textured rectangle in GUI points through one dynamic-buffer chunk:
// a quad, or with any border a nine-slice whose borders keep their pixel
// size. A null material draws with the GUI texture material; pass -1 draws
// every pass.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int32_t leftBorder, int32_t rightBorder, int32_t topBorder,
                    int32_t bottomBorder, ColorRGBA32 color, float borderScale, float borderWidth, float cornerRadius, Material* material,
                    int32_t pass);
// The whole texture without borders.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material, int32_t pass = -1);
// The whole texture as a nine-slice.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int32_t leftBorder, int32_t rightBorder, int32_t topBorder, int32_t bottomBorder,
                    ColorRGBA32 color, Material* material, float borderScale = 1.0f, int32_t pass = -1);

// What the GUI shaders read of the texture and of the rectangle.
void SetGUITextureProperties(Material& material, Texture& texture);
void SetGUIRectProperties(Material& material, const Rectf& rect, float borderWidth, float cornerRadius);

// Made on the first draw and kept.
Material* GetGUITextureMaterial();
Material* GetGUIRoundedRectMaterial();
void ReleaseGUITextureMaterials();

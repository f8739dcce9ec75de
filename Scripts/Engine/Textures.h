#pragma once
#include <cstdint>

#include "Scripts/Engine/RenderingObjects.h"

// Textures as scripts read them. A null texture raises
// System.NullReferenceException.
namespace KestuEngine
{
// In pixels.
int32_t Texture_Internal_GetWidth(Texture_t* texture);
int32_t Texture_Internal_GetHeight(Texture_t* texture);
// 0 repeats.
int32_t Texture_get_wrapMode(Texture_t* self);
// One texel in texture coordinates.
Vector2_t Texture_get_texelSize(Texture_t* self);
// The bilinear sample at (u, v); a texture whose pixels cannot be read
// raises KestuEngine.KestuException.
Color_t Texture2D_GetPixelBilinear(Texture2D_t* self, float u, float v);
}

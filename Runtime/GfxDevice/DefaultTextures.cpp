/*
 * Keeps one texture ID per dimension 0 to 6 in a static table; a read outside that range answers 0
 * and a write outside it is dropped.
 */
#include "Runtime/GfxDevice/DefaultTextures.h"

namespace
{
constexpr int32_t kDefaultTextureDimensionCount = 7;
TextureID s_DefaultTextureIDs[kDefaultTextureDimensionCount] = {};
} // namespace

TextureID GetDefaultTextureIDForDimension(int32_t dimension)
{
    return dimension >= 0 && dimension < kDefaultTextureDimensionCount ? s_DefaultTextureIDs[dimension] : TextureID(0);
}

void SetDefaultTextureIDForDimension(int32_t dimension, TextureID id)
{
    if (dimension >= 0 && dimension < kDefaultTextureDimensionCount)
        s_DefaultTextureIDs[dimension] = id;
}

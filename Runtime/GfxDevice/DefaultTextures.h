#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The texture a texture property without a texture is bound to, per texture
// dimension 0 to 6 (0 outside that range and before the built-in textures
// exist). Plain reads; main thread.
TextureID GetDefaultTextureIDForDimension(int32_t dimension);
// The device keeps them for the values its command stream binds; the
// built-in textures register theirs once, when they are made.
void SetDefaultTextureIDForDimension(int32_t dimension, TextureID id);

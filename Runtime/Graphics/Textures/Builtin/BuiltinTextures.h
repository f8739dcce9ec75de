#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Cubemap;
class Texture2D;
struct TexturePropertyValue;

// Builds the built-in textures and binds the device's built-in texture
// names, once per process (later calls do nothing); the render settings
// call it when their class is first initialised. The textures are never
// released. Main thread, with the graphics device made.
void CreateBuiltinTextures();
// Drops the pointers to the built-in textures once the engine's objects are
// gone (engine clean-up), so that a later start-up in the same process makes
// them again instead of handing out destroyed textures. Main thread.
void ForgetBuiltinTextures();

// Null (or 0) before creation.
Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();

// The texture-property value of the default texture of a dimension 0 to 6
// (an empty value outside).
const TexturePropertyValue& GetDefaultTextureValueForDimension(int32_t dimension);

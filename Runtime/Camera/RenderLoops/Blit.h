#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"

class Material;
class RenderTexture;
class Texture;
struct ShaderPassContext;

// Blit flags.
constexpr int32_t kBlitSetRenderTarget = 1 << 0;  // bind the destination as the render target
constexpr int32_t kBlitSetMainTexture = 1 << 1;   // the material samples _MainTex: bind the source there

// A full-target quad from source into destination (null: the back buffer)
// through the copy shader that fits the source (depth, texture array or
// plain). Without a source the screen is grabbed into the destination; a
// source equal to its destination does nothing. Main thread.
void Blit(ShaderPassContext& passContext, Texture* source, RenderTexture* destination, int32_t depthSlice, const Vector2f& scale,
          const Vector2f& offset);
// The quad through the material's passes (pass -1: all of them in order);
// a material with _MainTex gets the source there.
// An invalid pass is logged and nothing is drawn. The device's matrices and
// wireframe setting and the pass context's keywords are as before
// afterwards. Main thread.
void BlitWithMaterial(ShaderPassContext& passContext, Texture* source, RenderTexture* destination, int32_t depthSlice, Material& material,
                      int32_t pass, int32_t flags, int32_t face, const Vector2f& scale, const Vector2f& offset);

// The quad through the material's passes with the flags as given: the source
// is bound to _MainTex only with kBlitSetMainTexture. Main thread.
void DoBlit(ShaderPassContext& passContext, Texture* source, RenderTexture* destination, int32_t depthSlice, Material& material, int32_t pass,
            int32_t flags, int32_t face, const Vector2f& scale, const Vector2f& offset);
// The copy materials, made once from their shaders (hide flags 61) and kept
// for the process; null (with an error) while the shader is not loaded.
Material* GetBlitCopyMaterial(bool textureArray);
Material* GetBlitCopyDepthMaterial();

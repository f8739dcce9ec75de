/*
 * Blits a hidden combine material into a temporary depth-normals texture and publishes the result
 * to the pass's shader properties. The material is looked up through a kept instance ID, and the
 * texture belongs to the camera rendering state, either the caller's or the current one. Without a
 * material, state or texture the function returns null before it touches the render target or the
 * properties.
 */
#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Camera/RenderLoops/DeferredShared.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Made from the shader on first success and kept for the process.
InstanceID s_CombineMaterial = kInstanceIDNone;

Material* CombineMaterial() { return KeptHiddenMaterial(s_CombineMaterial, "Hidden/Internal-CombineDepthNormals"); }
}

void DestroyDepthNormalsMaterial() { DestroyKeptMaterial(s_CombineMaterial); }

RenderTexture* CombineDepthNormalsTexture(ShaderPassContext& passContext, CameraRenderingState* state)
{
    Material* material = CombineMaterial();
    if (state == nullptr)
        state = GetCurrentCameraRenderingState();
    if (material == nullptr || state == nullptr)
        return nullptr;
    RenderTexture* texture = GetBuiltinTempRenderTexture(*state, kBuiltinTempDepthNormals, -1, -1, 0, 0, 0, 1, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetFilterMode(0);
    texture->SetName("Camera DepthNormals");
    // The target has to be active before the clear, and the clear has to come before the blit, or
    // it would wipe the combined result.
    RenderTexture::SetActive(texture, 0, -1, 0, 0);
    GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0, passContext);
    BlitWithMaterial(passContext, nullptr, texture, 0, *material, 0, kBlitSetRenderTarget, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    // Without a property sheet the texture is still filled and returned, just not bound to either
    // name.
    if (passContext.properties != nullptr)
    {
        passContext.properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kCameraDepthNormalsTexture), texture);
        passContext.properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kLastCameraDepthNormalsTexture), texture);
    }
    return texture;
}

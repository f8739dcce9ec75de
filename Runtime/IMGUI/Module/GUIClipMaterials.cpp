/*
 * Makes the two clip materials and their mask texture on first request and keeps only their
 * instance IDs. Both material getters go through ClipMaterial, which sees to the mask first and
 * then lets KeptGUIMaterial look the material up or create it. Since each lookup goes from the ID
 * to the object, one destroyed elsewhere is made again at the next request.
 * ReleaseGUIClipMaterials also resets the IDs, so a later getter starts afresh.
 */
#include "Runtime/IMGUI/Module/GUIClipMaterials.h"

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int32_t kMaskSize = 16;

// Kept by ID: the engine's clean-up may destroy every object before the module's.
InstanceID s_ClipMaterial = kInstanceIDNone;
InstanceID s_ClipTextMaterial = kInstanceIDNone;
InstanceID s_Mask = kInstanceIDNone;

Texture2D* MakeMask()
{
    Texture2D* texture = CreateTexture2DObject(kMemTexture, kCreatedFromCodeAwakeMode);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinMaterialHideFlags);
    texture->SetName("KestuGUIClip");
    texture->InitTexture(kMaskSize, kMaskSize, kTexFormatAlpha8, 0, 1, -1);
    ColorRGBA32 texels[kMaskSize * kMaskSize];
    for (int32_t y = 0; y < kMaskSize; ++y)
    {
        for (int32_t x = 0; x < kMaskSize; ++x)
        {
            const bool border = x == 0 || y == 0 || x == kMaskSize - 1 || y == kMaskSize - 1;
            // An Alpha8 texture keeps only the alpha. The outermost ring gets 0 and the rest 255:
            // texel (0, 5) is clear, while (1, 1), at index 17, is opaque.
            texels[y * kMaskSize + x] = ColorRGBA32(255, 255, 255, border ? 0 : 255);
        }
    }
    texture->SetPixels32(0, texels, kMaskSize * kMaskSize);
    GLTextureSettings& settings = texture->GetSettings();
    // Point filtering keeps the step from 0 to 255 hard instead of blending across it.
    settings.m_FilterMode = kTexFilterPoint;
    // Clamping repeats the clear border for coordinates outside 0..1, so what lies beyond the clip
    // rect stays masked; a repeating wrap would bring the opaque inside back.
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = kTexWrapClamp;
    settings.m_Aniso = 0;
    texture->ApplySettings();
    texture->Apply();
    return texture;
}

Texture2D* MakeMaskOnce()
{
    if (Texture2D* mask = PPtr<Texture2D>(s_Mask).Get())
        return mask;
    Texture2D* mask = MakeMask();
    s_Mask = mask != nullptr ? mask->GetInstanceID() : kInstanceIDNone;
    if (ShaderPassContext* context = GetGlobalPassContextPtr())
        context->properties->SetTexture(TexturePropertyKey(FastPropertyName::FromName("_GUIClipTexture")), mask);
    return mask;
}

Material* ClipMaterial(InstanceID& id, const char* shaderName)
{
    MakeMaskOnce();
    return KeptGUIMaterial(id, shaderName);
}


}

Material* KeptGUIMaterial(InstanceID& id, const char* shaderName)
{
    if (Material* material = PPtr<Material>(id).Get())
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    Material* material = Material::CreateMaterial(shader, kBuiltinMaterialHideFlags);
    id = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    return material;
}

Material* GetGUITextureClipMaterial() { return ClipMaterial(s_ClipMaterial, "Hidden/Internal-GUITextureClip"); }

Material* GetGUITextureClipTextMaterial() { return ClipMaterial(s_ClipTextMaterial, "Hidden/Internal-GUITextureClipText"); }

Texture2D* GetGUIClipMaskTexture() { return MakeMaskOnce(); }

void DestroyGUIResource(InstanceID& id)
{
    if (Object* object = Object::IDToPointer(id))
        Object::DestroyObjectImmediately(object);
    // Cleared even when the object was already gone, so the stale ID is not looked up again.
    id = kInstanceIDNone;
}

void ReleaseGUIClipMaterials()
{
    for (InstanceID* id : {&s_ClipMaterial, &s_ClipTextMaterial, &s_Mask})
        DestroyGUIResource(*id);
}

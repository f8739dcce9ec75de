#include "Runtime/IMGUI/Module/GUIClipMaterials.h"

#include <initializer_list>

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

Material* s_ClipMaterial = nullptr;
Material* s_ClipTextMaterial = nullptr;
Texture2D* s_Mask = nullptr;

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
            texels[y * kMaskSize + x] = ColorRGBA32(255, 255, 255, border ? 0 : 255);
        }
    }
    texture->SetPixels32(0, texels, kMaskSize * kMaskSize);
    GLTextureSettings& settings = texture->GetSettings();
    settings.m_FilterMode = kTexFilterPoint;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = kTexWrapClamp;
    settings.m_Aniso = 0;
    texture->ApplySettings();
    texture->Apply();
    return texture;
}

void MakeMaskOnce()
{
    if (s_Mask != nullptr)
        return;
    s_Mask = MakeMask();
    if (ShaderPassContext* context = GetGlobalPassContextPtr())
        context->properties->SetTexture(TexturePropertyKey(FastPropertyName::FromName("_GUIClipTexture")), s_Mask);
}

Material* MakeClipMaterial(const char* shaderName)
{
    MakeMaskOnce();
    return CreateGUIShaderMaterial(shaderName);
}

void DestroyOwned(Object* object)
{
    if (object != nullptr)
        Object::DestroyObjectImmediately(object);
}
}

Material* CreateGUIShaderMaterial(const char* shaderName)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    return Material::CreateMaterial(shader, kBuiltinMaterialHideFlags);
}

Material* GetGUITextureClipMaterial()
{
    if (s_ClipMaterial == nullptr)
        s_ClipMaterial = MakeClipMaterial("Hidden/Internal-GUITextureClip");
    return s_ClipMaterial;
}

Material* GetGUITextureClipTextMaterial()
{
    if (s_ClipTextMaterial == nullptr)
        s_ClipTextMaterial = MakeClipMaterial("Hidden/Internal-GUITextureClipText");
    return s_ClipTextMaterial;
}

Texture2D* GetGUIClipMaskTexture()
{
    MakeMaskOnce();
    return s_Mask;
}

void ReleaseGUIClipMaterials()
{
    for (Object* object : std::initializer_list<Object*>{s_ClipMaterial, s_ClipTextMaterial, s_Mask})
        DestroyOwned(object);
    s_ClipMaterial = nullptr;
    s_ClipTextMaterial = nullptr;
    s_Mask = nullptr;
}

#pragma once
#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/RenderLoops/ForwardRenderFixture.h"
#include "Tests/Support/CapturedLog.h"

// Blits on the recording device over writer-made shaders whose passes draw
// with channels k + 1 (pass k): the last argument of each DrawBuffers line
// names the pass that drew.
class BlitTest : public ForwardRenderTest
{
protected:
    void SetUp() override
    {
        ForwardRenderTest::SetUp();
        // The active texture is found through its surfaces.
        RenderTexture::CreateSurfaceMap();
        // Render textures are made, multisampled ones with up to four samples.
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.hasMultisampledRenderTextures = true;
        for (uint64_t* masks : {caps.msaaSampleCountsLinear, caps.msaaSampleCountsSRGB})
        {
            for (size_t i = 0; i < kRenderTextureFormatCount; ++i)
                masks[i] = (1u << 1) | (1u << 4);
        }
        m_Mapper = NewTestObject<ScriptMapper>();
        SetGameManager(kManagerSlotScriptMapper, m_Mapper);
        log.SetSuppressConsole(true);
    }
    void TearDown() override
    {
        SetGameManager(kManagerSlotScriptMapper, nullptr);
        Object::DestroyObjectImmediately(m_Mapper);
        for (RenderTexture* texture : m_Textures)
            Object::DestroyObjectImmediately(texture);
        RenderTexture::DestroySurfaceMap();
        GetGraphicsCaps() = m_SavedCaps;
        ForwardRenderTest::TearDown();
    }

    // A shader the copy blits find by its name.
    Shader* MapShader(const std::string& name)
    {
        Shader* shader = MakeShader(name, {""});
        m_Mapper->m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader->GetInstanceID()), core::string(name.c_str()));
        m_Mapper->m_Shaders.RebuildNameIndex();
        return shader;
    }
    RenderTexture& MakeTexture(int32_t colorFormat = 0, int32_t antiAliasing = 1)
    {
        RenderTexture* texture = NewTestObject<RenderTexture>();
        texture->Reset();
        RenderTextureDescriptor desc;
        desc.width = 16;
        desc.height = 16;
        desc.colorFormat = colorFormat;
        desc.antiAliasing = antiAliasing;
        texture->SetRenderTextureDesc(desc);
        texture->AwakeAfterLoad(4);
        m_Textures.push_back(texture);
        return *texture;
    }
    // The channels of each quad drawn, in order.
    std::vector<std::string> DrawnPasses() const
    {
        std::vector<std::string> passes;
        for (const std::string& line : m_Device.LogOf({"DrawBuffers"}))
            passes.push_back(line.substr(line.rfind(", ") + 2, line.size() - line.rfind(", ") - 3));
        return passes;
    }
    void BlitMaterial(Material& material, int32_t pass, int32_t flags = 0, RenderTexture* destination = nullptr)
    {
        BlitWithMaterial(GetGlobalPassContext(), nullptr, destination, 0, material, pass, flags, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    }

    CapturedLog log;

private:
    GraphicsCaps m_SavedCaps;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<RenderTexture*> m_Textures;
};

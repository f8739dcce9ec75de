#pragma once
#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Tests/Runtime/Camera/RenderLoops/ForwardRenderFixture.h"

// Shadow drawing over the forward-render fixture: the temporary pool, the
// build, quality and graphics settings of the test's choosing (shadows on,
// soft shadows allowed by build and quality, one level), and the
// screen-space collection shader of writer-made passes tagged with their
// filters: pass k reports channel set k + 1, so the applied pass reads from
// the immediate-mode begin line.
class ShadowDrawingTest : public ForwardRenderTest
{
protected:
    void SetUp() override
    {
        ForwardRenderTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        RenderTexture::CreateSurfaceMap();
        if (GetRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            m_MadePool = true;
        }
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        for (bool& supported : GetGraphicsCaps().supportsRenderTextureFormat)
            supported = true;
        build = Install<BuildSettings>(kManagerSlotBuildSettings);
        build->hasShadows = true;
        build->hasSoftShadows = true;
        quality = Install<QualitySettings>(kManagerSlotQualitySettings);
        quality->Reset();
        quality->m_QualitySettings.resize_initialized(1);
        quality->m_CurrentQuality = 0;
        quality->m_QualitySettings[0].shadows = 2;
        quality->m_QualitySettings[0].shadowDistance = 50.0f;
        quality->m_QualitySettings[0].shadowProjection = 1;
        graphics = Install<GraphicsSettings>(kManagerSlotGraphicsSettings);
        graphics->Reset();
        for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
            graphics->GetTierSettings(tier).useCascadedShadowMaps = true;
        // The camera draws into a 64 x 64 texture: the screen the masks take their size from.
        m_Target = NewTestObject<RenderTexture>();
        m_Target->Reset();
        RenderTextureDescriptor desc;
        desc.width = desc.height = 64;
        desc.antiAliasing = 1;
        m_Target->SetRenderTextureDesc(desc);
        m_Target->AwakeAfterLoad(4);
        camera->SetTargetTexture(m_Target);
    }
    void TearDown() override
    {
        CleanupScreenSpaceShadows();
        camera->SetTargetTexture(nullptr);
        Object::DestroyObjectImmediately(m_Target);
        for (int slot : m_Slots)
        {
            GameManager* manager = GetGameManager(slot);
            SetGameManager(slot, nullptr);
            if (manager != nullptr)
                Object::DestroyObjectImmediately(manager);
        }
        if (m_MadePool)
            DestroyRenderTexturePool();
        RenderTexture::DestroySurfaceMap();
        GetGraphicsCaps() = m_SavedCaps;
        ForwardRenderTest::TearDown();
    }

    // The collection shader: passes with the filters in order ("" no tag).
    Shader* CollectionShader(const std::vector<std::string>& filters)
    {
        std::string passes;
        for (size_t k = 0; k < filters.size(); ++k)
        {
            const std::string tags = filters[k].empty() ? "" : ", \"tags\": {\"ShadowmapFilter\": \"" + filters[k] + "\"}";
            passes += (k == 0 ? "" : ", ") + NormalPass("F" + std::to_string(k), "channels" + std::to_string(k + 1) + ".glsl", tags);
        }
        return Load("{\"name\": \"Hidden/Test-ScreenSpaceShadows" + std::to_string(++m_ShaderCount) + "\", \"subShaders\": [{\"passes\": [" + passes +
                    "]}]}");
    }
    // The four filters in the order the content's collection shader has them.
    Shader* FullCollectionShader()
    {
        return CollectionShader({"HardShadow", "HardShadow_FORCE_INV_PROJECTION_IN_PS", "PCF_SOFT", "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS"});
    }
    void UseCollectionShader(Shader* shader, int32_t mode = 1)
    {
        BuiltinShaderSettings& setting = graphics->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows);
        setting.m_Shader = shader;
        setting.m_Mode = mode;
    }
    RenderTexture* TempShadowMap(int32_t width = 1024, int32_t height = 1024)
    {
        return GetRenderTexturePool()->GetTempBuffer(width, height, 1, 3, 0, 1, 1, 0);
    }

    BuildSettings* build = nullptr;
    QualitySettings* quality = nullptr;
    GraphicsSettings* graphics = nullptr;

private:
    template <class T>
    T* Install(int slot)
    {
        T* manager = NewTestObject<T>();
        SetGameManager(slot, manager);
        m_Slots.push_back(slot);
        return manager;
    }

    GraphicsCaps m_SavedCaps;
    RenderTexture* m_Target = nullptr;
    std::vector<int> m_Slots;
    bool m_MadePool = false;
    int m_ShaderCount = 0;
};

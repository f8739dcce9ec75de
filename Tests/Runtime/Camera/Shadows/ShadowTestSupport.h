#pragma once
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

// Cameras over the recording device with a device that renders shadow maps,
// one quality level (hard and soft shadows, distance 150, four cascades) and
// build settings with every shadow switch on; all put back afterwards.
class ShadowTest : public CameraTest
{
protected:
    ShadowTest()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasShadows = caps.hasRenderToTexture = true;
        caps.hasNativeShadowMap = true;
        caps.hasSoftShadowsUnsupported = false;
        caps.usesLimitedGLES = false;
        caps.videoMemoryMB = 1024.0f;
        caps.maxRenderTextureSize = 8192;
        caps.maxCubeMapSize = 8192;
        SetQualityAntiAliasing(0);
        QualitySetting& level = Quality();
        level.shadows = 2;
        level.shadowResolution = 3;
        level.shadowProjection = 1;
        level.shadowCascades = 4;
        level.shadowDistance = 150.0f;
        level.shadowCascade2Split = 1.0f / 3.0f;
        level.shadowCascade4Split = Vector3f(0.067f, 0.2f, 0.467f);
        m_Build = NewTestObject<BuildSettings>();
        SetGameManager(kManagerSlotBuildSettings, m_Build);
    }
    ~ShadowTest() override
    {
        SetGameManager(kManagerSlotBuildSettings, nullptr);
        Object::DestroyObjectImmediately(m_Build);
    }
    QualitySetting& Quality()
    {
        auto* quality = static_cast<QualitySettings*>(GetGameManager(kManagerSlotQualitySettings));
        return quality->m_QualitySettings[0];
    }
    BuildSettings& Build() { return *m_Build; }

private:
    BuildSettings* m_Build = nullptr;
};

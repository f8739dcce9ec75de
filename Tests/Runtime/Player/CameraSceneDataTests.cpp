#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLookup.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Runtime/Player/PlayerStartupTest.h"
#include "Tools/Content/PlayerDataWriter.h"

namespace
{
using CameraSceneData = PlayerStartupTest;

// The built global managers and first scene, loaded as the player loads
// them: forward-rendering graphics settings whose only built-in shader is
// the screen-space shadow collection, and the scene's main camera enabled in
// the camera registry.
TEST_F(CameraSceneData, TheBuiltSettingsAndMainCameraLoad)
{
    ASSERT_NO_FATAL_FAILURE(WriteAndLoadBuiltData());

    GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    ASSERT_NE(settings, nullptr);
    for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
        EXPECT_EQ(settings->GetTierSettings(tier).renderingPath, kRenderPathForward) << tier;
    for (int32_t type = 0; type < kBuiltinShaderTypeCount; ++type)
        EXPECT_EQ(settings->GetBuiltinShaderSettings(type).m_Mode, type == kBuiltinShaderScreenSpaceShadows ? 1 : 0) << type;

    ASSERT_EQ(PlayerLoadFirstScene(false), nullptr);
    Kestu::Component* found = FindMainCamera();
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->IsDerivedFrom(&NativeType::Camera));
    Camera& camera = static_cast<Camera&>(*found);
    EXPECT_EQ(camera.GetGameObject().GetTag(), kMainCameraTag);
    EXPECT_STREQ(camera.GetGameObject().GetName(), "Main Camera");
    EXPECT_EQ(camera.CalculateRenderingPath(), kRenderPathForward);
    EXPECT_TRUE(camera.IsValidToRender());
    const RenderManager::CameraList& onscreen = GetRenderManager().GetOnscreenCameras();
    EXPECT_NE(std::find(onscreen.begin(), onscreen.end(), camera.GetInstanceID()), onscreen.end());
}

// The scene's light, stored through its own transfer, loads as the scene's
// directional light and joins the light manager as the brightest one.
TEST_F(CameraSceneData, TheScenesDirectionalLightLoadsAndShines)
{
    ASSERT_NO_FATAL_FAILURE(WriteAndLoadBuiltData());
    ASSERT_EQ(PlayerLoadFirstScene(false), nullptr);

    Light* light = FindBrightestDirectionalLight(true);
    ASSERT_NE(light, nullptr);
    EXPECT_STREQ(light->GetGameObject().GetName(), "Directional Light");
    EXPECT_TRUE(light->IsInManager());
    EXPECT_FLOAT_EQ(light->GetIntensity(), 1.0f);
    EXPECT_GT(light->GetLightData().linearColor.r, light->GetLightData().linearColor.b) << "a warm light";
    EXPECT_LT(light->GetLightData().GetForward().y, 0.0f) << "it shines downwards";
}
} // namespace

#include "PlatformLayer/Foundation/NSUserDefaults.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Settings/QualitySettings.h"

namespace
{
// The level stores the scene's render settings of the current version; the
// global managers the six quality levels, whose current one is applied when
// they load and again when the scene load completes.
TEST_F(CameraSceneData, TheLevelsRenderSettingsAndTheQualityLevelsLoadAndApply)
{
    NSUserDefaults::standardUserDefaults().removeObjectForKey("KestuGraphicsQuality");
    std::string error;
    ASSERT_TRUE(WriteGlobalManagers(DataPath(kGlobalManagersFileName), DefaultGlobalManagerSlots(), error)) << error;
    ASSERT_TRUE(WriteGlobalManagerAssets(DataPath(kGlobalManagerAssetsFileName), error)) << error;
    ASSERT_TRUE(WriteFirstScene(DataPath(kFirstSceneName), error)) << error;

    SerializedFile* level = OpenSerializedFile(DataPath(kFirstSceneName).c_str(), 0);
    ASSERT_NE(level, nullptr);
    int renderSettingsTypes = 0;
    for (const TypeEntry& type : level->GetTypes())
    {
        if (type.classType != &NativeType::RenderSettings)
            continue;
        ++renderSettingsTypes;
        ASSERT_NE(type.typeTree, nullptr);
        EXPECT_EQ(type.typeTree->GetNode(0).m_Version, 8);
    }
    level->Release();
    EXPECT_EQ(renderSettingsTypes, 1);

    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetGameManager(slot, nullptr);
    Texture::SetMasterTextureLimit(3, false);
    Texture::SetAnisotropicFiltering(0);
    ASSERT_EQ(LoadGlobalManagersAndPreloadData(kGlobalManagersFileName, kGlobalManagerAssetsFileName, kAllGlobalManagerSlots), "");
    QualitySettings* quality = GetQualitySettingsPtr();
    ASSERT_NE(quality, nullptr);
    ASSERT_EQ(quality->m_QualitySettings.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(quality->m_QualitySettings[i].name.c_str(), kQualityLevelNames[i]);
    EXPECT_EQ(quality->m_CurrentQuality, 5);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 0) << "Ultra's texture quality, applied at load";
    EXPECT_EQ(Texture::GetAnisotropicFilteringMode(), 2);

    Texture::SetMasterTextureLimit(3, false);
    ASSERT_EQ(PlayerLoadFirstScene(false), nullptr);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 0) << "applied again after the scene load";
    RenderSettings* settings = GetRenderSettingsPtr();
    ASSERT_NE(settings, nullptr);
    // The level's own: a made default would stand beside the loaded one.
    dynamic_array<Object*> all(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::RenderSettings, all);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(settings->m_AmbientMode, kAmbientModeSkybox);
    Texture::SetAnisotropicFiltering(1);
}
} // namespace

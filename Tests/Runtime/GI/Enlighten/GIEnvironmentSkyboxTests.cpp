/*
 * Renders the realtime GI environment from a six-pass skybox on a device that only records, and
 * checks which pass is drawn for which cube face. The fixture writes six tiny shader files that
 * differ just in the channel number of their vertex stage, so a recorded draw line reveals the
 * pass behind it. The test first calls RenderEnvironment directly, then loads an empty scene and
 * runs one Update to see what the kit is told.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Drawing/DrawingTestSupport.h"

namespace gi_environment_skybox_tests
{
// Pass k of the test sky reports the channels 13 + 16 k.
uint32_t PassChannels(int k) { return 13u + 16u * static_cast<uint32_t>(k); }

// The GI environment drawn from a writer-made skybox on the recording
// device, which reads nothing back.
class GISkyboxEnvironment : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        for (int k = 0; k < 6; ++k)
            TemporaryFolder::WriteFile(m_Folder.Join("pass" + std::to_string(k) + ".glsl"),
                                       "#ifdef VERTEX\nchannels=" + std::to_string(PassChannels(k)) + "\n#endif\n");
        // The pass context and the texture pool are globals that may already exist. The two flags
        // note what was made here, so that TearDown destroys just that.
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            m_OwnsContext = true;
        }
        if (GetRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            m_OwnsPool = true;
        }
        m_Settings = NewTestObject<RenderSettings>();
        m_Settings->Reset();
        SetGameManager(kManagerSlotRenderSettings, m_Settings);
        GIRuntimeSettings settings;
        settings.enableRealtimeLightmaps = true;
        runtime.SetSettings(settings);
        m_Device.ClearLog();
    }
    void TearDown() override
    {
        ReleaseSkyboxBuffers();
        // The manager slot is emptied before its object is destroyed, so it does not point at a
        // dead object.
        SetGameManager(kManagerSlotRenderSettings, nullptr);
        Object::DestroyObjectImmediately(m_Settings);
        if (m_Material != nullptr)
            Object::DestroyObjectImmediately(m_Material);
        if (m_OwnsPool)
            DestroyRenderTexturePool();
        if (m_OwnsContext)
            DestroyGlobalPassContext();
        DrawingTest::TearDown();
    }
    // Call it once per test: m_Material holds one pointer, and TearDown destroys the material
    // found there.
    Material* MakeSky(int passCount)
    {
        std::string passes;
        for (int k = 0; k < passCount; ++k)
            passes += (k == 0 ? "" : ", ") + NormalPass("P" + std::to_string(k), "pass" + std::to_string(k) + ".glsl");
        m_Material = Material::CreateMaterial(Load(OneSubShader("Test/GISky", passes)), 0);
        return m_Material;
    }

    RenderSettings* m_Settings = nullptr;
    Material* m_Material = nullptr;
    bool m_OwnsContext = false;
    bool m_OwnsPool = false;
    EnlightenRuntimeManager runtime{1, true};
};

TEST_F(GISkyboxEnvironment, ASixPassSkyDrawsEachCubeFaceWithItsPass)
{
    m_Settings->m_AmbientMode = kAmbientModeSkybox;
    m_Settings->m_SkyboxMaterial = MakeSky(6);
    m_Device.ClearLog();
    // Six faces of 8 x 8 texels with four channels, 1536 floats in all.
    std::vector<float> buffer(6 * 64 * 4, -1.0f);
    // Nothing comes back from the recording device: no environment data.
    EXPECT_FALSE(runtime.RenderEnvironment(8, buffer.data()));
    const Lines draws = Of({"DrawBuffers"});
    ASSERT_EQ(draws.size(), 6u) << testing::PrintToString(draws);
    // Faces +X, -X, +Y, -Y, +Z, -Z with the passes 2, 3, 4, 5, 0, 1.
    const int passes[6] = {2, 3, 4, 5, 0, 1};
    // Face 0 uses pass 2, whose channels are 13 + 16 x 2 = 45, so its line must contain ", 45)".
    // The comma and the bracket make the whole last argument match, not a part of a longer number.
    for (int face = 0; face < 6; ++face)
        EXPECT_NE(draws[face].find(", " + std::to_string(PassChannels(passes[face])) + ")"), std::string::npos) << face << ": " << draws[face];
    EXPECT_EQ(Of({"ReadbackImage"}).size(), 6u);
    EXPECT_EQ(Of({"Clear"}).size(), 6u);
    // The environment goes to the kit as its identifier without data.
    runtime.LoadGIData("", EnlightenSceneMapping());
    // Drops what loading recorded, so the loop below sees the lines of this one Update.
    runtime.GetUpdateManager()->TakeLog();
    runtime.Update();
    bool sentWithoutData = false;
    for (const std::string& line : runtime.GetUpdateManager()->TakeLog())
        sentWithoutData |= line == "SetEnvironment " + Enlighten::IdToHex(GetEnvironmentKitId()) + " none";
    EXPECT_TRUE(sentWithoutData);
}
} // namespace gi_environment_skybox_tests

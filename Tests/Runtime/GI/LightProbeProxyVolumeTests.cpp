/*
 * These tests run proxy volumes through their manager with real game objects, a recording graphics
 * device and one tetrahedron of probes. The fixture swaps in its own device, caps, lightmap
 * settings and probes, and puts back or removes them afterwards. A volume starts dirty, Update
 * samples it into a 3D texture and refreshes the render data, and later changes mark it dirty
 * again depending on its refresh mode. The tests tell whether sampling took place from the
 * volume's current texture and its dirty flag.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GI/LightProbeProxyVolume.h"
#include "Runtime/GI/LightProbeProxyVolumeManager.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace proxy_volume_tests
{
// One tetrahedron: probes on the unit axes and at the origin; each probe's
// red constant term is x + 2y + 3z of its position, so a blend anywhere in
// the cell gives that sum at the blended point.
class ProxyVolumeTest : public ::testing::Test
{
protected:
    ProxyVolumeTest()
    {
        // Remembered so that the destructor tears down only a job system that this fixture
        // created.
        m_OwnJobs = GetJobQueue() == nullptr;
        if (m_OwnJobs)
            CreateJobSystem();
        // Device and caps are global, so both are saved before they are changed.
        m_SavedDevice = GetGfxDevicePtr();
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&m_Device);
        // The results are expected in a Texture3D, so support is switched on whatever the saved
        // caps say.
        GetGraphicsCaps().has3DTexture = true;
        m_Settings = NewTestObject<LightmapSettings>();
        m_Settings->Reset();
        m_Settings->AwakeAfterLoad(0);
        SetGameManager(kManagerSlotLightmapSettings, m_Settings);
        m_Probes = NewTestObject<LightProbes>();
        const Vector3f p[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
        dynamic_array<Vector3f> positions(kMemDefault);
        dynamic_array<SphericalHarmonicsL2> baked(4, SphericalHarmonicsL2{}, kMemDefault);
        for (int i = 0; i < 4; ++i)
        {
            positions.push_back(p[i]);
            // Only red's constant term is set; the other coefficients stay zero, so blue and green
            // play no part in the expected sums.
            baked[i].sh[0] = p[i].x + 2 * p[i].y + 3 * p[i].z;
        }
        LightProbeTetrahedron cell{};
        for (int k = 0; k < 4; ++k)
        {
            cell.indices[k] = k;
            cell.neighbours[k] = -1;
        }
        // The identity suits a tetrahedron whose fourth vertex is the origin: x, y and z are the
        // weights of the first three probes.
        cell.matrix[0] = cell.matrix[4] = cell.matrix[8] = 1.0f;
        dynamic_array<LightProbeTetrahedron> cells(kMemDefault);
        cells.push_back(cell);
        m_Probes->SetProbes(positions, baked, cells, dynamic_array<Vector3f>(kMemDefault));
        // The probes are reached through the settings object, so clearing this one reference is
        // enough to take them away in a test.
        m_Settings->m_LightProbes = PPtr<LightProbes>(m_Probes);
    }
    ~ProxyVolumeTest() override
    {
        // Objects are found by id and not by stored pointer, so one that a test has already
        // destroyed is skipped. The volumes go before the manager.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        }
        DestroyLightProbeProxyVolumeManager();
        // The slot is emptied before the settings object is destroyed, so that it does not keep
        // pointing at a dead object.
        SetGameManager(kManagerSlotLightmapSettings, nullptr);
        Object::DestroyObjectImmediately(m_Settings);
        Object::DestroyObjectImmediately(m_Probes);
        // The recording device is a member and dies after this body, so the global pointer has to
        // be set back here.
        SetGfxDevice(m_SavedDevice);
        GetGraphicsCaps() = m_SavedCaps;
        if (m_OwnJobs)
            DestroyJobSystem();
    }

    // A custom box of the size around the origin offset, one cell unless given.
    LightProbeProxyVolume& MakeVolume(const Vector3f& size, const Vector3f& origin, uint32_t refreshMode = 0)
    {
        GameObject* gameObject = CreateGameObject("Volume", true, 0, {"Transform", "LightProbeProxyVolume"});
        // Registers the object for the destructor, which is why a test does not destroy its
        // volumes itself.
        m_Objects.push_back(gameObject->GetInstanceID());
        LightProbeProxyVolume& volume = *gameObject->QueryComponent<LightProbeProxyVolume>();
        volume.boundingBoxMode = kProxyVolumeBoundsCustom;
        volume.customSize = size;
        volume.customOrigin = origin;
        // Mode 1 takes customResolution; a test that sets mode 0 gets the automatic resolution and
        // these ones are ignored.
        volume.resolutionMode = 1;
        volume.customResolution[0] = volume.customResolution[1] = volume.customResolution[2] = 1;
        // The tests use 0 for automatic refresh, 1 for every frame and 2 for refresh on request.
        volume.refreshMode = refreshMode;
        return volume;
    }
    static Transform& TransformOf(LightProbeProxyVolume& volume) { return *volume.GetGameObject().QueryComponent<Transform>(); }

    RecordingGfxDevice m_Device;
    LightmapSettings* m_Settings = nullptr;
    LightProbes* m_Probes = nullptr;
    std::vector<InstanceID> m_Objects;

private:
    GfxDevice* m_SavedDevice = nullptr;
    GraphicsCaps m_SavedCaps;
    bool m_OwnJobs = false;
};

TEST_F(ProxyVolumeTest, ASampledVolumeHoldsTheBlendedProbesInItsTexture)
{
    // The box is 0.2 wide around (0.1, 0.2, 0.3), so it spans x from 0 to 0.2 and stays within the
    // tetrahedron.
    LightProbeProxyVolume& volume = MakeVolume(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(0.1f, 0.2f, 0.3f));
    volume.customResolution[0] = 2;
    LightProbeProxyVolumeManager& manager = GetLightProbeProxyVolumeManager();
    manager.Update(true);
    const Texture3D* texture = volume.GetCurrentTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "LPPV_SHCoefficients");
    EXPECT_EQ(texture->GetDataWidth(), 8) << "four texels per cell along x";
    EXPECT_EQ(texture->GetDataHeight(), 1);
    EXPECT_EQ(texture->GetDepth(), 1);
    EXPECT_EQ(texture->GetHideFlags(), 61);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBAFloat);
    // Cell-corner mode puts the two cells on the box's x faces: 0 and 0.2.
    const Vector4f* texels = reinterpret_cast<const Vector4f*>(texture->GetImageData());
    // With one cell along y and z the samples sit at y 0.2 and z 0.3, so the sums are 0.4 + 0.9 =
    // 1.3 and, at x 0.2, 1.5.
    EXPECT_NEAR(texels[0].w, 0.0f + 2 * 0.2f + 3 * 0.3f, 1e-5f);
    EXPECT_NEAR(texels[1].w, 0.2f + 2 * 0.2f + 3 * 0.3f, 1e-5f);
    // Two cells make blocks of two texels: red at 0, green at 2, blue at 4 and occlusion at 6.
    EXPECT_EQ(texels[6], Vector4f(1, 1, 1, 1)) << "no occlusion data";

    ASSERT_EQ(manager.GetRenderData().size(), 1u);
    const LightProbeProxyVolumeRenderData& data = manager.GetRenderData()[0];
    EXPECT_TRUE(data.hasTexture);
    EXPECT_EQ(data.texture, texture->GetTextureID());
    EXPECT_TRUE(data.localSpace);
    // Along x the half size 0.1 grows by 2 / (2 - 1) to 0.2. Along y a single cell leaves it at
    // 0.1.
    EXPECT_NEAR(data.extents.x, 0.2f, 1e-6f) << "the extent times n / (n - 1)";
    EXPECT_NEAR(data.extents.y, 0.1f, 1e-6f);
    EXPECT_EQ(manager.FindVolumeIndex(volume.GetGameObject().GetInstanceID()), 0);
}

TEST_F(ProxyVolumeTest, ABoundsChangeResamplesWithAutomaticRefreshOnlyAndWithoutProbesTheTexturesStay)
{
    LightProbeProxyVolume& automatic = MakeVolume(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(0.2f, 0.2f, 0.2f), 0);
    LightProbeProxyVolume& onRequest = MakeVolume(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(0.2f, 0.2f, 0.2f), 2);
    LightProbeProxyVolumeManager& manager = GetLightProbeProxyVolumeManager();
    manager.Update(true);
    // A resample shows as a change of currentTexture, so the first values are kept for comparison.
    const int32_t automaticFirst = automatic.currentTexture;
    const int32_t onRequestFirst = onRequest.currentTexture;
    ASSERT_NE(automatic.GetCurrentTexture(), nullptr);
    ASSERT_NE(onRequest.GetCurrentTexture(), nullptr) << "new volumes start dirty";

    manager.Update(true);
    EXPECT_EQ(automatic.currentTexture, automaticFirst) << "nothing changed";
    // Both volumes move by the same small step, so the refresh mode is the one thing that can make
    // them behave differently.
    TransformOf(automatic).SetPosition(Vector3f(0.01f, 0, 0));
    TransformOf(onRequest).SetPosition(Vector3f(0.01f, 0, 0));
    manager.Update(true);
    EXPECT_NE(automatic.currentTexture, automaticFirst);
    EXPECT_EQ(onRequest.currentTexture, onRequestFirst);

    // Without probes: no sampling, the textures and render data stay.
    const InstanceID kept[2] = {automatic.textures[0], automatic.textures[1]};
    m_Settings->m_LightProbes = PPtr<LightProbes>();
    // This move marks the automatic volume dirty, but with no probes nothing is sampled and the
    // flag stays set for a later update.
    TransformOf(automatic).SetPosition(Vector3f(0.02f, 0, 0));
    manager.Update(true);
    EXPECT_FALSE(manager.IsSupported());
    EXPECT_EQ(automatic.textures[0], kept[0]);
    EXPECT_EQ(automatic.textures[1], kept[1]);
    // Both volumes keep their entries, so drawing data from the last sampling remains available
    // while probes are absent.
    ASSERT_EQ(manager.GetRenderData().size(), 2u);
    EXPECT_TRUE(manager.GetRenderData()[0].hasTexture);
    EXPECT_TRUE(automatic.dirty) << "resampled once probes are back";
}

TEST_F(ProxyVolumeTest, AutomaticResolutionFollowsTheWorldSizeAndProbeChangesMarkAutomaticVolumes)
{
    LightProbeProxyVolume& volume = MakeVolume(Vector3f(3, 5, 6), Vector3f(0, 0, 0), 0);
    // Replaces the custom mode set by MakeVolume. The sizes 3, 5 and 6 then give 4, 4 and 8 cells,
    // each axis on its own.
    volume.resolutionMode = 0;
    LightProbeProxyVolume& everyFrame = MakeVolume(Vector3f(1, 1, 1), Vector3f(0, 0, 0), 1);
    LightProbeProxyVolumeManager& manager = GetLightProbeProxyVolumeManager();
    manager.Update(true);
    EXPECT_EQ(volume.resolution[0], 4u);
    EXPECT_EQ(volume.resolution[1], 4u);
    EXPECT_EQ(volume.resolution[2], 8u);
    const Texture3D* texture = volume.GetCurrentTexture();
    ASSERT_NE(texture, nullptr);
    // Four cells along x with four texels each.
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_FALSE(volume.dirty);

    // Cleared by hand, so that if the flag were set afterwards it could only come from the probe
    // change.
    everyFrame.dirty = false;
    // The marking happens within this call; no Update runs between it and the checks.
    m_Probes->SetRealtimeCoefficients(nullptr, 0);  // a change of the probes
    EXPECT_TRUE(volume.dirty);
    EXPECT_FALSE(everyFrame.dirty) << "every-frame volumes resample anyway";
}
}  // namespace proxy_volume_tests

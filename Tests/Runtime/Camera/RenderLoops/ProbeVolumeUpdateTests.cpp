/*
 * Runs the scene preparation step that updates light probe proxy volumes and checks what it
 * publishes. The test first sets up what the volumes depend on: the 3D texture capability, the
 * tier settings, and lightmap settings that point to a small set of light probes. It then follows
 * one volume from its component, through the index resolver, to the volume list of a render
 * context, and finally switches the feature off and repeats the lookup.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/RenderLoops/ProbeLookups.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/GI/LightProbeProxyVolume.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Tests/Runtime/Camera/RenderLoops/ForwardRenderFixture.h"

namespace probe_volume_update_tests
{
using ProbeVolumeUpdateTest = ForwardRenderTest;

// Before culling the volumes are brought up to date and published: a
// renderer asking for a volume finds the one on its game object, and a
// camera render's context carries the volume's texture and matrix.
TEST_F(ProbeVolumeUpdateTest, ARendererAskingForAVolumeFindsItsOwnAndTheContextCarriesIt)
{
    InstallProbeVolumeUpdate();
    GetGraphicsCaps().has3DTexture = true;
    GraphicsSettings* graphics = NewTestObject<GraphicsSettings>();
    graphics->Reset();
    // Set on each tier, so the result does not depend on which one is active.
    for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
        graphics->GetTierSettings(tier).enableLPPV = true;
    SetGameManager(kManagerSlotGraphicsSettings, graphics);
    LightmapSettings* settings = NewTestObject<LightmapSettings>();
    settings->Reset();
    settings->AwakeAfterLoad(0);
    SetGameManager(kManagerSlotLightmapSettings, settings);
    LightProbes* probes = NewTestObject<LightProbes>();
    dynamic_array<Vector3f> positions(kMemDefault);
    for (const Vector3f& p : {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)})
        positions.push_back(p);
    LightProbeTetrahedron cell{};
    for (int k = 0; k < 4; ++k)
    {
        // The single cell uses the four probes in order, and -1 marks a side with no neighbouring
        // cell.
        cell.indices[k] = k;
        cell.neighbours[k] = -1;
    }
    // The last probe sits at the origin and the other three one unit along x, y and z, so the
    // edges from the last probe form the identity matrix, whose inverse is also the identity. Only
    // the diagonal entries 0, 4 and 8 need setting, because the braces zeroed the rest.
    cell.matrix[0] = cell.matrix[4] = cell.matrix[8] = 1.0f;
    dynamic_array<LightProbeTetrahedron> cells(kMemDefault);
    cells.push_back(cell);
    probes->SetProbes(positions, dynamic_array<SphericalHarmonicsL2>(4, SphericalHarmonicsL2{}, kMemDefault), cells,
                      dynamic_array<Vector3f>(kMemDefault));
    settings->m_LightProbes = PPtr<LightProbes>(probes);

    GameObject* gameObject = CreateGameObject("Lit", true, 0, {"Transform", "MeshRenderer", "LightProbeProxyVolume"});
    MeshRenderer& renderer = *gameObject->QueryComponent<MeshRenderer>();
    renderer.SetLightProbeUsage(kLightProbeUsageProxyVolume);
    GameObject* other = CreateGameObject("Other", true, 0, {"Transform", "MeshRenderer"});
    // Asks for a proxy volume just like the first renderer, but its game object has no such
    // component, so the two lookups differ only in that.
    MeshRenderer& elsewhere = *other->QueryComponent<MeshRenderer>();
    elsewhere.SetLightProbeUsage(kLightProbeUsageProxyVolume);

    GetScenePreparationSteps().updateLightProbeProxyVolumes();
    ASSERT_NE(GetProbeVolumeIndexResolver(), nullptr);
    // Index 0 matches the volume's place in the context's list, where entry 0 carries this
    // volume's texture.
    EXPECT_EQ(GetProbeVolumeIndexResolver()(renderer), 0);
    EXPECT_EQ(GetProbeVolumeIndexResolver()(elsewhere), -1) << "no volume of its own or its anchor's";

    const LightProbeProxyVolume& volume = *gameObject->QueryComponent<LightProbeProxyVolume>();
    ASSERT_NE(volume.GetCurrentTexture(), nullptr);
    const RenderLoopContext& context = MakeContext();
    const ProbeVolumeList& list = FrameVolumesOf(context);
    EXPECT_TRUE(list.enabled);
    ASSERT_EQ(list.volumes.size(), 1u);
    EXPECT_EQ(list.volumes[0].shTexture, volume.GetCurrentTexture()->GetTextureID());
    EXPECT_FALSE(list.volumes[0].globalSpace) << "automatic local bounds";
    // The context and the list are held by reference, so nothing below uses them after the
    // release.
    ReleaseContext();

    // Tier setting off: volumes are not in use and renderers take blended probes.
    for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
        graphics->GetTierSettings(tier).enableLPPV = false;
    GetScenePreparationSteps().updateLightProbeProxyVolumes();
    // The renderer and its volume component are unchanged; with just the tier flag cleared and the
    // step run again, index 0 becomes -1.
    EXPECT_EQ(GetProbeVolumeIndexResolver()(renderer), -1);

    DestroyObjectChecked(other);
    DestroyObjectChecked(gameObject);
    RemoveProbeVolumeUpdate();
    // The manager slots are emptied before the objects they point to are destroyed, so no slot is
    // left with a dangling pointer.
    SetGameManager(kManagerSlotLightmapSettings, nullptr);
    SetGameManager(kManagerSlotGraphicsSettings, nullptr);
    Object::DestroyObjectImmediately(settings);
    Object::DestroyObjectImmediately(probes);
    Object::DestroyObjectImmediately(graphics);
}
}  // namespace probe_volume_update_tests

/*
 * Updates a light probe proxy volume on an OpenGL ES device, then reads its 3D texture back slice
 * by slice and compares the texels with values worked out from the probe positions. The probes
 * reach the volume through a LightmapSettings object registered as a game manager, so that has to
 * be in place before the volume manager updates. The test is skipped where there is no device or
 * no support for 3D textures.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GI/LightProbeProxyVolume.h"
#include "Runtime/GI/LightProbeProxyVolumeManager.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace proxy_volume_gles
{
using ProxyVolumeGles = GlesDeviceTest;

// Four probes of one tetrahedron, the red constant term x + 2y + 3z of each
// probe's position and the green s3 term 0.5: a 2 x 2 x 2 grid over the box
// from (0.1, 0.1, 0.1) to (0.3, 0.3, 0.3) reads back those sums per cell.
TEST_F(ProxyVolumeGles, TheVolumeTexelsReadBackAsTheSampledProbes)
{
    if (device == nullptr)
        GTEST_SKIP() << "no EGL display";
    if (!GetGraphicsCaps().has3DTexture)
        GTEST_SKIP() << "no 3D textures";
    // Creates a job system only if none is running and remembers that, so the end of the test does
    // not destroy one that belongs to someone else.
    const bool ownJobs = GetJobQueue() == nullptr;
    if (ownJobs)
        CreateJobSystem();
    LightmapSettings* settings = NewTestObject<LightmapSettings>();
    settings->Reset();
    settings->AwakeAfterLoad(0);
    SetGameManager(kManagerSlotLightmapSettings, settings);
    LightProbes* probes = NewTestObject<LightProbes>();
    const Vector3f p[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    dynamic_array<Vector3f> positions(kMemDefault);
    dynamic_array<SphericalHarmonicsL2> baked(4, SphericalHarmonicsL2{}, kMemDefault);
    for (int i = 0; i < 4; ++i)
    {
        positions.push_back(p[i]);
        baked[i].sh[0] = p[i].x + 2 * p[i].y + 3 * p[i].z;
        baked[i].sh[9 + 3] = 0.5f;
    }
    LightProbeTetrahedron cell{};
    for (int k = 0; k < 4; ++k)
    {
        cell.indices[k] = k;
        cell.neighbours[k] = -1;
    }
    // An identity matrix fits because the first three probes are the unit axes and the fourth is
    // the origin: a position is then its own first three weights. At (0.15, 0.15, 0.15) the fourth
    // weight is 0.55, and red is 0.15 * 1 + 0.15 * 2 + 0.15 * 3 = 0.9.
    cell.matrix[0] = cell.matrix[4] = cell.matrix[8] = 1.0f;
    dynamic_array<LightProbeTetrahedron> cells(kMemDefault);
    cells.push_back(cell);
    probes->SetProbes(positions, baked, cells, dynamic_array<Vector3f>(kMemDefault));
    settings->m_LightProbes = PPtr<LightProbes>(probes);

    GameObject* gameObject = CreateGameObject("Volume", true, 0, {"Transform", "LightProbeProxyVolume"});
    LightProbeProxyVolume& volume = *gameObject->QueryComponent<LightProbeProxyVolume>();
    volume.boundingBoxMode = kProxyVolumeBoundsCustom;
    // A size of 0.2 around 0.2 spans 0.1 to 0.3 on each axis. Two cells of width 0.1 have their
    // centres at 0.15 and 0.25, the positions used in the comparison below.
    volume.customSize = Vector3f(0.2f, 0.2f, 0.2f);
    volume.customOrigin = Vector3f(0.2f, 0.2f, 0.2f);
    volume.probePositionMode = kProxyVolumeCellCenter;
    volume.resolutionMode = 1;
    volume.customResolution[0] = volume.customResolution[1] = volume.customResolution[2] = 2;
    GetLightProbeProxyVolumeManager().Update(true);
    const Texture3D* texture = volume.GetCurrentTexture();
    ASSERT_NE(texture, nullptr);
    const GlesTexture* record = GlesDeviceTextures::Find(texture->GetTextureID());
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->name, 0u);

    GlesEntryPoints& gl = device->GetLayer().GetEntryPoints();
    GLuint framebuffer = 0;
    // OpenGL ES has no call that reads a texture directly, so each slice is attached to a
    // framebuffer and read from there.
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    for (int z = 0; z < 2; ++z)
    {
        gl.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, record->name, 0, z);
        ASSERT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE)) << "slice " << z;
        // A slice is 8 x 2 texels of four floats, made of blocks two texels wide that lie side by
        // side. The fill of -9 matches no expected value, so a texel that was never read back
        // fails the test.
        std::vector<float> texels(8 * 2 * 4, -9.0f);
        gl.glReadPixels(0, 0, 8, 2, GL_RGBA, GL_FLOAT, texels.data());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
            {
                const float px = 0.15f + 0.1f * x, py = 0.15f + 0.1f * y, pz = 0.15f + 0.1f * z;
                const float* red = &texels[(y * 8 + x) * 4];
                // The green block starts at column 2 and the occlusion block at column 6. For x =
                // 1 and y = 1, green is texel 8 + 1 + 2 = 11, which starts at float 44.
                const float* green = &texels[(y * 8 + x + 2) * 4];
                const float* occlusion = &texels[(y * 8 + x + 6) * 4];
                EXPECT_NEAR(red[3], px + 2 * py + 3 * pz, 1e-4f) << x << " " << y << " " << z;
                EXPECT_NEAR(green[0], 0.5f, 1e-5f);
                EXPECT_FLOAT_EQ(occlusion[0], 1.0f);
            }
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);

    DestroyObjectChecked(gameObject);
    DestroyLightProbeProxyVolumeManager();
    // The slot is cleared before the settings are destroyed, so it never points to a dead object.
    SetGameManager(kManagerSlotLightmapSettings, nullptr);
    Object::DestroyObjectImmediately(settings);
    Object::DestroyObjectImmediately(probes);
    if (ownJobs)
        DestroyJobSystem();
}
}  // namespace proxy_volume_gles

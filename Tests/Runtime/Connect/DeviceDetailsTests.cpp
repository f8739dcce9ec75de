#include <gtest/gtest.h>

#include <string>

#include "Runtime/Connect/ConnectEvents.h"
#include "Runtime/Connect/DeviceDetails.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

using namespace KestuEngine::Connect;

namespace
{
TEST(DeviceDetails, TheSensorMaskSetsItsFixedBitsAndOneBitPerFact)
{
    struct Case
    {
        SensorFacts facts;
        uint32_t mask;
    };
    const Case cases[] = {
        {{false, false, false, false, nullptr}, 0x86u},
        {{true, false, false, false, "iPad7,1"}, 0x87u},
        {{false, true, false, false, ""}, 0x8Eu},
        {{false, false, true, false, nullptr}, 0x96u},
        {{false, false, false, false, "iPhone10,3"}, 0xA6u},
        {{false, false, false, true, nullptr}, 0xC6u},
        {{true, true, true, true, "iPhone14,2"}, 0xFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SensorMask(c.facts), c.mask) << c.facts.hardwareModel;
}

// The graphics capabilities are the process's record: the case sets what it
// reads and puts the record back.
class DeviceDetailsOfTheDevice : public ::testing::Test
{
protected:
    void SetUp() override { saved = GetGraphicsCaps(); }
    void TearDown() override { GetGraphicsCaps() = saved; }
    GraphicsCaps saved;
};

TEST_F(DeviceDetailsOfTheDevice, TheGraphicsRowsComeFromTheCapabilities)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    for (bool& supported : caps.supportsTextureFormat)
        supported = false;
    caps.supportsTextureFormat[12] = true; // bit 1
    caps.supportsTextureFormat[47] = true; // bit 5
    caps.supportsTextureFormat[18] = true; // bit 9
    caps.supportsTextureFormat[4] = true;  // not reported
    caps.hasRenderToTexture = true;        // bit 1
    caps.hasRenderToCubemap = false;
    caps.hasNativeDepthTexture = false;
    caps.hasNativeShadowMap = true;        // bit 4
    caps.hasRandomWrite = false;
    caps.hasMultisampledRenderTextures = false;
    caps.hasRenderTo3D = false;
    caps.hasMipmappedRenderTextures = false;
    caps.rendererString = "llvmpipe";
    caps.vendorString = "Mesa";
    caps.fixedVersionString = "OpenGL ES 3.2 Mesa 22.3.6";
    caps.driverVersionString = "Mesa 22.3.6";
    caps.videoMemoryMB = 512.0f;
    caps.maxTextureSize = 8192;
    caps.maxCubeMapSize = 4096;
    caps.maxMRTs = 8;
    caps.copyTextureSupport = 31;

    DeviceInfoEvent event;
    FillDeviceDetails(event);
    EXPECT_EQ(Std(event.make), "iPhonePlayer");
    EXPECT_EQ(event.gfx_tex, 1u | (1u << 1) | (1u << 5) | (1u << 9));
    EXPECT_EQ(event.gfx_rt, 1u | (1u << 1) | (1u << 4));
    EXPECT_NE(event.gfx_flags & (1u << 14), 0u);
    EXPECT_EQ(event.buildFlags & 0xC0000840u, 0xC0000840u);
    EXPECT_EQ(Std(event.gfx_name), "llvmpipe");
    EXPECT_EQ(Std(event.gfx_vendor), "Mesa");
    EXPECT_EQ(Std(event.gfx_ver), "OpenGL ES 3.2");
    EXPECT_EQ(Std(event.gfx_driver), "Mesa 22.3.6");
    EXPECT_EQ(event.vram, 512u);
    EXPECT_EQ(event.max_texture_size, 8192);
    EXPECT_EQ(event.max_cubemap_size, 4096);
    EXPECT_EQ(event.render_target_count, 8);
    EXPECT_EQ(event.copy_texture_support, 31u);
    EXPECT_EQ(event.cpu_freq, 0u);
    EXPECT_GT(event.cpu_count, 0u);
    EXPECT_FALSE(event.cpu.empty());
    EXPECT_FALSE(event.lang.empty());
    EXPECT_EQ(event.sensors & 0x86u, 0x86u);
    // The hashed group is the constructor's and stays as it was.
    EXPECT_EQ(event.device_info_hash, DeviceInfoHash(event));
}
} // namespace

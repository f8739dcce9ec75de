/*
 * Decides whether a GPU meets a project's needs, and derives features from a capability record.
 * The records are filled by hand, so no graphics device is involved. Requirement checks return a
 * message, empty when all is met. The capability queries turn raw bits, memory sizes and format
 * tables into shader levels, deferred rendering paths and usable formats.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsRequirements.h"

namespace
{
// Builds a record that passes the linear rendering check, so a case fails on its version unless it
// turns that flag off.
GraphicsCaps OpenGLES(int32_t level, int32_t major, int32_t minor)
{
    GraphicsCaps caps;
    caps.rendererString = "Test GPU";
    caps.hasLinearRendering = true;
    caps.gles.contextLevel = level;
    caps.gles.glVersionMajor = major;
    caps.gles.glVersionMinor = minor;
    return caps;
}

TEST(GraphicsRequirements, VersionsAndLinearRendering)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int32_t level, major, minor;
        bool linear;
        const char* message;
    } const cases[] = {
        {kGfxRendererOpenGLES3x, 2, 3, 0, true, ""},
        {kGfxRendererOpenGLES3x, 2, 2, 0, true, "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kGfxRendererOpenGLES3x, 2, 0, 0, true, "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, 4, 3, 0, true, "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES3x, 3, 3, 2, true, ""},
        {kGfxRendererOpenGLES20, 1, 2, 0, true, ""},
        {kGfxRendererOpenGLES20, 1, 1, 5, true, "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.5"},
        {kGfxRendererOpenGLCore, 12, 3, 1, true, "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.1"},
        {kGfxRendererOpenGLCore, 12, 4, 5, true, ""},
        {kGfxRendererMetal, 0, 0, 0, true, ""},
        {kGfxRendererOpenGLES3x, 2, 3, 0, false, "Your GPU (Test GPU) or driver doesn't support linear rendering"},
        {kGfxRendererMetal, 0, 0, 0, false, "Your GPU (Test GPU) or driver doesn't support linear rendering"},
        {kGfxRendererNull, 0, 0, 0, false, ""},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps = OpenGLES(c.level, c.major, c.minor);
        caps.hasLinearRendering = c.linear;
        // The last argument, 1, marks a project in linear space; with 0 the missing support is not
        // reported.
        EXPECT_EQ(CheckGraphicsRequirements(caps, c.renderer, 1), c.message) << c.renderer << " level " << c.level;
    }
    GraphicsCaps gamma = OpenGLES(2, 3, 0);
    gamma.hasLinearRendering = false;
    EXPECT_EQ(CheckGraphicsRequirements(gamma, kGfxRendererOpenGLES3x, 0), "") << "a gamma-space project does not ask for it";
}

TEST(GraphicsCapsQueries, ShaderLevelsFromTheCapabilityBits)
{
    struct Case
    {
        uint32_t bits;
        // The level is not a simple count of bits. An empty mask gives 30, while 0x1 alone gives
        // 20 and 0x21 gives 25. A high bit can decide without the ones below it: 0x1 with 0x1000
        // already gives 40.
        int32_t level;
    } const cases[] = {
        {0xE3, 30}, {0xFF7, 35}, {0xCFF7, 45}, {0x201FFF, 40}, {0x233FFF, 46}, {0x23FFFF, 50},
        {0xE3 | 0x4000 | 0x20000, 50}, {0x1, 20}, {0x21, 25}, {0x0, 30}, {0x1 | 0x1000, 40},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.shaderCaps = c.bits;
        EXPECT_EQ(caps.GetShaderLevel(), c.level) << std::hex << c.bits;
    }
}

// A file-level counter, because the callback is a plain function without an argument to carry
// state.
int s_CapsUpdates = 0;
void CountCapsUpdate()
{
    ++s_CapsUpdates;
}

TEST(GraphicsCapsQueries, DeferredPathsFollowMemoryAndTargets)
{
    struct Case
    {
        int32_t memoryMB, targets;
        bool depthTextures;
        bool lighting, shading;
    } const cases[] = {
        {512, 4, true, true, true}, {512, 2, true, true, false}, {400, 4, true, false, false},
        {0, 4, true, true, true},   {512, 4, false, false, false},
    };
    GlobalCallbacks::Get().graphicsCapsUpdated.Register(&CountCapsUpdate);
    s_CapsUpdates = 0;
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        // These bits mean shader level 35, as in the table above, and stay the same so that only
        // memory, targets and depth textures vary.
        caps.shaderCaps = 0xFF7;
        caps.maxMRTs = c.targets;
        caps.hasNativeDepthTexture = c.depthTextures;
        caps.ComputeDeferredSupport(c.memoryMB);
        EXPECT_EQ(caps.hasDeferredLighting, c.lighting) << c.memoryMB << " MiB, " << c.targets << " targets";
        EXPECT_EQ(caps.hasDeferredShading, c.shading) << c.memoryMB << " MiB, " << c.targets << " targets";
    }
    // The callback list is global, so the function has to be removed or later tests would still
    // call it.
    GlobalCallbacks::Get().graphicsCapsUpdated.Unregister(&CountCapsUpdate);
    // There is one call for each of the five cases, including those where neither path is
    // supported.
    EXPECT_EQ(s_CapsUpdates, 5) << "the capability-updated callbacks run each time";
}

TEST(GraphicsCapsQueries, FormatQueriesFollowTheFallbackChain)
{
    GraphicsCaps caps;
    // R8 (5) falls back to RGBA8 (8): only the latter samples here.
    ASSERT_EQ(GetDesc(5).fallbackFormat, 8u);
    caps.formatUsage[8] = 2 | 8;
    EXPECT_EQ(caps.GetSampleCompatibleFormat(5), 8u);
    // Mode 1 accepts a fallback format, while modes 0 and 2 ask about the format itself. Format 5
    // therefore passes only with mode 1.
    EXPECT_FALSE(caps.IsFormatSampleSupported(5, 0));
    EXPECT_TRUE(caps.IsFormatSampleSupported(5, 1));
    EXPECT_FALSE(caps.IsFormatSampleSupported(5, 2)) << "other modes take only the format itself";
    EXPECT_TRUE(caps.IsFormatUsageSupported(8, 0, 0));
    EXPECT_FALSE(caps.IsFormatRandomWriteSupported(8, 1)) << "no format along the chain has the bit";
    // 0 is the answer when no format fits. Asking about format 0 itself gives 0 as well.
    EXPECT_EQ(caps.GetCompatibleFormat(8, GraphicsCaps::kFormatUsageRandomWriteBit), 0u);
    EXPECT_EQ(caps.GetCompatibleFormat(0, 1), 0u);
    // A number beyond the table must be answered with false, even when fallbacks are allowed.
    EXPECT_FALSE(caps.IsFormatSampleSupported(100000, 1)) << "a format outside the table";
}

// A new record describes a very modest GPU until real values are filled in, so a field that is
// never set stays at its low limit.
TEST(GraphicsCapsQueries, TheRecordStartsFromItsDefaults)
{
    const GraphicsCaps caps;
    // A value of 1 corresponds to shader level 20 in the level query.
    EXPECT_EQ(caps.shaderCaps, 1u);
    EXPECT_EQ(caps.graphicsTierIndex, 2);
    EXPECT_EQ(caps.defaultStreamChannels, 4u);
    EXPECT_FLOAT_EQ(caps.videoMemoryMB, 16.0f);
    EXPECT_EQ(caps.maxTexUnits, 8);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_EQ(caps.maxCubeMapSize, 64);
    EXPECT_EQ(caps.maxRenderTextureSize, 128);
    EXPECT_EQ(caps.maxMRTs, 1);
    EXPECT_TRUE(caps.hasMipLevelBias);
    EXPECT_FALSE(caps.hasLinearRendering);
    EXPECT_EQ(caps.gles.shaderProgramTypeCount, 0);
}
} // namespace

/*
 * Checks the capability record that is filled from a GL context at a requested level. One group
 * runs on real Mesa contexts, with the level fixed by the fixture type, and compares the record
 * with what that level should offer. The other group uses a fake GL: a test sets the version,
 * renderer, extension and integer answers, calls Init with a level and reads Caps. The answers
 * must be set before Init, and they stay in place for a later Init in the same test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesFakeTest.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
// Copies only the used part of the fixed array, so one comparison checks the count, the values and
// their order.
std::vector<int32_t> ProgramTypes(const GraphicsCapsGLES& gles)
{
    return std::vector<int32_t>(gles.shaderProgramTypes, gles.shaderProgramTypes + gles.shaderProgramTypeCount);
}

// These are bits of a formatUsage entry. Tests compare the whole entry with their combination, so
// an unexpected extra bit fails as well as a missing one.
constexpr uint32_t kSampleUsage = 2;
constexpr uint32_t kRenderUsage = 8;
constexpr uint32_t kRandomWriteUsage = 4;

// ---- real Mesa ------------------------------------------------------------

template <int32_t Level>
class GlesCapsMesaTest : public GlesContextTest
{
protected:
    // TEST_F builds its fixture without arguments, so the level comes in as a template parameter
    // and each level gets a fixture type and an alias of its own.
    GlesCapsMesaTest() : GlesContextTest(Level) {}
    const GraphicsCaps& Caps() const { return GetGraphicsCaps(); }
};
using GlesCapsES31AEPTest = GlesCapsMesaTest<4>;
using GlesCapsES2Test = GlesCapsMesaTest<1>;
using GlesCapsCore45Test = GlesCapsMesaTest<12>;

TEST_F(GlesCapsES31AEPTest, MesaRunsTheFullESLevel)
{
    const GraphicsCaps& caps = Caps();
    // The level is stored both in the general record and in its GL part, and the two have to
    // agree.
    EXPECT_EQ(caps.contextLevel, 4);
    EXPECT_EQ(caps.gles.contextLevel, 4);
    EXPECT_EQ(caps.gles.glesVersionMajor, 3);
    EXPECT_EQ(caps.gles.maxVertexAttributes, 15) << "Mesa has 16";
    EXPECT_EQ(caps.maxTexUnits, 32) << "Mesa has more";
    EXPECT_EQ(ProgramTypes(caps.gles), (std::vector<int32_t>{4, 3, 2}));
    EXPECT_TRUE(caps.gles.hasDebugLabels);
    EXPECT_FALSE(caps.hasSparseTextures);
    EXPECT_TRUE(caps.hasLinearRendering);
    EXPECT_EQ(caps.driverVersionString.substr(0, 4), "Mesa");
    EXPECT_EQ(caps.fixedVersionString.substr(0, 9), "OpenGL ES");
    // Of these bits 0x400 is 2D arrays, 0x800 instancing and 0x4000 compute, which leaves 0x30000
    // for tessellation. The mask is compared as a whole so that all of them must be set.
    EXPECT_EQ(caps.shaderCaps & 0x34C00, 0x34C00u) << "2D arrays, instancing, compute, tessellation";
    EXPECT_TRUE(caps.gles.hasDrawBaseVertex);
    EXPECT_TRUE(caps.gles.hasClipDistance);
    EXPECT_EQ(caps.maxMRTs, 8);
    EXPECT_EQ(caps.GetShaderLevel(), 50);
    EXPECT_EQ(caps.formatUsage[8], kSampleUsage | kRenderUsage | kRandomWriteUsage) << "RGBA8";
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatRGBA32]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[0]);
}

TEST_F(GlesCapsES2Test, LevelOneOnAnES3ContextKeepsTheES2Record)
{
    const GraphicsCaps& caps = Caps();
    EXPECT_EQ(caps.gles.contextLevel, 1);
    // GL_MAJOR_VERSION and GL_MINOR_VERSION do not exist in ES 2.0, so the record keeps 2 and 0
    // even when the context underneath is newer.
    EXPECT_EQ(caps.gles.glVersionMajor, 2) << "not asked at ES 2.0";
    EXPECT_EQ(caps.gles.glVersionMinor, 0);
    EXPECT_EQ(ProgramTypes(caps.gles), (std::vector<int32_t>{5}));
    EXPECT_TRUE(caps.usesOpenGLES20);
    EXPECT_FALSE(caps.gles.hasVertexArrayObjects);
    EXPECT_EQ(caps.shaderCaps & 0x4000, 0u);
    EXPECT_EQ(caps.shaderCaps & 0xE3, 0xE3u) << "the ES 2.0 start bits";
    EXPECT_EQ(caps.shaderCaps & 0x400, 0u) << "no 2D arrays at ES 2.0";
    EXPECT_EQ(caps.formatUsage[8], kSampleUsage | kRenderUsage) << "no random writes without compute";
    EXPECT_FALSE(caps.hasLinearRendering) << "ES 2.0 has no sRGB framebuffers";
    // ES 2.0 has one space-separated extension text, while later levels can ask for the names by
    // index. Finding a name here proves that the text was split properly.
    EXPECT_TRUE(layer.QueryExtension("GL_OES_texture_npot")) << "level 1 reads the GL_EXTENSIONS text";
    EXPECT_EQ(caps.npotTextures, 2);
}

TEST_F(GlesCapsCore45Test, LevelTwelveIsADesktopCoreRecord)
{
    const GraphicsCaps& caps = Caps();
    EXPECT_EQ(caps.gles.contextLevel, 12);
    EXPECT_EQ(caps.gles.glVersionMajor, 4);
    EXPECT_EQ(caps.gles.glVersionMinor, 5);
    EXPECT_EQ(ProgramTypes(caps.gles), (std::vector<int32_t>{6, 7, 8}));
    EXPECT_TRUE(caps.gles.isDesktopContext);
    EXPECT_FALSE(caps.gles.isESLevel);
    EXPECT_TRUE(caps.gles.hasPolygonMode);
    EXPECT_TRUE(caps.hasMirrorOnce);
    EXPECT_TRUE(caps.hasSeparateMRTBlend);
    // A desktop GL_VERSION text starts with the number itself, so the fixed form gets "OpenGL "
    // put in front. The driver part is cut only from ES texts and otherwise reads "n/a".
    EXPECT_EQ(caps.fixedVersionString.substr(0, 10), "OpenGL 4.5");
    EXPECT_EQ(caps.driverVersionString, "n/a");
    EXPECT_EQ(caps.GetShaderLevel(), 50);
    EXPECT_EQ(caps.formatUsage[5], kSampleUsage | kRenderUsage | kRandomWriteUsage) << "R8 is writable on desktop";
    EXPECT_TRUE(caps.has2DArrayTexture);
    EXPECT_TRUE(caps.hasCubemapArrayTexture);
    EXPECT_TRUE(caps.hasRandomWrite);
}

// ---- the fake GL ------------------------------------------------------------

using GlesCapsFakeTest = GlesFakeTest;

TEST_F(GlesCapsFakeTest, ADriverBelowTheRequestLowersTheLevel)
{
    // The driver reports 3.0 while level 4 is requested. The level drops to 2, and the program
    // types shrink from the three of level 4 to the single type 4.
    gl.integers = {{GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 0}};
    Init(4);
    EXPECT_EQ(Caps().contextLevel, 2);
    EXPECT_EQ(Caps().gles.contextLevel, 2);
    EXPECT_EQ(ProgramTypes(Caps().gles), (std::vector<int32_t>{4}));
}

// The driver text is what follows the ES version number. Runs of spaces before it are skipped, but
// those inside it stay, as in "Driver  x". With nothing after the number, or without the ES
// prefix, it is "n/a".
TEST_F(GlesCapsFakeTest, VersionTextsSplitAndPrefixed)
{
    struct Case
    {
        const char* version;
        int32_t level;
        int32_t glesMajor;
        const char* driver;
        const char* fixed;
    } const cases[] = {
        {"OpenGL ES 3.0 V@415.0 (GIT@abc) build 7", 2, 3, "V@415.0 (GIT@abc) build 7", "OpenGL ES 3.0 V@415.0 (GIT@abc) build 7"},
        {"OpenGL  ES   3.1  Driver  x", 3, 3, "Driver  x", "OpenGL  ES   3.1  Driver  x"},
        {"OpenGL ES 2.0", 1, 2, "n/a", "OpenGL ES 2.0"},
        {"4.6.0 NVIDIA 535.54", 12, 0, "n/a", "OpenGL 4.6.0 NVIDIA 535.54"},
    };
    for (const Case& c : cases)
    {
        gl.version = c.version;
        // The numbers must be high enough for the requested level, or Init would lower it: 4.6 for
        // level 12 and 3.1 for the ES rows.
        gl.integers = {{GL_MAJOR_VERSION, c.level == 12 ? 4 : 3}, {GL_MINOR_VERSION, c.level == 12 ? 6 : 1}};
        Init(c.level);
        // In the ES 2.0 row the major version is 2 although the fake's integers say 3, and a
        // desktop text gives 0.
        EXPECT_EQ(Caps().gles.glesVersionMajor, c.glesMajor) << c.version;
        EXPECT_EQ(Caps().driverVersionString, c.driver) << c.version;
        EXPECT_EQ(Caps().fixedVersionString, c.fixed) << c.version;
        EXPECT_EQ(Caps().driverLibraryString, c.version);
    }
}

TEST_F(GlesCapsFakeTest, LimitsAreClampedToWhatTheLayerCaches)
{
    struct Case
    {
        // The first three numbers are the driver's answers, the rest what the record should hold.
        // Attributes stop at 15, units at 32 and targets at 8, so 12 attachments are stored as 8.
        // An answer of 0 attachments is raised to 1.
        GLint attributes, units, attachments;
        int32_t storedAttributes, storedUnits, storedTargets;
        // Four targets set 0x10 and eight set 0x200000 as well; a single target sets neither.
        uint32_t targetBits;
    } const cases[] = {
        {16, 80, 4, 15, 32, 4, 0x10},
        {8, 16, 12, 8, 16, 8, 0x200010},
        {16, 32, 1, 15, 32, 1, 0},
        {16, 32, 0, 15, 32, 1, 0},
    };
    for (const Case& c : cases)
    {
        gl.integers = {{GL_MAJOR_VERSION, 3},
                       {GL_MINOR_VERSION, 0},
                       {GL_MAX_VERTEX_ATTRIBS, c.attributes},
                       {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, c.units},
                       {GL_MAX_COLOR_ATTACHMENTS, c.attachments}};
        Init(2);
        EXPECT_EQ(Caps().gles.maxVertexAttributes, c.storedAttributes);
        EXPECT_EQ(Caps().maxTexUnits, c.storedUnits);
        EXPECT_EQ(Caps().maxMRTs, c.storedTargets) << c.attachments;
        EXPECT_EQ(Caps().shaderCaps & 0x200010, c.targetBits) << c.attachments;
    }
}

TEST_F(GlesCapsFakeTest, VendorsFromTheRendererText)
{
    // The version integers are left alone here, because level 1 does not ask for them.
    gl.renderer = "PowerVR SGX 543";
    Init(1);
    EXPECT_TRUE(Caps().gles.isLegacyGPU);
    EXPECT_TRUE(Caps().gles.isPowerVR);

    gl.renderer = "Mali-G72";
    // Level 4 needs a version that supports it, otherwise the request would be lowered. These
    // integers also serve the Adreno step below.
    gl.integers = {{GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 2}};
    Init(4);
    EXPECT_FALSE(Caps().gles.isLegacyGPU) << "the legacy list is for ES 2.0 only";
    EXPECT_TRUE(Caps().gles.isMali);
    EXPECT_TRUE(Caps().gles.isPowerVR) << "set on every device";
    EXPECT_TRUE(Caps().gles.clearOnLoad);
    EXPECT_TRUE(Caps().gles.bindBuffersToOwnTargets);
    EXPECT_FALSE(Caps().gles.invalidateOnLoad);

    gl.renderer = "Adreno (TM) 640";
    // The renderer and vendor texts are searched separately, so one device can carry the Adreno
    // and the Vivante flag at the same time.
    gl.vendor = "Vivante Corporation";
    Init(4);
    EXPECT_TRUE(Caps().gles.isAdreno);
    EXPECT_TRUE(Caps().gles.invalidateOnLoad);
    EXPECT_TRUE(Caps().gles.isVivante);
    EXPECT_EQ(Caps().gles.drawFramebufferTarget, static_cast<uint32_t>(GL_DRAW_FRAMEBUFFER)) << "Vivante attaches to the draw target";
}

TEST_F(GlesCapsFakeTest, ForceClampedKeepsLevelFeaturesOnly)
{
    // The first Init shows what these extensions switch on. The second runs with the same answers,
    // so each difference comes from the argument alone.
    gl.extensions = {"GL_EXT_multisampled_render_to_texture", "GL_EXT_texture_sRGB_decode", "GL_KHR_texture_compression_astc_ldr",
                     "GL_EXT_texture_filter_anisotropic"};
    gl.integers = {{GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 0}, {GL_MAX_SAMPLES, 4}, {GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16}};
    Init(2);
    EXPECT_TRUE(Caps().hasMultiSampleAutoResolve);
    EXPECT_TRUE(Caps().gles.hasSRGBDecode);
    EXPECT_EQ(Caps().formatUsage[124], kSampleUsage) << "ASTC";
    EXPECT_EQ(Caps().maxAnisoLevel, 16);

    // The argument is read during Init, so it has to be set before the call and the record has to
    // be built again.
    SetArguments({"-force-clamped"});
    Init(2);
    EXPECT_TRUE(Caps().gles.forceClamped);
    EXPECT_TRUE(Caps().gles.hasUniformBuffers);
    EXPECT_EQ(Caps().shaderCaps & 0x800, 0x800u) << "instancing";
    // ETC2 is part of ES 3.0 itself and survives, while ASTC came from an extension at this level
    // and is lost.
    EXPECT_EQ(Caps().formatUsage[114], kSampleUsage) << "ETC2";
    EXPECT_FALSE(Caps().hasMultiSampleAutoResolve);
    EXPECT_FALSE(Caps().gles.hasSRGBDecode);
    EXPECT_EQ(Caps().formatUsage[124], 0u) << "ASTC outside level 4";
    // Anisotropy falls from 16 to 1, the value for no anisotropic filtering, although the driver
    // still answers 16.
    EXPECT_EQ(Caps().maxAnisoLevel, 1);
    EXPECT_TRUE(Caps().hasMultisampledRenderTextures) << "a level feature";
    // The sample count is still read from the driver, because multisampling belongs to the level
    // and not to an extension.
    EXPECT_EQ(Caps().gles.maxSamples, 4);
}

TEST_F(GlesCapsFakeTest, ZeroSamplesTurnMultisamplingOff)
{
    gl.integers = {{GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 0}, {GL_MAX_SAMPLES, 0}};
    Init(2);
    EXPECT_FALSE(Caps().hasMultisampledRenderTextures);
    // The count is stored as 1, not 0, so it stays usable as a number of samples per pixel.
    EXPECT_EQ(Caps().gles.maxSamples, 1);
}

TEST_F(GlesCapsFakeTest, TheDriverAndItsExtensionsArePrinted)
{
    gl.extensions = {"GL_EXT_a", "GL_EXT_b"};
    gl.integers = {{GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 0}};
    // The capture must exist before Init, which prints while it fills the record.
    CapturedLog log;
    Init(2, false);
    // The extensions share one line, each with a space in front of it, including the first.
    EXPECT_EQ(log.Console(), "Renderer: Fake Renderer\nVendor:   Fake Vendor\nVersion:  OpenGL ES 3.2 Fake 1.0\nGLES:     3\n GL_EXT_a GL_EXT_b\n");

    gl.extensions.clear();
    log.Clear();
    // Level 1 is used because it reads the extensions as one text. With the list empty that read
    // fails, and the failure is printed among the other lines, hence a search and not a full
    // comparison.
    Init(1, false);
    EXPECT_NE(log.Console().find("glGetString(GL_EXTENSIONS) - failure\n"), std::string::npos);
}
} // namespace

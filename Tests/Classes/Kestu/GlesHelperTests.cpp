/*
 * Runs the GLES display surface over a recording GL and checks both the state it ends in and the
 * calls it made. One table pairs settings with the buffers they should produce and the ordered
 * steps of preparing a present; another changes one setting of a built surface and states which
 * parts are rebuilt. The remaining tests cover a requested resolution, a video cache that cannot
 * be made, and the extension probe. All of them share the recorder's log, which TakeCalls empties,
 * so a test takes the log between steps to tell the calls of one from those of the next.
 */
#include <gtest/gtest.h>

// Has to come before the GL header: with 0 the header gives its types and constants but declares
// no GL functions, so nothing here can call the real library directly.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl32.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Kestu/GlesHelper.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Tests/Classes/Kestu/DisplaySurfaceTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// One buffer plan: the settings, what the engine draws into, which records
// exist, and what preparing the present does (resolve, capture, copy, then
// the discards).
struct BufferPlan
{
    const char* name;
    // The test acts on the value 2 alone, by selecting that API; rows with 3 stay at the API the
    // fixture set up.
    int32_t api;
    int32_t samples;
    // -1 asks for the screen's size. The test's checks take a positive width to mean 32 and the
    // matching height 24, so a row of another smaller size needs those checks changed too.
    int32_t renderWidth;
    int32_t renderHeight;
    int32_t noDepth;
    bool capture;
    // What the surface settles on, which can differ from the request: the API 2 row asks for 4 and
    // gets 0.
    int32_t expectedSamples;
    const char* drawsInto;
    // True in the rows where the engine draws somewhere other than the screen, so the screen needs
    // colour and depth records of its own.
    bool systemRecords;
    // Set where multisampling and a smaller size meet: the samples must first be resolved at 32 x
    // 24 before that image can be copied to the 64 x 48 screen.
    bool resolvedRecord;
    const char* depth; // "renderbuffer" or "without storage"
    // The complete list in order; a missing, additional or swapped call fails the row.
    std::vector<std::string> present;
};

// In the multisampled rows the depth and stencil are discarded before the blit, since only colour
// is carried on, while the multisampled colour is discarded after it, because the blit still reads
// it.
const std::vector<BufferPlan>& BufferPlans()
{
    // Static because the function hands out a reference to it.
    static const std::vector<BufferPlan> plans = {
        {"ScreenSizeWithoutMsaa", 3, 0, -1, -1, 0, false, 0, "screen", false, false, "renderbuffer",
         {"draw screen", "invalidate GL_FRAMEBUFFER: depth stencil"}},
        {"SmallerRenderSize", 3, 0, 32, 24, 0, false, 0, "render", true, false, "renderbuffer",
         {"copy render", "draw render", "invalidate GL_FRAMEBUFFER: color depth stencil", "draw screen",
          "invalidate GL_FRAMEBUFFER: depth stencil"}},
        {"Msaa4AtScreenSize", 3, 4, -1, -1, 0, false, 4, "msaa", true, false, "renderbuffer",
         {"read msaa", "draw screen", "invalidate GL_READ_FRAMEBUFFER: depth stencil", "blit 64x48", "read msaa",
          "invalidate GL_READ_FRAMEBUFFER: color depth stencil", "draw screen", "invalidate GL_FRAMEBUFFER: depth stencil"}},
        {"Msaa4AtSmallerRenderSize", 3, 4, 32, 24, 0, false, 4, "msaa", true, true, "renderbuffer",
         {"read msaa", "draw render", "invalidate GL_READ_FRAMEBUFFER: depth stencil", "blit 32x24", "copy resolved", "read msaa",
          "invalidate GL_READ_FRAMEBUFFER: color depth stencil", "draw render", "invalidate GL_FRAMEBUFFER: color depth stencil",
          "draw screen", "invalidate GL_FRAMEBUFFER: depth stencil"}},
        // The capture reads the resolved image; the multisampled framebuffer is
        // bound for reading again before its discard.
        {"Msaa4AtSmallerRenderSizeCaptured", 3, 4, 32, 24, 0, true, 4, "msaa", true, true, "renderbuffer",
         {"read msaa", "draw render", "invalidate GL_READ_FRAMEBUFFER: depth stencil", "blit 32x24", "read render", "capture",
          "copy resolved", "read msaa", "invalidate GL_READ_FRAMEBUFFER: color depth stencil", "draw render",
          "invalidate GL_FRAMEBUFFER: color depth stencil", "draw screen", "invalidate GL_FRAMEBUFFER: depth stencil"}},
        {"NoDepthBuffer", 3, 0, -1, -1, 1, false, 0, "screen", false, false, "without storage",
         {"draw screen", "invalidate GL_FRAMEBUFFER: depth stencil"}},
        {"Api2WithoutAppleMultisample", 2, 4, -1, -1, 0, false, 0, "screen", false, false, "renderbuffer",
         {"draw screen", "discard GL_FRAMEBUFFER: depth stencil"}},
    };
    return plans;
}

// Each plan gets a new fixture object, so no surface or recorded call carries over from one row to
// the next.
class DisplayBufferPlanTest : public RecordedDisplayTest, public ::testing::WithParamInterface<BufferPlan>
{
};

TEST_P(DisplayBufferPlanTest, BuildsDrawsResolvesCopiesAndDiscardsAsPlanned)
{
    const BufferPlan& plan = GetParam();
    // The extension list and the discard entry are set before SelectAPI, because SelectAPI runs
    // the probe that reads them.
    if (plan.api == 2)
    {
        // Discard and packed depth-stencil, but no multisampled framebuffers.
        gl->extensions = {"GL_EXT_discard_framebuffer", "GL_OES_packed_depth_stencil"};
        gl->SetDiscardEntry(true);
        SelectAPI(apiOpenGLES2);
        // Confirms the row's premise: with multisampling supported, falling from 4 samples to 0
        // would not be the expected result.
        ASSERT_FALSE(GetGlesRenderingFlags().msaaSupported);
    }
    Recreate(plan.samples, plan.renderWidth, plan.renderHeight, 0, plan.noDepth);
    KestuDisplaySurfaceGLES& surface = Surface();
    // Taken before the present is prepared, so the building calls and the presenting calls can be
    // checked separately.
    const std::vector<RecordingDisplayGL::Call> built = gl->TakeCalls();

    EXPECT_EQ(surface.screenWidth, 64u);
    EXPECT_EQ(surface.screenHeight, 48u);
    EXPECT_EQ(surface.renderWidth, plan.renderWidth > 0 ? 32u : 64u);
    EXPECT_EQ(surface.sampleCount, plan.expectedSamples);
    ASSERT_NE(surface.renderColorBuffer, nullptr);
    ASSERT_NE(surface.renderDepthBuffer, nullptr);
    EXPECT_EQ(surface.renderColorBuffer->width, static_cast<int32_t>(surface.renderWidth));

    // The framebuffer the engine's records are drawn through.
    std::string drawsInto = "unregistered";
    // The last registration of the render record decides. If there is none, the text
    // "unregistered" stays and the comparison below fails with a readable name.
    for (const RecordingDisplayGL::Call& call : built)
    {
        if (call.name == "RegisterFramebuffer" && RecordRole(call.args[0]) == "render")
            drawsInto = FramebufferRole(call.args[2]);
    }
    EXPECT_EQ(drawsInto, plan.drawsInto);
    EXPECT_EQ(surface.systemColorBuffer != nullptr, plan.systemRecords);
    EXPECT_EQ(surface.systemDepthBuffer != nullptr, plan.systemRecords);
    EXPECT_EQ(surface.resolvedColorBuffer != nullptr, plan.resolvedRecord);
    EXPECT_EQ(surface.depthRenderbuffer != 0, std::string(plan.depth) == "renderbuffer");
    // A surface without a depth buffer still has a depth record, marked by this flag as having no
    // storage; that is why the record is required to exist in every plan.
    EXPECT_EQ((surface.renderDepthBuffer->flags & kSurfaceCreateFailed) != 0, std::string(plan.depth) == "without storage");
    // A smaller render size renders into a texture of that size.
    EXPECT_EQ(surface.targetTexture != 0, plan.renderWidth > 0);
    for (const RecordingDisplayGL::Call& call : built)
    {
        // Also guards the screen-size plans: a texture made there would be 64 x 48 and fail these
        // two checks.
        if (call.name == "glTexImage2D")
        {
            EXPECT_EQ(call.args[1], 32u);
            EXPECT_EQ(call.args[2], 24u);
        }
    }

    // The surface's switch and the recorder's pending capture go together, so the capture step is
    // expected in one row and absent from the others.
    surface.captureHookEnabled = plan.capture ? 1 : 0;
    gl->capturePending = plan.capture;
    PreparePresentGLES(surface);
    EXPECT_EQ(Describe(gl->TakeCalls()), plan.present);
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Plans, DisplayBufferPlanTest, ::testing::ValuesIn(BufferPlans()),
                         [](const ::testing::TestParamInfo<BufferPlan>& info) { return std::string(info.param.name); });

// One changed setting of a built surface and what its re-creation rebuilds.
struct RebuildCase
{
    const char* name;
    // The settings are full values, not differences; those equal to what Recreate(0) uses count as
    // unchanged.
    int32_t samples;
    int32_t renderWidth;
    int32_t renderHeight;
    int32_t sRGB;
    int32_t noDepth;
    int32_t textureCache;
    double viewWidthPoints; // the view's new width; 32 keeps it
    SurfaceRebuild expected;
};

class SurfaceRebuildTest : public RecordedDisplayTest, public ::testing::WithParamInterface<RebuildCase>
{
};

// Builds a default surface, empties the log, applies the changed setting, then compares both the
// reported rebuild and the calls behind it.
TEST_P(SurfaceRebuildTest, RebuildsWhatTheChangedSettingNeeds)
{
    const RebuildCase& change = GetParam();
    EXPECT_EQ(Recreate(0), (SurfaceRebuild{true, true, true, true})) << "a new surface builds everything";
    gl->TakeCalls();
    // The view must change before the surface is made again: 40 points at two pixels a point give
    // 80 pixels in place of 64.
    if (change.viewWidthPoints != 32.0)
        view->setFrame(CGRectMake(0, 0, change.viewWidthPoints, 24));

    const SurfaceRebuild rebuilt = Recreate(change.samples, change.renderWidth, change.renderHeight, change.sRGB, change.noDepth, change.textureCache);
    EXPECT_EQ(rebuilt, change.expected);
    const std::vector<RecordingDisplayGL::Call> calls = gl->TakeCalls();
    const auto count = [&](const char* name) {
        return std::count_if(calls.begin(), calls.end(), [&](const RecordingDisplayGL::Call& call) { return call.name == name; });
    };
    // Each rebuilt part made its objects anew; nothing else was touched.
    const bool newRenderbuffers = change.expected.screenBuffers || (change.expected.depthBuffer && change.noDepth == 0) ||
                                  (change.expected.renderBuffers && change.samples > 1);
    // Rebuilding depth does not imply a new renderbuffer: the NoDepthBuffer row rebuilds that part
    // but asks for no storage, so none may be generated. The TextureCache row rebuilds the render
    // buffers with 0 samples, which needs none either.
    EXPECT_EQ(count("glGenRenderbuffers") > 0, newRenderbuffers);
    EXPECT_EQ(count("WrapSurface") > 0, change.expected.engineSurfaces);
    // The rows Nothing and SRGBOutput go on to the stricter check of an empty log.
    if (!(change.expected == SurfaceRebuild{}))
        return;
    EXPECT_TRUE(calls.empty()) << "nothing changed: no GL call and no device call";
}

INSTANTIATE_TEST_SUITE_P(Changes, SurfaceRebuildTest,
                         ::testing::Values(RebuildCase{"Nothing", 0, -1, -1, 0, 0, 0, 32.0, {false, false, false, false}},
                                           RebuildCase{"RenderSize", 0, 32, 24, 0, 0, 0, 32.0, {false, true, true, true}},
                                           RebuildCase{"SampleCount", 4, -1, -1, 0, 0, 0, 32.0, {false, true, true, true}},
                                           RebuildCase{"NoDepthBuffer", 0, -1, -1, 0, 1, 0, 32.0, {false, false, true, true}},
                                           RebuildCase{"SRGBOutput", 0, -1, -1, 1, 0, 0, 32.0, {false, false, false, false}},
                                           RebuildCase{"TextureCache", 0, -1, -1, 0, 0, 1, 32.0, {false, true, false, true}},
                                           RebuildCase{"ScreenSize", 0, -1, -1, 0, 0, 0, 40.0, {true, true, true, true}}),
                         [](const ::testing::TestParamInfo<RebuildCase>& info) { return std::string(info.param.name); });

TEST_F(RecordedDisplayTest, RequestedRenderingResolutionIsAppliedAfterTheNextPresentWithTheSameSettings)
{
    // Samples, sRGB and the depth switch all differ from the defaults, so a setting lost in the
    // deferred re-creation would show below.
    Recreate(4, -1, -1, 1, 1);
    gl->TakeCalls();
    connection->requestRenderingResolution(CGSize{1280, 720});
    EXPECT_TRUE(connection->needsSurfaceRecreation());
    EXPECT_EQ(Surface().renderWidth, 64u) << "nothing changes before the present";

    connection->present();
    const KestuDisplaySurfaceGLES& surface = Surface();
    EXPECT_EQ(surface.renderWidth, 1280u);
    EXPECT_EQ(surface.renderHeight, 720u);
    EXPECT_EQ(surface.sampleCount, 4);
    EXPECT_EQ(surface.srgbOutput, 1);
    EXPECT_EQ(surface.noDepthBuffer, 1);
    EXPECT_EQ(surface.depthRenderbuffer, 0u);
    // The request changes the render size alone; the screen keeps its 64 pixels.
    EXPECT_EQ(surface.screenWidth, 64u);
    EXPECT_FALSE(connection->needsSurfaceRecreation());
    EXPECT_EQ(connection->requestedRenderingSize().width, 1280.0);
    EXPECT_EQ(connection->requestedRenderingSize().height, 720.0);
}

TEST_F(RecordedDisplayTest, AVideoCacheThatCannotBeMadeLeavesAPlainRenderTexture)
{
    // The recording GL has no main display context to make a cache over.
    CapturedLog log;
    Recreate(0, -1, -1, 0, 0, 1);
    EXPECT_NE(std::string::npos, log.Console().find("Error at CVOpenGLESTextureCacheCreate: -6661")) << log.Console();
    const KestuDisplaySurfaceGLES& surface = Surface();
    // The setting still records what was asked for, although no cache came of it.
    EXPECT_EQ(surface.useTextureCache, 1);
    EXPECT_EQ(surface.textureCache, nullptr);
    EXPECT_EQ(surface.pixelBuffer, nullptr);
    EXPECT_NE(surface.targetTexture, 0u) << "the screen-size surface still renders into a texture of its own";
    EXPECT_NE(surface.targetFramebuffer, 0u);
}

// The first three checks read the flags of the fixture's own API. The list is then replaced by a
// single extension before the probe runs again, so each flag must follow its own extension.
TEST_F(RecordedDisplayTest, Api3HasEveryExtensionAndApi2AsksTheDevice)
{
    EXPECT_TRUE(GetGlesRenderingFlags().discardSupported);
    EXPECT_TRUE(GetGlesRenderingFlags().msaaSupported);
    EXPECT_TRUE(GetGlesRenderingFlags().packedDepthStencilSupported);
    gl->extensions = {"GL_APPLE_framebuffer_multisample"};
    SelectAPI(apiOpenGLES2);
    EXPECT_FALSE(GetGlesRenderingFlags().discardSupported);
    EXPECT_TRUE(GetGlesRenderingFlags().msaaSupported);
    EXPECT_FALSE(GetGlesRenderingFlags().packedDepthStencilSupported);
}

TEST_F(RecordedDisplayTest, WithoutPackedDepthStencilTheDepthIsDepthOnly)
{
    gl->extensions = {};
    SelectAPI(apiOpenGLES2);
    Recreate(0);
    EXPECT_EQ(Surface().depthFormat, static_cast<uint32_t>(GL_DEPTH_COMPONENT24));
    // A depth-only renderbuffer has no stencil part, so none may be attached anywhere in the
    // build.
    for (const RecordingDisplayGL::Call& call : gl->TakeCalls())
        EXPECT_FALSE(call.name == "glFramebufferRenderbuffer" && call.args[1] == GL_STENCIL_ATTACHMENT);
}
} // namespace

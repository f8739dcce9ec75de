/*
 * Runs the Metal display surface over a simulated device and checks its textures, its engine
 * records and the course of a frame. A test installs a device profile, builds the surface and then
 * follows the frame order: start on a standby texture, acquire the drawable when it is needed,
 * present, end. The surface holds untyped pointers that the tests cast back to compare, while
 * copies and detaching are seen through the recording display. Device profile, rendering flags and
 * surface are set up for each test and cleared after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "Classes/Headless/HeadlessFrameOutput.h"
#include "Classes/Headless/HeadlessMetalFrames.h"
#include "Classes/Kestu/MetalHelper.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"
#include "Tests/Classes/Kestu/RecordingDisplayGL.h"
#include "PlatformLayer/Metal/CAMetalLayer.h"
#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLRenderPass.h"
#include "PlatformLayer/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/metal/MetalShellGlue.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

namespace metal_display_surfaces
{
// The surface keeps its Metal objects as untyped pointers. The cast checks nothing and takes no
// reference; a null field stays null.
MTLTexture* Texture(void* field)
{
    return static_cast<MTLTexture*>(field);
}

// An unchecked downcast, valid here because the records come from the Metal surface functions.
RenderSurfaceMetal* Record(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

size_t CountCalls(const std::vector<RecordingDisplayGL::Call>& calls, const char* name)
{
    size_t count = 0;
    for (const RecordingDisplayGL::Call& call : calls)
        count += call.name == name ? 1 : 0;
    return count;
}

// A Metal display record over the simulated device, with the profile's
// switches (the sample-count selector, the descriptor's usage property).
class MetalDisplaySurfaceTest : public ::testing::Test
{
protected:
    // Runs after a failed assertion too. The flags and the installed profile outlive the fixture
    // object, so they are put back here to keep one test's device from shaping the next.
    void TearDown() override
    {
        ReleaseSurfaceMTL(surface);
        ResetMetalRenderingFlags();
        MTLInstallDeviceProfile(nullptr);
    }
    // The profile goes in before the device is created, and the rendering setup comes last because
    // it looks at the finished device.
    void MakeDevice(const MTLDeviceProfile& profile)
    {
        MTLInstallDeviceProfile(&profile);
        MTLRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
        ASSERT_TRUE(device);
        // The local reference ends with this function while the surface keeps a bare pointer, so
        // the surface needs a reference of its own.
        device->Retain();
        surface.device = device.get();
        surface.layer = new CAMetalLayer();
        SetupMetalRendering(device.get());
    }
    // The sizes and the sample count are stored first, as the three builders receive nothing but
    // the surface. It may run again on a surface already built: the texture plan test does so and
    // expects textures the new settings do not need to be gone. The sRGB and depth switches are
    // not parameters and must be set before the call.
    void Build(uint32_t screenWidth, uint32_t screenHeight, uint32_t renderWidth, uint32_t renderHeight, int32_t samples)
    {
        surface.screenWidth = screenWidth;
        surface.screenHeight = screenHeight;
        surface.renderWidth = renderWidth;
        surface.renderHeight = renderHeight;
        surface.sampleCount = samples;
        BuildScreenBuffersMTL(surface);
        BuildRenderBuffersMTL(surface);
        BuildDepthBufferMTL(surface);
    }

    // No test passes it on; its existence during the test is enough for the display calls to land
    // in its log.
    RecordingDisplayGL display;
    KestuDisplaySurfaceMTL surface = {};
};

// The device answers for 1, 2 and 4 samples, so a request for 8 must come out as 4. Asking for 2
// afterwards shows that the fallback applies to refused counts and not to everything other than 4.
TEST_F(MetalDisplaySurfaceTest, RefusedSampleCountsBecomeFourForColourDepthAndStencil)
{
    MTLDeviceProfile refusing;
    // Naming the selector lets the device be asked at all; the next test leaves it out.
    refusing.selectors = {"supportsTextureSampleCount:"};
    refusing.sampleCounts = {1, 2, 4};
    MakeDevice(refusing);
    Build(64, 32, 64, 32, 8);
    ASSERT_NE(nullptr, surface.targetMSAAColorTexture);
    // The attachments of one render pass must agree in sample count, so depth and stencil have to
    // follow the colour texture to the fallback.
    for (void* field : {surface.targetMSAAColorTexture, surface.depthTexture, surface.stencilTexture})
    {
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(4u, Texture(field)->sampleCount());
        EXPECT_EQ(MTLTextureType2DMultisample, Texture(field)->textureType());
    }
    EXPECT_EQ(2u, SupportedMetalSampleCount(static_cast<MTLDevice*>(surface.device), 2)) << "a count the device answers yes to is kept";
}

TEST_F(MetalDisplaySurfaceTest, WithoutTheSampleCountSelectorOnlyOneAndFourAreSupported)
{
    MTLDeviceProfile silent; // answers no selector at all, though it could make 2 samples
    MakeDevice(silent);
    // Asks for 2, which becomes 4: without an answer from the device, 2 is not taken as supported.
    Build(64, 32, 64, 32, 2);
    ASSERT_NE(nullptr, surface.targetMSAAColorTexture);
    EXPECT_EQ(4u, Texture(surface.targetMSAAColorTexture)->sampleCount());
    EXPECT_EQ(4u, Texture(surface.depthTexture)->sampleCount());
    MTLDevice* device = static_cast<MTLDevice*>(surface.device);
    EXPECT_EQ(1u, SupportedMetalSampleCount(device, 1));
    EXPECT_EQ(4u, SupportedMetalSampleCount(device, 4));
    EXPECT_EQ(4u, SupportedMetalSampleCount(device, 8));
}

TEST_F(MetalDisplaySurfaceTest, TexturePlansFollowSizeSamplesAndOutput)
{
    struct Case
    {
        const char* name;
        uint32_t renderWidth, renderHeight;
        int32_t samples;
        int32_t srgb;
        int32_t noDepth;
        // target is the single-sample texture of the render size, expected below screen size; msaa
        // is the multisample texture, expected above one sample. The last row needs both, one to
        // render into and one to resolve into.
        bool target, msaa;
        MTLPixelFormat format;
    };
    const Case cases[] = {
        {"screen size, one sample", 64, 32, 1, 0, 0, false, false, MTLPixelFormatBGRA8Unorm},
        {"screen size, MSAA, sRGB", 64, 32, 4, 1, 0, false, true, MTLPixelFormatBGRA8Unorm_sRGB},
        {"lower resolution", 32, 16, 0, 0, 0, true, false, MTLPixelFormatBGRA8Unorm},
        {"lower resolution, MSAA, no depth asked", 32, 16, 4, 1, 1, true, true, MTLPixelFormatBGRA8Unorm_sRGB},
    };
    MTLDeviceProfile profile;
    // Makes the device report the descriptor's usage property, without which the usage checks
    // below would see the default.
    profile.properties = {"usage"};
    MakeDevice(profile);
    ASSERT_TRUE(GetMetalRenderingFlags().textureUsageSupported);
    ASSERT_TRUE(GetMetalRenderingFlags().msaaSupported);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set ahead of Build, which reads the output format and the depth switch from the surface.
        surface.srgbOutput = c.srgb;
        surface.noDepthBuffer = c.noDepth;
        Build(64, 32, c.renderWidth, c.renderHeight, c.samples);
        EXPECT_EQ(c.format, surface.colorFormat);
        EXPECT_EQ(c.format, surface.layer->pixelFormat());
        // The drawables must stay usable for more than rendering, such as being read back.
        EXPECT_FALSE(surface.layer->framebufferOnly());
        // The layer keeps the screen's 64 pixels even in the rows that render at 32, while the
        // standby texture checked below takes the render width.
        EXPECT_EQ(64u, surface.layer->drawableWidth());
        ASSERT_NE(nullptr, surface.drawableProxyTexture);
        EXPECT_EQ(c.format, Texture(surface.drawableProxyTexture)->pixelFormat());
        EXPECT_EQ(c.renderWidth, Texture(surface.drawableProxyTexture)->width());
        EXPECT_EQ(c.target, surface.targetColorTexture != nullptr);
        if (c.target)
        {
            EXPECT_EQ("targetColorRT", Texture(surface.targetColorTexture)->label());
            EXPECT_EQ(c.format, Texture(surface.targetColorTexture)->pixelFormat());
            // Usage is a set of bits: shader read 1, shader write 2 and render target 4 make 7.
            EXPECT_EQ(7u, Texture(surface.targetColorTexture)->usage());
            EXPECT_EQ(c.renderWidth, Texture(surface.targetColorTexture)->width());
        }
        EXPECT_EQ(c.msaa, surface.targetMSAAColorTexture != nullptr);
        if (c.msaa)
        {
            EXPECT_EQ("targetAAColorRT", Texture(surface.targetMSAAColorTexture)->label());
            // Render target alone: the multisample texture is drawn into and resolved, not
            // sampled.
            EXPECT_EQ(4u, Texture(surface.targetMSAAColorTexture)->usage());
        }
        // Depth and stencil always, whatever noDepthBuffer says.
        ASSERT_NE(nullptr, surface.depthTexture);
        ASSERT_NE(nullptr, surface.stencilTexture);
        EXPECT_EQ(MTLPixelFormatDepth32Float, Texture(surface.depthTexture)->pixelFormat());
        EXPECT_EQ(MTLPixelFormatStencil8, Texture(surface.stencilTexture)->pixelFormat());
        // Pins the raw values as well as the names, since these are the numbers Metal itself gives
        // the two formats.
        EXPECT_EQ(252u, static_cast<uint32_t>(Texture(surface.depthTexture)->pixelFormat()));
        EXPECT_EQ(253u, static_cast<uint32_t>(Texture(surface.stencilTexture)->pixelFormat()));
        EXPECT_EQ(4u, Texture(surface.depthTexture)->usage());
    }
}

// The render size is below the screen's so that a target texture exists to look at. Its usage must
// equal that of an untouched descriptor.
TEST_F(MetalDisplaySurfaceTest, WithoutTheUsagePropertyTexturesKeepTheDefaultUsage)
{
    MTLDeviceProfile profile;
    MakeDevice(profile);
    Build(64, 32, 32, 16, 0);
    ASSERT_NE(nullptr, surface.targetColorTexture);
    EXPECT_EQ(MTLTextureDescriptor().usage, Texture(surface.targetColorTexture)->usage());
}

TEST_F(MetalDisplaySurfaceTest, WithoutADrawableTheFrameStaysOnTheStandbyTextureAndNothingIsPresented)
{
    MTLDeviceProfile profile;
    MakeDevice(profile);
    Build(8, 4, 8, 4, 1);
    // Every drawable of the layer is out already.
    MTLRef<CAMetalDrawable> held[CAMetalLayer::kMaximumDrawables];
    // The array holds its references until the test ends, so no drawable returns to the layer
    // while the frame runs.
    for (MTLRef<CAMetalDrawable>& drawable : held)
        drawable = surface.layer->nextDrawable();
    StartFrameRenderingMTL(surface);
    EXPECT_EQ(surface.drawableProxyTexture, surface.systemColorTexture);
    // A failed acquire returns null and leaves the standby texture in place, so the frame can
    // still be rendered and its command buffer committed.
    EXPECT_EQ(nullptr, AcquireDrawableMTL(&surface));
    EXPECT_EQ(surface.drawableProxyTexture, surface.systemColorTexture);
    EXPECT_EQ(nullptr, surface.drawable);
    MTLRef<MTLCommandQueue> queue = static_cast<MTLDevice*>(surface.device)->newCommandQueue();
    MTLRef<MTLCommandBuffer> buffer = queue->commandBuffer();
    PresentMTL(surface, buffer.get());
    buffer->commit();
    // The present goes through the command buffer, so the layer's count is read after the buffer
    // has finished.
    buffer->waitUntilCompleted();
    EXPECT_EQ(0u, surface.layer->presentedCount());
    EndFrameRenderingMTL(surface);
    EXPECT_EQ(nullptr, surface.systemColorTexture);
    // A null surface is accepted and gives no drawable.
    EXPECT_EQ(nullptr, AcquireDrawableMTL(nullptr));
}

// No geometry is drawn: the clear on load and the store at the end of the pass fill the drawable,
// and the pixels are then read back from what the layer last presented.
TEST_F(MetalDisplaySurfaceTest, APresentedDrawableHoldsWhatTheFrameCleared)
{
    MTLDeviceProfile profile;
    MakeDevice(profile);
    Build(8, 4, 8, 4, 1);
    StartFrameRenderingMTL(surface);
    // Acquiring swaps the standby texture for the drawable's, so the pass below has to take its
    // texture after this call.
    MTLTexture* drawable = AcquireDrawableMTL(&surface);
    ASSERT_NE(nullptr, drawable);
    EXPECT_EQ(drawable, surface.systemColorTexture);
    EXPECT_NE(nullptr, surface.drawable);

    MTLRef<MTLCommandQueue> queue = static_cast<MTLDevice*>(surface.device)->newCommandQueue();
    MTLRef<MTLCommandBuffer> buffer = queue->commandBuffer();
    MTLRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments(0)->setTexture(Texture(surface.systemColorTexture));
    pass->colorAttachments(0)->setLoadAction(MTLLoadActionClear);
    pass->colorAttachments(0)->setClearColor({1.0, 0.5, 0.0, 1.0});
    pass->colorAttachments(0)->setStoreAction(MTLStoreActionStore);
    buffer->renderCommandEncoderWithDescriptor(pass.get())->endEncoding();
    // Comes before the end of the frame, which drops the surface's drawable, and before the
    // commit, since the present is added to this buffer.
    PresentMTL(surface, buffer.get());
    EndFrameRenderingMTL(surface);
    EXPECT_EQ(nullptr, surface.drawable);
    buffer->commit();
    buffer->waitUntilCompleted();

    ASSERT_EQ(1u, surface.layer->presentedCount());
    MTLRef<MTLTexture> shown = surface.layer->lastPresentedTexture();
    ASSERT_TRUE(shown);
    uint8_t pixels[8 * 4 * 4] = {};
    // A row is 8 pixels of 4 bytes, so 32 bytes, and the four rows fill the 128 bytes of the
    // array.
    shown->getBytes(pixels, 8 * 4, MTLRegion{{0, 0, 0}, {8, 4, 1}}, 0);
    for (int i = 0; i < 8 * 4; ++i)
    {
        // BGRA: blue 0, green 0.5, red 1, alpha 1.
        ASSERT_EQ(0, pixels[i * 4 + 0]) << i;
        // 0.5 of 255 is 127.5, so either rounding is accepted.
        ASSERT_NEAR(128, pixels[i * 4 + 1], 1) << i;
        ASSERT_EQ(255, pixels[i * 4 + 2]) << i;
        ASSERT_EQ(255, pixels[i * 4 + 3]) << i;
    }
}

TEST_F(MetalDisplaySurfaceTest, TheDevicesDrawableFetchAcquiresTheDisplaysDrawable)
{
    MTLDeviceProfile profile;
    MakeDevice(profile);
    Build(8, 4, 8, 4, 1);
    StartFrameRenderingMTL(surface);
    // The glue is shared by the whole process. This is a copy, put back right after the fetch and
    // before the first assertion that could leave the test.
    const MetalShellGlue saved = GetMetalShellGlue();
    InstallMetalShellGlue();
    MTLTexture* texture = GetMetalShellGlue().fetchDrawableTexture(&surface);
    GetMetalShellGlue() = saved;
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(texture, surface.systemColorTexture);
    // The surface must hold the very drawable whose texture was handed out, not merely one of the
    // same size.
    EXPECT_EQ(texture, static_cast<CAMetalDrawable*>(surface.drawable)->texture());
    EXPECT_EQ(8u, texture->width());
    // No Metal device: nothing is presented, and the drawable goes back unshown.
    PresentMTLOnCurrentCommandBuffer(surface);
    EndFrameRenderingMTL(surface);
    EXPECT_EQ(0u, surface.layer->presentedCount());
}

TEST_F(MetalDisplaySurfaceTest, AtScreenSizeTheEngineColourRecordIsRemadeEachFrameAndNothingIsCopied)
{
    MTLDeviceProfile profile;
    MakeDevice(profile);
    for (int32_t samples : {1, 4})
    {
        SCOPED_TRACE(samples);
        // Each pass builds the same surface again; the engine records of the pass before have been
        // released at the end of the loop body.
        Build(8, 4, 8, 4, samples);
        BuildEngineSurfacesMTL(surface);
        ASSERT_EQ(nullptr, surface.targetColorTexture);
        ASSERT_NE(nullptr, surface.renderColorBuffer);
        EXPECT_FALSE(Record(surface.renderColorBuffer)->texture) << "filled at frame start";
        ASSERT_NE(nullptr, surface.renderDepthBuffer);
        // One depth record carries both parts: depth in the first texture, stencil in the second.
        EXPECT_EQ(Texture(surface.depthTexture), Record(surface.renderDepthBuffer)->texture.get());
        EXPECT_EQ(Texture(surface.stencilTexture), Record(surface.renderDepthBuffer)->secondTexture.get());
        EXPECT_EQ(samples, Record(surface.renderDepthBuffer)->samples);

        // The second frame matters: the first has taken a drawable by then, and the records must
        // be back on the standby texture.
        for (int frame = 0; frame < 2; ++frame)
        {
            StartFrameRenderingMTL(surface);
            // Fetched inside the loop because the record is remade at each frame start; a pointer
            // kept from an earlier frame would be stale.
            RenderSurfaceMetal* color = Record(surface.renderColorBuffer);
            RenderSurfaceMetal* screen = Record(surface.systemColorBuffer);
            // Both records name the display they still await a drawable from, and hold its standby
            // texture until then.
            EXPECT_EQ(&surface, color->pending.displaySurface);
            EXPECT_EQ(&surface, screen->pending.displaySurface);
            EXPECT_EQ(Texture(surface.drawableProxyTexture), screen->texture.get());
            if (samples > 1)
            {
                EXPECT_EQ(Texture(surface.targetMSAAColorTexture), color->texture.get());
                EXPECT_EQ(Texture(surface.drawableProxyTexture), color->secondTexture.get()) << "the multisample texture resolves into the screen";
                EXPECT_EQ(4, color->samples);
            }
            else
            {
                EXPECT_EQ(Texture(surface.drawableProxyTexture), color->texture.get());
                EXPECT_FALSE(color->secondTexture);
            }
            // The device takes the drawable when it first renders; the
            // next frame starts on the standby texture again.
            ASSERT_NE(nullptr, AcquireDrawableMTL(&surface));
            // Empties the log so that the count below covers the present preparation alone.
            display.TakeCalls();
            PreparePresentMTL(surface);
            // The engine has drawn into the screen's texture or resolves into it, so there is no
            // image left to copy.
            EXPECT_EQ(0u, CountCalls(display.TakeCalls(), "BlitToSystemSurfaces"));
            EndFrameRenderingMTL(surface);
        }
        ReleaseEngineSurfacesMTL(surface);
        EXPECT_EQ(nullptr, surface.renderColorBuffer);
        EXPECT_EQ(nullptr, surface.systemDepthBuffer);
    }
}

// The engine renders 4 x 2 pixels with 4 samples, resolves them into the target of the same size,
// and the present copies that to the 8 x 4 screen. The textures belong to the surface and not to a
// drawable, so the colour record has nothing pending and survives the start of a frame.
TEST_F(MetalDisplaySurfaceTest, ALowerRenderSizeRendersIntoTheTargetAndCopiesItAtPresent)
{
    MTLDeviceProfile profile;
    MakeDevice(profile);
    Build(8, 4, 4, 2, 4);
    BuildEngineSurfacesMTL(surface);
    RenderSurfaceMetal* color = Record(surface.renderColorBuffer);
    ASSERT_NE(nullptr, color);
    EXPECT_EQ(Texture(surface.targetMSAAColorTexture), color->texture.get());
    EXPECT_EQ(Texture(surface.targetColorTexture), color->secondTexture.get());
    EXPECT_EQ(4, color->width);
    EXPECT_EQ(nullptr, color->pending.displaySurface);
    ASSERT_NE(nullptr, surface.systemDepthBuffer);
    // The screen's own depth record keeps the screen width of 8, whatever the render size.
    EXPECT_EQ(8, surface.systemDepthBuffer->width);

    StartFrameRenderingMTL(surface);
    EXPECT_EQ(color, Record(surface.renderColorBuffer)) << "the engine colour record stays the target's";
    EXPECT_EQ(Texture(surface.targetMSAAColorTexture), color->texture.get());
    display.TakeCalls();
    PreparePresentMTL(surface);
    const std::vector<RecordingDisplayGL::Call> calls = display.TakeCalls();
    // Exactly one copy: none would leave the screen without the frame, and a second would repeat
    // the work.
    ASSERT_EQ(1u, CountCalls(calls, "BlitToSystemSurfaces"));
    EndFrameRenderingMTL(surface);
}

TEST_F(MetalDisplaySurfaceTest, WithoutAScreenTextureTheEngineLetsGoOfTheRecords)
{
    // A zeroed surface with no device, layer or textures. Starting a frame on it must detach the
    // engine's surfaces and make no screen record.
    KestuDisplaySurfaceMTL empty = {};
    StartFrameRenderingMTL(empty);
    EXPECT_EQ(1u, CountCalls(display.TakeCalls(), "DetachSurfaces"));
    EXPECT_EQ(nullptr, empty.systemColorBuffer);
}

TEST_F(MetalDisplaySurfaceTest, ACapturedMetalFrameIsWrittenFromItsPresentedDrawable)
{
    MTLDeviceProfile profile;
    MakeDevice(profile);
    Build(8, 4, 8, 4, 1);
    // The process number keeps test runs at the same time out of each other's folder; a leftover
    // folder of that name is removed first.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kestu-metal-frames-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    MTLRef<MTLCommandQueue> queue = static_cast<MTLDevice*>(surface.device)->newCommandQueue();
    // Declared outside the block because its counters are read after the output object is gone.
    HeadlessOutputRecord record;
    {
        // The list names the frames to capture, here frame 0. The second frame runs without being
        // named, to show that it writes no numbered file.
        HeadlessFrameOutput output(folder.string(), {0}, &record);
        output.SetMetalLayer(surface.layer);
        for (int64_t frame = 0; frame < 2; ++frame)
        {
            // BeforeFrame opens the frame before any rendering. AfterFrame follows the wait below,
            // when the drawable has been rendered and presented and its pixels can be read.
            output.BeforeFrame(frame);
            StartFrameRenderingMTL(surface);
            ASSERT_NE(nullptr, AcquireDrawableMTL(&surface));
            MTLRef<MTLCommandBuffer> buffer = queue->commandBuffer();
            MTLRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
            pass->colorAttachments(0)->setTexture(Texture(surface.systemColorTexture));
            pass->colorAttachments(0)->setLoadAction(MTLLoadActionClear);
            pass->colorAttachments(0)->setClearColor({1.0, 0.5, 0.0, 1.0});
            buffer->renderCommandEncoderWithDescriptor(pass.get())->endEncoding();
            PresentMTL(surface, buffer.get());
            EndFrameRenderingMTL(surface);
            buffer->commit();
            buffer->waitUntilCompleted();
            output.AfterFrame();
        }
        // Called while the layer is still set, since the last frame is read from it; the layer is
        // taken away afterwards.
        output.WriteLastFrame();
        output.SetMetalLayer(nullptr);
    }
    EXPECT_EQ(1, record.captures.load()) << "frame 0 alone was named";
    EXPECT_TRUE(record.lastFrame.load());
    EXPECT_EQ(0, record.failures.load());
    EXPECT_TRUE(std::filesystem::exists(folder / "frame-000000.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "frame-000001.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / HeadlessFrameOutput::kLastFrameName));
    // The BGRA drawable arrives as RGBA.
    CAEAGLLayerFrame frame;
    // Reads what the layer presented last. The clear to red 1, green 0.5, blue 0 lies in the
    // drawable as 0, 128, 255, 255 and must arrive as 255, 128, 0, 255.
    ASSERT_TRUE(ReadMetalLayerFrame(*surface.layer, frame));
    ASSERT_EQ(8, frame.width);
    ASSERT_EQ(4, frame.height);
    EXPECT_EQ(255, frame.pixels[0]);
    EXPECT_NEAR(128, frame.pixels[1], 1);
    EXPECT_EQ(0, frame.pixels[2]);
    EXPECT_EQ(255, frame.pixels[3]);
    std::filesystem::remove_all(folder);
}
}

/*
 * Tests textures that share memory with a CoreVideo pixel buffer, over a simulated Metal
 * framework. The fixture selects Metal through the app controller or leaves the API to be set by
 * hand, and can build a display surface whose render target comes from the texture cache. The
 * tests then write on one side and read on the other, make the cache fail to see the fallback, and
 * call the accessors under the wrong API. The last one plays a small generated clip and reads its
 * colours back from the frame textures.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Classes/Kestu/CVTextureCache.h"
#include "Classes/Kestu/MetalHelper.h"
#include "Classes/KestuAppController.h"
#include "PlatformLayer/AVFoundation/AVAssetResourceLoader.h"
#include "PlatformLayer/AVFoundation/AVFoundation.h"
#include "PlatformLayer/AVFoundation/MediaDecoding.h"
#include "PlatformLayer/Metal/CAMetalLayer.h"
#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLFrameworkBundle.h"
#include "PlatformLayer/Metal/MTLRenderPass.h"
#include "PlatformLayer/Metal/MTLTexture.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/Video/VideoPlayer.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/MainThread/PumpMainThread.h"
#include "Tests/Support/Metal/SimulatedMetalFramework.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

namespace cv_texture_caches
{
// Fills the texture with a render pass that draws nothing: the clear on load does the work and the
// store action keeps the result. It waits for the device, so the caller may read the memory at
// once. It needs a selected Metal device, as the queue comes from there.
void ClearTexture(MTLTexture* texture, MTLClearColor colour)
{
    MTLRef<MTLCommandQueue> queue = static_cast<MTLDevice*>(ShellMetalDevice())->newCommandQueue();
    MTLRef<MTLCommandBuffer> buffer = queue->commandBuffer();
    MTLRef<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
    pass->colorAttachments(0)->setTexture(texture);
    pass->colorAttachments(0)->setLoadAction(MTLLoadActionClear);
    pass->colorAttachments(0)->setClearColor(colour);
    pass->colorAttachments(0)->setStoreAction(MTLStoreActionStore);
    buffer->renderCommandEncoderWithDescriptor(pass.get())->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();
}

// The shell with Metal chosen over the simulated layer (or not: then the
// API is selected by hand and no device exists).
class ShellTextureCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        build = NewTestObject<BuildSettings>();
        SetGameManager(kManagerSlotBuildSettings, build);
        SetSelectedRenderingAPI(kRenderingAPINone);
    }
    // Undoes the setup from the surface outwards: the surface goes while its framework is still
    // installed. The device profile is a member of this fixture, so its address must be withdrawn
    // before the fixture dies, and the manager slot is emptied before the build settings object is
    // destroyed.
    void TearDown() override
    {
        ReleaseSurfaceMTL(surface);
        ResetMetalRenderingFlags();
        ReleaseSimulatedMetalFramework(ShellMetalBundle());
        SetMetalFrameworkOperations(nullptr);
        MTLInstallDeviceProfile(nullptr);
        SetSelectedRenderingAPI(kRenderingAPINone);
        SetGameManager(kManagerSlotBuildSettings, nullptr);
        Object::DestroyObjectImmediately(build);
    }
    // The profile and the framework operations must be in place before the controller chooses. The
    // build settings list a single API, so the choice does not depend on a preference among
    // several.
    void SelectMetal()
    {
        MTLInstallDeviceProfile(&profile);
        SetMetalFrameworkOperations(&SimulatedMetalFramework());
        build->m_GraphicsAPIs.clear();
        build->m_GraphicsAPIs.push_back(16);
        controller.selectRenderingAPI();
        ASSERT_EQ(kRenderingAPIMetal, KestuSelectedRenderingAPI());
        ASSERT_NE(nullptr, ShellMetalDevice());
    }
    // A Metal record over the given device (the selected one, or a device of its own).
    void BuildSurface(MTLDevice* device, uint32_t width, uint32_t height, int32_t videoCache)
    {
        // This reference belongs to the surface. A test may pass a device held by a local
        // variable, which is gone by the time TearDown releases the surface.
        device->Retain();
        surface.device = device;
        surface.layer = new CAMetalLayer();
        SetupMetalRendering(device);
        surface.screenWidth = surface.renderWidth = width;
        surface.screenHeight = surface.renderHeight = height;
        surface.sampleCount = 1;
        surface.useTextureCache = videoCache;
        BuildScreenBuffersMTL(surface);
        BuildRenderBuffersMTL(surface);
        BuildDepthBufferMTL(surface);
    }

    MTLDeviceProfile profile;
    BuildSettings* build = nullptr;
    KestuAppController controller;
    KestuDisplaySurfaceMTL surface = {};
};

TEST_F(ShellTextureCacheTest, AMetalCacheTextureSharesThePixelBuffersMemory)
{
    SelectMetal();
    CVTextureCacheRef cache = CreateCVTextureCache();
    ASSERT_TRUE(cache);
    CVPixelBufferRef buffer;
    CVTextureCacheTextureRef texture = CreateCVTextureCacheTarget(cache, 4, 2, &buffer);
    ASSERT_TRUE(texture);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(kCVPixelFormatType_32BGRA, buffer->pixelFormat);
    MTLTexture* metal = GetMetalTextureFromCVTextureCache(texture);
    ASSERT_NE(nullptr, metal);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(metal), GetTextureFromCVTextureCache(texture));
    EXPECT_EQ(MTLPixelFormatBGRA8Unorm, metal->pixelFormat());
    EXPECT_EQ(4u, metal->width());
    EXPECT_EQ(2u, metal->height());

    // The CPU's writes are the texture's texels...
    for (size_t i = 0; i < buffer->bytes.size(); ++i)
        buffer->bytes[i] = static_cast<uint8_t>(i);
    uint8_t read[4 * 2 * 4] = {};
    // The copy is packed at 4 * 4 = 16 bytes a row, while the pixel buffer has its own
    // bytesPerRow, so the rows are compared one at a time.
    metal->getBytes(read, 16, MTLRegion{{0, 0, 0}, {4, 2, 1}}, 0);
    for (size_t row = 0; row < 2; ++row)
        EXPECT_EQ(0, std::memcmp(read + row * 16, buffer->bytes.data() + row * static_cast<size_t>(buffer->bytesPerRow), 16)) << "row " << row;
    // ...and what the device renders is in the pixel buffer.
    ClearTexture(metal, {0.0, 1.0, 0.0, 1.0});
    // The bytes of a pixel run blue, green, red, alpha, so opaque green reads 0, 255, 0.
    for (size_t i = 0; i < buffer->bytes.size(); i += 4)
    {
        ASSERT_EQ(0, buffer->bytes[i]) << i;
        ASSERT_EQ(255, buffer->bytes[i + 1]) << i;
        ASSERT_EQ(0, buffer->bytes[i + 2]) << i;
    }
    FlushCVTextureCache(cache);
    // The texture keeps the buffer's memory alive after the buffer is let go.
    buffer.reset();
    EXPECT_NE(nullptr, metal->LevelData(0, 0));
}

TEST_F(ShellTextureCacheTest, AMetalSurfaceRendersIntoItsVideoCache)
{
    SelectMetal();
    BuildSurface(static_cast<MTLDevice*>(ShellMetalDevice()), 8, 4, 1);
    ASSERT_NE(nullptr, surface.textureCache);
    ASSERT_NE(nullptr, surface.cacheTexture);
    ASSERT_NE(nullptr, surface.pixelBuffer);
    MTLTexture* target = static_cast<MTLTexture*>(surface.targetColorTexture);
    ASSERT_NE(nullptr, target);
    EXPECT_EQ("targetColorRT", target->label());
    CVPixelBufferRef buffer = SurfaceVideoPixelBuffer(surface);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(8, buffer->width);
    EXPECT_EQ(buffer->bytes.data(), target->LevelData(0, 0)) << "the render texture is the pixel buffer";
    ClearTexture(target, {1.0, 0.0, 0.0, 1.0});
    // Red is the third byte in BGRA order.
    EXPECT_EQ(255, buffer->bytes[2]);
    EXPECT_EQ(0, buffer->bytes[0]);

    ReleaseRenderBuffersMTL(surface);
    EXPECT_EQ(nullptr, surface.textureCache);
    EXPECT_EQ(nullptr, surface.cacheTexture);
    EXPECT_EQ(nullptr, surface.pixelBuffer);
    EXPECT_EQ(nullptr, surface.targetColorTexture);
}

TEST_F(ShellTextureCacheTest, ACacheThatCannotBeMadeReportsUnderEitherAPIAndTheSurfaceGetsAPlainTexture)
{
    // Both APIs report with the same OpenGL ES wording, so the expected text does not change with
    // the API.
    for (RenderingAPI api : {kRenderingAPIMetal, kRenderingAPIOpenGLES3})
    {
        // Metal without a selected device; OpenGL ES without a main display.
        SetSelectedRenderingAPI(api);
        CapturedLog log;
        EXPECT_FALSE(CreateCVTextureCache()) << api;
        EXPECT_NE(std::string::npos, log.Console().find("Error at CVOpenGLESTextureCacheCreate: -6661")) << api << ": " << log.Console();
        CVPixelBufferRef buffer;
        EXPECT_FALSE(CreateCVTextureCacheTarget(nullptr, 4, 4, &buffer));
        EXPECT_NE(std::string::npos, log.Console().find("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661")) << api;
    }

    // Here a device exists but was never selected in the shell. The cache still cannot be made,
    // while the surface can create an ordinary texture from the device it was given.
    SetSelectedRenderingAPI(kRenderingAPIMetal);
    MTLInstallDeviceProfile(&profile);
    MTLRef<MTLDevice> own = MTLCreateSystemDefaultDevice();
    ASSERT_TRUE(own);
    CapturedLog log;
    BuildSurface(own.get(), 8, 4, 1);
    EXPECT_NE(std::string::npos, log.Console().find("Error at CVOpenGLESTextureCacheCreate: "));
    EXPECT_EQ(nullptr, surface.textureCache);
    EXPECT_EQ(nullptr, surface.pixelBuffer);
    ASSERT_NE(nullptr, surface.targetColorTexture);
    EXPECT_EQ("targetColorRT", static_cast<MTLTexture*>(surface.targetColorTexture)->label());
}

using ShellTextureCacheDeathTest = ShellTextureCacheTest;

// The null textures are enough, because the API check has to stop the call before the texture
// matters. The threadsafe style runs the binary afresh for each death check instead of going on
// from a bare fork, which matters once other threads exist. The parentheses are escaped because
// the expected text is a regular expression.
TEST_F(ShellTextureCacheDeathTest, EachAccessorStopsUnderTheOtherAPI)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SetSelectedRenderingAPI(kRenderingAPIMetal);
    EXPECT_DEATH(GetGLTextureFromCVTextureCache(nullptr), "KestuSelectedRenderingAPI\\(\\) != apiMetal");
    SetSelectedRenderingAPI(kRenderingAPIOpenGLES3);
    EXPECT_DEATH(GetMetalTextureFromCVTextureCache(nullptr), "KestuSelectedRenderingAPI\\(\\) == apiMetal");
    SetSelectedRenderingAPI(kRenderingAPIOpenGLES2);
    EXPECT_DEATH(GetMetalTextureFromCVTextureCache(nullptr), "KestuSelectedRenderingAPI\\(\\) == apiMetal");
}

struct FrameDelegate : VideoPlayerDelegate
{
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override {}
    void onPlayerError(const NSErrorRef&) override { ++errors; }
    int ready = 0;
    int errors = 0;
};

// Packs red, green and blue into one number: frame 1 gives 60, 170, 60, or 0x3CAA3C. Neighbouring
// frames differ by at least 30 in each channel, well over the tolerance of 12 used below. From
// frame 5 on blue passes 255 and would spill into green.
uint32_t FrameColour(int frame) { return (frame * 40 + 20) << 16 | (200 - frame * 30) << 8 | (frame * 60); }

TEST_F(ShellTextureCacheTest, UnderMetalVideoFramesArriveAsMetalTexturesOverTheDecodedPixels)
{
    SelectMetal();
    TemporaryFolder folder;
    TestClipFormat format;
    for (int i = 0; i < 4; ++i)
        format.colours.push_back(FrameColour(i));
    std::string error;
    const std::string clip = folder.Path() + "/frames.mp4";
    ASSERT_TRUE(WriteTestClip(clip, format, error)) << error;

    // The media stack's main-queue blocks go through the job system's main-thread list.
    const bool ownJobs = GetJobQueue() == nullptr;
    if (ownJobs)
        CreateJobSystemWithWorkers(1);
    double clock = 1000.0;
    // The test moves the playback time by hand, so the frame shown does not depend on how fast the
    // machine runs. The function refers to a local variable and is removed again before the test
    // ends.
    AVPlayer::SetClock([&] { return clock; });
    FrameDelegate delegate;
    VideoPlayer player;
    player.setDelegate(&delegate);
    ASSERT_TRUE(player.loadVideo(FileURLStringWithPath(clip)));
    // An error ends the wait too, so a clip that fails to load does not have to run into the time
    // limit.
    ASSERT_TRUE(PumpMainThreadUntil([&] { return player.readyToPlay() || delegate.errors != 0; }));
    ASSERT_TRUE(player.playToTexture());
    for (int frame = 1; frame < 4; ++frame)
    {
        clock = 1000.0 + (frame - 0.5) / 10.0;
        auto* texture = reinterpret_cast<MTLTexture*>(player.curFrameTexture());
        ASSERT_NE(nullptr, texture) << frame;
        EXPECT_EQ(MTLPixelFormatBGRA8Unorm, texture->pixelFormat());
        uint8_t bgra[4] = {};
        texture->getBytes(bgra, 4, MTLRegion{{32, 24, 0}, {1, 1, 1}}, 0);
        const uint32_t want = FrameColour(frame);
        // The colours have been through the clip's encoding and decoding, so they are compared
        // with some room.
        EXPECT_NEAR(static_cast<int>(want >> 16 & 0xff), bgra[2], 12) << frame;
        EXPECT_NEAR(static_cast<int>(want >> 8 & 0xff), bgra[1], 12) << frame;
        EXPECT_NEAR(static_cast<int>(want & 0xff), bgra[0], 12) << frame;
    }
    player.unloadPlayer();
    AVPlayer::SetClock(nullptr);
    // The player still exists here, so the count shows that unloading released the frame textures,
    // not the destructor.
    EXPECT_EQ(0, GetLiveCVTextureCount());
    if (ownJobs)
    {
        // Callbacks still queued for the main thread run first, while the job system that holds
        // their list exists. A job system found at the start is left alone.
        RunMainThreadCallbacks();
        DestroyJobSystem();
    }
}
} // namespace cv_texture_caches

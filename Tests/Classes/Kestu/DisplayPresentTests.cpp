/*
 * Draws real frames through the OpenGL ES device and checks the pixels that reach the screen layer
 * and the PNG files. A test picks the surface's path with recreateSurface, fills the engine's
 * surfaces with one colour, presents, and compares each pixel with that colour, so a missing
 * resolve, copy or scale shows up. A layer capture has to be requested before the present it
 * should catch; HeadlessFrameOutput does this in BeforeFrame and writes the file by the end of
 * AfterFrame. The device, manager, screens and selected API are process-wide, so the fixture
 * builds them in a fixed order and takes them down again. Where no EGL display is available, the
 * fixture's tests are skipped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Headless/HeadlessFrameOutput.h"
#include "Classes/Kestu/CVTextureCache.h"
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/Kestu/GlesHelper.h"
#include "Classes/UI/KestuRenderingView.h"
#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"
#include "PlatformLayer/UIKit/Input/UIWindow.h"
#include "PlatformLayer/UIKit/UIScreen.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesShellGlue.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The shell's whole path on Mesa: a selection context, the main display's
// connection over a view of 32 x 24 points at two pixels a point (a 64 x 48
// screen), the OpenGL ES device made through the shell's context
// operations (so the main display's context is its master), the surface
// built by recreateSurface and presented by the connection.
class MesaDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EAGLIsAvailable())
            GTEST_SKIP() << "no EGL display can be made here";
        // Saved before anything below changes them; TearDown puts them back for the suites that
        // run later in the same process.
        m_SavedCaps = GetGraphicsCaps();
        m_SavedGlue = GetGlesShellGlue();
        m_SavedAPI = GetSelectedRenderingAPI();
        // Another suite may already have made the map. The flag makes TearDown destroy it only if
        // it was made here.
        if (!TextureIdMap::IsInitialized())
        {
            TextureIdMap::Initialize();
            m_MadeTextureMap = true;
        }
        SetSelectedRenderingAPI(kRenderingAPIOpenGLES3);
        // The view class is told the API before a view is constructed.
        KestuRenderingView::InitializeForAPI(apiOpenGLES3);
        selection = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        ASSERT_NE(selection, nullptr);
        EAGLContext::SetCurrentContext(selection);
        SetGlesDeviceContext(selection);

        // Drops whatever manager and screens an earlier test left, so that the main display's
        // connection is a new one without a surface.
        DisplayManager::Destroy();
        UIScreen::resetScreens();
        DisplayManager::Initialize();
        window = MakeObject<UIWindow>(CGRectMake(0, 0, 32, 24));
        view = StrongRef<KestuRenderingView>::Adopt(new KestuRenderingView(CGRectMake(0, 0, 32, 24)));
        view->setContentScaleFactor(2.0);
        connection = DisplayManager::Instance().mainDisplay();
        connection->createWithWindow(window.get(), view.get());

        // The glue is blanked and then given the shell's context operations before the device is
        // created, since the device makes its context through them. The two checks after creation
        // depend on this: the main display has a surface and its context is current.
        GetGlesShellGlue() = GlesShellGlue{};
        InstallGlesDeviceContextOperations();
        {
            // Keeps the device's start-up messages off the console; the scope ends with the
            // creation, so later messages are not held back.
            CapturedLog quiet;
            quiet.SetSuppressConsole(true);
            device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        }
        ASSERT_NE(device, nullptr);
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        ASSERT_NE(connection->surface(), nullptr) << "the device's start made the main display's record";
        ASSERT_EQ(EAGLContext::CurrentContext(), ShellMainGLContext()) << "the main display's context is the device's";
        InitRenderingGLES();
        InitScreenManager();
    }

    void TearDown() override
    {
        // Null when SetUp was skipped or stopped early, since TearDown runs in those cases too.
        // The device goes before the view, manager and contexts it draws with.
        if (device != nullptr)
        {
            ReleaseScreenManager();
            // The display's buffers are released while the device that made them still exists.
            ShellReleaseDisplayBuffers();
            device->FinishRendering();
            // Both globals are cleared before the delete, so that neither is left pointing at
            // freed memory.
            SetRealGfxDevice(nullptr);
            SetGfxDevice(nullptr);
            KESTU_DELETE(device, kMemGfxDevice);
            device = nullptr;
        }
        // A borrowed pointer: the connection belongs to the manager, which is destroyed a few
        // lines below.
        connection = nullptr;
        view.reset();
        window.reset();
        DisplayManager::Destroy();
        UIScreen::resetScreens();
        // The context is made non-current before it is destroyed.
        EAGLContext::SetCurrentContext(nullptr);
        SetGlesDeviceContext(nullptr);
        if (selection != nullptr)
            EAGLContext::Destroy(selection);
        KestuRenderingView::InitializeForAPI(0);
        ResetGlesRenderingFlags();
        if (m_MadeTextureMap)
            TextureIdMap::Destroy();
        GetGlesShellGlue() = m_SavedGlue;
        SetSelectedRenderingAPI(m_SavedAPI);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Clears the engine's surfaces with the colour, as a frame's camera would.
    void ClearEngineSurfaces(const ColorRGBAf& color)
    {
        // Uses the render size and not the screen size. With a 32 x 24 render size on the 64 x 48
        // screen the viewport is 32 x 24, and present does the scaling.
        KestuDisplaySurfaceGLES& surface = *connection->surfaceGLES();
        device->SetRenderTargets(MakeSingleSurfaceSetup(surface.renderColorBuffer, surface.renderDepthBuffer));
        device->SetViewport(RectInt{0, 0, static_cast<int32_t>(surface.renderWidth), static_cast<int32_t>(surface.renderHeight)});
        device->Clear(kGfxClearAll, color, 1.0f, 0);
    }

    // Needs a surface on the connection; SetUp has checked that there is one.
    CAEAGLLayer& Layer() { return *connection->surfaceGLES()->layer; }

    EAGLContext* selection = nullptr;
    GfxDeviceGLES* device = nullptr;
    StrongRef<UIWindow> window;
    StrongRef<KestuRenderingView> view;
    DisplayConnection* connection = nullptr;

private:
    GraphicsCaps m_SavedCaps;
    GlesShellGlue m_SavedGlue{};
    RenderingAPI m_SavedAPI = kRenderingAPINone;
    bool m_MadeTextureMap = false;
};

// Walks the bytes four at a time as red, green, blue, alpha; a 64 x 48 frame is 12288 bytes, or
// 3072 pixels. An empty buffer gives false, so a capture that never happened can't pass as a
// match.
bool AllPixels(const std::vector<uint8_t>& pixels, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        if (pixels[i] != r || pixels[i + 1] != g || pixels[i + 2] != b || pixels[i + 3] != a)
            return false;
    }
    return !pixels.empty();
}

TEST_F(MesaDisplayTest, AMultisampledSmallerRenderSizeClearedRedIsResolvedCopiedAndReadBackRed)
{
    // The values are samples, render width, render height, sRGB, no depth and texture cache. Four
    // samples at half the screen's width and height force both a resolve and a scaling copy, so
    // the surface needs a multisampled framebuffer, a target framebuffer and a resolved buffer.
    const SurfaceRebuild built = connection->recreateSurface(RenderingSurfaceParams{4, 32, 24, 0, 0, 0});
    EXPECT_EQ(built, (SurfaceRebuild{true, true, true, true}));
    KestuDisplaySurfaceGLES& surface = *connection->surfaceGLES();
    ASSERT_EQ(surface.screenWidth, 64u);
    ASSERT_EQ(surface.screenHeight, 48u);
    ASSERT_EQ(surface.sampleCount, 4);
    ASSERT_NE(surface.msaaFramebuffer, 0u);
    ASSERT_NE(surface.targetFramebuffer, 0u);
    ASSERT_NE(surface.resolvedColorBuffer, nullptr);

    ClearEngineSurfaces(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // Asked for before present, because the layer reads a frame back only when a capture is
    // pending.
    Layer().requestFrameCapture();
    connection->present();

    EXPECT_EQ(Layer().presentCount(), 1u);
    const CAEAGLLayerFrame captured = Layer().lastCapturedFrame();
    EXPECT_EQ(captured.width, 64);
    EXPECT_EQ(captured.height, 48);
    EXPECT_TRUE(AllPixels(captured.pixels, 255, 0, 0, 255)) << "the whole screen is the render image, resolved and scaled up";
    EXPECT_EQ(EAGLContext::CurrentContext(), ShellMainGLContext()) << "the engine goes on with its own context";

    // The PNG files the run's --output folder gets hold the same pixels.
    const TemporaryFolder temporary;
    const std::string& folder = temporary.Path();
    {
        // The output is destroyed at the end of this block, before the files are read.
        HeadlessFrameOutput output(folder, {0});
        output.SetLayer(&Layer());
        output.BeforeFrame(0);
        ClearEngineSurfaces(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
        connection->present();
        output.AfterFrame();
        output.WriteLastFrame();
    }
    for (const char* name : {"frame-000000.png", "last-frame.png"})
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(ReadTestPNGFile(folder + "/" + name, width, height, pixels)) << name;
        EXPECT_EQ(width, 64u) << name;
        EXPECT_EQ(height, 48u) << name;
        // PNG rows run from the top down, so the capture is compared in that order.
        EXPECT_EQ(pixels, captured.topDownPixels()) << name;
    }
}

TEST_F(MesaDisplayTest, ASurfaceRenderingIntoAVideoCacheRendersIntoTheCachesTexture)
{
    // The last value, 1, asks for the texture cache. The pixel buffer then has the render size, 32
    // x 24, while the captured frame still has the screen's 64.
    connection->recreateSurface(RenderingSurfaceParams{0, 32, 24, 0, 0, 1});
    KestuDisplaySurfaceGLES& surface = *connection->surfaceGLES();
    ASSERT_NE(surface.textureCache, nullptr) << "the cache is made over the main display's context";
    ASSERT_NE(surface.cacheTexture, nullptr);
    const CVPixelBufferRef buffer = SurfaceVideoPixelBuffer(surface);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->width, 32);
    EXPECT_EQ(buffer->height, 24);
    ASSERT_NE(surface.targetTexture, 0u);
    ASSERT_NE(surface.targetFramebuffer, 0u);

    ClearEngineSurfaces(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    Layer().requestFrameCapture();
    connection->present();
    const CAEAGLLayerFrame captured = Layer().lastCapturedFrame();
    EXPECT_EQ(captured.width, 64);
    EXPECT_TRUE(AllPixels(captured.pixels, 0, 255, 0, 255)) << "the cache's texture is copied to the screen";

    // Rebuilding without the cache lets it go, and its texture with it.
    const int32_t live = GetLiveCVTextureCount();
    connection->recreateSurface(RenderingSurfaceParams{0, 32, 24, 0, 0, 0});
    EXPECT_EQ(surface.textureCache, nullptr);
    EXPECT_EQ(surface.pixelBuffer, nullptr);
    // Measured against the count taken just before the rebuild, so the check is that exactly one
    // texture went away.
    EXPECT_EQ(GetLiveCVTextureCount(), live - 1);
    EXPECT_NE(surface.targetTexture, 0u) << "a plain target for the smaller render size";
}

TEST_F(MesaDisplayTest, AFrameNobodyCapturesIsNotReadBackButTheLastOneCanBe)
{
    // A render size of -1 x -1 means the screen's own size. With no multisampling either, no
    // separate target is needed and the engine's framebuffer is the screen's.
    connection->recreateSurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 0});
    KestuDisplaySurfaceGLES& surface = *connection->surfaceGLES();
    ASSERT_EQ(surface.targetFramebuffer, 0u) << "the engine draws straight into the screen";
    ASSERT_EQ(surface.systemColorBuffer, nullptr);

    ClearEngineSurfaces(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    connection->present();
    EXPECT_EQ(Layer().presentCount(), 1u);
    EXPECT_TRUE(Layer().lastCapturedFrame().pixels.empty()) << "no capture was asked for";

    CAEAGLLayerFrame frame;
    // Reads the last presented frame on demand, without an earlier request. The final check makes
    // sure that the engine's context is current again afterwards.
    ASSERT_TRUE(Layer().readPresentedFrame(frame));
    EXPECT_EQ(frame.width, 64);
    EXPECT_TRUE(AllPixels(frame.pixels, 0, 0, 255, 255));
    EXPECT_EQ(EAGLContext::CurrentContext(), ShellMainGLContext());
}

TEST_F(MesaDisplayTest, CapturedFramesAreNamedByTheirNumberAndAnUnpresentedCaptureIsWithdrawn)
{
    connection->recreateSurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 0});
    const TemporaryFolder temporary;
    const std::string& folder = temporary.Path();
    {
        // Of frames 0 to 3, numbers 1 and 3 are to be captured. Frame 1 is presented and written;
        // frame 3 is requested but never presented, so it must leave no file.
        HeadlessFrameOutput output(folder, {1, 3});
        output.SetLayer(&Layer());
        for (int64_t frame = 0; frame < 4; ++frame)
        {
            output.BeforeFrame(frame);
            EXPECT_EQ(Layer().isFrameCapturePending(), frame == 1 || frame == 3);
            // Frame 3 presents nothing.
            if (frame != 3)
            {
                ClearEngineSurfaces(ColorRGBAf(0.0f, frame / 4.0f, 0.0f, 1.0f));
                connection->present();
            }
            output.AfterFrame();
            // AfterFrame withdraws a request that no present used up; left pending, it would catch
            // a later frame instead.
            EXPECT_FALSE(Layer().isFrameCapturePending());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/frame-000000.png"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/frame-000001.png"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/frame-000003.png"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/last-frame.png")) << "written only when asked, at the end";
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadTestPNGFile(folder + "/frame-000001.png", width, height, pixels));
    // Frame 1 was cleared with green 1/4, and 0.25 x 255 = 63.75 is stored as 64.
    EXPECT_TRUE(AllPixels(pixels, 0, 64, 0, 255));
}

TEST_F(MesaDisplayTest, WrittenFramesAreOpaqueWhateverAlphaTheClearLeft)
{
    connection->recreateSurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 0});
    const TemporaryFolder temporary;
    const std::string& folder = temporary.Path();
    // Declared outside the block so that it outlives the output, which gets its address, and can
    // still be read afterwards.
    HeadlessOutputRecord record;
    {
        HeadlessFrameOutput output(folder, {0}, &record);
        output.SetLayer(&Layer());
        output.BeforeFrame(0);
        // The game's background: a colour with alpha 0.
        ClearEngineSurfaces(ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f));
        connection->present();
        output.AfterFrame();
        output.WriteLastFrame();
    }
    CAEAGLLayerFrame presented;
    ASSERT_TRUE(Layer().readPresentedFrame(presented));
    // Each channel was given as n/255, so it comes back as exactly n. Alpha is still 0 here; the
    // files below must hold 255 with the same colour.
    ASSERT_TRUE(AllPixels(presented.pixels, 49, 77, 121, 0)) << "the framebuffer keeps the clear's alpha";
    for (const char* name : {"frame-000000.png", "last-frame.png"})
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(ReadTestPNGFile(folder + "/" + name, width, height, pixels)) << name;
        EXPECT_TRUE(AllPixels(pixels, 49, 77, 121, 255)) << name;
    }
    // Counts the numbered frame alone; the last frame is reported by its own flag.
    EXPECT_EQ(record.captures.load(), 1);
    EXPECT_TRUE(record.lastFrame.load());
    EXPECT_EQ(record.failures.load(), 0);
}

TEST_F(MesaDisplayTest, AFrameThatCannotBeWrittenIsRecordedAsAFailure)
{
    connection->recreateSurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 0});
    HeadlessOutputRecord record;
    {
        // The folder went away after the run's checks.
        HeadlessFrameOutput output("/nonexistent-folder", {0}, &record);
        output.SetLayer(&Layer());
        output.BeforeFrame(0);
        ClearEngineSurfaces(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
        connection->present();
        // The write fails here for the numbered frame and again in WriteLastFrame, which gives the
        // two failures counted below. Neither success field is set.
        output.AfterFrame();
        output.WriteLastFrame();
    }
    EXPECT_EQ(record.failures.load(), 2) << "the captured frame and the last one";
    EXPECT_EQ(record.captures.load(), 0);
    EXPECT_FALSE(record.lastFrame.load());
}

// Needs no fixture, because without a folder and a layer the calls have nothing to read or write
// and must simply return.
TEST(HeadlessFrameOutput, WithoutAFolderOrALayerNothingIsWritten)
{
    HeadlessFrameOutput output("", {0});
    output.BeforeFrame(0);
    output.AfterFrame();
    output.WriteLastFrame();
    // The number is padded with zeros to six digits.
    EXPECT_EQ(HeadlessFrameOutput::CaptureFileName(12), "frame-000012.png");
    EXPECT_FALSE(HeadlessFrameOutput::WriteFrame("/nonexistent-folder/x.png", CAEAGLLayerFrame{}));
}
} // namespace

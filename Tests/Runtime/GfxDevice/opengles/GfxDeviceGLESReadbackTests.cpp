/*
 * Clears a target to a known colour, reads or grabs it through the device and checks both the
 * bytes that arrive and the GL route they took. The trace is opened after the clear, so it holds
 * just the calls of the transfer. Buffers are filled beforehand with a value the transfer would
 * not produce, which exposes bytes that were missed or wrongly overwritten.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlesCallTrace.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTraceHelpers.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"

// Read-backs and grabs on Mesa: the pixels that arrive and the GL calls
// that carry them.
namespace
{
constexpr uint32_t kRenderTextureARGBFloat = 11;

using GlesReadback = GlesDeviceTest;
} // namespace

TEST_F(GlesReadback, AMultisampledTargetReadsBackThroughATemporarySurface)
{
    if (GetGraphicsCaps().gles.maxSamples < 4)
        GTEST_SKIP() << "the driver has no 4x multisampling";
    const RenderSurfaceHandle msaa = MakeColor(16, 8, 4);
    // Makes sure the target really has 4 samples; with a single-sampled one no resolve would be
    // needed and the blit count would mean nothing.
    ASSERT_EQ(msaa.object->samples, 4);
    Target(msaa);
    device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);

    const uint32_t texturesBefore = TextureIdMap::GetEntryCount();
    // 0x11 is neither 0 nor 255, so a pixel the read-back skipped cannot pass for green.
    std::vector<uint8_t> pixels(16 * 8 * 4, 0x11);
    ImageReference image(16, 8, 16 * 4, kTexFormatRGBA32, pixels.data());
    GlesCallTrace trace(device->GetLayer());
    EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 16, 8, 0, 0));
    const std::vector<std::string> calls = TakeCallNames(trace);

    EXPECT_EQ(CountCallsNamed(calls, "glBlitFramebuffer"), 1u) << "resolved once into the temporary";
    EXPECT_EQ(CountCallsNamed(calls, "glDeleteTextures"), 1u) << "the temporary is destroyed afterwards";
    // Back at the earlier count, so the temporary has left the id map as well as GL.
    EXPECT_EQ(TextureIdMap::GetEntryCount(), texturesBefore);
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4)), (std::vector<uint8_t>{0, 255, 0, 255})) << "pixel " << i / 4;
    EXPECT_TRUE(SetupRefersTo(device->GetFramebufferState().GetAppliedSetup(), msaa.object)) << "the target stays bound";
}

TEST_F(GlesReadback, AFullBackBufferGrabIsOneCopy)
{
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    const RenderSurfaceHandle grab = MakeColor(64, 64, 1);
    GlesCallTrace trace(device->GetLayer());
    device->GrabIntoRenderTexture(grab, RenderSurfaceHandle(), 0, 0, 64, 64);
    const std::vector<std::string> calls = TakeCallNames(trace);
    // One direct copy into the texture, with no resolve blit and no trip through client memory.
    EXPECT_EQ(CountCallsNamed(calls, "glCopyTexSubImage2D"), 1u);
    EXPECT_EQ(CountCallsNamed(calls, "glBlitFramebuffer"), 0u);
    EXPECT_EQ(CountCallsNamed(calls, "glReadPixels"), 0u);

    // The grab holds the back buffer's pixels.
    Target(grab);
    const std::vector<uint8_t> pixels = ReadTarget(64, 64);
    EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4)), (std::vector<uint8_t>{0, 0, 255, 255}));
    // The first and last pixels are opposite corners, so a grab that is too small or shifted would
    // miss one of them.
    EXPECT_EQ((std::vector<uint8_t>(pixels.end() - 4, pixels.end())), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST_F(GlesReadback, AFloatImageFromAFloatTargetReadsFloatsDirectly)
{
    const RenderSurfaceHandle target = MakeColor(4, 4, 1, kRenderTextureARGBFloat);
    Target(target);
    // 2.5 and -1 lie outside what an 8-bit step could hold; it would clamp them to 1 and 0. The
    // values are also exact in binary, so they can be compared without a tolerance.
    device->Clear(kGfxClearColor, ColorRGBAf(2.5f, -1.0f, 0.25f, 1.0f), 1.0f, 0);

    std::vector<float> pixels(4 * 4 * 4, 0.0f);
    // The stride is 4 texels of 16 bytes, so the rows are tightly packed.
    ImageReference image(4, 4, 4 * 16, kTexFormatRGBAFloat, pixels.data());
    GlesCallTrace trace(device->GetLayer());
    EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    const std::vector<std::string> calls = TakeCalls(trace);
    const std::string direct = "glReadPixels(0, 0, 4, 4, " + std::to_string(GL_RGBA) + ", " + std::to_string(GL_FLOAT) + ", ";
    EXPECT_TRUE(HasCallStartingWith(calls, direct));
    EXPECT_EQ(pixels[0], 2.5f);
    EXPECT_EQ(pixels[1], -1.0f);
    EXPECT_EQ(pixels[2], 0.25f);
    EXPECT_EQ(pixels[3], 1.0f);
}

TEST_F(GlesReadback, PaddedRowsKeepTheirPadding)
{
    device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // Three RGBA pixels take 12 bytes and 4 bytes of padding follow, so a row is 16 bytes and the
    // buffer 32.
    constexpr uint64_t kStride = 3 * 4 + 4;
    std::vector<uint8_t> rows(kStride * 2, 0x11);
    EXPECT_TRUE(device->ReadbackRGBA32(0, 0, 3, 2, rows.data(), kStride));
    for (uint64_t row = 0; row < 2; ++row)
    {
        EXPECT_EQ((std::vector<uint8_t>(rows.begin() + row * kStride, rows.begin() + row * kStride + 4)), (std::vector<uint8_t>{255, 0, 0, 255}));
        // For row 1 this is bytes 28 to 31. Writing whole strides instead of 12 bytes would
        // overwrite the 0x11 there.
        EXPECT_EQ((std::vector<uint8_t>(rows.begin() + row * kStride + 12, rows.begin() + (row + 1) * kStride)),
                  (std::vector<uint8_t>(4, 0x11)))
            << "row " << row << "'s padding is untouched";
    }
}

/*
 * Checks that pixel buffers reach OpenGL ES textures through the video texture cache, and which
 * errors are logged when they cannot. The tests write known bytes into a pixel buffer, create a
 * cache texture from it and read the texels back through a framebuffer. The fixture supplies the
 * current context and the selected rendering API, both of them global state that the cache calls
 * depend on. The last test changes the two in turn to provoke failures.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/GLESCalls.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/Video/VideoTextureCache.h"
#include "Tests/Support/CapturedLog.h"

namespace video_texture_cache
{
// The first texel of a GL texture as stored bytes R, G, B.
uint32_t FirstTexel(uint32_t texture)
{
    // OpenGL ES has no call that reads a texture directly, so the texture is attached to a
    // temporary framebuffer and one pixel is read from that. A context must be current, and
    // framebuffer 0 is bound again afterwards.
    const GLESCalls& gl = GetGLESCalls();
    uint32_t framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(0x8D40, framebuffer);
    gl.glFramebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, texture, 0);
    uint8_t rgba[4] = {};
    gl.glReadPixels(0, 0, 1, 1, 0x1908, 0x1401, rgba);
    gl.glBindFramebuffer(0x8D40, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    return static_cast<uint32_t>(rgba[0]) << 16 | static_cast<uint32_t>(rgba[1]) << 8 | rgba[2];
}

// Bytes are stored in the order blue, green, red, alpha, while FirstTexel packs red highest.
// Fill(buffer, 0x30, 0x20, 0x10) therefore reads back as 0x102030. The loop runs over the whole
// storage, including any row padding.
void Fill(CVPixelBuffer& buffer, uint8_t blue, uint8_t green, uint8_t red)
{
    for (size_t i = 0; i + 3 < buffer.bytes.size(); i += 4)
    {
        buffer.bytes[i] = blue;
        buffer.bytes[i + 1] = green;
        buffer.bytes[i + 2] = red;
        buffer.bytes[i + 3] = 255;
    }
}

// Before the shell installs its caches, frames go to OpenGL ES textures on the current context.
class VideoTextureCacheDefaults : public ::testing::Test
{
protected:
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        m_Context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        ASSERT_NE(m_Context, nullptr);
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
        SetSelectedRenderingAPI(kRenderingAPIOpenGLES3);
    }
    // The context stops being current before it is destroyed, and the API selection is reset
    // because it outlives the fixture.
    void TearDown() override
    {
        EAGLContext::SetCurrentContext(nullptr);
        EAGLContext::Destroy(m_Context);
        SetSelectedRenderingAPI(kRenderingAPINone);
    }
    EAGLContext* m_Context = nullptr;
};

TEST_F(VideoTextureCacheDefaults, AFlushBringsTheCacheTexturesInStepWithTheirPixelBuffers)
{
    CVTextureCacheRef cache = CreateVideoTextureCache();
    ASSERT_TRUE(cache);
    CVPixelBufferRef buffer = CVPixelBufferCreate(4, 4);
    Fill(*buffer, 0x30, 0x20, 0x10);
    CVTextureCacheTextureRef texture = CreateVideoCacheTexture(cache, buffer, 4, 4);
    ASSERT_TRUE(texture);
    const auto name = static_cast<uint32_t>(GetVideoCacheTexture(texture));
    // OpenGL uses the name 0 for no texture, so a real cache texture must have another one.
    ASSERT_NE(0u, name);
    EXPECT_EQ(0x102030u, FirstTexel(name));

    // Writing to the buffer leaves the texture alone: creation took the pixels as they were, and
    // the new ones arrive with the next flush.
    Fill(*buffer, 0xC0, 0xB0, 0xA0);
    EXPECT_EQ(0x102030u, FirstTexel(name)) << "the texture changes only at the flush";
    FlushVideoTextureCache(cache);
    EXPECT_EQ(0xA0B0C0u, FirstTexel(name));
    EXPECT_EQ(name, GetVideoCacheTexture(texture)) << "the flush keeps the texture";

    // Dropping the test's reference must end the texture's life even though the cache still
    // exists, which the live count of 0 confirms.
    texture.reset();
    Fill(*buffer, 1, 2, 3);
    FlushVideoTextureCache(cache); // a released texture is not brought in step
    EXPECT_EQ(0, GetLiveCVTextureCount());
}

// A pixel buffer of a width that is no multiple of 16 pixels has padded
// rows: the upload reads each row from its own pitch and none of the padding.
TEST_F(VideoTextureCacheDefaults, AnImageWithPaddedRowsUploadsRowByRow)
{
    CVTextureCacheRef cache = CreateVideoTextureCache();
    ASSERT_TRUE(cache);
    constexpr int32_t kWidth = 5, kHeight = 3;
    CVPixelBufferRef buffer = CVPixelBufferCreate(kWidth, kHeight);
    // Five pixels take 20 bytes, while the row pitch is one full alignment unit. An upload that
    // took the rows as tightly packed would look for row 1 at byte 20, inside the padding of row
    // 0.
    ASSERT_EQ(buffer->bytesPerRow, kCVPixelBufferRowAlignment);
    // The whole buffer gets 0x77 first, and the loop below overwrites just the visible pixels. No
    // expected texel has 0x77 in any channel, so padding that reaches the texture is noticed.
    std::fill(buffer->bytes.begin(), buffer->bytes.end(), uint8_t{0x77});
    // Gives each pixel its own colour from its position: x = 4, y = 2 gives 0x308005. The largest
    // factors still fit in a byte, so no channel spills into the next.
    auto texelOf = [](int32_t x, int32_t y) { return static_cast<uint32_t>(0x10 * (y + 1)) << 16 | static_cast<uint32_t>(0x20 * x) << 8 | 0x05u; };
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            uint8_t* bgra = buffer->bytes.data() + y * buffer->bytesPerRow + x * 4;
            const uint32_t rgb = texelOf(x, y);
            bgra[0] = rgb & 0xff;
            bgra[1] = (rgb >> 8) & 0xff;
            bgra[2] = rgb >> 16;
            bgra[3] = 255;
        }
    CVTextureCacheTextureRef texture = CreateVideoCacheTexture(cache, buffer, kWidth, kHeight);
    ASSERT_TRUE(texture);

    const GLESCalls& gl = GetGLESCalls();
    uint32_t framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(0x8D40, framebuffer);
    gl.glFramebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, static_cast<uint32_t>(GetVideoCacheTexture(texture)), 0);
    // The rows read back are tightly packed. Their 20 bytes are a multiple of 4, OpenGL's default
    // pack alignment, so no padding is added and y * kWidth + x finds the texel.
    uint8_t rgba[kWidth * kHeight * 4] = {};
    gl.glReadPixels(0, 0, kWidth, kHeight, 0x1908, 0x1401, rgba);
    gl.glBindFramebuffer(0x8D40, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const uint8_t* texel = rgba + (y * kWidth + x) * 4;
            const uint32_t read = static_cast<uint32_t>(texel[0]) << 16 | static_cast<uint32_t>(texel[1]) << 8 | texel[2];
            EXPECT_EQ(read, texelOf(x, y)) << x << "," << y;
        }
}

TEST_F(VideoTextureCacheDefaults, WrongImagesAndMissingCachesReportTheirStatus)
{
    CapturedLog log;
    CVTextureCacheRef cache = CreateVideoTextureCache();
    ASSERT_TRUE(cache);
    CVPixelBufferRef buffer = CVPixelBufferCreate(4, 4);
    // The buffer is 4 pixels wide, so asking for 8 is refused. The result is empty and the status
    // goes to the log.
    EXPECT_FALSE(CreateVideoCacheTexture(cache, buffer, 8, 4));
    EXPECT_NE(std::string::npos, log.Console().find("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6681")) << log.Console();
    EXPECT_FALSE(CreateVideoCacheTexture(nullptr, buffer, 4, 4));
    EXPECT_NE(std::string::npos, log.Console().find("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661"));

    // Without a shell, Metal has no cache.
    SetSelectedRenderingAPI(kRenderingAPIMetal);
    EXPECT_FALSE(CreateVideoTextureCache());
    // This text cannot match the earlier message with the same status, because there the function
    // name goes on after Create.
    EXPECT_NE(std::string::npos, log.Console().find("Error at CVOpenGLESTextureCacheCreate: -6661"));
    // The API goes back to OpenGL ES so that the absent context is the one cause of the next
    // failure.
    SetSelectedRenderingAPI(kRenderingAPIOpenGLES3);
    EAGLContext::SetCurrentContext(nullptr);
    // The next failure logs the same text as the Metal case, so without clearing the log the last
    // check would pass on the old message.
    log.Clear();
    EXPECT_FALSE(CreateVideoTextureCache());
    EXPECT_NE(std::string::npos, log.Console().find("Error at CVOpenGLESTextureCacheCreate: -6661"));
}
} // namespace video_texture_cache

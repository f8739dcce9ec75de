/*
 * Runs Texture2D::ReadPixels against a real OpenGL ES context and checks which texels it writes.
 * The fixture paints a two-colour framebuffer, then installs a device that answers read-backs with
 * glReadPixels. The tests fill a texture with a marker byte, read a rectangle into it and look at
 * texels on both sides of an expected edge. Messages go to a log created at the end of SetUp, so a
 * test can also require silence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// A device whose read-backs read the bound framebuffer through GL, as the
// OpenGL ES device reads its active target.
class GlesReadbackDevice : public RecordingGfxDevice
{
public:
    explicit GlesReadbackDevice(GlesLayer& layer) : m_Layer(layer) { SetInsideFrame(true); }
    using GfxDevice::SetRenderer;

    bool ReadbackImage(ImageReference& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY) override
    {
        // Four bytes per pixel keep the row length a multiple of 4, which suits GL's default pack
        // alignment, so rows arrive without gaps and width * 4 is the true stride below.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        m_Layer.GetEntryPoints().glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const ImageReference source(width, height, width * 4, kTexFormatRGBA32, pixels.data());
        image.BlitImageAt(destX, destY, source);
        return true;
    }

private:
    GlesLayer& m_Layer;
};

// Differs from 0, 200 and 255, the bytes the painted target holds, so a texel with this value was
// not written.
constexpr uint8_t kUntouched = 0x11;

// A 128 x 128 target: columns 0 to 9 red, the rest green, alpha 200.
class ReadPixelsOnGles : public GlesContextTest
{
protected:
    void SetUp() override
    {
        GlesContextTest::SetUp();
        // A skip or fatal failure in the base only leaves the base's SetUp, so it has to be
        // checked before the context is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateColorTarget(128, 128);
        const GlesEntryPoints& api = layer.GetEntryPoints();
        // glClear honours the scissor box, so two clears paint the two column ranges without a
        // shader. An alpha of 200 / 255 is stored as the byte 200.
        api.glEnable(GL_SCISSOR_TEST);
        api.glScissor(0, 0, 10, 128);
        api.glClearColor(1.0f, 0.0f, 0.0f, 200.0f / 255.0f);
        api.glClear(GL_COLOR_BUFFER_BIT);
        api.glScissor(10, 0, 118, 128);
        api.glClearColor(0.0f, 1.0f, 0.0f, 200.0f / 255.0f);
        api.glClear(GL_COLOR_BUFFER_BIT);
        api.glDisable(GL_SCISSOR_TEST);
        device.SetRenderer(kGfxRendererOpenGLES3x);
        SetGfxDevice(&device);
        // After the layer's start-up, which captures its own messages.
        log = std::make_unique<CapturedLog>();
    }
    void TearDown() override
    {
        // The textures go while the device is still set and the context alive, since destroying
        // them may call the device.
        for (Texture2D* texture : m_Textures)
            Object::DestroyObjectImmediately(texture);
        SetGfxDevice(nullptr);
        GlesContextTest::TearDown();
    }

    Texture2D* Make(int32_t width, int32_t height, TextureFormat format)
    {
        Texture2D* texture = NewTestObject<Texture2D>();
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(width, height, format, 0, 1, -1));
        std::fill(texture->GetTextureData()->GetData(), texture->GetTextureData()->GetData() + texture->GetTextureData()->GetImageSize(), kUntouched);
        m_Textures.push_back(texture);
        return texture;
    }

    // The RGBA32 texel at (x, y).
    static std::vector<uint8_t> Texel(const Texture2D& texture, int32_t x, int32_t y)
    {
        const uint8_t* p = texture.GetTextureData()->GetData() + (static_cast<size_t>(y) * texture.GetDataWidth() + x) * 4;
        return std::vector<uint8_t>(p, p + 4);
    }

    GlesReadbackDevice device{layer};
    std::unique_ptr<CapturedLog> log;

private:
    std::vector<Texture2D*> m_Textures;
};

const std::vector<uint8_t> kRed = {255, 0, 0, 200};
const std::vector<uint8_t> kGreen = {0, 255, 0, 200};
const std::vector<uint8_t> kNone = {kUntouched, kUntouched, kUntouched, kUntouched};

TEST_F(ReadPixelsOnGles, RectangleReachingPastTheTextureIsClipped)
{
    Texture2D* texture = Make(64, 64, kTexFormatRGBA32);
    // Of the 64 columns placed from x = 32, 32 fit. Source columns 0 to 9 land on 32 to 41, so red
    // ends at 41 and green runs on to the edge.
    texture->ReadPixels(0, 0, 0, 64, 64, 32, 0, 0);
    for (int32_t y : {0, 63})
    {
        EXPECT_EQ(Texel(*texture, 31, y), kNone);
        EXPECT_EQ(Texel(*texture, 32, y), kRed);
        EXPECT_EQ(Texel(*texture, 41, y), kRed);
        EXPECT_EQ(Texel(*texture, 42, y), kGreen);
        EXPECT_EQ(Texel(*texture, 63, y), kGreen);
    }
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(ReadPixelsOnGles, NegativeSourceXShortensTheRead)
{
    Texture2D* texture = Make(64, 64, kTexFormatRGBA32);
    // Ten columns lie left of the target, so 54 remain. They start at texture column 0, not 10:
    // columns 0 to 53 are written and 54 keeps the marker.
    texture->ReadPixels(0, -10, 0, 64, 64, 0, 0, 0);
    EXPECT_EQ(Texel(*texture, 0, 5), kRed);
    EXPECT_EQ(Texel(*texture, 9, 5), kRed);
    EXPECT_EQ(Texel(*texture, 10, 5), kGreen);
    EXPECT_EQ(Texel(*texture, 53, 5), kGreen);
    EXPECT_EQ(Texel(*texture, 54, 5), kNone);
}

TEST_F(ReadPixelsOnGles, Alpha8DependsOnTheRenderer)
{
    Texture2D* texture = Make(16, 16, kTexFormatAlpha8);
    device.SetRenderer(kGfxRendererOpenGLES20);
    texture->ReadPixels(0, 0, 0, 16, 16, 0, 0, 0);
    EXPECT_EQ(texture->GetTextureData()->GetData()[0], 200);
    EXPECT_TRUE(log->Entries().empty());
    // Puts the marker back in all 16 * 16 bytes; otherwise the 200 from the first read would hide
    // whether the second one wrote anything.
    std::fill(texture->GetTextureData()->GetData(), texture->GetTextureData()->GetData() + 256, kUntouched);
    device.SetRenderer(kGfxRendererOpenGLCore);
    texture->ReadPixels(0, 0, 0, 16, 16, 0, 0, 0);
    EXPECT_EQ(texture->GetTextureData()->GetData()[0], kUntouched);
    EXPECT_EQ(log->CountContaining("Unsupported texture format for ReadPixels"), 1u);
}

TEST_F(ReadPixelsOnGles, NegativeWidthStops)
{
    Texture2D* texture = Make(16, 16, kTexFormatRGBA32);
    texture->ReadPixels(0, 0, 0, -4, 16, 0, 0, 0);
    EXPECT_EQ(Texel(*texture, 0, 0), kNone);
    EXPECT_EQ(log->CountContaining("Negative read pixels rectangle width|height"), 1u);
}
} // namespace

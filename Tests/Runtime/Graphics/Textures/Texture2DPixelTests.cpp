/*
 * Checks how pixels get into and out of a Texture2D's CPU copy, both through the colour array
 * calls and through ReadPixels, which copies from the render target. The fixture installs
 * ReadbackDevice as the current device, so a ReadPixels call that passes its checks ends in
 * ReadbackImage. That override records the rectangle it was asked for and writes pixels that
 * encode their own coordinates, which lets a test check the clipping and the final position
 * separately. Refusals are checked by comparing the whole log with an exact list, so a missing,
 * extra or misplaced message fails the test.
 */
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

namespace
{
// The message contains the texture's name, so a test that expects it must first name its texture
// "Pixels".
const char kNotReadable[] =
    "Texture 'Pixels' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the Texture "
    "Import Settings.";

// A render target of 128 x 128 whose pixel (x, y) is (x, y, 7, 255); read-backs
// copy from it, clipped to the image, and are recorded.
class ReadbackDevice : public CapturingGfxDevice
{
public:
    // The arguments exactly as the device received them, before the loop below clips anything;
    // they show what ReadPixels itself has clipped.
    struct Readback
    {
        int32_t left, bottom, width, height, destX, destY;
    };

    bool ReadbackImage(ImageReference& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY) override
    {
        readbacks.push_back({left, bottom, width, height, destX, destY});
        // Only the far edges of the image bound the copy. The recorded rectangle keeps the size
        // that was asked for.
        for (int32_t y = 0; y < height && destY + y < image.GetHeight(); ++y)
            for (int32_t x = 0; x < width && destX + x < image.GetWidth(); ++x)
            {
                // Red carries the source column and green the source row, so a byte found in the
                // texture tells which target pixel it came from. The constant 7 in blue marks a
                // pixel as read back.
                const uint8_t texel[4] = {static_cast<uint8_t>(left + x), static_cast<uint8_t>(bottom + y), 7, 255};
                // The const_cast is needed because ImageReference takes a writable pointer; the
                // one-pixel image serves only as the source of the blit.
                const ImageReference source(1, 1, 4, kTexFormatRGBA32, const_cast<uint8_t*>(texel));
                image.BlitImageAt(destX + x, destY + y, source);
            }
        return true;
    }

    using GfxDevice::SetInsideFrame;
    using GfxDevice::SetRenderer;

    // Grows with each read-back until a test clears it; a test that loops over cases has to do so
    // per case.
    std::vector<Readback> readbacks;
};

class Texture2DPixelTest : public TextureTest
{
protected:
    Texture2DPixelTest()
    {
        // The base fixture's device is replaced for the length of the test, so texture calls made
        // in the test body reach the read-back device.
        SetGfxDevice(&readback);
        // Outside a frame ReadPixels logs a warning, which would spoil the exact comparisons of
        // the log.
        readback.SetInsideFrame(true);
    }
    // The destructor body runs before the members are destroyed, so the current device is switched
    // back while readback still exists, and the base fixture cleans up with its own device.
    ~Texture2DPixelTest() override { SetGfxDevice(&device); }

    Texture2D* MakeNamed(int32_t width, int32_t height, TextureFormat format, bool mips)
    {
        Texture2D* texture = MakeFilled(width, height, format, mips);
        texture->SetName("Pixels");
        return texture;
    }

    // Returns the message of every log entry in order, whatever its severity, so warnings count
    // here as well.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const CapturedLog::Entry& entry : log.Entries())
            errors.push_back(entry.message);
        return errors;
    }

    ReadbackDevice readback;
};

TEST_F(Texture2DPixelTest, EmptyRectanglesReadNothingAndSucceedSilently)
{
    Texture2D* texture = Make();
    texture->SetName("Pixels");
    ColorRGBAf color;
    // The texture has had no InitTexture call, yet an empty rectangle succeeds: the size is looked
    // at before the pixels are asked for.
    EXPECT_TRUE(texture->GetPixels(0, 0, 0, 4, 0, &color, 0));
    // A null output is fine here because a height of 0 leaves nothing to write.
    EXPECT_TRUE(texture->GetPixels32(0, 0, 4, 0, 0, nullptr, 0));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Texture2DPixelTest, NonReadableTextureAnswersWhiteAndLogsOnce)
{
    Texture2D* texture = Make();
    texture->SetName("Pixels");
    texture->SetIsReadable(false);
    // Three samples leave a single message in the log, while the white answer is given each time.
    for (int i = 0; i < 3; ++i)
    {
        const ColorRGBAf color = texture->GetPixelBilinear(0, 0.5f, 0.5f);
        EXPECT_EQ(color.r, 1.0f);
        EXPECT_EQ(color.g, 1.0f);
        EXPECT_EQ(color.b, 1.0f);
        EXPECT_EQ(color.a, 1.0f);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{kNotReadable});
}

TEST_F(Texture2DPixelTest, ChecksComeInOrder)
{
    Texture2D* texture = MakeNamed(8, 8, kTexFormatRGBA32, true);
    ColorRGBAf colors[4];
    // Levels run from 0 to the mip count less one, so the count itself is the first level refused.
    EXPECT_FALSE(texture->GetPixels(0, 0, 2, 2, texture->GetMipmapCount(), colors, 0));
    EXPECT_FALSE(texture->GetPixels(0, 0, 2, 2, -1, colors, 0));
    // The last argument is the image index, and only image 0 exists. That check fails before the
    // null output would be written.
    EXPECT_FALSE(texture->GetPixels32(0, 0, 2, 2, 0, nullptr, 1));
    texture->SetPixels(0, 0, 2, 2, 4, colors, 0, 2);
    // A refused sample answers white, hence the red of 1 for image 3.
    EXPECT_EQ(texture->GetPixelBilinear(3, 0.0f, 0.0f).r, 1.0f);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid mip level", "Invalid mip level", "GetPixels called on an undefined image (valid values are 0 - 0",
                                                  "SetPixels called on an undefined image (valid values are 0 - 0",
                                                  "GetPixelBilinear called on an undefined image (valid values are 0 - 0"}));
}

TEST_F(Texture2DPixelTest, RectanglesReachTheRightMipLevel)
{
    Texture2D* texture = MakeNamed(8, 8, kTexFormatRGBA32, true);
    const std::vector<ColorRGBAf> colors(4, ColorRGBAf{1.0f, 0.0f, 0.0f, 1.0f});
    // The fifth argument counts the colours and the seventh is the mip level. A 2 x 2 rectangle at
    // (2, 2) fills the far corner of the 4 x 4 level 1.
    texture->SetPixels(2, 2, 2, 2, 4, colors.data(), 1, 0);
    // Level 1 (4 x 4) starts after the 8 x 8 level.
    const uint8_t* level1 = texture->GetTextureData()->GetData() + 8 * 8 * 4;
    // Row 2, column 2 of a level 4 pixels wide is pixel 10, so its red byte is at offset 40 of the
    // level.
    EXPECT_EQ(level1[(2 * 4 + 2) * 4], 255);
    EXPECT_EQ(level1[(2 * 4 + 2) * 4 + 1], 0);
    ColorRGBA32 read[4];
    ASSERT_TRUE(texture->GetPixels32(2, 2, 2, 2, 1, read, 0));
    // The colours are read row by row, so entry 3 is pixel (3, 3), the last of the rectangle.
    EXPECT_EQ(read[3], ColorRGBA32(255, 0, 0, 255));
    // The bilinear sample reads level 0: byte (0, 0) counts up from 0.
    EXPECT_EQ(texture->GetPixelBilinear(0, 0.0f, 0.0f).r, 0.0f);
}

TEST_F(Texture2DPixelTest, SetPixels32NeedsTheWholeLevel)
{
    Texture2D* texture = MakeNamed(2, 2, kTexFormatARGB32, false);
    // 2 x 2 pixels of 4 bytes make 16; the copy shows that the refused call below writes nothing,
    // not even the three pixels it was given.
    const std::vector<uint8_t> before(texture->GetTextureData()->GetData(), texture->GetTextureData()->GetData() + 16);
    const ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    texture->SetPixels32(0, colors, 3);
    EXPECT_EQ(Errors(), std::vector<std::string>{"SetPixels32 called with invalid number of pixels in the array"});
    EXPECT_EQ(std::vector<uint8_t>(texture->GetTextureData()->GetData(), texture->GetTextureData()->GetData() + 16), before);
    texture->SetPixels32(0, colors, 4);
    // Stored as ARGB32: alpha first.
    const uint8_t* data = texture->GetTextureData()->GetData();
    EXPECT_EQ((std::vector<uint8_t>(data, data + 8)), (std::vector<uint8_t>{4, 1, 2, 3, 8, 5, 6, 7}));
}

TEST_F(Texture2DPixelTest, ReadPixelsClipsToTheTexture)
{
    Texture2D* texture = MakeNamed(64, 64, kTexFormatRGBA32, false);
    // The target has room for columns 32 to 63 only, so the width of 64 is cut to 32 before the
    // device is asked.
    texture->ReadPixels(0, 0, 0, 64, 64, 32, 0, 0);
    ASSERT_EQ(readback.readbacks.size(), 1u);
    EXPECT_EQ(readback.readbacks[0].width, 32);
    EXPECT_EQ(readback.readbacks[0].height, 64);
    EXPECT_EQ(readback.readbacks[0].destX, 32);
    // A negative source x shortens the read, which starts at column 0.
    texture->ReadPixels(0, -10, 0, 64, 64, 0, 0, 0);
    ASSERT_EQ(readback.readbacks.size(), 2u);
    EXPECT_EQ(readback.readbacks[1].left, 0);
    EXPECT_EQ(readback.readbacks[1].width, 54);
    const uint8_t* data = texture->GetTextureData()->GetData();
    // The destination stays at column 0 when the source is clipped: of 64 columns 54 remain, and
    // target column 53 lands in texture column 53, row 5.
    EXPECT_EQ(data[(5 * 64 + 53) * 4], 53);
    EXPECT_EQ(data[(5 * 64 + 53) * 4 + 1], 5);
    EXPECT_EQ(data[(5 * 64 + 54) * 4 + 2], 7); // column 54 came from the first read
}

TEST_F(Texture2DPixelTest, ReadPixelsFlipsTheCopiedRows)
{
    Texture2D* texture = MakeNamed(8, 8, kTexFormatRGBA32, false);
    // The 4 x 4 copy covers texture rows 2 to 5. Flipping happens within those rows, so target row
    // y lands in row 2 + 3 - y.
    texture->ReadPixels(0, 0, 0, 4, 4, 2, 2, kReadPixelsFlipY);
    const uint8_t* data = texture->GetTextureData()->GetData();
    // Target row 0 lands in texture row 5, row 3 in row 2.
    EXPECT_EQ(data[(5 * 8 + 2) * 4 + 1], 0);
    EXPECT_EQ(data[(2 * 8 + 2) * 4 + 1], 3);
    EXPECT_EQ(data[(2 * 8 + 2) * 4 + 2], 7);
}

TEST_F(Texture2DPixelTest, ReadPixelsRefusals)
{
    struct Case
    {
        TextureFormat format;
        int32_t renderer;
        int32_t width, height, destX, image;
        const char* message; // null: the read goes through
    };
    // The first read starts at column 8 of a texture 8 wide, so no column is left for it. Alpha8
    // appears twice because the answer depends on the renderer: refused under OpenGLCore, accepted
    // under OpenGLES20.
    const Case kCases[] = {
        {kTexFormatRGBA32, kGfxRendererOpenGLES3x, 4, 4, 8, 0, "Trying to read pixels out of bounds"},
        {kTexFormatRGBA32, kGfxRendererOpenGLES3x, -1, 4, 0, 0, "Negative read pixels rectangle width|height"},
        {kTexFormatRGBA32, kGfxRendererOpenGLES3x, 4, 4, 0, 1, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
        {kTexFormatRGB565, kGfxRendererOpenGLES3x, 4, 4, 0, 0,
         "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf"},
        {kTexFormatAlpha8, kGfxRendererOpenGLCore, 4, 4, 0, 0,
         "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf"},
        {kTexFormatAlpha8, kGfxRendererOpenGLES20, 4, 4, 0, 0, nullptr},
        {kTexFormatRGBAHalf, kGfxRendererOpenGLCore, 4, 4, 0, 0, nullptr},
    };
    for (const Case& c : kCases)
    {
        // The log and the read-backs are emptied per case, as each one is compared with exactly
        // one message or exactly one read.
        log.Clear();
        readback.readbacks.clear();
        readback.SetRenderer(static_cast<GfxDeviceRenderer>(c.renderer));
        Texture2D* texture = MakeNamed(8, 8, c.format, false);
        texture->ReadPixels(c.image, 0, 0, c.width, c.height, c.destX, 0, 0);
        if (c.message != nullptr)
        {
            EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
            // A refused read must stop before the device is asked for any pixels.
            EXPECT_TRUE(readback.readbacks.empty()) << c.message;
        }
        else
        {
            EXPECT_TRUE(Errors().empty()) << c.format;
            EXPECT_EQ(readback.readbacks.size(), 1u) << c.format;
        }
    }
}

TEST_F(Texture2DPixelTest, ANegativeReadSizeStopsTheWholeCall)
{
    // The later checks and the mip rebuild never run: image 1 does not
    // exist and the level below the top keeps its bytes.
    for (const auto& [width, height] : {std::pair{-4, 4}, std::pair{4, -1}})
    {
        log.Clear();
        Texture2D* texture = MakeNamed(8, 8, kTexFormatRGBA32, true);
        // The snapshot covers the whole mip chain. The filled bytes count up through it, so a
        // rebuild would show: level 1 begins with 256 wrapped to 0, while the average of the bytes
        // 0, 4, 32 and 36 above it is 18.
        const std::vector<uint8_t> before(texture->GetTextureData()->GetData(),
                                          texture->GetTextureData()->GetData() + texture->GetTextureData()->GetImageSize());
        // Both the size and the image index are wrong, but only the size is reported, so the size
        // check comes first.
        texture->ReadPixels(1, 0, 0, width, height, 0, 0, kReadPixelsRebuildMips);
        EXPECT_EQ(Errors(), std::vector<std::string>{"Negative read pixels rectangle width|height"}) << width << " x " << height;
        // With a valid image the size alone stops the call, before the read and before the rebuild
        // asked for by the flag.
        texture->ReadPixels(0, 0, 0, width, height, 0, 0, kReadPixelsRebuildMips);
        EXPECT_TRUE(readback.readbacks.empty());
        EXPECT_EQ(std::vector<uint8_t>(texture->GetTextureData()->GetData(),
                                       texture->GetTextureData()->GetData() + texture->GetTextureData()->GetImageSize()),
                  before)
            << width << " x " << height;
    }
}

TEST_F(Texture2DPixelTest, ReadPixelsOutsideAFrameWarnsAndGoesOn)
{
    Texture2D* texture = MakeNamed(8, 8, kTexFormatRGBA32, false);
    // The missing frame is reported but does not stop the read, which still reaches the device
    // once.
    readback.SetInsideFrame(false);
    texture->ReadPixels(0, 0, 0, 4, 4, 0, 0, 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame."});
    EXPECT_EQ(readback.readbacks.size(), 1u);
}

TEST_F(Texture2DPixelTest, ForEachTexelVisitsRowByRow)
{
    Texture2D* texture = MakeNamed(4, 2, kTexFormatRGB24, false);
    // The callback gets a pointer to the first byte of each texel and writes the texel's running
    // number there.
    ForEachTexel(*texture, [](Texture2D&, uint8_t* texel, int32_t x, int32_t y, int32_t width, int32_t) {
        texel[0] = static_cast<uint8_t>(y * width + x);
    });
    const uint8_t* data = texture->GetTextureData()->GetData();
    // Number i is found at byte i x 3, so the second row follows the first 12 bytes without
    // padding.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(data[i * 3], i);
}
} // namespace

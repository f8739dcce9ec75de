/*
 * Checks mipmap generation, resampling and image views on small images whose results can be worked
 * out by hand. The mipmap tests write level 0 into a raw buffer and read later levels from the
 * same buffer, so an expectation there is a byte offset as much as a value. The resampling tests
 * compare with stb's resizer, compiled privately into this file by the two macros ahead of its
 * include, or with images that must come through unchanged. The view tests look at clamping,
 * buffer reuse, edge padding and the choice of a mip level. No state passes from one test to
 * another.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/GfxDevice/Formats/ImageBlitting.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/ImageOperations.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
TEST(MipMapTest, LevelsFollowEachOtherInTheBuffer)
{
    // The full chain takes 128 + 32 + 8 + 4 = 172 bytes; the four extra bytes of 0xEE are a guard
    // that shows a write past the last level.
    std::vector<uint8_t> buffer(ComputeFullMipChainSize(8, 4, kTexFormatRGBA32) + 4, 0xEE);
    for (size_t i = 0; i < 128; ++i)
        buffer[i] = 100;
    CreateMipMap(buffer.data(), 8, 4, 1, kTexFormatRGBA32);
    // The size of the first n levels is also the byte offset of level n, which is how later levels
    // are found in one buffer.
    EXPECT_EQ(ComputeMipChainSize(8, 4, kTexFormatRGBA32, 1), 128u);
    EXPECT_EQ(ComputeMipChainSize(8, 4, kTexFormatRGBA32, 2), 160u);
    EXPECT_EQ(ComputeMipChainSize(8, 4, kTexFormatRGBA32, 3), 168u);
    // 4 x 2 at 128, 2 x 1 at 160, 1 x 1 at 168, nothing after.
    for (size_t i = 128; i < 172; ++i)
        EXPECT_EQ(buffer[i], 100) << i;
    EXPECT_EQ(buffer[172], 0xEE);
}

TEST(MipMapTest, VolumeSlicesAverageByFormat)
{
    // 1 x 1 x 2 volumes: mip 1 is the average of the two slices.
    uint8_t bytes[4 * 3] = {10, 10, 10, 10, 13, 13, 13, 13};
    CreateMipMap(bytes, 1, 1, 2, kTexFormatRGBA32);
    // (10 + 13) / 2 is 11.5, and the byte path drops the fraction: 11, not 12.
    EXPECT_EQ(bytes[8], 11);
    EXPECT_EQ(bytes[11], 11);

    uint16_t halves[3] = {FloatToHalf(1.0f), FloatToHalf(2.0f), 0};
    CreateMipMap(reinterpret_cast<uint8_t*>(halves), 1, 1, 2, kTexFormatRHalf);
    EXPECT_EQ(HalfToFloat(halves[2]), 1.5f);

    float floats[3] = {1.0f, 2.0f, 0.0f};
    CreateMipMap(reinterpret_cast<uint8_t*>(floats), 1, 1, 2, kTexFormatRFloat);
    EXPECT_EQ(floats[2], 1.5f);
}

TEST(MipMapTest, OddDepthIgnoresTheLastSlice)
{
    std::vector<uint8_t> buffer(ComputeImageSize(3, 3, kTexFormatAlpha8) * 3 + 2, 0);
    std::memset(buffer.data(), 20, 9);
    std::memset(buffer.data() + 9, 40, 9);
    std::memset(buffer.data() + 18, 250, 9);
    CreateMipMap(buffer.data(), 3, 3, 3, kTexFormatAlpha8);
    // A 3 x 3 slice is 9 bytes, so mip 1 starts at 27. Depth 3 halves to 1 and pairs slices 0 and
    // 1 only: (20 + 40) / 2 = 30. Counting the slice of 250 would give 103.
    EXPECT_EQ(buffer[27], 30);
}

TEST(MipMapTest, ZeroWidthWarnsAndLeavesTheBuffer)
{
    CapturedLog log;
    uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CreateMipMap(bytes, 0, 4, 1, kTexFormatRGBA32);
    EXPECT_EQ(log.CountContaining("Invalid width (0) or height (4) used for creating mipmaps."), 1u);
    EXPECT_EQ(bytes[4], 5);
}

TEST(ResampleTest, EqualSizesCopyExactly)
{
    Image source(3, 3, kTexFormatRGBA32), destination(3, 3, kTexFormatRGBA32);
    // The largest value is 35 * 7 = 245, so no byte wraps and all 36 differ; a swapped channel or
    // any filtering would show in the comparison.
    for (int i = 0; i < 36; ++i)
        source.GetImageData()[i] = static_cast<uint8_t>(i * 7);
    destination.BlitImage(source, BlitMode::HighQuality);
    EXPECT_EQ(std::memcmp(source.GetImageData(), destination.GetImageData(), 36), 0);
}

// stb's Mitchell (floats) and B-spline (bytes) are the oracles.
TEST(ResampleTest, ShrinkingFloatsMatchesMitchell)
{
    Image source(4, 4, kTexFormatRGBAFloat), destination(2, 2, kTexFormatRGBAFloat);
    float* in = reinterpret_cast<float*>(source.GetImageData());
    for (int i = 0; i < 64; ++i)
        in[i] = static_cast<float>((i * 37) % 17) / 16.0f;
    destination.BlitImage(source, BlitMode::HighQuality);
    float expected[16];
    // Strides of 0 mean tightly packed rows. The premultiplied flag keeps stb from weighting
    // colours by channel 3, and the linear colour space keeps it from applying an sRGB curve, so
    // the four channels are filtered alike.
    stbir_resize(in, 4, 4, 0, expected, 2, 2, 0, STBIR_TYPE_FLOAT, 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                 STBIR_FILTER_MITCHELL, STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_LINEAR, nullptr);
    const float* out = reinterpret_cast<const float*>(destination.GetImageData());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(out[i], expected[i], 1.0f / 255.0f) << i;
}

TEST(ResampleTest, GrowingBytesMatchesTheCubicBSpline)
{
    Image source(2, 2, kTexFormatRGBA32), destination(4, 4, kTexFormatRGBA32);
    const uint8_t pixels[16] = {0, 50, 100, 255, 200, 10, 30, 128, 90, 90, 250, 0, 7, 180, 60, 64};
    std::memcpy(source.GetImageData(), pixels, 16);
    destination.BlitImage(source, BlitMode::HighQuality);
    uint8_t expected[64];
    stbir_resize(pixels, 2, 2, 0, expected, 4, 4, 0, STBIR_TYPE_UINT8, 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                 STBIR_FILTER_CUBICBSPLINE, STBIR_FILTER_CUBICBSPLINE, STBIR_COLORSPACE_LINEAR, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(destination.GetImageData()[i], expected[i], 1) << i;
}

TEST(ResampleTest, ShrinkingBytesUsesTheNonNegativeKernel)
{
    // A single bright pixel in black: the non-negative kernel never darkens
    // its neighbours below 0, and a flat image stays flat.
    Image source(8, 1, kTexFormatAlpha8), destination(4, 1, kTexFormatAlpha8);
    std::memset(source.GetImageData(), 0, 8);
    source.GetImageData()[3] = 255;
    ResampleImage(source, destination);
    // The pointer is read again after the second resample, so this relies on ResampleImage writing
    // into the destination's existing buffer.
    const uint8_t* out = destination.GetImageData();
    // In source pixels the outputs are centred at 1, 3, 5 and 7 and the bright pixel at 3.5.
    // out[1] is among the closest; out[0] and out[3] are 2.5 and 3.5 away and must still receive
    // some light, so the kernel has to reach that far with positive weights.
    EXPECT_GT(out[1], out[0]);
    EXPECT_GT(out[0], 0);
    EXPECT_GT(out[3], 0);
    std::memset(source.GetImageData(), 77, 8);
    ResampleImage(source, destination);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], 77);
}

TEST(ResampleTest, HalfSourceIsConvertedToTheFloatWorkingFormat)
{
    Image source(2, 1, kTexFormatRGBAHalf), destination(4, 1, kTexFormatRGBAFloat);
    uint16_t* in = reinterpret_cast<uint16_t*>(source.GetImageData());
    for (int i = 0; i < 8; ++i)
        in[i] = FloatToHalf(0.5f);
    destination.BlitImage(source, BlitMode::HighQuality);
    const float* out = reinterpret_cast<const float*>(destination.GetImageData());
    // 0.5 is exact as a half, so the tolerance only has to cover filter weights that do not sum to
    // exactly 1.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(out[i], 0.5f, 1e-6f);
}

TEST(ImageViewTest, ClipImageClampsTheRectangle)
{
    Image image(10, 10, kTexFormatRGBA32);
    const ImageReference view = image.ClipImage(-5, 2, 100, 100);
    // Rows 2 to 102 are cut to 2 to 10, which leaves 8 of them. The view points into the image's
    // own pixels at row 2 and copies nothing.
    EXPECT_EQ(view.GetWidth(), 10);
    EXPECT_EQ(view.GetHeight(), 8);
    EXPECT_EQ(view.GetImageData(), image.GetRowPtr(2));
    const ImageReference empty = ImageReference().ClipImage(0, 0, 4, 4);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetImageData(), nullptr);
}

TEST(ImageViewTest, ReformatKeepsALargeEnoughBufferUnlessExact)
{
    Image image(8, 8, kTexFormatRGBA32);
    uint8_t* pixels = image.GetImageData();
    // 4 x 4 needs 64 of the 256 bytes already there, so the address stays while the row size drops
    // from 32 to 16.
    image.ReformatImage(4, 4, kTexFormatRGBA32);
    EXPECT_EQ(image.GetImageData(), pixels);
    EXPECT_EQ(image.GetRowBytes(), 16);
    image.ReformatImage(2, 2, kTexFormatRGBA32, true);
    EXPECT_NE(image.GetImageData(), nullptr);
    EXPECT_EQ(image.GetWidth(), 2);
    Image copy;
    copy.SetImage(image);
    EXPECT_EQ(copy.GetWidth(), 2);
    EXPECT_EQ(copy.GetFormat(), kTexFormatRGBA32);
}

TEST(ImageViewTest, PadImageEdgesRepeatsTheLastColumnAndRow)
{
    Image image(4, 3, kTexFormatAlpha8);
    const uint8_t rows[3][4] = {{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 0, 0}};
    for (int y = 0; y < 3; ++y)
        std::memcpy(image.GetRowPtr(y), rows[y], 4);
    // Only the first two columns and rows count as content. The added row repeats row 1 together
    // with its padding, so the far corner becomes 4.
    PadImageEdges(image, 2, 2);
    const uint8_t expected[3][4] = {{1, 2, 2, 2}, {3, 4, 4, 4}, {3, 4, 4, 4}};
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(std::memcmp(image.GetRowPtr(y), expected[y], 4), 0) << y;
}

TEST(ImageViewTest, CopyImageMipTakesTheBestMatchingLevel)
{
    // An 8 x 8 chain whose levels are filled with their level number.
    std::vector<uint8_t> chain(ComputeFullMipChainSize(8, 8, kTexFormatAlpha8) + 1);
    for (int mip = 0; mip < 4; ++mip)
        std::memset(chain.data() + ComputeMipChainSize(8, 8, kTexFormatAlpha8, mip), 10 + mip, ComputeMipLevelSize(8, 8, kTexFormatAlpha8, mip));
    const MipImageSource source = {chain.data(), chain.size(), chain.size() - 1, 8, 8, 1, kTexFormatAlpha8, 4};
    std::vector<uint8_t> target(ComputeFullMipChainSize(4, 4, kTexFormatAlpha8) + 1, 0);
    const MipImageSource destination = {target.data(), target.size(), target.size() - 1, 4, 4, 1, kTexFormatAlpha8, 3};
    CopyImageMip(source, destination, 0, 1, false, true);
    // Level 1 of a 4 x 4 chain is 2 x 2: level 2 of the 8 x 8 source.
    EXPECT_EQ(target[16], 12);
    EXPECT_EQ(target[19], 12);
    // Levels hold 10 plus their number, so 12 means source level 2, while 0 shows that the
    // target's level 0 was left alone.
    EXPECT_EQ(target[0], 0);
}
} // namespace

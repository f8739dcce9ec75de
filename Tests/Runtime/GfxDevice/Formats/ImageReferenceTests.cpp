#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
TEST(ImageReference, ViewsWithoutPixels)
{
    std::vector<uint8_t> buffer(16 * 16 * 4, 0x5A);
    const ImageReference compressed(16, 16, 64, kTexFormatDXT1, buffer.data());
    EXPECT_EQ(compressed.GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(0, 16, 64, kTexFormatRGBA32, buffer.data()).GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(16, -1, 64, kTexFormatRGBA32, buffer.data()).GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(16, 16, 64, kTexFormatLuminance8, buffer.data()).GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(16, 16, 64, 0, buffer.data()).GetImageData(), nullptr);
    EXPECT_NE(ImageReference(16, 16, 64, kTexFormatARGB1555, buffer.data()).GetImageData(), nullptr);
    EXPECT_NE(ImageReference(16, 16, 64, kTexFormatR8, buffer.data()).GetImageData(), nullptr);

    // Blits into and out of a view without pixels change nothing.
    std::vector<uint8_t> other(16 * 16 * 4, 0x11);
    ImageReference usable(16, 16, 64, kTexFormatRGBA32, other.data());
    ImageReference compressedTarget(16, 16, 64, kTexFormatDXT1, buffer.data());
    compressedTarget.BlitImage(usable, BlitMode::NoScale);
    usable.BlitImage(compressed, BlitMode::Bilinear);
    compressedTarget.ClearImage(ColorRGBA32(0, 0, 0, 0));
    compressedTarget.FlipImageY();
    EXPECT_EQ(buffer, std::vector<uint8_t>(16 * 16 * 4, 0x5A));
    EXPECT_EQ(other, std::vector<uint8_t>(16 * 16 * 4, 0x11));
}

TEST(Image, OwnsRowsAndZeroedPadding)
{
    Image image(3, 2, kTexFormatRGB24);
    ASSERT_NE(image.GetImageData(), nullptr);
    EXPECT_EQ(image.GetRowBytes(), 9);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetImageData()) % 16, 0u);
    // 18 bytes of pixels, then 16 zeroed bytes: 34 in all.
    std::memset(image.GetImageData(), 0xFF, 18);
    for (int i = 18; i < 34; ++i)
        EXPECT_EQ(image.GetImageData()[i], 0) << i;

    EXPECT_EQ(Image(4, 4, kTexFormatDXT1).GetImageData(), nullptr);
    EXPECT_EQ(Image(0, 4, kTexFormatRGBA32).GetImageData(), nullptr);
    // Rows past 32 bits allocate nothing.
    EXPECT_EQ(Image(1 << 29, 1, kTexFormatRGBAFloat).GetImageData(), nullptr);
}

TEST(ImageReference, BlitAtClipsToTheView)
{
    // 4 x 4 Alpha8 source with value 10 * row + column.
    std::vector<uint8_t> source(16);
    for (int i = 0; i < 16; ++i)
        source[i] = static_cast<uint8_t>(10 * (i / 4) + i % 4);
    std::vector<uint8_t> target(16, 0xEE);
    ImageReference view(4, 4, 4, kTexFormatAlpha8, target.data());
    view.BlitImageAt(-1, -1, ImageReference(4, 4, 4, kTexFormatAlpha8, source.data()));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t expected = (x < 3 && y < 3) ? static_cast<uint8_t>(10 * (y + 1) + x + 1) : 0xEE;
            EXPECT_EQ(target[y * 4 + x], expected) << x << ", " << y;
        }
    // Entirely outside: nothing.
    std::vector<uint8_t> untouched(16, 0xEE);
    ImageReference(4, 4, 4, kTexFormatAlpha8, untouched.data()).BlitImageAt(4, 0, ImageReference(4, 4, 4, kTexFormatAlpha8, source.data()));
    EXPECT_EQ(untouched, std::vector<uint8_t>(16, 0xEE));
}

TEST(ImageReference, HighQualityGoesToTheInstalledResampler)
{
    static int s_Calls;
    s_Calls = 0;
    std::vector<uint8_t> a(16, 1), b(4, 0);
    ImageReference big(4, 4, 4, kTexFormatAlpha8, a.data());
    ImageReference small(2, 2, 2, kTexFormatAlpha8, b.data());
    small.BlitImage(big, BlitMode::HighQuality); // no resampler: bilinear
    EXPECT_EQ(b, std::vector<uint8_t>(4, 1));
    SetHighQualityBlitFunction([](const ImageReference&, const ImageReference&) { ++s_Calls; });
    small.BlitImage(big, BlitMode::HighQuality);
    SetHighQualityBlitFunction(nullptr);
    EXPECT_EQ(s_Calls, 1);
}
} // namespace

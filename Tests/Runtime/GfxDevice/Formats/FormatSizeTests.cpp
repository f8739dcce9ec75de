#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
struct GraphicsSizeCase
{
    int width, height;
    GraphicsFormat format;
    uint64_t bytes;
};

TEST(FormatSizes, ImagesOverGraphicsFormats)
{
    const GraphicsSizeCase kCases[] = {
        {1, 1, 105, 32},   // PVRTC 4 bpp, raised to 8 x 8
        {1, 1, 113, 8},    // ETC: one block
        {1, 1, 90, 8},     // DXT1
        {1, 1, 135, 16},   // ASTC 12x12
        {1, 1, 8, 4},      // RGBA8
        {6, 6, 90, 32},    // DXT1: 2 x 2 blocks
        {6, 6, 115, 32},   // ETC2 by whole blocks: the decoders read 2 x 2 blocks
        {8, 8, 115, 32},   // whole blocks agree with 4 bpp on multiples of 4
        {1, 1, 103, 32},   // PVRTC 2 bpp, raised to 16 x 8
        {32, 32, 103, 256},
        {5, 5, 126, 16},   // ASTC 5x5: one block
        {6, 5, 126, 32},
        {3, 2, 63, 18},    // BGR8
        {0, 4, 8, 0},
        {4, -1, 8, 0},
        {65536, 65536, 52, 65536ull * 65536ull * 16ull}, // 64 GiB: no 32-bit wrap
    };
    for (const GraphicsSizeCase& c : kCases)
        EXPECT_EQ(ComputeMipmapSize(c.width, c.height, c.format), c.bytes) << c.width << " x " << c.height << " format " << c.format;
    EXPECT_EQ(ComputeTextureSize(4, 4, 3, 8), 192u);
}

struct TextureSizeCase
{
    int width, height;
    TextureFormat format;
    uint64_t bytes;
};

TEST(FormatSizes, ImagesOverTextureFormats)
{
    const TextureSizeCase kCases[] = {
        {1, 1, kTexFormatPVRTC2BPP_RGB, 32},
        {1, 1, kTexFormatPVRTC4BPP_RGBA, 32},
        {6, 6, kTexFormatETC2_RGB, 32},   // whole blocks, as over graphics formats
        {6, 6, kTexFormatETC_RGB, 32},
        {6, 6, kTexFormatEAC_RG, 64},
        {6, 6, kTexFormatETC2_RGBA, 64},
        {8, 8, kTexFormatETC2_RGB, 32},
        {6, 6, kTexFormatDXT1, 32},
        {6, 6, kTexFormatDXT5, 64},
        {12, 12, kTexFormatASTC12X12_RGBA, 16},
        {13, 12, kTexFormatASTC12X12_RGB, 32},
        {4, 4, kTexFormatASTC4X4_RGB, 16},
        {4, 2, kTexFormatYUV, 16},
        {3, 2, kTexFormatRGB24, 18},
        {2, 2, kTexFormatRGBAFloat, 64},
        {2, 2, kTexFormatDXT1Crunch, 0}, // crunched data carries its own size
        {0, 2, kTexFormatRGBA32, 0},
    };
    for (const TextureSizeCase& c : kCases)
        EXPECT_EQ(ComputeImageSize(c.width, c.height, c.format), c.bytes) << c.width << " x " << c.height << " format " << c.format;
}

// The two size functions agree wherever a texture format has a descriptor.
TEST(FormatSizes, TextureAndGraphicsSizesAgree)
{
    for (TextureFormat format = 1; format < kTextureFormatCount; ++format)
    {
        if (!IsValidTextureFormat(format) || format == kTexFormatYUV)
            continue;
        const GraphicsFormat graphics = GetGraphicsFormat(format, 0);
        for (int size : {1, 3, 4, 6, 16, 33})
            EXPECT_EQ(ComputeImageSize(size, size, format), ComputeMipmapSize(size, size, graphics)) << format << " at " << size;
    }
}

TEST(FormatSizes, MipChains)
{
    EXPECT_EQ(CalculateMipMapCount3D(256, 64, 1), 9);
    EXPECT_EQ(CalculateMipMapCount3D(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount3D(5, 3, 1), 3);
    EXPECT_EQ(CalculateMipMapCount3D(2, 2, 17), 5);
    EXPECT_EQ(ComputeMipLevelSize(8, 4, kTexFormatRGBA32, 1), 32u);
    EXPECT_EQ(ComputeMipLevelSize(8, 4, kTexFormatRGBA32, 3), 4u); // both sides held at 1
    EXPECT_EQ(ComputeMipChainSize(8, 4, kTexFormatRGBA32, 0), 0u);
    EXPECT_EQ(ComputeMipChainSize(0, 4, kTexFormatRGBA32, 3), 0u);
    EXPECT_EQ(ComputeFullMipChainSize(8, 4, kTexFormatRGBA32), 128u + 32u + 8u + 4u);
    EXPECT_EQ(ComputeFullMipChainSize(8, 8, kTexFormatDXT1), 32u + 8u + 8u + 8u);
}

TEST(FormatSizes, BytesAndRows)
{
    EXPECT_EQ(GetRowBytesForFormat(10, kTexFormatRGB24), 30);
    EXPECT_EQ(GetRowBytesForFormat(10, kTexFormatDXT5), 0);
    EXPECT_EQ(GetRowBytesForFormat(1 << 30, kTexFormatRGBAFloat), int64_t{1} << 34);
    const std::pair<TextureFormat, int> kBytes[] = {
        {kTexFormatAlpha8, 1}, {kTexFormatR8, 1}, {kTexFormatRGB565, 2}, {kTexFormatYUV, 2}, {kTexFormatRG16, 2},
        {kTexFormatBGR24, 3}, {kTexFormatRGB9E5, 4}, {kTexFormatRGHalf, 4}, {kTexFormatRGFloat, 8}, {kTexFormatRGBFloat, 12},
        {kTexFormatARGBFloat, 16}, {kTexFormatABGR32, 4}, {kTexFormatLuminance8, 1}, {kTexFormatARGB1555, 2},
        {kTexFormatDXT1, 0}, {37, 0}, {999, 0}, {1003, 0},
    };
    for (const auto& [format, bytes] : kBytes)
        EXPECT_EQ(GetBytesPerPixel(format), bytes) << format;
    EXPECT_EQ(GetUncompressedBytesPerPixel(kTexFormatRGBA32), 4);
    EXPECT_EQ(GetUncompressedBytesPerPixel(kTexFormatASTC4X4_RGB), 0);
    EXPECT_EQ(GetTextureFormatBlockDimension(kTexFormatETC2_RGBA), 4);
    EXPECT_EQ(GetTextureFormatBlockDimension(kTexFormatASTC4X4_RGB), 1);
    EXPECT_EQ(GetImageAllocationPadding(), 16);
}

TEST(FormatSizes, FormatSets)
{
    EXPECT_FALSE(IsValidTextureFormat(0));
    EXPECT_FALSE(IsValidTextureFormat(28));
    EXPECT_FALSE(IsValidTextureFormat(29));
    EXPECT_FALSE(IsValidTextureFormat(37));
    EXPECT_FALSE(IsValidTextureFormat(64));
    EXPECT_TRUE(IsValidTextureFormat(27));
    EXPECT_TRUE(IsValidTextureFormat(63));
    EXPECT_TRUE(IsFloatTextureFormat(kTexFormatRGB9E5));
    EXPECT_TRUE(IsFloatTextureFormat(kTexFormatBC6H));
    EXPECT_FALSE(IsFloatTextureFormat(kTexFormatBC7));
    EXPECT_TRUE(IsFloat32TextureFormat(kTexFormatRGBFloat));
    EXPECT_FALSE(IsFloat32TextureFormat(kTexFormatRGBAHalf));
    EXPECT_TRUE(IsHalfTextureFormat(kTexFormatRGHalf));
    EXPECT_TRUE(HasAlphaTextureFormat(kTexFormatETC2_RGBA_Alt));
    EXPECT_FALSE(HasAlphaTextureFormat(kTexFormatETC_RGB_Alt));
    EXPECT_TRUE(IsDepthRenderTextureFormat(3));
    EXPECT_FALSE(IsDepthRenderTextureFormat(2));
    EXPECT_TRUE(IsFloatRenderTextureFormat(22));
    EXPECT_FALSE(IsFloatRenderTextureFormat(0));
    EXPECT_EQ(GetFormatUsageBits(2).bit, 5u);
    EXPECT_EQ(GetFormatUsageBits(3).flag, 8u);
    EXPECT_EQ(GetMinimumMipSizeForFormat(kTexFormatPVRTC2BPP_RGBA), 16);
    EXPECT_EQ(GetMinimumMipSizeForFormat(kTexFormatETC_RGB_Alt), 8);
    EXPECT_EQ(GetMinimumMipSizeForFormat(kTexFormatEAC_R), 4);
    EXPECT_EQ(GetMinimumMipSizeForFormat(kTexFormatASTC8X8_RGB), 1);
}

TEST(FormatSizes, DeviceTextureSizes)
{
    const TextureSizeCaps restricted{kNPOTRestricted, false};
    const TextureSizeCaps full{kNPOTFull, false};
    const TextureSizeCaps none{kNPOTNone, true};
    EXPECT_EQ(GetGPUTextureSize(100, false, kTexFormatRGBA32, restricted), 100);
    EXPECT_EQ(GetGPUTextureSize(100, true, kTexFormatRGBA32, restricted), 128);
    EXPECT_EQ(GetGPUTextureSize(100, false, kTexFormatRGBA32, full), 100);
    EXPECT_EQ(GetGPUTextureSize(100, true, kTexFormatRGBA32, full), 100);
    for (const TextureSizeCaps& caps : {restricted, full, none})
        EXPECT_EQ(GetGPUTextureSize(6, false, kTexFormatDXT1, caps), 8);
    EXPECT_EQ(GetGPUTextureSize(1, false, kTexFormatRGBA32, none), 1);
    EXPECT_EQ(GetGPUTextureSize(0, false, kTexFormatRGBA32, none), 0);
    EXPECT_EQ(GetGPUTextureSize(20, false, kTexFormatASTC5X5_RGB, TextureSizeCaps{kNPOTRestricted, true}), 32);
    EXPECT_EQ(GetGPUTextureSize(20, false, kTexFormatASTC5X5_RGB, restricted), 20);
    EXPECT_TRUE(HasNonPowerOfTwoSupport(false, restricted));
    EXPECT_FALSE(HasNonPowerOfTwoSupport(true, restricted));
    EXPECT_FALSE(HasNonPowerOfTwoSupport(false, none));
}

TEST(FormatSizes, MipLevelForSize)
{
    EXPECT_EQ(CalculateMipLevelForSize(256, 256, 64, 64), 2);
    EXPECT_EQ(CalculateMipLevelForSize(100, 50, 64, 64), 1);
    EXPECT_EQ(CalculateMipLevelForSize(32, 32, 64, 64), 0);
    EXPECT_EQ(CalculateMipLevelForSize(64, 1024, 64, 64), 4);
}

TEST(FormatSizes, BlockCopyPadsAndClears)
{
    // 6 x 6 DXT1 (2 x 2 blocks of 8 bytes) into 12 x 8 (3 x 2 blocks).
    std::vector<uint8_t> src(32);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> dst(48, 0xEE);
    CopyBlockImageWithPadding(kTexFormatDXT1, src.data(), 6, 6, dst.data(), 12, 8, true);
    for (int row = 0; row < 2; ++row)
    {
        EXPECT_EQ(std::memcmp(dst.data() + row * 24, src.data() + row * 16, 16), 0) << row;
        for (int i = 16; i < 24; ++i)
            EXPECT_EQ(dst[row * 24 + i], 0) << row;
    }
    // ASTC 5x5: 10 x 5 is one row of two 16-byte blocks, into 15 x 10 without clearing.
    std::vector<uint8_t> astc(32, 7);
    std::vector<uint8_t> padded(96, 0xEE);
    CopyBlockImageWithPadding(kTexFormatASTC5X5_RGBA, astc.data(), 10, 5, padded.data(), 15, 10, false);
    EXPECT_EQ(padded[31], 7);
    EXPECT_EQ(padded[32], 0xEE);
    EXPECT_EQ(padded[48], 0xEE);
    // A smaller destination takes only its own blocks.
    std::vector<uint8_t> small(8, 0);
    CopyBlockImageWithPadding(kTexFormatDXT1, src.data(), 8, 8, small.data(), 4, 4, true);
    EXPECT_EQ(std::memcmp(small.data(), src.data(), 8), 0);
}
} // namespace

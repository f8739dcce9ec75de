#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Every descriptor as the format list gives it: display name, block bytes and
// geometry, fallback, alpha format, texture and render-texture format.
struct DescriptorRow
{
    GraphicsFormat format;
    const char* displayName;
    uint32_t blockSize, blockWidth, blockHeight, blockDepth;
    GraphicsFormat fallback, alpha;
    TextureFormat textureFormat;
    RenderTextureFormat renderTextureFormat;
};

const DescriptorRow kDescriptorRows[] = {
    {0, "None", 0, 0, 0, 0, 0, 0, 0, 26},
    {1, "R8 sRGB", 1, 1, 1, 1, 4, 4, 0, 26},
    {2, "RG8 sRGB", 2, 1, 1, 1, 4, 4, 0, 26},
    {3, "RGB8 sRGB", 3, 1, 1, 1, 4, 4, 3, 26},
    {4, "RGBA8 sRGB", 4, 1, 1, 1, 0, 4, 4, 0},
    {5, "R8 UNorm", 1, 1, 1, 1, 8, 8, 63, 16},
    {6, "RG8 UNorm", 2, 1, 1, 1, 8, 8, 62, 25},
    {7, "RGB8 UNorm", 3, 1, 1, 1, 8, 8, 3, 26},
    {8, "RGBA8 UNorm", 4, 1, 1, 1, 0, 8, 4, 0},
    {9, "R8 SNorm", 1, 1, 1, 1, 12, 12, 0, 26},
    {10, "RG8 SNorm", 2, 1, 1, 1, 12, 12, 0, 26},
    {11, "RGB8 SNorm", 3, 1, 1, 1, 12, 12, 0, 26},
    {12, "RGBA8 SNorm", 4, 1, 1, 1, 0, 12, 0, 26},
    {13, "R8 UInt", 1, 1, 1, 1, 16, 16, 0, 26},
    {14, "RG8 UInt", 2, 1, 1, 1, 16, 16, 0, 26},
    {15, "RGB8 UInt", 3, 1, 1, 1, 16, 16, 0, 26},
    {16, "RGBA8 UInt", 4, 1, 1, 1, 0, 16, 0, 26},
    {17, "R8 SInt", 1, 1, 1, 1, 20, 20, 0, 26},
    {18, "RG8 SInt", 2, 1, 1, 1, 20, 20, 0, 26},
    {19, "RGB8 SInt", 3, 1, 1, 1, 20, 20, 0, 26},
    {20, "RGBA8 SInt", 4, 1, 1, 1, 0, 20, 0, 26},
    {21, "R16 UNorm", 2, 1, 1, 1, 24, 24, 0, 26},
    {22, "RG16 UNorm", 4, 1, 1, 1, 24, 24, 0, 23},
    {23, "RGB16 UNorm", 6, 1, 1, 1, 24, 24, 0, 26},
    {24, "RGBA16 UNorm", 8, 1, 1, 1, 0, 24, 0, 10},
    {25, "R16 SNorm", 2, 1, 1, 1, 28, 28, 0, 26},
    {26, "RG16 SNorm", 4, 1, 1, 1, 28, 28, 0, 26},
    {27, "RGB16 SNorm", 6, 1, 1, 1, 28, 28, 0, 26},
    {28, "RGBA16 SNorm", 8, 1, 1, 1, 0, 28, 0, 26},
    {29, "R16 UInt", 2, 1, 1, 1, 32, 32, 0, 26},
    {30, "RG16 UInt", 4, 1, 1, 1, 32, 32, 0, 26},
    {31, "RGB16 UInt", 6, 1, 1, 1, 32, 32, 0, 26},
    {32, "RGBA16 UInt", 8, 1, 1, 1, 0, 32, 0, 24},
    {33, "R16 SInt", 2, 1, 1, 1, 36, 36, 0, 26},
    {34, "RG16 SInt", 4, 1, 1, 1, 36, 36, 0, 26},
    {35, "RGB16 SInt", 6, 1, 1, 1, 36, 36, 0, 26},
    {36, "RGBA16 SInt", 8, 1, 1, 1, 0, 36, 0, 26},
    {37, "R32 UInt", 4, 1, 1, 1, 0, 40, 0, 26},
    {38, "RG32 UInt", 8, 1, 1, 1, 0, 40, 0, 26},
    {39, "RGB32 UInt", 12, 1, 1, 1, 0, 40, 0, 26},
    {40, "RGBA32 UInt", 16, 1, 1, 1, 0, 40, 0, 26},
    {41, "R32 SInt", 4, 1, 1, 1, 0, 44, 0, 19},
    {42, "RG32 SInt", 8, 1, 1, 1, 0, 44, 0, 18},
    {43, "RGB32 SInt", 12, 1, 1, 1, 0, 44, 0, 26},
    {44, "RGBA32 SInt", 16, 1, 1, 1, 0, 44, 0, 17},
    {45, "R16 SFloat", 2, 1, 1, 1, 48, 48, 15, 15},
    {46, "RG16 SFloat", 4, 1, 1, 1, 48, 48, 16, 13},
    {47, "RGB16 SFloat", 6, 1, 1, 1, 48, 48, 0, 26},
    {48, "RGBA16 SFloat", 8, 1, 1, 1, 52, 48, 17, 2},
    {49, "R32 SFloat", 4, 1, 1, 1, 52, 52, 18, 14},
    {50, "RG32 SFloat", 8, 1, 1, 1, 52, 52, 19, 12},
    {51, "RGB32 SFloat", 12, 1, 1, 1, 52, 52, 23, 26},
    {52, "RGBA32 SFloat", 16, 1, 1, 1, 0, 52, 20, 11},
    {53, "R5G6B5 UNorm", 2, 1, 1, 1, 8, 55, 7, 4},
    {54, "RGB5A1 UNorm", 2, 1, 1, 1, 8, 55, 0, 6},
    {55, "RGBA4 UNorm", 2, 1, 1, 1, 8, 55, 13, 5},
    {56, "RGB10A2 UNorm", 4, 1, 1, 1, 0, 56, 0, 8},
    {57, "RGB10A2 UInt", 4, 1, 1, 1, 0, 57, 0, 26},
    {58, "RGB10A2 SInt", 4, 1, 1, 1, 0, 58, 0, 26},
    {59, "RGB9E5 UFloat", 4, 1, 1, 1, 47, 48, 22, 26},
    {60, "RG11B10 UFloat", 4, 1, 1, 1, 47, 48, 0, 22},
    {61, "Alpha8 UNorm", 1, 1, 1, 1, 8, 61, 1, 26},
    {62, "Alpha16 UNorm", 2, 1, 1, 1, 61, 62, 9, 26},
    {63, "BGR8 sRGB", 3, 1, 1, 1, 3, 64, 8, 26},
    {64, "BGRA8 sRGB", 4, 1, 1, 1, 4, 64, 14, 20},
    {65, "BGR8 UNorm", 3, 1, 1, 1, 7, 66, 8, 26},
    {66, "BGRA8 UNorm", 4, 1, 1, 1, 8, 66, 14, 20},
    {67, "BGR8 SNorm", 3, 1, 1, 1, 11, 68, 0, 26},
    {68, "BGRA8 SNorm", 4, 1, 1, 1, 12, 68, 0, 26},
    {69, "BGR8 UInt", 3, 1, 1, 1, 15, 70, 0, 26},
    {70, "BGRA8 UInt", 4, 1, 1, 1, 16, 70, 0, 26},
    {71, "BGR8 SInt", 3, 1, 1, 1, 19, 72, 0, 26},
    {72, "BGRA8 SInt", 4, 1, 1, 1, 20, 72, 0, 26},
    {73, "B5G6B5 UNorm", 2, 1, 1, 1, 53, 75, 0, 26},
    {74, "BGR5A1 UNorm", 2, 1, 1, 1, 54, 75, 0, 26},
    {75, "BGRA4 UNorm", 2, 1, 1, 1, 55, 75, 2, 26},
    {76, "BGR10A2 UNorm", 4, 1, 1, 1, 56, 76, 0, 26},
    {77, "BGR10A2 UInt", 4, 1, 1, 1, 57, 77, 0, 26},
    {78, "BGR10A2XR sRGB", 4, 1, 1, 1, 0, 78, 0, 26},
    {79, "BGR10A2XR UNorm", 4, 1, 1, 1, 0, 79, 0, 26},
    {80, "ARGB8 sRGB", 4, 1, 1, 1, 4, 80, 5, 26},
    {81, "ARGB8 UNorm", 4, 1, 1, 1, 8, 81, 5, 26},
    {82, "ARGB32 SFloat", 16, 1, 1, 1, 52, 82, 6, 26},
    {83, "D16 UInt", 2, 1, 1, 1, 0, 0, 0, 26},
    {84, "D24 UInt", 3, 1, 1, 1, 0, 0, 0, 26},
    {85, "D24 UInt S8 UInt", 4, 1, 1, 1, 0, 0, 0, 26},
    {86, "D32 SFloat", 4, 1, 1, 1, 0, 0, 0, 26},
    {87, "D32 SFloat S8 UInt", 8, 1, 1, 1, 0, 0, 0, 26},
    {88, "S8 UInt", 1, 1, 1, 1, 0, 0, 0, 26},
    {89, "RGB Compressed DXT1 sRGB", 8, 4, 4, 1, 4, 93, 10, 26},
    {90, "RGB Compressed DXT1 UNorm", 8, 4, 4, 1, 8, 94, 10, 26},
    {91, "RGBA Compressed DXT3 sRGB", 16, 4, 4, 1, 4, 91, 11, 26},
    {92, "RGBA Compressed DXT3 UNorm", 16, 4, 4, 1, 8, 92, 11, 26},
    {93, "RGBA Compressed DXT5 sRGB", 16, 4, 4, 1, 4, 93, 12, 26},
    {94, "RGBA Compressed DXT5 UNorm", 16, 4, 4, 1, 8, 94, 12, 26},
    {95, "R Compressed BC4 UNorm", 8, 4, 4, 1, 5, 0, 26, 26},
    {96, "R Compressed BC4 SNorm", 8, 4, 4, 1, 10, 0, 0, 26},
    {97, "RG Compressed BC5 UNorm", 16, 4, 4, 1, 6, 0, 27, 26},
    {98, "RG Compressed BC5 SNorm", 16, 4, 4, 1, 10, 0, 0, 26},
    {99, "RGB Compressed BC6H UFloat", 16, 4, 4, 1, 48, 0, 24, 26},
    {100, "RGB Compressed BC6H SFloat", 16, 4, 4, 1, 48, 0, 0, 26},
    {101, "RGBA Compressed BC7 sRGB", 16, 4, 4, 1, 4, 101, 25, 26},
    {102, "RGBA Compressed BC7 UNorm", 16, 4, 4, 1, 8, 102, 25, 26},
    {103, "RGB Compressed PVRTC 2BPP sRGB", 32, 16, 8, 1, 4, 107, 30, 26},
    {104, "RGB Compressed PVRTC 2BPP UNorm", 32, 16, 8, 1, 8, 108, 30, 26},
    {105, "RGB Compressed PVRTC 4BPP sRGB", 32, 8, 8, 1, 4, 109, 32, 26},
    {106, "RGB Compressed PVRTC 4BPP UNorm", 32, 8, 8, 1, 8, 110, 32, 26},
    {107, "RGBA Compressed PVRTC 2BPP sRGB", 32, 16, 8, 1, 4, 107, 31, 26},
    {108, "RGBA Compressed PVRTC 2BPP UNorm", 32, 16, 8, 1, 8, 108, 31, 26},
    {109, "RGBA Compressed PVRTC 4BPP sRGB", 32, 8, 8, 1, 4, 109, 33, 26},
    {110, "RGBA Compressed PVRTC 4BPP UNorm", 32, 8, 8, 1, 8, 110, 33, 26},
    {111, "RGB Compressed ATC UNorm", 8, 4, 4, 1, 8, 112, 35, 26},
    {112, "RGBA Compressed ATC UNorm", 16, 4, 4, 1, 8, 112, 36, 26},
    {113, "RGB Compressed ETC UNorm", 8, 4, 4, 1, 8, 119, 34, 26},
    {114, "RGB Compressed ETC2 sRGB", 8, 4, 4, 1, 4, 118, 45, 26},
    {115, "RGB Compressed ETC2 UNorm", 8, 4, 4, 1, 8, 119, 45, 26},
    {116, "RGBA Compressed ETC2 punchthrough sRGB", 8, 4, 4, 1, 4, 118, 46, 26},
    {117, "RGBA Compressed ETC2 punchthrough UNorm", 8, 4, 4, 1, 8, 119, 46, 26},
    {118, "RGBA Compressed ETC2 sRGB", 16, 4, 4, 1, 4, 118, 47, 26},
    {119, "RGBA Compressed ETC2 UNorm", 16, 4, 4, 1, 8, 119, 47, 26},
    {120, "R Compressed EAC UNorm", 8, 4, 4, 1, 5, 0, 41, 26},
    {121, "R Compressed EAC SNorm", 8, 4, 4, 1, 10, 0, 42, 26},
    {122, "RG Compressed EAC UNorm", 16, 4, 4, 1, 6, 0, 43, 26},
    {123, "RG Compressed EAC SNorm", 16, 4, 4, 1, 10, 0, 44, 26},
    {124, "RGBA Compressed ASTC4X4 sRGB", 16, 4, 4, 1, 4, 124, 48, 26},
    {125, "RGBA Compressed ASTC4X4 UNorm", 16, 4, 4, 1, 8, 125, 48, 26},
    {126, "RGBA Compressed ASTC5X5 sRGB", 16, 5, 5, 1, 4, 126, 49, 26},
    {127, "RGBA Compressed ASTC5X5 UNorm", 16, 5, 5, 1, 8, 127, 49, 26},
    {128, "RGBA Compressed ASTC6X6 sRGB", 16, 6, 6, 1, 4, 128, 50, 26},
    {129, "RGBA Compressed ASTC6X6 UNorm", 16, 6, 6, 1, 8, 129, 50, 26},
    {130, "RGBA Compressed ASTC8X8 sRGB", 16, 8, 8, 1, 4, 130, 51, 26},
    {131, "RGBA Compressed ASTC8X8 UNorm", 16, 8, 8, 1, 8, 131, 51, 26},
    {132, "RGBA Compressed ASTC10X10 sRGB", 16, 10, 10, 1, 4, 132, 52, 26},
    {133, "RGBA Compressed ASTC10X10 UNorm", 16, 10, 10, 1, 8, 133, 52, 26},
    {134, "RGBA Compressed ASTC12X12 sRGB", 16, 12, 12, 1, 4, 134, 53, 26},
    {135, "RGBA Compressed ASTC12X12 UNorm", 16, 12, 12, 1, 8, 135, 53, 26},
    {136, "YUV", 2, 2, 2, 2, 0, 0, 21, 26},
    {137, "RGBA4 UNorm", 2, 1, 1, 1, 55, 137, 13, 7},
    {138, "RGBA4 UNorm", 2, 1, 1, 1, 55, 138, 13, 9},
    {139, "RGBA4", 2, 1, 1, 1, 55, 0, 13, 1},
    {140, "RGBA4", 2, 1, 1, 1, 55, 0, 13, 3},
    {141, "YUV", 2, 2, 2, 2, 0, 0, 0, 21},
};
static_assert(sizeof(kDescriptorRows) / sizeof(kDescriptorRows[0]) == kGraphicsFormatCount);

TEST(GraphicsFormatTable, EveryDescriptorMatchesTheFormatList)
{
    for (const DescriptorRow& row : kDescriptorRows)
    {
        SCOPED_TRACE(row.format);
        const FormatDesc& desc = GetDesc(row.format);
        EXPECT_STREQ(GetFormatName(row.format), row.displayName);
        EXPECT_EQ(desc.blockSize, row.blockSize);
        EXPECT_EQ(desc.blockWidth, row.blockWidth);
        EXPECT_EQ(desc.blockHeight, row.blockHeight);
        EXPECT_EQ(desc.blockDepth, row.blockDepth);
        EXPECT_EQ(desc.fallbackFormat, row.fallback);
        EXPECT_EQ(desc.alphaFormat, row.alpha);
        EXPECT_EQ(GetTextureFormat(row.format), row.textureFormat);
        EXPECT_EQ(desc.renderTextureFormat, row.renderTextureFormat);
    }
}

TEST(GraphicsFormatTable, DescriptorsHoldTogether)
{
    for (GraphicsFormat format = 0; format < kGraphicsFormatCount; ++format)
    {
        SCOPED_TRACE(format);
        const FormatDesc& desc = GetDesc(format);
        // A fallback chain ends.
        GraphicsFormat step = format;
        int steps = 0;
        while (step != 0 && steps <= static_cast<int>(kGraphicsFormatCount))
        {
            step = GetDesc(step).fallbackFormat;
            ++steps;
        }
        EXPECT_EQ(step, 0u);
        // The alpha format carries alpha.
        if (desc.alphaFormat != 0)
        {
            EXPECT_EQ(GetAlphaComponentCount(desc.alphaFormat), 1u);
        }
        // Blocks larger than a pixel are compressed (YUV aside).
        const bool multiPixelBlock = desc.blockWidth * desc.blockHeight * desc.blockDepth > 1;
        if (format != 136 && format != 141)
        {
            EXPECT_EQ(IsCompressedFormat(format), multiPixelBlock);
        }
    }
}

TEST(GraphicsFormatTable, NamesOfTheListedExamples)
{
    const std::pair<GraphicsFormat, const char*> kNames[] = {
        {0, "None"}, {8, "RGBA8 UNorm"}, {61, "Alpha8 UNorm"}, {62, "Alpha16 UNorm"}, {66, "BGRA8 UNorm"},
        {85, "D24 UInt S8 UInt"}, {89, "RGB Compressed DXT1 sRGB"}, {53, "R5G6B5 UNorm"}, {123, "RG Compressed EAC SNorm"},
        {139, "RGBA4"}, {141, "YUV"},
    };
    for (const auto& [format, name] : kNames)
        EXPECT_STREQ(GetFormatName(format), name) << format;
}

TEST(GraphicsFormatTable, WarningNamesTheFormat)
{
    CapturedLog log;
    WarnFormatNotSupported(117);
    EXPECT_EQ(log.Console(), "WARNING: RGBA Compressed ETC2 punchthrough UNorm format is not supported, decompressing texture\n");
}

TEST(GraphicsFormatTable, PredicatesFollowTheFlags)
{
    EXPECT_TRUE(IsSRGBFormat(4));
    EXPECT_FALSE(IsSRGBFormat(8));
    EXPECT_TRUE(IsDepthFormat(85));
    EXPECT_TRUE(IsStencilFormat(85));
    EXPECT_FALSE(IsDepthFormat(88));
    EXPECT_TRUE(IsStencilFormat(88));
    EXPECT_TRUE(IsFloat32Format(52));
    EXPECT_FALSE(IsFloat32Format(48));
    EXPECT_TRUE(IsHalfFormat(48));
    EXPECT_FALSE(IsHalfFormat(59)); // packed, four bytes for three channels
    EXPECT_TRUE(IsFloatingPointFormat(59));
    EXPECT_TRUE(IsAlphaOnlyFormat(61));
    EXPECT_FALSE(IsAlphaOnlyFormat(0));
    EXPECT_TRUE(IsUnnormalizedFormat(13));
    EXPECT_TRUE(IsUnnormalizedFormat(49));
    EXPECT_FALSE(IsUnnormalizedFormat(8));
    EXPECT_EQ(GetMinimumDimension(103), 16u);
    EXPECT_EQ(GetMinimumDimension(105), 8u);
    EXPECT_EQ(GetMinimumDimension(113), 4u);
    EXPECT_EQ(GetMinimumDimension(135), 1u); // ASTC is sized by whole blocks
    EXPECT_EQ(GetMinimumDimension(8), 1u);
}

TEST(GraphicsFormatTable, IdsOutsideTheTablesReadAsNone)
{
    EXPECT_EQ(&GetDesc(142), &GetDesc(0));
    EXPECT_EQ(&GetDesc(200), &GetDesc(0));
    EXPECT_EQ(&GetDesc(0xFFFFFFFFu), &GetDesc(0));
    EXPECT_STREQ(GetFormatName(500), "None");
    EXPECT_EQ(ComputeMipmapSize(4, 4, 200), 0u);
    EXPECT_EQ(GetGraphicsFormat(200, 0), 0u);
    EXPECT_EQ(GetGraphicsFormat(64, 1), 0u);
    EXPECT_EQ(GetGraphicsFormatForRenderTextureFormat(26, false), 0u);
}

TEST(TextureFormatMap, ColourSpacePicksTheMember)
{
    EXPECT_EQ(GetGraphicsFormat(kTexFormatRGBA32, 0), 8u);
    EXPECT_EQ(GetGraphicsFormat(kTexFormatRGBA32, 1), 4u);
    // No sRGB member: the linear one serves both.
    EXPECT_EQ(GetGraphicsFormat(kTexFormatRGB565, 1), 53u);
    EXPECT_EQ(GetGraphicsFormat(kTexFormatETC_RGB, 1), 114u);
    for (TextureFormat unused : {0u, 37u, 38u, 39u, 40u})
        EXPECT_EQ(GetGraphicsFormat(unused, 1), 0u) << unused;
}

// A texture format's linear descriptor names it back, except where formats
// share a descriptor.
TEST(TextureFormatMap, DescriptorsNameTheirTextureFormat)
{
    const std::set<TextureFormat> kSharing = {28, 29, 54, 55, 56, 57, 58, 59, 60, 61};
    for (TextureFormat format = 1; format < kTextureFormatCount; ++format)
    {
        const GraphicsFormatPair pair = kTextureFormatToGraphicsFormat[format];
        if (pair.linear == 0 || kSharing.count(format) != 0)
            continue;
        EXPECT_EQ(GetTextureFormat(pair.linear), format) << format;
    }
    EXPECT_EQ(GetTextureFormat(kTextureFormatToGraphicsFormat[kTexFormatDXT1Crunch].linear), kTexFormatDXT1);
    EXPECT_EQ(GetTextureFormat(kTextureFormatToGraphicsFormat[kTexFormatASTC6X6_RGBA].linear), kTexFormatASTC6X6_RGB);
}

TEST(RenderTextureFormatMap, EveryRenderTextureFormatHasItsDescriptor)
{
    std::set<GraphicsFormat> mapped;
    for (RenderTextureFormat format = 0; format < kRenderTextureFormatCount; ++format)
    {
        const GraphicsFormatPair pair = kRenderTextureFormatToGraphicsFormat[format];
        EXPECT_EQ(GetDesc(pair.linear).renderTextureFormat, format) << format;
        mapped.insert(pair.linear);
        if (pair.sRGB != 0)
        {
            EXPECT_EQ(GetDesc(pair.sRGB).renderTextureFormat, format) << format;
            EXPECT_TRUE(IsSRGBFormat(pair.sRGB)) << format;
            mapped.insert(pair.sRGB);
        }
    }
    for (GraphicsFormat format = 0; format < kGraphicsFormatCount; ++format)
    {
        if (GetDesc(format).renderTextureFormat != kRenderTextureFormatNone)
        {
            EXPECT_EQ(mapped.count(format), 1u) << format;
        }
    }
    EXPECT_EQ(GetGraphicsFormatForRenderTextureFormat(0, true), 4u);
    EXPECT_EQ(GetGraphicsFormatForRenderTextureFormat(2, true), 48u);
}
} // namespace

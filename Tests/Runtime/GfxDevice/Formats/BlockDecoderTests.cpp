#include <gtest/gtest.h>

#include <astcenc.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/Formats/TextureDecompression.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Tests/Support/CapturedLog.h"

// Blocks below are laid out by hand from the ETC, EAC and PVRTC block
// definitions; their expected pixels are worked out from the same
// definitions (base colours widened, modifiers added, clamped).
namespace
{
using Rgba = std::array<uint8_t, 4>;

std::vector<uint8_t> Decode(TextureFormat format, int width, int height, const std::vector<uint8_t>& blocks)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0xEE);
    EXPECT_TRUE(DecompressNativeTextureFormat(format, kTexFormatRGBA32, width, height, blocks.data(), width, height, pixels.data()));
    return pixels;
}

Rgba PixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Index words giving pixel (x, y) index y, and index x (pixels run down the columns).
constexpr uint8_t kIndexIsRow[4] = {0xCC, 0xCC, 0xAA, 0xAA};
constexpr uint8_t kIndexIsColumn[4] = {0xFF, 0x00, 0xF0, 0xF0};

std::vector<uint8_t> EtcBlock(std::initializer_list<uint8_t> high, const uint8_t (&indices)[4])
{
    std::vector<uint8_t> block(high);
    block.insert(block.end(), indices, indices + 4);
    return block;
}

struct EtcCase
{
    const char* name;
    TextureFormat format;
    std::vector<uint8_t> block;
    Rgba expected[4][4]; // [y][x]
};

TEST(BlockDecoders, EtcBlocksDecodeToTheirDefinedColours)
{
    // Individual: bases (0x88, 0x22, 0xFF) and (0x44, 0x66, 0x00), tables 3
    // {13, 42} and 5 {24, 80}, side by side; pixel index = row.
    const Rgba i0 = {149, 47, 255, 255}, i1 = {178, 76, 255, 255}, i2 = {123, 21, 242, 255}, i3 = {94, 0, 213, 255};
    const Rgba j0 = {92, 126, 24, 255}, j1 = {148, 182, 80, 255}, j2 = {44, 78, 0, 255}, j3 = {0, 22, 0, 255};
    // Differential: 5-bit (20, 5, 31) and deltas (+3, -4, -1), widened to
    // (165, 41, 255) and (189, 8, 247); tables 0 {2, 8} and 7 {47, 183},
    // flipped (top and bottom); pixel index = column.
    const Rgba d[4][4] = {{{167, 43, 255, 255}, {173, 49, 255, 255}, {163, 39, 253, 255}, {157, 33, 247, 255}},
                          {{167, 43, 255, 255}, {173, 49, 255, 255}, {163, 39, 253, 255}, {157, 33, 247, 255}},
                          {{236, 55, 255, 255}, {255, 191, 255, 255}, {142, 0, 200, 255}, {6, 0, 64, 255}},
                          {{236, 55, 255, 255}, {255, 191, 255, 255}, {142, 0, 200, 255}, {6, 0, 64, 255}}};
    // T: red 30 + 3 overflows; colours 0xBB5AA and 0x229CC, distance 5 (32);
    // paint colours C1, C2 + d, C2, C2 - d by row.
    const Rgba t0 = {187, 85, 170, 255}, t1 = {66, 185, 236, 255}, t2 = {34, 153, 204, 255}, t3 = {2, 121, 172, 255};
    // H: green 1 - 2 underflows; colours 0x36D and 0x94E (the first is
    // smaller: low distance bit 0), distance 4 (23); C1 + d, C1 - d, C2 + d, C2 - d.
    const Rgba h0 = {74, 125, 244, 255}, h1 = {28, 79, 198, 255}, h2 = {176, 91, 255, 255}, h3 = {130, 45, 215, 255};
    // Punch-through, not opaque: index 0 the base colour, 2 transparent.
    const Rgba p[2][4] = {{{165, 41, 255, 255}, {173, 49, 255, 255}, {0, 0, 0, 0}, {157, 33, 247, 255}},
                          {{189, 8, 247, 255}, {255, 191, 255, 255}, {0, 0, 0, 0}, {6, 0, 64, 255}}};
    const EtcCase kCases[] = {
        {"individual", kTexFormatETC_RGB, EtcBlock({0x84, 0x26, 0xF0, 0x74}, kIndexIsRow),
         {{i0, i0, j0, j0}, {i1, i1, j1, j1}, {i2, i2, j2, j2}, {i3, i3, j3, j3}}},
        {"differential", kTexFormatETC2_RGB, EtcBlock({0xA3, 0x2C, 0xFF, 0x1F}, kIndexIsColumn),
         {{d[0][0], d[0][1], d[0][2], d[0][3]}, {d[1][0], d[1][1], d[1][2], d[1][3]}, {d[2][0], d[2][1], d[2][2], d[2][3]}, {d[3][0], d[3][1], d[3][2], d[3][3]}}},
        {"T", kTexFormatETC2_RGB, EtcBlock({0xF3, 0x5A, 0x29, 0xCB}, kIndexIsRow), {{t0, t0, t0, t0}, {t1, t1, t1, t1}, {t2, t2, t2, t2}, {t3, t3, t3, t3}}},
        {"H", kTexFormatETC2_RGB, EtcBlock({0x1B, 0x0E, 0xCA, 0x76}, kIndexIsRow), {{h0, h0, h0, h0}, {h1, h1, h1, h1}, {h2, h2, h2, h2}, {h3, h3, h3, h3}}},
        {"punch-through transparent", kTexFormatETC2_RGB_Punchthrough, EtcBlock({0xA3, 0x2C, 0xFF, 0x1D}, kIndexIsColumn),
         {{p[0][0], p[0][1], p[0][2], p[0][3]}, {p[0][0], p[0][1], p[0][2], p[0][3]}, {p[1][0], p[1][1], p[1][2], p[1][3]}, {p[1][0], p[1][1], p[1][2], p[1][3]}}},
        {"punch-through opaque", kTexFormatETC2_RGB_Punchthrough, EtcBlock({0xA3, 0x2C, 0xFF, 0x1F}, kIndexIsColumn),
         {{d[0][0], d[0][1], d[0][2], d[0][3]}, {d[1][0], d[1][1], d[1][2], d[1][3]}, {d[2][0], d[2][1], d[2][2], d[2][3]}, {d[3][0], d[3][1], d[3][2], d[3][3]}}},
    };
    for (const EtcCase& c : kCases)
    {
        const std::vector<uint8_t> pixels = Decode(c.format, 4, 4, c.block);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(PixelAt(pixels, 4, x, y), c.expected[y][x]) << c.name << " at " << x << ", " << y;
    }
}

TEST(BlockDecoders, PlanarBlockFollowsItsColourPlane)
{
    // Blue 0 - 4 underflows. O (10, 64, 32), H (20, 100, 63), V (40, 0, 5)
    // widen to O (40, 129, 130), H (81, 201, 255), V (162, 0, 20); a pixel is
    // (x (H - O) + y (V - O) + 4 O + 2) >> 2.
    const std::vector<uint8_t> pixels = Decode(kTexFormatETC2_RGB, 4, 4, {0x95, 0x01, 0x04, 0x2A, 0xC9, 0xFD, 0x00, 0x05});
    EXPECT_EQ(PixelAt(pixels, 4, 0, 0), (Rgba{40, 129, 130, 255}));
    EXPECT_EQ(PixelAt(pixels, 4, 3, 0), (Rgba{71, 183, 224, 255}));
    EXPECT_EQ(PixelAt(pixels, 4, 0, 3), (Rgba{132, 32, 48, 255}));
    EXPECT_EQ(PixelAt(pixels, 4, 3, 3), (Rgba{162, 86, 141, 255}));
}

TEST(BlockDecoders, Etc2RgbaTakesAlphaFromItsEacBlock)
{
    // Alpha: base 128, multiplier 3, table 13 {-1, -2, -3, -10, 0, 1, 2, 9},
    // pixel i (down the columns) index i % 8. Colour: the individual block above.
    std::vector<uint8_t> block = {0x80, 0x3D, 0x05, 0x39, 0x77, 0x05, 0x39, 0x77};
    const std::vector<uint8_t> color = EtcBlock({0x84, 0x26, 0xF0, 0x74}, kIndexIsRow);
    block.insert(block.end(), color.begin(), color.end());
    const std::vector<uint8_t> pixels = Decode(kTexFormatETC2_RGBA, 4, 4, block);
    const uint8_t kAlpha[4][4] = {{125, 128, 125, 128}, {122, 131, 122, 131}, {119, 134, 119, 134}, {98, 155, 98, 155}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(pixels, 4, x, y)[3], kAlpha[y][x]) << x << ", " << y;
    EXPECT_EQ(PixelAt(pixels, 4, 0, 0), (Rgba{149, 47, 255, 125}));
    EXPECT_EQ(PixelAt(pixels, 4, 3, 3), (Rgba{0, 22, 0, 155}));
}

TEST(BlockDecoders, EtcImageWritesOnlyInsideTheDestination)
{
    // 6 x 6 covers 2 x 2 blocks: exactly 32 bytes, and only 36 pixels written.
    std::vector<uint8_t> blocks;
    const uint8_t highs[4][4] = {{0x84, 0x26, 0xF0, 0x74}, {0xA3, 0x2C, 0xFF, 0x1F}, {0xF3, 0x5A, 0x29, 0xCB}, {0x1B, 0x0E, 0xCA, 0x76}};
    for (const auto& high : highs)
    {
        const std::vector<uint8_t> block = EtcBlock({high[0], high[1], high[2], high[3]}, kIndexIsRow);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    std::vector<uint8_t> whole(8 * 8 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC_RGB, kTexFormatRGBA32, 8, 8, blocks.data(), 8, 8, whole.data()));
    std::vector<uint8_t> exact(blocks);
    std::vector<uint8_t> six(6 * 6 * 4 + 16, 0xEE);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC_RGB, kTexFormatRGBA32, 6, 6, exact.data(), 6, 6, six.data()));
    for (int y = 0; y < 6; ++y)
    {
        for (int x = 0; x < 6; ++x)
        {
            EXPECT_EQ(PixelAt(six, 6, x, y), PixelAt(whole, 8, x, y)) << x << ", " << y;
            EXPECT_EQ(PixelAt(six, 6, x, y)[3], 255);
        }
    }
    for (size_t i = 6 * 6 * 4; i < six.size(); ++i)
        EXPECT_EQ(six[i], 0xEE) << i;
}

// ---- PVRTC

void AppendWord(std::vector<uint8_t>& data, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

std::vector<uint8_t> RepeatBlock(uint32_t modulation, uint32_t color, int count)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < count; ++i)
    {
        AppendWord(data, modulation);
        AppendWord(data, color);
    }
    return data;
}

// Low colour opaque red (31, 0, 0), high colour opaque blue (0, 0, 31).
constexpr uint32_t kRedBlueColors = 0x801FFC00;

TEST(BlockDecoders, Pvrtc4bppModulatesBetweenItsTwoColours)
{
    // Row y of every block holds modulation index y: weights 0, 3, 5, 8 of 8.
    const std::vector<uint8_t> blocks = RepeatBlock(0xFFAA5500, kRedBlueColors, 4);
    const std::vector<uint8_t> pixels = Decode(kTexFormatPVRTC4BPP_RGB, 8, 8, blocks);
    const Rgba kRows[4] = {{255, 0, 0, 255}, {159, 0, 95, 255}, {95, 0, 159, 255}, {0, 0, 255, 255}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(PixelAt(pixels, 8, x, y), kRows[y % 4]) << x << ", " << y;
}

TEST(BlockDecoders, Pvrtc4bppPunchthroughClearsAlpha)
{
    // Mode bit set: index 2 is half-way with alpha 0, 1 half-way opaque.
    const std::vector<uint8_t> blocks = RepeatBlock(0xFFAA5500, kRedBlueColors | 1u, 4);
    const std::vector<uint8_t> pixels = Decode(kTexFormatPVRTC4BPP_RGBA, 8, 8, blocks);
    EXPECT_EQ(PixelAt(pixels, 8, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(pixels, 8, 0, 1), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(PixelAt(pixels, 8, 0, 2), (Rgba{127, 0, 127, 0}));
    EXPECT_EQ(PixelAt(pixels, 8, 0, 3), (Rgba{0, 0, 255, 255}));
}

// An 8-bit channel from a 5-bit one by bit replication.
uint8_t Widen5(uint32_t value)
{
    return static_cast<uint8_t>((value << 3) | (value >> 2));
}

// The colour word of an opaque block whose low colour has red 2k + 1 and
// green 30 - 2k for storage index k (the high colour, unused under
// modulation 0, is white).
uint32_t StoredBlockColor(int k)
{
    const uint32_t red = static_cast<uint32_t>(2 * k + 1), green = static_cast<uint32_t>(30 - 2 * k);
    return 0xFFFF8000u | (red << 10) | (green << 5);
}

struct PvrtcOrderCase
{
    const char* name;
    TextureFormat format;
    int width, height;
    // The storage index of the block at [row][column], laid out by hand:
    // the index interleaves the row's bits (lowest) and the column's up to
    // the smaller grid side; the larger side's remaining bits come above.
    std::vector<std::vector<int>> stored;
};

TEST(BlockDecoders, PvrtcBlocksLieInMortonOrderWithTheRowBitLowest)
{
    const std::vector<std::vector<int>> square2 = {{0, 2}, {1, 3}};
    const std::vector<std::vector<int>> square4 = {{0, 2, 8, 10}, {1, 3, 9, 11}, {4, 6, 12, 14}, {5, 7, 13, 15}};
    const std::vector<std::vector<int>> wide4x2 = {{0, 2, 4, 6}, {1, 3, 5, 7}};
    const std::vector<std::vector<int>> wide8x2 = {{0, 2, 4, 6, 8, 10, 12, 14}, {1, 3, 5, 7, 9, 11, 13, 15}};
    const std::vector<std::vector<int>> tall2x4 = {{0, 2}, {1, 3}, {4, 6}, {5, 7}};
    const PvrtcOrderCase cases[] = {
        {"4 bpp 8 x 8", kTexFormatPVRTC4BPP_RGB, 8, 8, square2},
        {"4 bpp 16 x 16", kTexFormatPVRTC4BPP_RGB, 16, 16, square4},
        {"4 bpp 16 x 8", kTexFormatPVRTC4BPP_RGB, 16, 8, wide4x2},
        {"4 bpp 32 x 8", kTexFormatPVRTC4BPP_RGBA, 32, 8, wide8x2},
        {"4 bpp 8 x 16", kTexFormatPVRTC4BPP_RGB, 8, 16, tall2x4},
        {"2 bpp 16 x 8", kTexFormatPVRTC2BPP_RGB, 16, 8, square2},
        {"2 bpp 32 x 16", kTexFormatPVRTC2BPP_RGBA, 32, 16, square4},
        {"2 bpp 32 x 8", kTexFormatPVRTC2BPP_RGB, 32, 8, wide4x2},
        {"2 bpp 16 x 16", kTexFormatPVRTC2BPP_RGB, 16, 16, tall2x4},
    };
    for (const PvrtcOrderCase& c : cases)
    {
        const int rows = static_cast<int>(c.stored.size()), columns = static_cast<int>(c.stored[0].size());
        std::vector<uint8_t> blocks;
        for (int k = 0; k < rows * columns; ++k)
        {
            AppendWord(blocks, 0);
            AppendWord(blocks, StoredBlockColor(k));
        }
        const std::vector<uint8_t> pixels = Decode(c.format, c.width, c.height, blocks);
        // At a block's centre the bilinear weights fall on that block alone.
        const int blockWidth = c.width / columns;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
            {
                const int k = c.stored[row][column];
                const Rgba expected = {Widen5(2 * k + 1), Widen5(30 - 2 * k), 0, 255};
                EXPECT_EQ(PixelAt(pixels, c.width, column * blockWidth + blockWidth / 2, row * 4 + 2), expected)
                    << c.name << ": block column " << column << ", row " << row;
            }
    }
}

TEST(BlockDecoders, PvrtcColoursBlendAcrossTheGridsWrap)
{
    // 16 x 8 at 4 bpp: (0, 2) lies half-way between the centres of the last
    // and the first block of row 0, stored at 6 and 0: red (13 + 1) / 2 = 7.
    std::vector<uint8_t> blocks;
    for (int k = 0; k < 8; ++k)
    {
        AppendWord(blocks, 0);
        AppendWord(blocks, StoredBlockColor(k));
    }
    const std::vector<uint8_t> pixels = Decode(kTexFormatPVRTC4BPP_RGB, 16, 8, blocks);
    EXPECT_EQ(PixelAt(pixels, 16, 0, 2)[0], Widen5(7));
}

TEST(BlockDecoders, PvrtcTwoByTwoGridPutsStorageIndexTwoRightOfTheFirst)
{
    // Four opaque blocks with red 8k + 1 for storage index k: block (1, 0)
    // is stored at 2 (red 17, widened 140), block (0, 1) at 1 (red 9: 74).
    std::vector<uint8_t> blocks;
    for (uint32_t k = 0; k < 4; ++k)
    {
        AppendWord(blocks, 0);
        AppendWord(blocks, 0x80008000u | ((8 * k + 1) << 10));
    }
    const std::vector<uint8_t> pixels = Decode(kTexFormatPVRTC4BPP_RGB, 8, 8, blocks);
    EXPECT_EQ(PixelAt(pixels, 8, 6, 2)[0], 140);
    EXPECT_EQ(PixelAt(pixels, 8, 2, 6)[0], 74);
}

TEST(BlockDecoders, Pvrtc2bppDirectAndInterpolatedModulation)
{
    // Direct: one bit per pixel, the left half of each row of the block set.
    const std::vector<uint8_t> direct = Decode(kTexFormatPVRTC2BPP_RGB, 16, 8, RepeatBlock(0x0F0F0F0F, kRedBlueColors, 4));
    EXPECT_EQ(PixelAt(direct, 16, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(direct, 16, 3, 3), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(direct, 16, 4, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(direct, 16, 15, 7), (Rgba{255, 0, 0, 255}));
    // Interpolated: every other pixel stored in 2 bits, rows 0 and 2 full
    // weight, rows 1 and 3 none (the first value's low bit, 0, asks for
    // both directions and reads as its high bit). The others average their
    // four neighbours: (0 + 0 + 8 + 8 + 2) / 4 = 4.
    const std::vector<uint8_t> averaged = Decode(kTexFormatPVRTC2BPP_RGB, 16, 8, RepeatBlock(0x00FF00FE, kRedBlueColors | 1u, 4));
    EXPECT_EQ(PixelAt(averaged, 16, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(averaged, 16, 1, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(averaged, 16, 1, 0), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(PixelAt(averaged, 16, 0, 1), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(PixelAt(averaged, 16, 2, 2), (Rgba{0, 0, 255, 255}));
    // The first value's low bit set asks for one direction; the centre
    // value's (bit 20) picks vertical when set, horizontal when clear, and
    // reads as the bit above it.
    const std::vector<uint8_t> horizontal = Decode(kTexFormatPVRTC2BPP_RGB, 16, 8, RepeatBlock(0x00EF00FF, kRedBlueColors | 1u, 4));
    EXPECT_EQ(PixelAt(horizontal, 16, 1, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(horizontal, 16, 0, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(horizontal, 16, 4, 2), (Rgba{0, 0, 255, 255}));
    const std::vector<uint8_t> vertical = Decode(kTexFormatPVRTC2BPP_RGB, 16, 8, RepeatBlock(0x00FF00FF, kRedBlueColors | 1u, 4));
    EXPECT_EQ(PixelAt(vertical, 16, 1, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(vertical, 16, 0, 1), (Rgba{0, 0, 255, 255}));
}

TEST(BlockDecoders, PvrtcOfOneBlockStillReadsATwoByTwoGrid)
{
    // 4 x 4 pixels at 4 bpp: the grid is 2 x 2 blocks, exactly 32 bytes.
    const std::vector<uint8_t> blocks = RepeatBlock(0, kRedBlueColors, 4);
    ASSERT_EQ(blocks.size(), 32u);
    const std::vector<uint8_t> pixels = Decode(kTexFormatPVRTC4BPP_RGB, 4, 4, blocks);
    EXPECT_EQ(PixelAt(pixels, 4, 3, 3), (Rgba{255, 0, 0, 255}));
}

// ---- ASTC

TEST(BlockDecoders, AstcVoidExtentBlockGivesItsColour)
{
    // A constant-colour block: mode 0x1FC, LDR, no extent, then R, G, B, A
    // as 16-bit values n x 0x0101, which read back as n.
    const std::vector<uint8_t> block = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x10, 0x80, 0x80, 0xF0, 0xF0, 0x33, 0x33};
    for (TextureFormat format : std::initializer_list<TextureFormat>{kTexFormatASTC4X4_RGB, kTexFormatASTC6X6_RGBA, kTexFormatASTC12X12_RGB})
    {
        const int side = format == kTexFormatASTC4X4_RGB ? 4 : (format == kTexFormatASTC6X6_RGBA ? 6 : 12);
        const std::vector<uint8_t> pixels = Decode(format, side, side, block);
        for (int i = 0; i < side * side; ++i)
            EXPECT_EQ(PixelAt(pixels, side, i % side, i / side), (Rgba{0x10, 0x80, 0xF0, 0x33})) << format << " pixel " << i;
    }
}

// An image encoded by the codec's own encoder.
std::vector<uint8_t> EncodeAstc(const std::vector<uint8_t>& rgba, int width, int height, int side)
{
    astcenc_config config;
    EXPECT_EQ(astcenc_config_init(ASTCENC_PRF_LDR, side, side, 1, ASTCENC_PRE_MEDIUM, 0, &config), ASTCENC_SUCCESS);
    astcenc_context* context = nullptr;
    EXPECT_EQ(astcenc_context_alloc(&config, 1, &context), ASTCENC_SUCCESS);
    void* slices[1] = {const_cast<uint8_t*>(rgba.data())};
    astcenc_image image{static_cast<unsigned>(width), static_cast<unsigned>(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    std::vector<uint8_t> blocks(static_cast<size_t>((width + side - 1) / side) * ((height + side - 1) / side) * 16);
    EXPECT_EQ(astcenc_compress_image(context, &image, &identity, blocks.data(), blocks.size(), 0), ASTCENC_SUCCESS);
    astcenc_context_free(context);
    return blocks;
}

std::vector<uint8_t> Gradient(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
            p[0] = static_cast<uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (height - 1));
            p[2] = 128;
            p[3] = 255;
        }
    return rgba;
}

TEST(BlockDecoders, AstcImageDecodesWithinTheEncodersError)
{
    const std::vector<uint8_t> source = Gradient(24, 18);
    const std::vector<uint8_t> blocks = EncodeAstc(source, 24, 18, 6);
    const std::vector<uint8_t> pixels = Decode(kTexFormatASTC6X6_RGB, 24, 18, blocks);
    int worst = 0;
    for (size_t i = 0; i < source.size(); ++i)
        worst = std::max(worst, std::abs(pixels[i] - source[i]));
    EXPECT_LE(worst, 8);
}

TEST(BlockDecoders, AstcReadsWholeBlocksAndCopiesOnlyTheDestinationRows)
{
    // 12 x 12 in 5 x 5 blocks: 3 x 3 blocks, exactly 144 bytes.
    const std::vector<uint8_t> source = Gradient(12, 12);
    const std::vector<uint8_t> blocks = EncodeAstc(source, 12, 12, 5);
    ASSERT_EQ(blocks.size(), 144u);
    std::vector<uint8_t> full(12 * 12 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTC5X5_RGB, kTexFormatRGBA32, 12, 12, blocks.data(), 12, 12, full.data()));
    // Ten destination rows: the last two image rows are not copied.
    std::vector<uint8_t> shorter(12 * 12 * 4, 0xEE);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTC5X5_RGB, kTexFormatRGBA32, 12, 12, blocks.data(), 12, 10, shorter.data()));
    EXPECT_TRUE(std::equal(full.begin(), full.begin() + 12 * 10 * 4, shorter.begin()));
    for (size_t i = 12 * 10 * 4; i < shorter.size(); ++i)
        ASSERT_EQ(shorter[i], 0xEE) << i;
}

// ---- formats without a decoder, warnings, the support decision

TEST(BlockDecoders, FamiliesWithoutDecoderAnswerFalseAndWriteNothing)
{
    CapturedLog log;
    const std::vector<uint8_t> blocks(64, 0x5A);
    for (TextureFormat format : std::initializer_list<TextureFormat>{kTexFormatDXT1, kTexFormatDXT5, kTexFormatBC7, kTexFormatBC4, kTexFormatATC_RGB, kTexFormatEAC_R,
                                 kTexFormatEAC_RG, kTexFormatDXT1Crunch, TextureFormat{37}})
    {
        std::vector<uint8_t> pixels(4 * 4 * 4, 0xEE);
        EXPECT_FALSE(DecompressNativeTextureFormat(format, kTexFormatRGBA32, 4, 4, blocks.data(), 4, 4, pixels.data())) << format;
        EXPECT_EQ(pixels, std::vector<uint8_t>(4 * 4 * 4, 0xEE)) << format;
    }
    WarnTextureFormatDecompressed(kTexFormatDXT1);
    EXPECT_EQ(log.Console(), "WARNING: DXT texture format is not supported, decompressing texture\n");
}

TEST(BlockDecoders, WarningsNameTheFamily)
{
    const std::pair<TextureFormat, const char*> kCases[] = {
        {kTexFormatDXT5, "DXT"}, {kTexFormatPVRTC2BPP_RGBA, "PVRTC"}, {kTexFormatETC_RGB, "ETC"}, {kTexFormatATC_RGBA, "ATC"},
        {kTexFormatEAC_RG_SNorm, "EAC"}, {kTexFormatETC2_RGBA, "ETC2"}, {kTexFormatASTC12X12_RGBA, "ASTC"}, {kTexFormatBC7, "BC6H/BC7"},
        {kTexFormatBC4, "BC4/BC5"}, {kTexFormatDXT5Crunch, "Crunch"},
    };
    for (const auto& [format, family] : kCases)
    {
        CapturedLog log;
        WarnTextureFormatDecompressed(format);
        EXPECT_EQ(log.Console(), std::string("WARNING: ") + family + " texture format is not supported, decompressing texture\n") << format;
    }
    CapturedLog log;
    WarnTextureFormatDecompressed(37);
    EXPECT_EQ(log.Console(), "WARNING: Compressed texture format (37) is not supported, decompressing texture\n");
}

TEST(BlockDecoders, OnlyUnsampledCompressedFormatsAreUnsupported)
{
    bool support[kTextureFormatCount] = {};
    EXPECT_TRUE(IsCompressedFormatUnsupported(kTexFormatDXT1, support));
    EXPECT_TRUE(IsCompressedFormatUnsupported(kTexFormatASTC4X4_RGBA, support));
    EXPECT_FALSE(IsCompressedFormatUnsupported(kTexFormatRGBA32, support));
    EXPECT_FALSE(IsCompressedFormatUnsupported(37, support));
    support[kTexFormatDXT1] = true;
    EXPECT_FALSE(IsCompressedFormatUnsupported(kTexFormatDXT1, support));
}

TEST(BlockDecoders, CodecErrorsReachTheHook)
{
    CapturedLog log;
    AstcCodecInternalError("astcenc.cpp", 42);
    EXPECT_EQ(log.Console(), "ASTCenc: Internal error: File=astcenc.cpp Line=42\n");
}
} // namespace

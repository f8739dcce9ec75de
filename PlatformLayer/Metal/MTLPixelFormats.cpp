/*
 * Describes how pixel formats lie in memory and derives row and image sizes from that.
 * GetMTLPixelFormatInfo maps a format value to its block size, bytes per block and, where given,
 * channel layout; a plain format is treated as a block of 1 x 1. The two size functions round up
 * to whole blocks, so the same arithmetic serves plain and compressed formats.
 */
#include <algorithm>

#include "PlatformLayer/Metal/MTLTypes.h"

namespace
{
// Kind None with 0 channels marks a format whose size is known but whose channels are not
// described.
constexpr MTLPixelFormatInfo Plain(uint8_t bytes, MTLChannelKind kind = MTLChannelKind::None, uint8_t channels = 0, bool bgra = false)
{
    return {1, 1, bytes, kind, channels, bgra, 1};
}
// minBlocks is the least number of blocks that a row or a column takes, however small the image.
constexpr MTLPixelFormatInfo Block(uint8_t width, uint8_t height, uint8_t bytes, uint8_t minBlocks = 1)
{
    return {width, height, bytes, MTLChannelKind::None, 0, false, minBlocks};
}

// ASTC block sides by the offset of the format from the first ASTC value
// (186 sRGB, 204 linear): 4x4, 5x4, 5x5, 6x5, 6x6, -, 8x5, 8x6, 8x8, 10x5,
// 10x6, 10x8, 10x10, 12x10, 12x12.
constexpr uint8_t kAstcSides[15][2] = {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {0, 0}, {8, 5}, {8, 6}, {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};
}

// An unknown format comes back with 0 bytes per block, which makes its row and image sizes 0;
// callers can test for that.
MTLPixelFormatInfo GetMTLPixelFormatInfo(MTLPixelFormat format)
{
    using K = MTLChannelKind;
    switch (format)
    {
        case 1: return Plain(1, K::Unorm8, 1);
        case 10: case 11: return Plain(1, K::Unorm8, 1);
        case 12: case 13: case 14: return Plain(1);
        case 20: case 22: case 23: case 24: return Plain(2);
        case 25: return Plain(2, K::Half, 1);
        case 30: case 31: return Plain(2, K::Unorm8, 2);
        case 32: case 33: case 34: return Plain(2);
        case 40: case 41: case 42: case 43: return Plain(2);
        case 53: case 54: return Plain(4);
        case 55: return Plain(4, K::Float, 1);
        case 60: case 62: case 63: return Plain(4);
        case 65: return Plain(4, K::Half, 2);
        case 70: case 71: return Plain(4, K::Unorm8, 4);
        case 72: case 73: case 74: return Plain(4);
        case 80: case 81: return Plain(4, K::Unorm8, 4, true);
        case 90: case 91: case 92: case 93: return Plain(4);
        case 103: case 104: return Plain(8);
        case 105: return Plain(8, K::Float, 2);
        case 110: case 112: case 113: case 114: return Plain(8);
        case 115: return Plain(8, K::Half, 4);
        case 123: case 124: return Plain(16);
        case 125: return Plain(16, K::Float, 4);
        // These two lines need at least 2 x 2 blocks: format 160 at width 8 fills one block, is
        // raised to two and takes 16 bytes a row.
        case 160: case 161: case 164: case 165: return Block(8, 4, 8, 2);
        case 162: case 163: case 166: case 167: return Block(4, 4, 8, 2);
        case 170: case 172: case 180: case 181: case 182: case 183: return Block(4, 4, 8);
        case 174: case 176: case 178: case 179: return Block(4, 4, 16);
        case 240: return Block(2, 1, 4);
        case 250: return Plain(2);
        case 252: return Plain(4, K::Depth32Float, 1);
        case 253: return Plain(1, K::Stencil8, 1);
        case 260: return Plain(8);
        default: break;
    }
    // Both ranges have 15 values and share the table: 200 - 186 and 218 - 204 both give entry 14,
    // the 12 x 12 block. Every entry with sides takes 16 bytes a block.
    if ((format >= 186 && format <= 200) || (format >= 204 && format <= 218))
    {
        const uint8_t* side = kAstcSides[format - (format >= 204 ? 204 : 186)];
        // Entry 5 (formats 191 and 209) has no block size and falls through to the unknown result,
        // which also avoids a division by zero in the size functions.
        if (side[0] != 0)
            return Block(side[0], side[1], 16);
    }
    return {1, 1, 0, MTLChannelKind::None, 0, false, 1};
}

// Format 170 has blocks of 4 x 4 in 8 bytes: width 10 gives (10 + 3) / 4 = 3 blocks, so 24 bytes.
// Width 0 still counts minBlocks.
size_t MTLRowBytes(MTLPixelFormat format, uint32_t width)
{
    const MTLPixelFormatInfo info = GetMTLPixelFormatInfo(format);
    const size_t blocks = std::max<size_t>((width + info.blockWidth - 1) / info.blockWidth, info.minBlocks);
    return blocks * info.bytesPerBlock;
}

// Height rounds up like width, depth does not: format 170 at 10 x 10 x 1 is 3 rows of 24 bytes, 72
// in all. The result is for a single sample.
size_t MTLImageBytes(MTLPixelFormat format, uint32_t width, uint32_t height, uint32_t depth)
{
    const MTLPixelFormatInfo info = GetMTLPixelFormatInfo(format);
    const size_t rows = std::max<size_t>((height + info.blockHeight - 1) / info.blockHeight, info.minBlocks);
    return MTLRowBytes(format, width) * rows * depth;
}

// ETC1, ETC2 RGB (individual, differential, T, H and planar modes), ETC2
// punch-through alpha and the EAC alpha block of ETC2 RGBA, from the block
// layouts of the OpenGL ES 3.0 compressed-texture definitions. A block is
// one 64-bit big-endian word; pixel indices run down the columns (index
// x * 4 + y), the most significant index bits in the upper half of the
// index word.
#include <algorithm>

#include "Runtime/GfxDevice/Formats/BlockDecoders.h"

namespace blockdecode
{
namespace
{
// The codeword picks the row and the low index bit the column. The high index bit supplies the
// sign, so only magnitudes are stored.
constexpr int kIntensityTable[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
constexpr int kDistanceTable[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// The block's 4-bit selector picks the row and a pixel's 3-bit index the column. Indices 0 to 3
// lower the alpha, and 4 to 7 raise it or, for one zero entry, leave it.
constexpr int kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12}, {-2, -4, -6, -13, 1, 3, 5, 12},
    {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},  {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},
    {-2, -6, -8, -10, 1, 5, 7, 9},  {-2, -5, -8, -10, 1, 4, 7, 9},   {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},   {-3, -5, -7, -9, 2, 4, 6, 8},
};

// Reads count bits whose topmost is bit number high, bit 0 being the lowest: Bits(block, 63, 8) is
// the word's first byte. count must stay below 32 for the mask shift.
inline uint32_t Bits(uint64_t block, int high, int count) { return static_cast<uint32_t>(block >> (high - count + 1)) & ((1u << count) - 1u); }
inline uint8_t Clamp255(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }
// The Extend helpers repeat the top bits in the new low bits, so zero stays 0 and the maximum
// becomes 255: 10 gives 170 here, and 31 gives 248 | 7 = 255 in Extend5.
inline int Extend4(uint32_t v) { return static_cast<int>(v * 17u); }
inline int Extend5(uint32_t v) { return static_cast<int>((v << 3) | (v >> 2)); }
inline int Extend6(uint32_t v) { return static_cast<int>((v << 2) | (v >> 4)); }
inline int Extend7(uint32_t v) { return static_cast<int>((v << 1) | (v >> 6)); }
// The 3-bit two's-complement delta of the differential mode.
inline int SignedDelta(uint32_t v) { return static_cast<int>(v << 29) >> 29; }

// The two-bit index of pixel i: its bit of the upper half, then of the lower.
inline uint32_t PixelIndex(uint64_t block, int i) { return ((static_cast<uint32_t>(block >> (16 + i)) & 1u) << 1) | (static_cast<uint32_t>(block >> i) & 1u); }

// Assembling byte by byte gives the same word on any host byte order and needs no alignment of p.
uint64_t LoadBigEndian64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | p[i];
    return value;
}

// Colours may arrive outside 0 to 255, since the modes add offsets without checking; the clamp
// here is what keeps them from wrapping.
void Put(uint8_t out[64], int x, int y, int r, int g, int b, uint8_t a)
{
    uint8_t* p = out + (y * 4 + x) * 4;
    p[0] = Clamp255(r);
    p[1] = Clamp255(g);
    p[2] = Clamp255(b);
    p[3] = a;
}

void PutTransparent(uint8_t out[64], int x, int y)
{
    uint8_t* p = out + (y * 4 + x) * 4;
    p[0] = p[1] = p[2] = p[3] = 0;
}

// Individual and differential modes: two sub-blocks, each a base colour
// moved along grey by the intensity table its codeword picks.
void DecodeSubBlocks(uint64_t block, const int base[2][3], bool punchthrough, bool opaque, uint8_t out[64])
{
    // Bits 37-39 serve sub-block 0 and bits 34-36 sub-block 1.
    const uint32_t codeword[2] = {Bits(block, 39, 3), Bits(block, 36, 3)};
    const bool flip = (block >> 32) & 1u;
    for (int x = 0; x < 4; ++x)
    {
        for (int y = 0; y < 4; ++y)
        {
            // With flip set the halves lie one above the other, 4 x 2 pixels each; otherwise they
            // stand side by side, 2 x 4 each.
            const int sub = flip ? (y >= 2) : (x >= 2);
            const uint32_t index = PixelIndex(block, x * 4 + y);
            const int* table = kIntensityTable[codeword[sub]];
            int modifier = 0;
            if (punchthrough && !opaque)
            {
                if (index == 2)
                {
                    PutTransparent(out, x, y);
                    continue;
                }
                // Index 2 is taken by transparency, so the small modifier is dropped: codeword 0
                // gives 0, +8 and -8 for indices 0, 1 and 3.
                modifier = index == 0 ? 0 : (index == 1 ? table[1] : -table[1]);
            }
            else
            {
                // For codeword 0, indices 0 to 3 give +2, +8, -2 and -8.
                modifier = (index & 2) ? -table[index & 1] : table[index & 1];
            }
            Put(out, x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255);
        }
    }
}

// T and H modes: four paint colours chosen directly by the pixel index.
void DecodePaintColors(uint64_t block, const int paint[4][3], bool punchthrough, bool opaque, uint8_t out[64])
{
    for (int x = 0; x < 4; ++x)
    {
        for (int y = 0; y < 4; ++y)
        {
            const uint32_t index = PixelIndex(block, x * 4 + y);
            // The transparent index hides paint[2], which is the plain second colour in T mode and
            // the second colour plus the distance in H mode.
            if (punchthrough && !opaque && index == 2)
                PutTransparent(out, x, y);
            else
                Put(out, x, y, paint[index][0], paint[index][1], paint[index][2], 255);
        }
    }
}

void DecodeTMode(uint64_t block, bool punchthrough, bool opaque, uint8_t out[64])
{
    // Red is split around bit 58. That bit and bits 61-63 carry no colour here; they are free to
    // push the differential red sum out of range, which selects this mode.
    const int c1[3] = {Extend4((Bits(block, 60, 2) << 2) | Bits(block, 57, 2)), Extend4(Bits(block, 55, 4)), Extend4(Bits(block, 51, 4))};
    const int c2[3] = {Extend4(Bits(block, 47, 4)), Extend4(Bits(block, 43, 4)), Extend4(Bits(block, 39, 4))};
    // Bit 33 is skipped because it is the differential or opaque flag. Bits 35-34 = 10 with bit 32
    // = 1 give index 5, a distance of 32.
    const int d = kDistanceTable[(Bits(block, 35, 2) << 1) | Bits(block, 32, 1)];
    const int paint[4][3] = {{c1[0], c1[1], c1[2]}, {c2[0] + d, c2[1] + d, c2[2] + d}, {c2[0], c2[1], c2[2]}, {c2[0] - d, c2[1] - d, c2[2] - d}};
    DecodePaintColors(block, paint, punchthrough, opaque, out);
}

void DecodeHMode(uint64_t block, bool punchthrough, bool opaque, uint8_t out[64])
{
    const uint32_t r1 = Bits(block, 62, 4);
    const uint32_t g1 = (Bits(block, 58, 3) << 1) | Bits(block, 52, 1);
    const uint32_t b1 = (Bits(block, 51, 1) << 3) | Bits(block, 49, 3);
    const uint32_t r2 = Bits(block, 46, 4), g2 = Bits(block, 42, 4), b2 = Bits(block, 38, 4);
    // The order of the two colours carries the distance index's lowest bit.
    const uint32_t lowBit = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1u : 0u;
    // Equal colours count as ordered and set the low bit. Bit 34 = 1, bit 32 = 0 and a first
    // colour not below the second give index 5, a distance of 32.
    const int d = kDistanceTable[(Bits(block, 34, 1) << 2) | (Bits(block, 32, 1) << 1) | lowBit];
    const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)};
    const int c2[3] = {Extend4(r2), Extend4(g2), Extend4(b2)};
    const int paint[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d}, {c1[0] - d, c1[1] - d, c1[2] - d}, {c2[0] + d, c2[1] + d, c2[2] + d},
                             {c2[0] - d, c2[1] - d, c2[2] - d}};
    DecodePaintColors(block, paint, punchthrough, opaque, out);
}

// Planar mode: a colour plane through the origin, horizontal and vertical
// colours; always opaque.
void DecodePlanarMode(uint64_t block, uint8_t out[64])
{
    // Red and blue have 6 bits, green 7. The skipped bits 63 and 55 can keep red and green in
    // range, while 47-45 and 42 can make blue overflow, as reaching this mode requires.
    const int o[3] = {Extend6(Bits(block, 62, 6)), Extend7((Bits(block, 56, 1) << 6) | Bits(block, 54, 6)),
                      Extend6((Bits(block, 48, 1) << 5) | (Bits(block, 44, 2) << 3) | Bits(block, 41, 3))};
    // These colours run down through bit 0, so a planar block has no pixel indices.
    const int h[3] = {Extend6((Bits(block, 38, 5) << 1) | Bits(block, 32, 1)), Extend7(Bits(block, 31, 7)), Extend6(Bits(block, 24, 6))};
    const int v[3] = {Extend6(Bits(block, 18, 6)), Extend7(Bits(block, 12, 7)), Extend6(Bits(block, 5, 6))};
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            int c[3];
            // The horizontal and vertical colours belong to x = 4 and y = 4, just outside the
            // block, and the + 2 rounds. With o = 0 and h = v = 255, pixel (3, 3) gives 1532 >> 2
            // = 383, which Put clamps.
            for (int k = 0; k < 3; ++k)
                c[k] = (x * (h[k] - o[k]) + y * (v[k] - o[k]) + 4 * o[k] + 2) >> 2;
            Put(out, x, y, c[0], c[1], c[2], 255);
        }
    }
}

// Writes a decoded 4 x 4 block at (px, py), clipped to the destination.
void StoreBlock(const uint8_t pixels[64], int px, int py, int dstWidth, int dstHeight, uint8_t* dst)
{
    // Both counts are positive only if the block starts inside the destination, which DecodeEtc
    // checks first. A width of 6 with px = 4 leaves 2 columns.
    const int columns = std::min(4, dstWidth - px);
    const int rows = std::min(4, dstHeight - py);
    for (int y = 0; y < rows; ++y)
    {
        uint8_t* row = dst + (static_cast<size_t>(py + y) * static_cast<size_t>(dstWidth) + static_cast<size_t>(px)) * 4;
        std::copy(pixels + y * 16, pixels + y * 16 + columns * 4, row);
    }
}
} // namespace

// The mode is not stored as a field: beyond the differential bit, it follows from which channel's
// base plus delta leaves the 5-bit range.
void DecodeEtc2ColorBlock(uint64_t block, bool punchthrough, uint8_t out[64])
{
    // In punch-through blocks the differential bit tells whether the block
    // is opaque, and the individual mode does not exist.
    const bool differential = punchthrough || ((block >> 33) & 1u) != 0;
    const bool opaque = ((block >> 33) & 1u) != 0;
    int base[2][3];
    if (!differential)
    {
        for (int k = 0; k < 3; ++k)
        {
            base[0][k] = Extend4(Bits(block, 63 - k * 8, 4));
            base[1][k] = Extend4(Bits(block, 59 - k * 8, 4));
        }
        DecodeSubBlocks(block, base, false, true, out);
        return;
    }
    int first[3], second[3];
    for (int k = 0; k < 3; ++k)
    {
        first[k] = static_cast<int>(Bits(block, 63 - k * 8, 5));
        second[k] = first[k] + SignedDelta(Bits(block, 58 - k * 8, 3));
    }
    // The order of these tests is part of the format: red decides before green and green before
    // blue, so a later overflow means nothing once an earlier one is found. A base of 30 with
    // delta 3 gives 33 and selects T mode.
    if (second[0] < 0 || second[0] > 31)
        return DecodeTMode(block, punchthrough, opaque, out);
    if (second[1] < 0 || second[1] > 31)
        return DecodeHMode(block, punchthrough, opaque, out);
    if (second[2] < 0 || second[2] > 31)
        return DecodePlanarMode(block, out);
    for (int k = 0; k < 3; ++k)
    {
        base[0][k] = Extend5(static_cast<uint32_t>(first[k]));
        base[1][k] = Extend5(static_cast<uint32_t>(second[k]));
    }
    DecodeSubBlocks(block, base, punchthrough, opaque, out);
}

void DecodeEacAlphaBlock(uint64_t block, uint8_t out[16])
{
    const int base = static_cast<int>(Bits(block, 63, 8));
    const int multiplier = static_cast<int>(Bits(block, 55, 4));
    // A multiplier of 0 makes every alpha equal to base. Base 128, multiplier 2, row 0 and index 3
    // give 128 - 15 * 2 = 98.
    const int* table = kAlphaModifiers[Bits(block, 51, 4)];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            out[y * 4 + x] = Clamp255(base + table[Bits(block, 47 - (x * 4 + y) * 3, 3)] * multiplier);
}

void DecodeEtc(EtcKind kind, int width, int height, const uint8_t* src, int dstWidth, int dstHeight, uint8_t* dst)
{
    const int blockBytes = kind == EtcKind::Rgba ? 16 : 8;
    // Partial blocks count as whole ones, so a width of 5 has 2 columns.
    const int columns = (width + 3) / 4;
    const int rows = (height + 3) / 4;
    uint8_t pixels[64];
    uint8_t alpha[16];
    for (int by = 0; by < rows; ++by)
    {
        for (int bx = 0; bx < columns; ++bx)
        {
            if (bx * 4 >= dstWidth || by * 4 >= dstHeight)
                continue;
            // The address comes from the block's position in the full image, so blocks skipped
            // above do not shift the ones that follow.
            const uint8_t* block = src + (static_cast<size_t>(by) * static_cast<size_t>(columns) + static_cast<size_t>(bx)) * blockBytes;
            if (kind == EtcKind::Rgba)
            {
                DecodeEtc2ColorBlock(LoadBigEndian64(block + 8), false, pixels);
                DecodeEacAlphaBlock(LoadBigEndian64(block), alpha);
                // This must follow the colour decode, which fills all four bytes of each pixel and
                // would overwrite the alphas with 255.
                for (int i = 0; i < 16; ++i)
                    pixels[i * 4 + 3] = alpha[i];
            }
            else
            {
                DecodeEtc2ColorBlock(LoadBigEndian64(block), kind == EtcKind::RgbPunchthrough, pixels);
            }
            StoreBlock(pixels, bx * 4, by * 4, dstWidth, dstHeight, dst);
        }
    }
}
} // namespace blockdecode

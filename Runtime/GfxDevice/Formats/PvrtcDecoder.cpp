// PVRTC 2 and 4 bits per pixel, decoded as the PowerVR reference decoder
// does: every block holds a modulation word and a colour word with two
// colours; each pixel blends the two colours, each interpolated bilinearly
// from the four blocks whose centres surround the pixel, by its modulation
// value. Blocks are stored in Morton order over a grid of at least 2 x 2
// blocks that wraps at its edges.
#include <algorithm>

#include "Runtime/GfxDevice/Formats/BlockDecoders.h"

namespace blockdecode
{
namespace
{
struct Color
{
    int r, g, b, a; // 5-bit colour channels, 4-bit alpha
};

// The colour in the lower half of the colour word: opaque RGB 554, or
// translucent ARGB 3443; channels widened to 5 bits and alpha to 4.
Color LowColor(uint32_t word)
{
    if ((word & 0x8000u) != 0)
        return {static_cast<int>((word >> 10) & 0x1F), static_cast<int>((word >> 5) & 0x1F),
                static_cast<int>((word & 0x1E) | ((word & 0x1E) >> 4)), 0xF};
    return {static_cast<int>(((word & 0xF00) >> 7) | ((word & 0xF00) >> 11)), static_cast<int>(((word & 0xF0) >> 3) | ((word & 0xF0) >> 7)),
            static_cast<int>(((word & 0xE) << 1) | ((word & 0xE) >> 2)), static_cast<int>((word & 0x7000) >> 11)};
}

// The colour in the upper half: opaque RGB 555, or translucent ARGB 3444.
Color HighColor(uint32_t word)
{
    if ((word & 0x80000000u) != 0)
        return {static_cast<int>((word >> 26) & 0x1F), static_cast<int>((word >> 21) & 0x1F), static_cast<int>((word >> 16) & 0x1F), 0xF};
    return {static_cast<int>(((word & 0xF000000) >> 23) | ((word & 0xF000000) >> 27)),
            static_cast<int>(((word & 0xF00000) >> 19) | ((word & 0xF00000) >> 23)),
            static_cast<int>(((word & 0xF0000) >> 15) | ((word & 0xF0000) >> 19)), static_cast<int>((word & 0x70000000) >> 27)};
}

uint32_t LoadLittleEndian32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

class PvrtcImage
{
public:
    PvrtcImage(int bitsPerPixel, int width, int height, const uint8_t* src)
        : m_Src(src), m_TwoBpp(bitsPerPixel == 2), m_BlockWidth(m_TwoBpp ? 8 : 4),
          m_Columns(std::max(width / m_BlockWidth, 2)), m_Rows(std::max(height / kBlockHeight, 2))
    {
    }

    // The pixel at (x, y), any integers: coordinates wrap over the grid.
    void Decode(int x, int y, uint8_t out[4]) const
    {
        // The four blocks whose centres surround the pixel, and the pixel's
        // offset from the top-left centre.
        const int fx = x - m_BlockWidth / 2;
        const int fy = y - kBlockHeight / 2;
        const int bx = FloorDiv(fx, m_BlockWidth), by = FloorDiv(fy, kBlockHeight);
        const int lx = fx - bx * m_BlockWidth, ly = fy - by * kBlockHeight;
        const uint32_t p = ColorWord(bx, by), q = ColorWord(bx + 1, by), r = ColorWord(bx, by + 1), s = ColorWord(bx + 1, by + 1);
        const int wp = (m_BlockWidth - lx) * (kBlockHeight - ly), wq = lx * (kBlockHeight - ly), wr = (m_BlockWidth - lx) * ly, ws = lx * ly;
        const Color low = Blend(LowColor(p), LowColor(q), LowColor(r), LowColor(s), wp, wq, wr, ws);
        const Color high = Blend(HighColor(p), HighColor(q), HighColor(r), HighColor(s), wp, wq, wr, ws);

        bool punchthrough = false;
        const int m = Modulation(x, y, punchthrough);
        out[0] = static_cast<uint8_t>((low.r * (8 - m) + high.r * m) / 8);
        out[1] = static_cast<uint8_t>((low.g * (8 - m) + high.g * m) / 8);
        out[2] = static_cast<uint8_t>((low.b * (8 - m) + high.b * m) / 8);
        out[3] = punchthrough ? 0 : static_cast<uint8_t>((low.a * (8 - m) + high.a * m) / 8);
    }

private:
    static constexpr int kBlockHeight = 4;

    static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    static int Wrap(int v, int n) { return ((v % n) + n) % n; }

    // Bilinear weights sum to 32 (2 bpp) or 16 (4 bpp); the shifts turn the
    // weighted sums into 8-bit channels with the bit replication of 5 and 4
    // bits.
    Color Blend(Color p, Color q, Color r, Color s, int wp, int wq, int wr, int ws) const
    {
        const int shift = m_TwoBpp ? 5 : 4;
        auto channel = [&](int cp, int cq, int cr, int cs) {
            const int w = cp * wp + cq * wq + cr * wr + cs * ws;
            return (w >> (shift + 2)) + (w >> (shift - 3));
        };
        const int alpha = p.a * wp + q.a * wq + r.a * wr + s.a * ws;
        return {channel(p.r, q.r, r.r, s.r), channel(p.g, q.g, r.g, s.g), channel(p.b, q.b, r.b, s.b), (alpha >> shift) + (alpha >> (shift - 4))};
    }

    // The block's index in the Morton order: row bits in the even
    // positions (the lowest bit is the row's), column bits in the odd ones,
    // the larger dimension's remaining high bits above. Grids that are not
    // powers of two could index past the data, so the index wraps over the
    // block count.
    size_t BlockOffset(int bx, int by) const
    {
        const uint32_t column = static_cast<uint32_t>(Wrap(bx, m_Columns));
        const uint32_t row = static_cast<uint32_t>(Wrap(by, m_Rows));
        const uint32_t smaller = static_cast<uint32_t>(std::min(m_Columns, m_Rows));
        uint32_t twiddled = 0;
        int shift = 0;
        for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift)
        {
            if (row & bit)
                twiddled |= 1u << (2 * shift);
            if (column & bit)
                twiddled |= 1u << (2 * shift + 1);
        }
        const uint32_t rest = (m_Columns < m_Rows ? row : column) >> shift;
        const uint64_t index = (static_cast<uint64_t>(rest) << (2 * shift)) | twiddled;
        return static_cast<size_t>(index % (static_cast<uint64_t>(m_Columns) * static_cast<uint64_t>(m_Rows))) * 8;
    }

    uint32_t ModulationWord(int bx, int by) const { return LoadLittleEndian32(m_Src + BlockOffset(bx, by)); }
    uint32_t ColorWord(int bx, int by) const { return LoadLittleEndian32(m_Src + BlockOffset(bx, by) + 4); }

    int Modulation(int x, int y, bool& punchthrough) const
    {
        const int bx = FloorDiv(x, m_BlockWidth), by = FloorDiv(y, kBlockHeight);
        const int lx = x - bx * m_BlockWidth, ly = y - by * kBlockHeight;
        const uint32_t bits = ModulationWord(bx, by);
        const bool modeBit = (ColorWord(bx, by) & 1u) != 0;
        if (!m_TwoBpp)
        {
            const uint32_t v = (bits >> (2 * (ly * 4 + lx))) & 3u;
            if (!modeBit)
                return static_cast<int>(v * 3 > 3 ? v * 3 - 1 : v * 3); // 0, 3, 5, 8
            punchthrough = v == 2;
            static constexpr int kPunchthroughValues[4] = {0, 4, 4, 8};
            return kPunchthroughValues[v];
        }
        if (!modeBit)
            return ((bits >> (ly * 8 + lx)) & 1u) ? 8 : 0;
        if (((lx ^ ly) & 1) == 0)
            return kTwoBitValues[StoredValue(x, y)];
        // The other pixels are averaged from stored neighbours, which lie in
        // whichever blocks surround them.
        const int up = kTwoBitValues[StoredValue(x, y - 1)], down = kTwoBitValues[StoredValue(x, y + 1)];
        const int left = kTwoBitValues[StoredValue(x - 1, y)], right = kTwoBitValues[StoredValue(x + 1, y)];
        switch (InterpolationMode(bits))
        {
        case Interpolation::Both: return (up + down + left + right + 2) / 4;
        case Interpolation::Horizontal: return (left + right + 1) / 2;
        default: return (up + down + 1) / 2;
        }
    }

    enum class Interpolation
    {
        Both,
        Horizontal,
        Vertical,
    };

    // 2 bpp blocks with the mode bit store every other pixel in 2 bits; the
    // first stored value's low bit says whether a single direction is
    // interpolated, and the centre value's low bit which one.
    static Interpolation InterpolationMode(uint32_t bits)
    {
        if ((bits & 1u) == 0)
            return Interpolation::Both;
        return (bits & (1u << 20)) != 0 ? Interpolation::Vertical : Interpolation::Horizontal;
    }

    // The modulation index (0..3) held at (x, y) as its own block stores it.
    int StoredValue(int x, int y) const
    {
        const int bx = FloorDiv(x, m_BlockWidth), by = FloorDiv(y, kBlockHeight);
        const int lx = x - bx * m_BlockWidth, ly = y - by * kBlockHeight;
        uint32_t bits = ModulationWord(bx, by);
        if ((ColorWord(bx, by) & 1u) == 0)
            return ((bits >> (ly * 8 + lx)) & 1u) ? 3 : 0;
        // The bits that flag the interpolation mode take their neighbour's value.
        if ((bits & 1u) != 0)
            bits = (bits & ~(1u << 20)) | (((bits >> 21) & 1u) << 20);
        bits = (bits & ~1u) | ((bits >> 1) & 1u);
        const int stored = ly * 4 + lx / 2;
        return static_cast<int>((bits >> (2 * stored)) & 3u);
    }

    static constexpr int kTwoBitValues[4] = {0, 3, 5, 8};

    const uint8_t* m_Src;
    bool m_TwoBpp;
    int m_BlockWidth;
    int m_Columns;
    int m_Rows;
};
} // namespace

void DecodePvrtc(int bitsPerPixel, int width, int height, const uint8_t* src, int dstWidth, int dstHeight, uint8_t* dst)
{
    const PvrtcImage image(bitsPerPixel, width, height, src);
    const int columns = std::min(width, dstWidth);
    const int rows = std::min(height, dstHeight);
    for (int y = 0; y < rows; ++y)
    {
        uint8_t* row = dst + static_cast<size_t>(y) * static_cast<size_t>(dstWidth) * 4;
        for (int x = 0; x < columns; ++x)
            image.Decode(x, y, row + x * 4);
    }
}
} // namespace blockdecode

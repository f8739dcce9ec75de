#include "PlatformLayer/Substance/SubstanceImages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct Rgba
{
    float c[4];
};

Rgba ColorOf(const SubstanceGraph& graph, uint32_t inputUID, const float* fallback)
{
    Rgba color{{fallback[0], fallback[1], fallback[2], fallback[3]}};
    if (inputUID == 0)
        return color;
    for (const SubstanceGraphInput& input : graph.inputs)
    {
        if (input.uid == inputUID)
            std::memcpy(color.c, input.value, sizeof(color.c));
    }
    return color;
}

Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    Rgba out;
    for (int i = 0; i < 4; ++i)
        out.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
    return out;
}

// A lattice value in [0, 1] from the seed and the cell coordinates.
float LatticeValue(int32_t seed, int32_t x, int32_t y)
{
    uint32_t h = static_cast<uint32_t>(seed) * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// The original output's colour at a pixel of a level of the given size.
Rgba Sample(const SubstanceGraph& graph, const SubstanceGraphOutput& output, int32_t seed, int32_t level, int32_t width, int32_t x, int32_t y)
{
    const Rgba a = ColorOf(graph, output.colorInputA, output.colorA);
    const Rgba b = ColorOf(graph, output.colorInputB, output.colorB);
    const int32_t cell = std::max<int32_t>(1, static_cast<int32_t>(output.cellSize) >> level);
    switch (output.kind)
    {
    case kSubstanceOutputGradient:
        return Mix(a, b, (static_cast<float>(x) + 0.5f) / static_cast<float>(width));
    case kSubstanceOutputChecker:
        return ((x / cell + y / cell) & 1) != 0 ? b : a;
    case kSubstanceOutputNoise:
    {
        const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(cell);
        const float fy = (static_cast<float>(y) + 0.5f) / static_cast<float>(cell);
        const int32_t ix = static_cast<int32_t>(std::floor(fx));
        const int32_t iy = static_cast<int32_t>(std::floor(fy));
        const float tx = Smooth(fx - static_cast<float>(ix));
        const float ty = Smooth(fy - static_cast<float>(iy));
        const float top = LatticeValue(seed, ix, iy) + (LatticeValue(seed, ix + 1, iy) - LatticeValue(seed, ix, iy)) * tx;
        const float bottom = LatticeValue(seed, ix, iy + 1) + (LatticeValue(seed, ix + 1, iy + 1) - LatticeValue(seed, ix, iy + 1)) * tx;
        return Mix(a, b, top + (bottom - top) * ty);
    }
    default:
        return a;
    }
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// One level as RGBA8.
std::vector<uint8_t> RenderLevel(const SubstanceGraph& graph, const SubstanceGraphOutput& output, int32_t seed, int32_t level, int32_t width,
                                 int32_t height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            uint8_t* out = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            if (!output.shuffled)
            {
                const Rgba color = Sample(graph, output, seed, level, width, x, y);
                for (int i = 0; i < 4; ++i)
                    out[i] = ToByte(color.c[i]);
                continue;
            }
            for (int i = 0; i < 4; ++i)
            {
                const SubstanceShuffleChannel& channel = output.shuffle.channels[i];
                const SubstanceGraphOutput* source = graph.FindOutput(channel.sourceUID);
                float v = source != nullptr ? Sample(graph, *source, seed, level, width, x, y).c[channel.sourceChannel & 3] : 0.0f;
                if (output.shuffle.applyValues != 0)
                    v = channel.valueAt0 + (channel.valueAt1 - channel.valueAt0) * v;
                out[i] = ToByte(v);
            }
        }
    }
    return pixels;
}

int32_t BlocksOf(int32_t size) { return std::max(1, (size + 3) / 4); }

// The block's average of the level's RGBA8 pixels (edges clamped).
void BlockAverage(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t bx, int32_t by, int32_t out[4])
{
    int32_t sum[4] = {0, 0, 0, 0};
    for (int32_t y = 0; y < 4; ++y)
    {
        for (int32_t x = 0; x < 4; ++x)
        {
            const int32_t px = std::min(bx * 4 + x, width - 1);
            const int32_t py = std::min(by * 4 + y, height - 1);
            const uint8_t* p = &pixels[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4];
            for (int i = 0; i < 4; ++i)
                sum[i] += p[i];
        }
    }
    for (int i = 0; i < 4; ++i)
        out[i] = (sum[i] + 8) / 16;
}

void PutU16(uint8_t* out, uint16_t v)
{
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t To565(const int32_t c[4])
{
    return static_cast<uint16_t>(((c[0] * 31 + 127) / 255) << 11 | ((c[1] * 63 + 127) / 255) << 5 | ((c[2] * 31 + 127) / 255));
}

// A block of one colour: both end points the average, every index 0.
void EncodeDXTColor(const int32_t c[4], uint8_t* out)
{
    const uint16_t color = To565(c);
    PutU16(out, color);
    PutU16(out + 2, color);
    std::memset(out + 4, 0, 4);
}

// Differential mode, both halves the average, the modifier of table 0 that
// lands closest on it for every pixel.
void EncodeETC1(const int32_t c[4], uint8_t* out)
{
    int32_t base[3];
    int32_t expanded[3];
    for (int i = 0; i < 3; ++i)
    {
        base[i] = (c[i] * 31 + 127) / 255;
        expanded[i] = (base[i] << 3) | (base[i] >> 2);
    }
    static const int32_t kModifiers[4] = {2, 8, -2, -8};
    int32_t best = 0;
    int32_t bestError = 1 << 30;
    for (int32_t m = 0; m < 4; ++m)
    {
        int32_t error = 0;
        for (int i = 0; i < 3; ++i)
        {
            const int32_t v = std::clamp(expanded[i] + kModifiers[m], 0, 255);
            error += (v - c[i]) * (v - c[i]);
        }
        if (error < bestError)
        {
            bestError = error;
            best = m;
        }
    }
    out[0] = static_cast<uint8_t>(base[0] << 3);
    out[1] = static_cast<uint8_t>(base[1] << 3);
    out[2] = static_cast<uint8_t>(base[2] << 3);
    out[3] = 0x02; // tables 0, differential, no flip
    const uint8_t msb = (best & 2) != 0 ? 0xFF : 0x00;
    const uint8_t lsb = (best & 1) != 0 ? 0xFF : 0x00;
    out[4] = out[5] = msb;
    out[6] = out[7] = lsb;
}

// Modulation 0 everywhere: the pixels show colour A, opaque or translucent.
void EncodePVRTC(const int32_t c[4], uint8_t* out)
{
    std::memset(out, 0, 4);
    uint32_t colorA;
    if (c[3] >= 255)
        colorA = 0x8000u | static_cast<uint32_t>((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 4) << 1);
    else
        colorA = static_cast<uint32_t>((c[3] >> 5) << 12 | (c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 5) << 1);
    const uint32_t colorB = 0x80000000u | static_cast<uint32_t>((c[0] >> 3) << 26 | (c[1] >> 3) << 21 | (c[2] >> 3) << 16);
    const uint32_t word = colorB | colorA;
    std::memcpy(out + 4, &word, 4);
}

void EncodeLevel(int32_t format, const std::vector<uint8_t>& pixels, int32_t width, int32_t height, uint8_t* out)
{
    if (format == kSubstanceFormatRGBA8)
    {
        std::memcpy(out, pixels.data(), pixels.size());
        return;
    }
    // PVRTC levels cover at least 8 x 8 pixels (2 x 2 blocks).
    const int32_t bw = format == kSubstanceFormatPVRTC4 ? std::max(2, BlocksOf(width)) : BlocksOf(width);
    const int32_t bh = format == kSubstanceFormatPVRTC4 ? std::max(2, BlocksOf(height)) : BlocksOf(height);
    for (int32_t by = 0; by < bh; ++by)
    {
        for (int32_t bx = 0; bx < bw; ++bx)
        {
            int32_t average[4];
            BlockAverage(pixels, width, height, std::min(bx, BlocksOf(width) - 1), std::min(by, BlocksOf(height) - 1), average);
            switch (format)
            {
            case kSubstanceFormatDXT1:
                EncodeDXTColor(average, out);
                out += 8;
                break;
            case kSubstanceFormatDXT5:
                out[0] = out[1] = static_cast<uint8_t>(average[3]);
                std::memset(out + 2, 0, 6);
                EncodeDXTColor(average, out + 8);
                out += 16;
                break;
            case kSubstanceFormatETC1:
                EncodeETC1(average, out);
                out += 8;
                break;
            default:
                EncodePVRTC(average, out);
                out += 8;
                break;
            }
        }
    }
}
} // namespace

int32_t SubstanceFullMipCount(int32_t width, int32_t height)
{
    int32_t count = 1;
    for (int32_t size = std::max(width, height); size > 1; size >>= 1)
        ++count;
    return count;
}

size_t SubstanceLevelSize(int32_t format, int32_t width, int32_t height)
{
    const size_t w = static_cast<size_t>(std::max(width, 1));
    const size_t h = static_cast<size_t>(std::max(height, 1));
    switch (format)
    {
    case kSubstanceFormatRGBA8:
        return w * h * 4;
    case kSubstanceFormatDXT1:
    case kSubstanceFormatETC1:
        return static_cast<size_t>(BlocksOf(width)) * static_cast<size_t>(BlocksOf(height)) * 8;
    case kSubstanceFormatDXT5:
        return static_cast<size_t>(BlocksOf(width)) * static_cast<size_t>(BlocksOf(height)) * 16;
    default:
        return std::max<size_t>(w, 8) * std::max<size_t>(h, 8) / 2;
    }
}

size_t SubstanceChainSize(int32_t format, int32_t width, int32_t height, int32_t mipCount)
{
    size_t total = 0;
    for (int32_t level = 0; level < mipCount; ++level)
        total += SubstanceLevelSize(format, std::max(1, width >> level), std::max(1, height >> level));
    return total;
}

void SubstanceRenderOutput(const SubstanceGraph& graph, const SubstanceGraphOutput& output, const SubstanceRenderSettings& settings, int32_t mipCount,
                           uint8_t* out)
{
    for (int32_t level = 0; level < mipCount; ++level)
    {
        const int32_t width = std::max(1, settings.width >> level);
        const int32_t height = std::max(1, settings.height >> level);
        const std::vector<uint8_t> pixels = RenderLevel(graph, output, settings.seed, level, width, height);
        EncodeLevel(output.format, pixels, width, height, out);
        out += SubstanceLevelSize(output.format, width, height);
    }
}

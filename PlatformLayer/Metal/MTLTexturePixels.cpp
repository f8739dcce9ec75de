/*
 * Does the CPU arithmetic on the texels of simulated Metal textures: clears, multisample resolves,
 * mipmap generation and region copies. A pixel passes through four floats in R, G, B, A order:
 * ReadPixel decodes it and WritePixel encodes it, both steered by the format's MTLPixelFormatInfo.
 * Clears and resolves find their memory through PlaneOf, while mipmaps walk whole levels. Formats
 * without a channel kind are skipped by clears and mipmaps, and copied as bytes by resolves and
 * region copies. No lock is taken here, so callers must order work on the same texels.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "PlatformLayer/Metal/MTLRenderPass.h"

namespace
{
// A normal half is its mantissa with the hidden bit 0x400 added, scaled by 2^(exponent - 25). For
// 0x3C00 the exponent is 15 and the mantissa 0, so 1024 x 2^-10 gives 1.
float HalfToFloat(uint16_t half)
{
    const uint32_t sign = (half >> 15) & 1, exponent = (half >> 10) & 0x1F, mantissa = half & 0x3FF;
    float value;
    // Exponent 0 holds zero and the subnormals, which have no hidden bit and count in steps of
    // 2^-24.
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa != 0 ? NAN : INFINITY;
    else
        value = std::ldexp(static_cast<float>(mantissa | 0x400), static_cast<int>(exponent) - 25);
    // The sign goes on last, so negative zero and negative infinity come out right too.
    return sign != 0 ? -value : value;
}

// Rounds to the nearest half, ties away from zero, as lround does. For 1.0, frexp gives fraction
// 0.5 and exponent 1, so the mantissa is 0, the biased exponent 15 and the result 0x3C00.
uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
    const float magnitude = std::fabs(value);
    if (std::isnan(value))
        return sign | 0x7E00;
    // The largest finite half is 65504 and the next step would be 65536. From their midpoint,
    // 65520, a value rounds up to infinity.
    if (magnitude >= 65520.0f)
        return sign | 0x7C00;
    // Below 2^-14 the result is subnormal: a count of 2^-24 steps. A value just under the limit
    // may round to 1024, which is 0x0400, the smallest normal half, so the carry needs no extra
    // case.
    if (magnitude < 6.103515625e-05f)
        return sign | static_cast<uint16_t>(std::lround(magnitude * 16777216.0f));
    int exponent;
    const float fraction = std::frexp(magnitude, &exponent); // magnitude = fraction x 2^exponent, fraction in [0.5, 1)
    uint32_t mantissa = static_cast<uint32_t>(std::lround((fraction * 2.0f - 1.0f) * 1024.0f));
    int biased = exponent - 1 + 15;
    // Rounding can fill the mantissa up: 1.9999 gives 1024, which has to become mantissa 0 with
    // the next exponent, 0x4000 or 2.0. Without the carry the extra bit would run into the
    // exponent field.
    if (mantissa == 1024)
    {
        mantissa = 0;
        ++biased;
    }
    return sign | static_cast<uint16_t>(biased << 10) | static_cast<uint16_t>(mantissa);
}

// One pixel as up to four floats in R, G, B, A order.
bool ReadPixel(const MTLPixelFormatInfo& info, const uint8_t* pixel, float (&out)[4])
{
    // Channels the format lacks keep these defaults, so a two-channel pixel reads as (r, g, 0, 1).
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
    for (uint32_t c = 0; c < info.channelCount; ++c)
    {
        // Swaps blue and red for bgra formats: stored channels 0, 1, 2 go to 2, 1, 0, and alpha
        // stays at 3.
        const uint32_t target = info.bgra && c < 3 ? 2 - c : c;
        switch (info.kind)
        {
            case MTLChannelKind::Unorm8:
            // Stencil keeps its raw value from 0 to 255, while Unorm8 is scaled to the range 0 to
            // 1.
            case MTLChannelKind::Stencil8: out[target] = info.kind == MTLChannelKind::Stencil8 ? pixel[c] : pixel[c] / 255.0f; break;
            case MTLChannelKind::Half:
            {
                uint16_t half;
                std::memcpy(&half, pixel + 2 * c, 2);
                out[target] = HalfToFloat(half);
                break;
            }
            case MTLChannelKind::Float:
            case MTLChannelKind::Depth32Float: std::memcpy(&out[target], pixel + 4 * c, 4); break;
            case MTLChannelKind::None: return false;
        }
    }
    return info.kind != MTLChannelKind::None;
}

// The inverse of ReadPixel, with the same channel swap. Input channels beyond the format's
// channelCount are ignored.
void WritePixel(const MTLPixelFormatInfo& info, const float (&in)[4], uint8_t* pixel)
{
    for (uint32_t c = 0; c < info.channelCount; ++c)
    {
        const float value = in[info.bgra && c < 3 ? 2 - c : c];
        switch (info.kind)
        {
            // Clamping comes before the conversion, since a value outside 0 to 255 would not fit
            // the byte. 0.5 becomes 127.5 and rounds to 128.
            case MTLChannelKind::Unorm8: pixel[c] = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); break;
            case MTLChannelKind::Stencil8: pixel[c] = static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); break;
            case MTLChannelKind::Half:
            {
                const uint16_t half = FloatToHalf(value);
                std::memcpy(pixel + 2 * c, &half, 2);
                break;
            }
            case MTLChannelKind::Float:
            case MTLChannelKind::Depth32Float: std::memcpy(pixel + 4 * c, &value, 4); break;
            case MTLChannelKind::None: return;
        }
    }
}

// The plane of a level that a render pass addresses: a slice, or a depth
// plane of a 3D texture.
struct Plane
{
    uint8_t* data;
    size_t bytes;
    // Distance in bytes from a pixel in one sample to the same pixel in the next sample.
    size_t sampleStride;
};
// Returns null data when the texture has no memory there or the level, slice or depth plane is out
// of range, so callers test data before use. In a 3D RGBA8 level of 4 x 4 x 2 a plane is 64 bytes,
// and slice 1 starts at byte 64.
Plane PlaneOf(const MTLTexture& texture, uint32_t level, uint32_t slice, uint32_t sample)
{
    const bool volume = texture.textureType() == MTLTextureType3D;
    uint8_t* data = texture.LevelData(level, volume ? 0 : slice, sample);
    if (data == nullptr)
        return {nullptr, 0, 0};
    const size_t planeBytes = texture.LevelSampleBytes(level) / texture.LevelDepth(level);
    if (volume)
    {
        if (slice >= texture.LevelDepth(level))
            return {nullptr, 0, 0};
        data += slice * planeBytes;
    }
    // Samples are stored whole, one after the other, so the stride is the size of the entire level
    // and not of one plane.
    return {data, planeBytes, texture.LevelSampleBytes(level)};
}

// Encodes the value once and stamps the bytes over each sample of the plane.
void Fill(const MTLTexture& texture, uint32_t level, uint32_t slice, const float (&value)[4])
{
    const MTLPixelFormatInfo info = GetMTLPixelFormatInfo(texture.pixelFormat());
    if (info.kind == MTLChannelKind::None)
        return;
    // Sixteen bytes hold the widest pixel that is encoded here, four 32-bit floats.
    uint8_t pixel[16] = {};
    WritePixel(info, value, pixel);
    for (uint32_t sample = 0; sample < texture.sampleCount(); ++sample)
    {
        const Plane plane = PlaneOf(texture, level, slice, sample);
        for (size_t offset = 0; plane.data != nullptr && offset + info.bytesPerBlock <= plane.bytes; offset += info.bytesPerBlock)
            std::memcpy(plane.data + offset, pixel, info.bytesPerBlock);
    }
}
}

void MTLTexturePixels::FillColor(const MTLTexture& texture, uint32_t level, uint32_t slice, const MTLClearColor& color)
{
    const float value[4] = {static_cast<float>(color.red), static_cast<float>(color.green), static_cast<float>(color.blue), static_cast<float>(color.alpha)};
    Fill(texture, level, slice, value);
}

// Depth travels in the first channel, which is the one a single-channel format stores.
void MTLTexturePixels::FillDepth(const MTLTexture& texture, uint32_t level, uint32_t slice, double depth)
{
    const float value[4] = {static_cast<float>(depth), 0, 0, 0};
    Fill(texture, level, slice, value);
}

void MTLTexturePixels::FillStencil(const MTLTexture& texture, uint32_t level, uint32_t slice, uint32_t stencil)
{
    // Only the low eight bits fit a stencil texel: 0x1FF clears to 255.
    const float value[4] = {static_cast<float>(stencil & 0xFF), 0, 0, 0};
    Fill(texture, level, slice, value);
}

// Averages the samples of each pixel into sample 0 of the destination. Both planes are walked with
// the source's pixel size at the same byte offsets, so the textures must agree in format and row
// width. Four Unorm8 samples of 0, 0, 255 and 255 average to 0.5 and are stored as 128.
void MTLTexturePixels::Resolve(const MTLTexture& source, uint32_t sourceLevel, uint32_t sourceSlice, const MTLTexture& destination, uint32_t destinationLevel,
                               uint32_t destinationSlice)
{
    const MTLPixelFormatInfo info = GetMTLPixelFormatInfo(source.pixelFormat());
    const Plane target = PlaneOf(destination, destinationLevel, destinationSlice, 0);
    const Plane first = PlaneOf(source, sourceLevel, sourceSlice, 0);
    if (target.data == nullptr || first.data == nullptr || info.bytesPerBlock == 0)
        return;
    // The smaller plane sets the limit, so neither is overrun when the sizes differ.
    const size_t bytes = std::min(target.bytes, first.bytes);
    const uint32_t samples = source.sampleCount();
    // With one sample there is nothing to average, and without a channel kind no arithmetic is
    // possible. Either way the first sample is copied as it is.
    if (info.kind == MTLChannelKind::None || samples == 1)
    {
        std::memcpy(target.data, first.data, bytes);
        return;
    }
    for (size_t offset = 0; offset + info.bytesPerBlock <= bytes; offset += info.bytesPerBlock)
    {
        float sum[4] = {0, 0, 0, 0};
        for (uint32_t sample = 0; sample < samples; ++sample)
        {
            float value[4];
            ReadPixel(info, first.data + sample * first.sampleStride + offset, value);
            for (int c = 0; c < 4; ++c)
                sum[c] += value[c];
        }
        for (float& channel : sum)
            channel /= static_cast<float>(samples);
        WritePixel(info, sum, target.data + offset);
    }
}

// Fills each level from the one above it, so levels must be built in rising order. Level 0 is the
// input and stays unchanged. Each slice is reduced on its own.
void MTLTexturePixels::GenerateMipmaps(const MTLTexture& texture)
{
    const MTLPixelFormatInfo info = GetMTLPixelFormatInfo(texture.pixelFormat());
    if (info.kind == MTLChannelKind::None)
        return;
    // A block is a single pixel here, because compressed formats have no channel kind and have
    // already returned.
    const size_t pixelBytes = info.bytesPerBlock;
    for (uint32_t slice = 0; slice < texture.sliceCount(); ++slice)
    {
        for (uint32_t level = 1; level < texture.mipmapLevelCount(); ++level)
        {
            const uint8_t* above = texture.LevelData(level - 1, slice);
            uint8_t* below = texture.LevelData(level, slice);
            if (above == nullptr || below == nullptr)
                return;
            const uint32_t aw = texture.LevelWidth(level - 1), ah = texture.LevelHeight(level - 1), ad = texture.LevelDepth(level - 1);
            const uint32_t bw = texture.LevelWidth(level), bh = texture.LevelHeight(level), bd = texture.LevelDepth(level);
            for (uint32_t z = 0; z < bd; ++z)
                for (uint32_t y = 0; y < bh; ++y)
                    for (uint32_t x = 0; x < bw; ++x)
                    {
                        float sum[4] = {0, 0, 0, 0};
                        // The number of texels in the box depends on the level above: 8 when all
                        // three sides exceed 1, 4 for a flat image, 1 for a single texel.
                        int count = 0;
                        // A side of 1 above stays 1: the box takes the one texel there.
                        for (uint32_t dz = 0; dz < (ad > 1 ? 2u : 1u); ++dz)
                            for (uint32_t dy = 0; dy < (ah > 1 ? 2u : 1u); ++dy)
                                for (uint32_t dx = 0; dx < (aw > 1 ? 2u : 1u); ++dx)
                                {
                                    // Going from 4 x 2 to 2 x 1, texel (1, 0) averages (2, 0), (3,
                                    // 0), (2, 1) and (3, 1). The clamp keeps the read inside the
                                    // level above.
                                    const uint32_t sx = std::min(x * 2 + dx, aw - 1), sy = std::min(y * 2 + dy, ah - 1), sz = std::min(z * 2 + dz, ad - 1);
                                    float value[4];
                                    ReadPixel(info, above + ((static_cast<size_t>(sz) * ah + sy) * aw + sx) * pixelBytes, value);
                                    for (int c = 0; c < 4; ++c)
                                        sum[c] += value[c];
                                    ++count;
                                }
                        for (float& channel : sum)
                            channel /= static_cast<float>(count);
                        WritePixel(info, sum, below + ((static_cast<size_t>(z) * bh + y) * bw + x) * pixelBytes);
                    }
        }
    }
}

// Copies bytes without converting them, using the source's format for the layout. The region is
// read completely into a packed buffer before anything is written, so source and destination may
// overlap in one texture.
void MTLTexturePixels::CopyRegion(const MTLTexture& source, uint32_t sourceSlice, uint32_t sourceLevel, MTLOrigin sourceOrigin, MTLSize size,
                                  const MTLTexture& destination, uint32_t destinationSlice, uint32_t destinationLevel, MTLOrigin destinationOrigin)
{
    const MTLPixelFormatInfo info = GetMTLPixelFormatInfo(source.pixelFormat());
    if (info.bytesPerBlock == 0 || size.width == 0 || size.height == 0)
        return;
    const size_t rowBytes = MTLRowBytes(source.pixelFormat(), size.width);
    const size_t imageBytes = MTLImageBytes(source.pixelFormat(), size.width, size.height, 1);
    // A depth of 0 still reserves room for one image.
    std::vector<uint8_t> staging(imageBytes * std::max(size.depth, 1u));
    source.getBytes(staging.data(), rowBytes, imageBytes, {sourceOrigin, size}, sourceLevel, sourceSlice);
    // The cast is needed because replaceRegion is not const, although the destination arrives as a
    // const reference.
    const_cast<MTLTexture&>(destination).replaceRegion({destinationOrigin, size}, destinationLevel, destinationSlice, staging.data(), rowBytes, imageBytes);
}

/*
 * Cleans a rendered RGBA8 image in two stages: dilation passes spread colour into texels of alpha
 * 0, then halving steps shrink the result. PostProcessMetaImage drives both on two working copies,
 * so the input stays untouched and the output is written once, at the end.
 */
#include "Runtime/GI/Enlighten/MetaPassImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GI/Enlighten/RadiosityData.h"

namespace
{
// Images up to this many bytes are worked on in stack copies.
constexpr size_t kStackImageBytes = 16 * 1024;
} // namespace

bool ChartMapCovers(const ChartMap* chartMap, int32_t width, int32_t height)
{
    if (chartMap == nullptr)
        return true;
    const int64_t needed = static_cast<int64_t>(std::max(width, 0)) * std::max(height, 0);
    // A map without values counts as holding none, so it covers only an empty image. The number of
    // values is what matters, since DilateMetaImage indexes them with the image's width.
    const int64_t held = chartMap->values != nullptr ? static_cast<int64_t>(std::max(chartMap->width, 0)) * std::max(chartMap->height, 0) : 0;
    return held >= needed;
}

void DilateMetaImage(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, const ChartMap* chartMap)
{
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t index = static_cast<size_t>(y) * width + x;
            const uint8_t* texel = source + index * 4;
            uint8_t* out = destination + index * 4;
            std::memcpy(out, texel, 4);
            // Neighbours are read from source alone, so a texel filled in this pass feeds others
            // only in the next one; source and destination must therefore be separate buffers.
            if (texel[3] != 0)
                continue;
            const int32_t chart = chartMap != nullptr ? chartMap->values[index] : 0;
            float sum[3] = {}, weights = 0;
            int32_t count = 0;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                {
                    const size_t neighbour = static_cast<size_t>(ny) * width + nx;
                    if (chartMap != nullptr && chartMap->values[neighbour] != chart)
                        continue;
                    const uint8_t* n = source + neighbour * 4;
                    if (n[3] == 0)
                        continue;
                    const float alpha = n[3] / 255.0f;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += alpha * (n[c] / 255.0f);
                    weights += alpha;
                    ++count;
                }
            if (count == 0)
                continue;
            // The mean is weighted by alpha: red 200 at alpha 255 and red 100 at alpha 51 give
            // (200 + 20) / 1.2 = 183, and the new alpha is 1.2 / 2 = 0.6, byte 153.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(sum[c] / weights * 255.0f);
            out[3] = static_cast<uint8_t>(weights / static_cast<float>(count) * 255.0f);
        }
}

void HalveMetaImage(uint8_t* image, int32_t width, int32_t height)
{
    const int32_t halfWidth = width / 2, halfHeight = height / 2;
    for (int32_t y = 0; y < halfHeight; ++y)
        for (int32_t x = 0; x < halfWidth; ++x)
        {
            const uint8_t* a = image + (static_cast<size_t>(2 * y) * width + 2 * x) * 4;
            const uint8_t* b = a + static_cast<size_t>(width) * 4;
            uint8_t averaged[4];
            for (int c = 0; c < 4; ++c)
                averaged[c] = static_cast<uint8_t>((a[c] + a[4 + c] + b[c] + b[4 + c]) >> 2);
            // Rows earlier in the image than the ones still read: safe in place.
            std::memcpy(image + (static_cast<size_t>(y) * halfWidth + x) * 4, averaged, 4);
        }
}

bool PostProcessMetaImage(const uint8_t* image, int32_t width, int32_t height, int32_t dilations, int32_t halvings, const ChartMap* chartMap,
                          uint8_t* output)
{
    if (dilations > 0 && !ChartMapCovers(chartMap, width, height))
        return false;
    const size_t bytes = static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4;
    uint8_t stack[2][kStackImageBytes];
    std::vector<uint8_t> heap;
    uint8_t* copies[2] = {stack[0], stack[1]};
    // The limit is inclusive: 64 x 64 texels are exactly 16384 bytes and stay on the stack. Larger
    // images share one heap block, split in two.
    if (bytes > kStackImageBytes)
    {
        heap.resize(bytes * 2);
        copies[0] = heap.data();
        copies[1] = heap.data() + bytes;
    }
    std::memcpy(copies[0], image, bytes);
    for (int32_t pass = 0; pass < dilations; ++pass)
    {
        DilateMetaImage(copies[0], copies[1], width, height, chartMap);
        // The newest result is kept in copies[0], which the next pass, the halving and the final
        // copy read.
        std::swap(copies[0], copies[1]);
    }
    int32_t w = width, h = height;
    for (int32_t step = 0; step < halvings; ++step)
    {
        HalveMetaImage(copies[0], w, h);
        w /= 2;
        h /= 2;
    }
    std::memcpy(output, copies[0], static_cast<size_t>(w) * h * 4);
    return true;
}

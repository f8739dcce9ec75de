/*
 * Turns the kit's rows of float texels into 4-byte texels inside an atlas block. WriteRow picks
 * the encoding: output 1 becomes plain clamped bytes, anything else RGB9e5 or, through EncodeRGBM,
 * RGBM. Rows outside the block are dropped.
 */
#include "Runtime/GI/Enlighten/KestuGPUTextureUpdater.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/SharedExponentColor.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"

namespace
{
constexpr float kRGBMRange = 5.0f;

uint8_t ToByte(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }
} // namespace

void EncodeRGBM(const float* rgb, uint8_t* out)
{
    // The 1e-6 floor keeps the multiplier above zero for black, so the division below stays
    // defined. With a largest channel of 2.5 this is 0.5, m rounds up to 128/255, and the channel
    // is stored as 2.5 / 2.51 = 0.996, byte 254.
    const float largest = std::max({rgb[0], rgb[1], rgb[2], 1e-6f}) / kRGBMRange;
    // The multiplier rounded up to a byte so that no channel passes 1.
    const float m = std::ceil(std::clamp(largest, 0.0f, 1.0f) * 255.0f) / 255.0f;
    for (int c = 0; c < 3; ++c)
        out[c] = m > 0.0f ? ToByte(rgb[c] / (m * kRGBMRange)) : 0;
    out[3] = ToByte(m);
}

void KestuGPUTextureUpdater::WriteRow(int32_t y, const float* rgba)
{
    if (m_Block == nullptr || y < 0 || y >= m_Height)
        return;
    uint8_t* row = m_Block + static_cast<size_t>(y) * m_RowPitch;
    for (int32_t x = 0; x < m_Width; ++x)
    {
        const float* texel = rgba + x * 4;
        if (m_OutputIndex == 1)
        {
            for (int c = 0; c < 4; ++c)
                row[x * 4 + c] = ToByte(texel[c]);
            continue;
        }
        if (m_Format == Enlighten::kOutputTextureRGB9E5)
        {
            uint32_t packed = 0;
            EncodeRGB9E5(ColorRGBAf(texel[0], texel[1], texel[2], 1.0f), packed);
            std::memcpy(row + x * 4, &packed, 4);
            continue;
        }
        // RGBM holds the irradiance in the colour space the shaders decode in.
        float rgb[3] = {texel[0], texel[1], texel[2]};
        if (!m_Linear)
            for (float& value : rgb)
                value = LinearToGammaSpace(value);
        EncodeRGBM(rgb, row + x * 4);
    }
}

#pragma once
#include <cstdint>

#include "PlatformLayer/Enlighten/UpdateManager.h"

// One output block of a system inside its atlas texture's image, as the kit
// writes it: irradiance as RGB9e5 (kit format 11) or RGBM with range 5 (kit
// format 3), directionality as plain 8-bit RGBA. The kit's solve thread
// writes; the main thread uploads only while no solve runs.
class KestuGPUTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    KestuGPUTextureUpdater(int32_t format, int32_t rowPitch, int32_t width, int32_t height, uint8_t* block, bool linear, int32_t outputIndex)
        : m_Format(format), m_RowPitch(rowPitch), m_Width(width), m_Height(height), m_Block(block), m_Linear(linear), m_OutputIndex(outputIndex)
    {
    }

    void* GetBlockAddress() override { return m_Block; }
    int32_t GetRowPitch() override { return m_RowPitch; }
    int32_t GetWidth() override { return m_Width; }
    int32_t GetHeight() override { return m_Height; }
    void WriteRow(int32_t y, const float* rgba) override;
    bool HasFormat(int32_t format) override { return format == m_Format; }
    int32_t GetOutputIndex() const { return m_OutputIndex; }

private:
    int32_t m_Format;
    int32_t m_RowPitch;
    int32_t m_Width;
    int32_t m_Height;
    uint8_t* m_Block;
    bool m_Linear;
    int32_t m_OutputIndex;
};

// RGBM with range 5: rgb / (5 m) in the colour bytes, m in alpha.
void EncodeRGBM(const float* rgb, uint8_t* out);

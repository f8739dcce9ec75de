#pragma once
// A conversion between two pixel formats prepared once for a blit: one row
// kernel, or two through ARGB32 with a temporary row. Internal to the blitter.
#include "Runtime/GfxDevice/Formats/BlitKernels.h"

namespace blit
{
class PixelConverter
{
public:
    PixelConverter(TextureFormat src, TextureFormat dst);
    ~PixelConverter();
    PixelConverter(const PixelConverter&) = delete;
    PixelConverter& operator=(const PixelConverter&) = delete;

    // False when a step has no kernel: the conversion cannot be done.
    bool IsValid() const { return m_First != nullptr && (!m_TwoStep || m_Second != nullptr); }
    void ConvertRow(uint8_t* dst, const uint8_t* src, int count);

private:
    bool m_TwoStep = false;
    RowKernel m_First = nullptr;
    RowKernel m_Second = nullptr;
    uint8_t* m_TempRow = nullptr;
    int m_TempCapacity = 0; // pixels
    uint32_t m_IntermediateBytesPerPixel = 0;
};

// The one error of a blit whose formats have no conversion.
void LogMissingConversion(TextureFormat src, TextureFormat dst);
} // namespace blit

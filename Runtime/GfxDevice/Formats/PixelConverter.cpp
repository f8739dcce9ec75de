/*
 * Chooses, once per pair of formats, the row kernel or pair of kernels that turns source pixels
 * into destination pixels, then runs them on one row at a time. The constructor fixes the route;
 * ConvertRow allocates the intermediate row when a two-step route first needs it, and the object
 * owns that row until it is destroyed. Check IsValid before converting, because ConvertRow calls
 * the chosen kernels without testing them for null.
 */
#include "Runtime/GfxDevice/Formats/PixelConverter.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"

namespace blit
{
namespace
{
// The kernel that brings a format to ARGB32, and the one back.
RowKernel ToARGB32(TextureFormat format)
{
    return IsFloatOrHalf(LayoutOf(format)) ? GetFloatToARGB32Kernel(format) : GetIntegerConversionKernel(format, kTexFormatARGB32);
}

RowKernel FromARGB32(TextureFormat format)
{
    return IsFloatOrHalf(LayoutOf(format)) ? GetARGB32ToFloatKernel(format) : GetIntegerConversionKernel(kTexFormatARGB32, format);
}
} // namespace

PixelConverter::PixelConverter(TextureFormat src, TextureFormat dst)
{
    const bool srcFloat = IsFloatOrHalf(LayoutOf(src));
    const bool dstFloat = IsFloatOrHalf(LayoutOf(dst));
    // Float pairs are tested first so that they are not squeezed through 8-bit channels.
    if (srcFloat && dstFloat)
        m_First = GetFloatToFloatKernel(src, dst);
    else if (src == kTexFormatARGB32)
        m_First = FromARGB32(dst);
    else if (dst == kTexFormatARGB32)
        m_First = ToARGB32(src);
    else if (!srcFloat && !dstFloat && GetIntegerConversionKernel(src, dst) != nullptr)
        m_First = GetIntegerConversionKernel(src, dst);
    else
    {
        // A half source with an RGB24 destination lands here, for example: only one side is float
        // and neither is ARGB32.
        m_TwoStep = true;
        m_First = ToARGB32(src);
        m_Second = FromARGB32(dst);
        m_IntermediateBytesPerPixel = 4;
    }
}

PixelConverter::~PixelConverter() { KESTU_FREE(kMemTempAlloc, m_TempRow); }

void PixelConverter::ConvertRow(uint8_t* dst, const uint8_t* src, int count)
{
    if (!m_TwoStep)
    {
        m_First({dst, src, nullptr, count, 0, 0, 0, 0.0f, 0});
        return;
    }
    // The row only ever grows, so narrower rows reuse it.
    if (count > m_TempCapacity)
    {
        // One pixel more than the row, zeroed, as the scaling buffers have.
        KESTU_FREE(kMemTempAlloc, m_TempRow);
        // For 100 pixels at 4 bytes this gives 404 bytes, of which the last 4 are cleared.
        const size_t bytes = static_cast<size_t>(count + 1) * m_IntermediateBytesPerPixel;
        m_TempRow = static_cast<uint8_t*>(KESTU_MALLOC(kMemTempAlloc, bytes));
        std::memset(m_TempRow + bytes - m_IntermediateBytesPerPixel, 0, m_IntermediateBytesPerPixel);
        m_TempCapacity = count;
    }
    m_First({m_TempRow, src, nullptr, count, 0, 0, 0, 0.0f, 0});
    m_Second({dst, m_TempRow, nullptr, count, 0, 0, 0, 0.0f, 0});
}

void LogMissingConversion(TextureFormat src, TextureFormat dst)
{
    ErrorString(FormatString("Image blit from texture format %u to %u is not supported: no pixel conversion between them", src, dst));
}
} // namespace blit

#include "Runtime/GfxDevice/Formats/ImageReference.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/ImageBlitting.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
HighQualityBlitFunction s_HighQualityBlit = nullptr;

bool HasPixelsCondition(int width, int height, TextureFormat format)
{
    return width > 0 && height > 0 && IsImageFormatUsable(format);
}
} // namespace

bool IsImageFormatUsable(TextureFormat format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 23) || format == kTexFormatRG16 || format == kTexFormatR8 ||
           format == kTexFormatABGR32 || format == kTexFormatARGB1555;
}

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes),
      m_Data(HasPixelsCondition(width, height, format) ? static_cast<uint8_t*>(data) : nullptr)
{
}

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode)
{
    if (m_Data == nullptr || source.m_Data == nullptr)
        return;
    if (mode != BlitMode::HighQuality)
        BlitImageData(source, *this, mode);
    else if (s_HighQualityBlit != nullptr)
        s_HighQualityBlit(source, *this);
    else
        BlitImageData(source, *this, BlitMode::Bilinear);
}

void ImageReference::BlitImageAt(int x, int y, const ImageReference& source) { BlitImageDataAt(source, *this, x, y); }

void ImageReference::FlipImageY()
{
    if (m_Data != nullptr)
        FlipImageDataY(*this);
}

void ImageReference::ClearImage(ColorRGBA32 color, uint32_t clearMask)
{
    if (m_Data != nullptr)
        ClearImageData(*this, color, clearMask);
}

Image::Image(int width, int height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    const int64_t rowBytes = GetRowBytesForFormat(width, format);
    if (!HasPixelsCondition(width, height, format) || rowBytes > INT32_MAX)
    {
        m_RowBytes = rowBytes > INT32_MAX ? 0 : static_cast<int32_t>(rowBytes);
        return;
    }
    m_RowBytes = static_cast<int32_t>(rowBytes);
    const size_t pixelBytes = static_cast<size_t>(height) * static_cast<size_t>(rowBytes);
    m_Data = static_cast<uint8_t*>(KESTU_MALLOC_ALIGNED(kMemNewDelete, pixelBytes + kImageAllocationPadding, 16));
    std::memset(m_Data + pixelBytes, 0, kImageAllocationPadding);
}

Image::~Image() { KESTU_FREE(kMemNewDelete, m_Data); }

void SetHighQualityBlitFunction(HighQualityBlitFunction function) { s_HighQualityBlit = function; }

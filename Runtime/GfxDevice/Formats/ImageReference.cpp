/*
 * Implements the image view and the image that owns its pixels. The view's constructor decides
 * once whether size and format are usable and otherwise stores a null pixel pointer, so the
 * operations need only test that pointer before forwarding to the blitting functions. The owning
 * image fills in the same fields itself and gets its buffer through Allocate, which applies the
 * same condition. High-quality blits go through one function pointer shared by all images.
 */
#include "Runtime/GfxDevice/Formats/ImageReference.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/ImageBlitting.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
// Looked up at each high-quality blit, so a change affects the next one; setting null brings back
// the bilinear fallback.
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

// Size, row bytes and format are kept even when the pointer is dropped, so the getters still
// describe what was asked for. Test GetImageData, not the size, to learn whether there are pixels.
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

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Data == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    const int x0 = x < 0 ? 0 : (x > m_Width ? m_Width : x);
    const int y0 = y < 0 ? 0 : (y > m_Height ? m_Height : y);
    // Added in 64 bits so that a very large width, meaning "to the edge", cannot overflow. In an
    // image 10 wide, x = 8 and width = 5 give right = 13, cut to 10, and a clipped width of 2.
    const int64_t right = static_cast<int64_t>(x0) + width;
    const int64_t bottom = static_cast<int64_t>(y0) + height;
    int clippedWidth = static_cast<int>((right < m_Width ? right : m_Width) - x0);
    int clippedHeight = static_cast<int>((bottom < m_Height ? bottom : m_Height) - y0);
    if (clippedWidth < 1)
        clippedWidth = 0;
    if (clippedHeight < 1)
        clippedHeight = 0;
    // The parent's row bytes are kept, so each step down skips the pixels outside the clip. The
    // view is valid only as long as the parent's buffer; an empty result loses its pointer in the
    // constructor.
    return ImageReference(clippedWidth, clippedHeight, m_RowBytes, m_Format,
                          m_Data + static_cast<intptr_t>(x0) * GetBytesPerPixel(m_Format) + static_cast<intptr_t>(y0) * m_RowBytes);
}

Image::Image(int width, int height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    Allocate();
}

void Image::ReformatImage(int width, int height, TextureFormat format, bool exactSize)
{
    // Measured from the current description, not from what was once allocated: an image reduced
    // from 64 x 64 to 32 x 32 and then enlarged again is reallocated.
    const int64_t oldBytes = static_cast<int64_t>(m_Height) * m_RowBytes + GetBytesPerPixel(m_Format);
    const int64_t newRowBytes = GetRowBytesForFormat(width, format);
    const int64_t newBytes = static_cast<int64_t>(height) * newRowBytes + GetBytesPerPixel(format);
    const bool keep = m_Data != nullptr && (exactSize ? oldBytes == newBytes : oldBytes >= newBytes) && newRowBytes <= INT32_MAX &&
                      HasPixelsCondition(width, height, format);
    if (keep)
    {
        m_Format = format;
        m_Width = width;
        m_Height = height;
        m_RowBytes = static_cast<int32_t>(newRowBytes);
        return;
    }
    KESTU_FREE(kMemNewDelete, m_Data);
    // Allocate returns without setting m_Data when the new description is unusable; the freed
    // pointer would then remain and be freed again by the destructor.
    m_Data = nullptr;
    m_Format = format;
    m_Width = width;
    m_Height = height;
    Allocate();
}

void Image::SetImage(const ImageReference& source, bool exactSize)
{
    if (&source == this)
        return;
    // Comes first because it gives this image the source's size, so the unscaled blit then covers
    // every pixel. A source without pixels passes on only its description.
    ReformatImage(source.GetWidth(), source.GetHeight(), source.GetFormat(), exactSize);
    BlitImage(source, BlitMode::NoScale);
}

// Expects m_Data to be null, as it overwrites the pointer without freeing it.
void Image::Allocate()
{
    const int64_t rowBytes = GetRowBytesForFormat(m_Width, m_Format);
    if (!HasPixelsCondition(m_Width, m_Height, m_Format) || rowBytes > INT32_MAX)
    {
        m_RowBytes = rowBytes > INT32_MAX ? 0 : static_cast<int32_t>(rowBytes);
        return;
    }
    m_RowBytes = static_cast<int32_t>(rowBytes);
    const size_t pixelBytes = static_cast<size_t>(m_Height) * static_cast<size_t>(rowBytes);
    m_Data = static_cast<uint8_t*>(KESTU_MALLOC_ALIGNED(kMemNewDelete, pixelBytes + kImageAllocationPadding, 16));
    std::memset(m_Data + pixelBytes, 0, kImageAllocationPadding);
}

Image::~Image() { KESTU_FREE(kMemNewDelete, m_Data); }

void SetHighQualityBlitFunction(HighQualityBlitFunction function) { s_HighQualityBlit = function; }

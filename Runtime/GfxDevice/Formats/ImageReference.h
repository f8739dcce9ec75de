#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

// How a blit samples the source: NoScale copies the overlapping top-left
// region; Point and Bilinear rescale to the destination's size when the sizes
// differ (and copy like NoScale when they agree); HighQuality resamples
// through an intermediate format.
enum class BlitMode : int32_t
{
    NoScale = 0,
    Point = 1,
    Bilinear = 2,
    HighQuality = 3,
};

// Clear-mask bits of ClearImage.
enum ClearImageMask : uint32_t
{
    kClearImageColor = 1u << 0,
    kClearImageAlpha = 1u << 1,
    kClearImageAll = kClearImageColor | kClearImageAlpha,
};

// Whether CPU images handle the format: the blitter's formats 1 to 8, 13 to
// 23, 62, 63 and the image-only ABGR32 and ARGB1555.
bool IsImageFormatUsable(TextureFormat format);

// A view of pixels it does not own. A view of a format the blitter does not
// understand, or of an empty size, carries no pixel pointer, and every
// operation on it does nothing: that keeps compressed formats out of the CPU
// pixel paths. Pixel (x, y) lies at data + y x row bytes + x x bytes per
// pixel; negative row bytes walk a buffer bottom row first.
class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Data; }
    uint8_t* GetRowPtr(int row) const { return m_Data + static_cast<intptr_t>(row) * m_RowBytes; }

    // Fills this view from the source; nothing unless both have pixels.
    void BlitImage(const ImageReference& source, BlitMode mode = BlitMode::NoScale);
    // Places the source's top-left pixel at (x, y), clipped, unscaled.
    void BlitImageAt(int x, int y, const ImageReference& source);
    // Reverses the row order in place.
    void FlipImageY();
    void ClearImage(ColorRGBA32 color, uint32_t clearMask = kClearImageAll);
    // A view of the rectangle clamped to the image, sharing the pixels; an
    // empty 0 x 0 view of the format when the image has none or nothing is left.
    ImageReference ClipImage(int x, int y, int width, int height) const;

protected:
    TextureFormat m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

// An ImageReference that owns its pixels: rows of width x bytes per pixel, 16
// zeroed bytes past the last row (label NewDelete, 16-byte aligned). The
// pixels themselves are not cleared. A format CPU images do not handle, an
// empty size or a size whose rows do not fit 32 bits allocates nothing.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A new description; the buffer is kept when it is large enough (exactly
    // as large with exactSize) and reallocated otherwise. Pixels are not cleared.
    void ReformatImage(int width, int height, TextureFormat format, bool exactSize = false);
    // A copy of the source's description and pixels; itself does nothing.
    void SetImage(const ImageReference& source, bool exactSize = false);

private:
    void Allocate();
};

// Resampling for BlitMode::HighQuality, installed by the texture code that
// owns it. Without one, high-quality blits are bilinear.
using HighQualityBlitFunction = void (*)(const ImageReference& source, const ImageReference& destination);
void SetHighQualityBlitFunction(HighQualityBlitFunction function);

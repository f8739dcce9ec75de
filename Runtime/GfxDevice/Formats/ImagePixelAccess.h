#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

class ImageReference;

// Pixel reads and writes over one mip level of CPU pixel data (data, width,
// height, texture format; rows of GetRowBytesForFormat bytes, block formats
// in their block layout): single pixels with wrap or clamp addressing,
// bilinear samples, rectangles as float or 32-bit colours, rectangle writes,
// and decoding of the blocks a rectangle touches. Colour arrays run row after
// row without padding. Failures are logged errors. Synchronous, temporary
// memory only: any thread, one writer of a level at a time.
//
// clampX / clampY (and U / V): 0 repeats, any other value clamps.

ColorRGBAf GetImagePixel(const ImageReference& image, int x, int y);
ColorRGBAf GetImagePixelWrapped(const uint8_t* data, int width, int height, TextureFormat format, int clampX, int clampY, int x, int y);
// Samples at (width x u, height x v) without a half-texel shift.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, int clampU, int clampV, float u, float v);
bool GetImagePixels(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h, ColorRGBAf* out);
bool GetImagePixels32(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h, ColorRGBA32* out);
bool SetImagePixels(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h, int arrayLength,
                    const ColorRGBAf* colors);

// The ETC, ETC2 and ASTC formats decode block by block; PVRTC only whole.
bool IsPartiallyDecompressibleFormat(TextureFormat format);

// The RGBA32 pixels of the whole blocks under a rectangle (a PVRTC level
// whole), in a temporary buffer the region frees. Pixel (px, py) of the
// rectangle lies at column px - x0, row py - y0. Empty (no pixels) when the
// format has no decoder or the codec refused. The rectangle must lie inside
// the level.
class DecompressedRegion
{
public:
    DecompressedRegion() = default;
    DecompressedRegion(DecompressedRegion&& other) noexcept;
    ~DecompressedRegion();
    DecompressedRegion(const DecompressedRegion&) = delete;
    DecompressedRegion& operator=(const DecompressedRegion&) = delete;
    DecompressedRegion& operator=(DecompressedRegion&&) = delete;

    bool IsValid() const { return m_Pixels != nullptr; }
    int GetFootprint() const { return m_Footprint; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const uint8_t* PixelAt(int px, int py) const
    {
        return m_Pixels + (static_cast<size_t>(py - m_Y0) * static_cast<size_t>(m_Width) + static_cast<size_t>(px - m_X0)) * 4;
    }

private:
    friend DecompressedRegion DecompressImageRegion(const uint8_t*, int, int, TextureFormat, int, int, int, int);
    uint8_t* m_Pixels = nullptr;
    int m_X0 = 0;
    int m_Y0 = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_Footprint = 1;
};

DecompressedRegion DecompressImageRegion(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h);

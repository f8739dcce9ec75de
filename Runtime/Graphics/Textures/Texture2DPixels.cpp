// Texture2D's CPU pixel reads and writes: each checks the pixel data, the
// mip level and the image, then hands the level to the image pixel access.
#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/Formats/ImagePixelAccess.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace
{
// The log mode of the once-only pixel-access messages.
constexpr uint32_t kPixelAccessLogMode = 256;
const ColorRGBAf kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// One mip level of one image of the pixel data.
struct MipLevel
{
    // Points into the texture's pixel record and owns nothing, so it must be located again once
    // the record may have been replaced.
    uint8_t* data;
    int32_t width;
    int32_t height;
    TextureFormat format;
};

// Expects a checked image and mip index, since it tests neither itself.
MipLevel LocateMip(const TextureData& data, int32_t image, int32_t mip)
{
    const TextureFormat format = data.GetFormat();
    // The levels of an image lie one after another from level 0, so the size of a chain of mip
    // levels is the offset of level mip. Mip 2 thus starts after levels 0 and 1.
    uint8_t* start = data.GetImageData(image) + ComputeMipChainSize(data.GetWidth(), data.GetHeight(), format, mip);
    // Each level halves the size but never goes below 1: a 16 x 4 image has a mip 3 of 2 x 1, as 4
    // >> 3 would be 0.
    return {start, std::max(data.GetWidth() >> mip, 1), std::max(data.GetHeight() >> mip, 1), format};
}

void VisitTexels(Texture2D& texture, TexelCallback callback, bool evenStep)
{
    // Must come before the record is fetched, because the callback writes through the pointer and
    // other users of a shared record must not see those writes.
    texture.UnshareTextureData();
    TextureData* data = texture.GetTextureData();
    if (data == nullptr || data->GetData() == nullptr || callback == nullptr)
        return;
    int step = GetBytesPerPixel(data->GetFormat());
    // Clearing the lowest bit turns a step of 3 bytes into 2 and leaves 4 or 8 as they are.
    if (evenStep)
        step &= ~1;
    // The GPU size can exceed the stored one for padded textures; the visit
    // stays inside the bytes.
    const int32_t width = std::min(texture.GetGPUWidth(), data->GetWidth());
    const int32_t height = std::min(texture.GetGPUHeight(), data->GetHeight());
    uint8_t* texel = data->GetImageData(0);
    // The callback is given the clamped sizes: an image 100 wide padded to 128 is visited with x
    // from 0 to 99 and a width of 100.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x, texel += step)
            callback(texture, texel, x, y, width, height);
}
} // namespace

// The outcome depends on the bytes actually held, not on the readable flag; the flag only selects
// which message explains missing bytes.
bool Texture2D::CheckPixelAccess() const
{
    if (m_TexData != nullptr && m_TexData->GetData() != nullptr)
    {
        // A zero size has to stop here, since LocateMip would round it up to a level of one texel.
        if (m_TexData->GetWidth() != 0 && m_TexData->GetHeight() != 0)
            return true;
        LogMessageOnce(FormatString("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_TexData->GetWidth(), m_TexData->GetHeight()).c_str(),
                       kPixelAccessLogMode, GetInstanceID());
        return false;
    }
    if (IsReadable())
        LogMessageOnce(FormatString("Texture '%s' has no data", GetName()).c_str(), kPixelAccessLogMode, GetInstanceID());
    else
        LogMessageOnce(FormatString("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                                    "readable in the Texture Import Settings.",
                                    GetName())
                           .c_str(),
                       kPixelAccessLogMode, GetInstanceID());
    return false;
}

ColorRGBAf Texture2D::GetPixelBilinear(int32_t image, float u, float v) const
{
    if (!CheckPixelAccess())
        return kWhite;
    if (image < 0 || image >= m_TexData->GetImageCount())
    {
        ErrorStringObject(FormatString("GetPixelBilinear called on an undefined image (valid values are 0 - %d", m_TexData->GetImageCount() - 1),
                          GetInstanceID());
        return kWhite;
    }
    // Level 0 needs no mip check, so only the image index is tested above.
    const MipLevel level = LocateMip(*m_TexData, image, 0);
    return GetImagePixelBilinear(level.data, level.width, level.height, level.format, m_TextureSettings.m_WrapU, m_TextureSettings.m_WrapV, u, v);
}

namespace
{
// The checks the rectangle operations share, in their order; false when the
// operation stops. readerName names the operation in the image message.
bool CheckRectangleAccess(const Texture2D& texture, int32_t mip, int32_t image, const char* operation)
{
    // Has to be first: the image check below uses the pixel record, which this call proves to be
    // present.
    if (!texture.CheckPixelAccess())
        return false;
    if (mip < 0 || mip >= texture.GetMipmapCount())
    {
        ErrorStringObject("Invalid mip level", texture.GetInstanceID());
        return false;
    }
    const int32_t imageCount = texture.GetTextureData()->GetImageCount();
    if (image < 0 || image >= imageCount)
    {
        ErrorStringObject(FormatString("%s called on an undefined image (valid values are 0 - %d", operation, imageCount - 1), texture.GetInstanceID());
        return false;
    }
    return true;
}
} // namespace

bool Texture2D::GetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBAf* colors, int32_t image) const
{
    // Tested before any access check, so an empty rectangle succeeds without a log entry even on a
    // texture that has no pixel data.
    if (width == 0 || height == 0)
        return true;
    if (!CheckRectangleAccess(*this, mip, image, "GetPixels"))
        return false;
    const MipLevel level = LocateMip(*m_TexData, image, mip);
    return GetImagePixels(level.data, level.width, level.height, level.format, x, y, width, height, colors);
}

bool Texture2D::GetPixels32(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBA32* colors, int32_t image) const
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckRectangleAccess(*this, mip, image, "GetPixels"))
        return false;
    const MipLevel level = LocateMip(*m_TexData, image, mip);
    return GetImagePixels32(level.data, level.width, level.height, level.format, x, y, width, height, colors);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colorCount, const ColorRGBAf* colors, int32_t mip,
                          int32_t image)
{
    if (width == 0 || height == 0)
        return;
    if (!CheckRectangleAccess(*this, mip, image, "SetPixels"))
        return;
    // Done after the checks, so a refused call leaves the sharing alone, and before LocateMip, so
    // that the level pointer refers to the texture's own record rather than the shared one.
    UnshareTextureData();
    const MipLevel level = LocateMip(*m_TexData, image, mip);
    SetImagePixels(level.data, level.width, level.height, level.format, x, y, width, height, colorCount, colors);
}

void Texture2D::SetPixels32(int32_t mip, const ColorRGBA32* colors, int32_t colorCount)
{
    ImageReference level;
    // Writes image 0 only; a level that cannot be referenced ends the call without a message from
    // here.
    if (!GetImageReference(level, 0, mip))
        return;
    // The count must match the level exactly: mip 1 of a 64 x 32 texture takes 32 * 16 = 512
    // colours. The product is formed in 64 bits so it cannot wrap.
    if (colors == nullptr || int64_t{colorCount} != int64_t{level.GetWidth()} * level.GetHeight())
    {
        ErrorStringObject("SetPixels32 called with invalid number of pixels in the array", GetInstanceID());
        return;
    }
    // Wraps the caller's colours as tightly packed rows of 4 bytes per texel. The const_cast only
    // satisfies the constructor, as the colours serve as the blit's source. Both sides have equal
    // sizes, so the blit converts the format without scaling.
    const ImageReference source(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32,
                                const_cast<ColorRGBA32*>(colors));
    level.BlitImage(source, BlitMode::NoScale);
}

void Texture2D::ReadPixels(int32_t image, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, int32_t destX, int32_t destY,
                           int32_t flags)
{
    const int32_t dataWidth = GetDataWidth();
    const int32_t dataHeight = GetDataHeight();
    if (destX < 0 || destY < 0 || destX >= dataWidth || destY >= dataHeight)
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    // A negative size would turn into a read of the whole target below.
    if (width < 0 || height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // This only logs; the read still goes ahead.
    if (!device->IsInsideFrame() && device->IsActiveTargetBackBuffer())
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", GetInstanceID());
    // A texture without a pixel record counts as having zero images, so every index is refused
    // below.
    const int32_t imageCount = m_TexData != nullptr ? m_TexData->GetImageCount() : 0;
    if (image < 0 || image >= imageCount)
    {
        ErrorStringObject(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", image, imageCount - 1), GetInstanceID());
        return;
    }
    if (!IsReadPixelsFormatSupported(GetEffectiveFormat(), device->GetRenderer()))
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf", GetInstanceID());
        return;
    }
    ImageReference target;
    if (!GetImageReference(target, image, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // The part left of or below the target's origin is cut off: sourceX -3 with width 10 leaves 7
    // columns, read from column 0 and still placed at destX.
    if (sourceX < 0)
        width += sourceX;
    if (sourceY < 0)
        height += sourceY;
    // Cuts what would pass the texture's edge: destX 60 and width 10 in a texture 64 wide leave 4.
    // The sum is taken in 64 bits because a large width could overflow it.
    if (int64_t{destX} + width > dataWidth)
        width = dataWidth - destX;
    if (int64_t{destY} + height > dataHeight)
        height = dataHeight - destY;
    // Clipping can use up the rectangle, as sourceX -20 with width 10 gives -10; the device is
    // then not asked to read.
    if (width > 0 && height > 0)
    {
        device->ReadbackImage(target, std::max(sourceX, 0), std::max(sourceY, 0), width, height, destX, destY);
        // Flips just the rectangle that was copied, leaving the texels around it in place.
        if ((flags & kReadPixelsFlipY) != 0)
            target.ClipImage(destX, destY, width, height).FlipImageY();
    }
    // Runs even when clipping left nothing to copy, but only for a texture created with the mipmap
    // flag or already having mips.
    if ((flags & kReadPixelsRebuildMips) != 0 && ((m_InitFlags & kTextureInitMipmap) != 0 || HasMipMap()))
        RebuildMipMap();
}

bool IsReadPixelsFormatSupported(TextureFormat format, int32_t renderer)
{
    // The renderer matters for Alpha8 alone; the other listed formats are accepted on each
    // renderer.
    switch (format)
    {
    case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32: case kTexFormatARGBFloat: case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
        return true;
    case kTexFormatAlpha8:
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererMetal;
    default:
        return false;
    }
}

// Both visitors share one walk and differ only in whether the step is made even.
void ForEachTexel(Texture2D& texture, TexelCallback callback) { VisitTexels(texture, callback, false); }
void ForEachTexel16(Texture2D& texture, TexelCallback callback) { VisitTexels(texture, callback, true); }

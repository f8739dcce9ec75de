/*
 * Decodes PNG or JPEG bytes into a texture's top level and supplies a fixed picture when that
 * fails. LoadImage picks a decoder by the first byte; LoadWithDecoder then reads the header, sizes
 * the texture from it and decodes straight into its pixels. The decoder pulls bytes through a
 * callback on its own memory source, so header and rows consume one continuous stream. The public
 * loaders differ in whether they fall back to the picture and apply the texture.
 */
#include "Runtime/Graphics/Textures/ImageDecoding.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/ImageDecoder.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace
{
// Rows from the top (stored row 7) down to stored row 0: R red, W white.
constexpr char kErrorPictureRows[8][9] = {
    "WWRRRRWW", "WRRWWRRW", "WRRWWRRW", "WWWWRRWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWRRWWW",
};

constexpr auto MakeErrorPicture()
{
    struct Pixels
    {
        uint8_t bytes[8 * 8 * 3];
    } pixels{};
    for (int stored = 0; stored < 8; ++stored)
    {
        for (int x = 0; x < 8; ++x)
        {
            // The strings run top to bottom but rows are stored bottom first, hence 7 - stored.
            // Stored row 0 is the last string, whose red pixels 3 and 4 fill bytes 9 to 14.
            const bool red = kErrorPictureRows[7 - stored][x] == 'R';
            uint8_t* p = pixels.bytes + (stored * 8 + x) * 3;
            p[0] = 255;
            p[1] = red ? 0 : 255;
            p[2] = red ? 0 : 255;
        }
    }
    return pixels;
}
constexpr auto kErrorPicture = MakeErrorPicture();

// The texture sized for the image, keeping pixel data that already has the
// size and format; the view of its top level of image 0.
bool PrepareTextureForDecode(Texture2D& texture, TextureFormat format, uint32_t width, uint32_t height, ImageReference& destination)
{
    // A texture that has mips, or was set up to have them, keeps them when it is resized.
    const bool mips = (texture.GetInitFlags() & kTextureInitMipmap) != 0 || texture.HasMipMap();
    const TextureData* data = texture.GetTextureData();
    const bool keep = data != nullptr && data->GetData() != nullptr && static_cast<uint32_t>(data->GetWidth()) == width &&
                      static_cast<uint32_t>(data->GetHeight()) == height && data->GetFormat() == format;
    if (!keep && !texture.InitTexture(static_cast<int32_t>(width), static_cast<int32_t>(height), format,
                                      (mips ? kTextureInitMipmap : 0) | kTextureInitNoFill, 1, -1))
        return false;
    return texture.GetImageReference(destination, 0, 0);
}

bool LoadWithDecoder(ImageDecoder& decoder, Texture2D& texture, const void* data, size_t size, TextureFormat format)
{
    decoder.InitFromMemory(static_cast<const uint8_t*>(data), data != nullptr ? size : 0);
    // Nothing has touched the texture yet, so an unreadable header leaves it as it was. A failure
    // in Decode comes after the texture may have been resized.
    if (decoder.HasFailed())
        return false;
    ImageReference destination;
    if (!PrepareTextureForDecode(texture, format, decoder.GetWidth(), decoder.GetHeight(), destination))
        return false;
    decoder.Decode(destination.GetImageData(), destination.GetRowBytes(), true, destination.GetFormat());
    return !decoder.HasFailed();
}

// The error picture is separate from failure because it still has to be uploaded, although both
// make the loaders answer false.
enum class LoadResult
{
    Decoded,
    ErrorPicture,
    Failed,
};

LoadResult LoadImage(Texture2D& texture, const void* data, size_t size)
{
    // Decoding may write into the existing pixel data in place, so sharing has to end first.
    texture.UnshareTextureData();
    if (data != nullptr && size > 0)
    {
        const uint8_t first = *static_cast<const uint8_t*>(data);
        if (first == 0xFF && LoadJpegIntoTexture(texture, data, size, kTexFormatRGB24))
            return LoadResult::Decoded;
        if (first == 0x89 && LoadPngIntoTexture(texture, data, size, kTexFormatARGB32))
            return LoadResult::Decoded;
    }
    if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1, -1))
        return LoadResult::Failed;
    texture.UnshareTextureData();
    TextureData* pixels = texture.GetTextureData();
    if (pixels == nullptr || pixels->GetData() == nullptr)
        return LoadResult::Failed;
    // One copy suffices because both sides are tightly packed: 8 rows of 24 bytes, 192 in all.
    std::memcpy(pixels->GetData(), kErrorPicture.bytes, sizeof(kErrorPicture.bytes));
    return LoadResult::ErrorPicture;
}
} // namespace

size_t ReadFromMemory(ImageMemorySource* source, void* destination, size_t count)
{
    // A short count tells the reader that the data ends: with 10 bytes left, a request for 16
    // delivers 10 and the next delivers 0.
    const size_t delivered = std::min(count, source->remaining);
    if (delivered != 0)
        std::memcpy(destination, source->data, delivered);
    source->data += delivered;
    source->remaining -= delivered;
    return delivered;
}

void ImageDecoder::Init(void* userData, ImageReadFunction read)
{
    // The reader must be in place before ReadHeader, which pulls its bytes through Read.
    m_ReadUserData = userData;
    m_Read = read;
    ReadHeader();
}

void ImageDecoder::InitFromMemory(const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0)
    {
        MarkFailed();
        return;
    }
    m_Memory = ImageMemorySource{data, size};
    // The callback keeps the address of this decoder's own m_Memory, so the decoder must stay
    // where it is while it reads.
    Init(&m_Memory, [](void* source, void* destination, size_t count) {
        return ReadFromMemory(static_cast<ImageMemorySource*>(source), destination, count);
    });
}

bool LoadJpegIntoTexture(Texture2D& texture, const void* data, size_t size, TextureFormat format)
{
    JpegDecoder decoder;
    return LoadWithDecoder(decoder, texture, data, size, format);
}

bool LoadPngIntoTexture(Texture2D& texture, const void* data, size_t size, TextureFormat format)
{
    PngDecoder decoder;
    return LoadWithDecoder(decoder, texture, data, size, format);
}

bool LoadImageIntoTexture(Texture2D& texture, const void* data, size_t size) { return LoadImage(texture, data, size) == LoadResult::Decoded; }

bool LoadImageIntoTextureAndApply(Texture2D& texture, const void* data, size_t size)
{
    const LoadResult result = LoadImage(texture, data, size);
    if (result != LoadResult::Failed)
        texture.Apply();
    return result == LoadResult::Decoded;
}

/*
 * Keeps a texture's texels in one CPU buffer, either sized for a format and mip chain or filled
 * from a decoded PNG. Both paths check their input before they change the members, so a refused
 * call leaves the previous image in place. Textures made from code are created by type, then
 * reset, then awakened.
 */
#include "Runtime/Platform/GameCenter/StandIns/Texture2D.h"

#include <png.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/SkipReferenceMarking.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
constexpr int kMaxTextureSide = 16384;
}

Texture2D::Texture2D(MemoryLabel label) : NamedObject(label), m_Texels(kMemTexture) {}

Texture2D::~Texture2D() = default;

bool Texture2D::InitTexture(int width, int height, TextureFormat format, uint32_t flags, int imageCount, int mipCount, intptr_t)
{
    // A side of 0 passes here, whereas LoadImage refuses it.
    if (width < 0 || height < 0 || width > kMaxTextureSide || height > kMaxTextureSide)
    {
        ErrorString("Texture has out of range width / height");
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorString("TextureFormat is invalid!");
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(FormatString("TextureFormat %d is not supported on this platform", static_cast<int>(format)));
        return false;
    }
    // Without kInitMipMaps there is one level, whatever mipCount says. With it, a positive
    // mipCount is taken as given and 0 or less is computed from the size.
    const int levels = (flags & kInitMipMaps) == 0 ? 1 : (mipCount > 0 ? mipCount : CalculateMipMapCount3D(width, height, 1));
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_MipCount = levels;
    m_ImageCount = imageCount > 0 ? imageCount : 1;
    m_Texels.resize_uninitialized(static_cast<size_t>(ComputeMipChainSize(width, height, format, levels)) * static_cast<size_t>(m_ImageCount));
    return true;
}

bool Texture2D::LoadImage(const uint8_t* bytes, size_t size)
{
    // Eight bytes is the length of the PNG signature, so shorter input is refused before the
    // comparison reads it.
    if (bytes == nullptr || size < 8 || png_sig_cmp(bytes, 0, 8) != 0)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes, size) == 0)
        return false;
    // Checked before anything is sized by them.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(kMaxTextureSide) ||
        image.height > static_cast<png_uint_32>(kMaxTextureSide))
    {
        png_image_free(&image);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which depends on it: four bytes per pixel, so a 2 x 2
    // image needs 16 bytes.
    image.format = PNG_FORMAT_ARGB;
    dynamic_array<uint8_t> texels(kMemTexture);
    texels.resize_uninitialized(PNG_IMAGE_SIZE(image));
    // Decodes into the local buffer; the members take it over only after success. A row stride of
    // 0 means tightly packed rows.
    if (png_image_finish_read(&image, nullptr, texels.data(), 0, nullptr) == 0)
    {
        png_image_free(&image);
        return false;
    }
    m_Width = static_cast<int>(image.width);
    m_Height = static_cast<int>(image.height);
    m_Format = kTexFormatARGB32;
    m_MipCount = 1;
    m_ImageCount = 1;
    m_Texels = std::move(texels);
    return true;
}

Texture2D* CreateTexture2DObject(MemoryLabel label, int awakeMode)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateFromType(&NativeType::Texture2D, kInstanceIDNone, label));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}

KESTU_REGISTER_NATIVE_CLASS(Texture2D, KESTU_SKIP_REFERENCE_MARKING);

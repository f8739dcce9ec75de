#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

// Stand-in for the texture class, until it exists: a Texture2D that holds
// one uncompressed image in CPU memory, with the two operations the game
// service's images need (initialising it to a size and format, and decoding
// PNG bytes into it) and its creation from code. Nothing is uploaded and
// nothing is serialized. Main thread.
class Texture2D : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(Texture2D, NamedObject)

public:
    enum InitFlags : uint32_t
    {
        kInitNone = 0,
        kInitMipMaps = 1u << 0,
    };

    explicit Texture2D(MemoryLabel label);
    ~Texture2D() override;

    // Refuses a side above 16384 ("Texture has out of range width /
    // height"), an invalid format ("TextureFormat is invalid!") and one this
    // platform lacks ("TextureFormat %d is not supported on this
    // platform"); the texel contents are left undefined. mipCount -1:
    // computed.
    bool InitTexture(int width, int height, TextureFormat format, uint32_t flags, int imageCount = 1, int mipCount = -1,
                     intptr_t nativeTexture = 0);
    // Decodes PNG bytes (JPEG is not decoded here) into ARGB32 texels at the
    // image's size; false when they do not decode.
    bool LoadImage(const uint8_t* bytes, size_t size);

    int GetDataWidth() const { return m_Width; }
    int GetDataHeight() const { return m_Height; }
    TextureFormat GetTextureFormat() const { return m_Format; }
    int GetMipmapCount() const { return m_MipCount; }
    const uint8_t* GetImageData() const { return m_Texels.data(); }
    size_t GetImageDataSize() const { return m_Texels.size(); }

private:
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_Format = 0;
    int m_MipCount = 1;
    int m_ImageCount = 1;
    dynamic_array<uint8_t> m_Texels;
};

// A texture made from code: registered, reset and awakened with the mode.
Texture2D* CreateTexture2DObject(MemoryLabel label, int awakeMode);

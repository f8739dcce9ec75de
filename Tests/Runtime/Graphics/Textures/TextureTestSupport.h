#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// A recording device that also keeps a copy of every 2D upload's bytes.
class CapturingGfxDevice : public RecordingGfxDevice
{
public:
    struct Upload
    {
        TextureID texture;
        int32_t width, height, mipCount;
        uint32_t format, flags, usage;
        std::vector<uint8_t> bytes;
    };

    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height,
                         uint32_t format, int32_t mipCount, uint32_t uploadFlags, uint32_t usageMode) override
    {
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usageMode);
        uploads.push_back(Upload{texture, width, height, mipCount, format, uploadFlags, usageMode, std::vector<uint8_t>(data, data + dataSize)});
    }

    std::vector<Upload> uploads;
};

// Textures on the recording device under capabilities each test sets: full
// non-power-of-two support, every format sampled, a 16384 maximum, half and
// float filtering. The process-wide texture state is put back afterwards.
template <class Base>
class TextureTestOn : public Base
{
protected:
    TextureTestOn() : m_SavedCaps(GetGraphicsCaps())
    {
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotTextures = kNPOTFull;
        caps.maxTextureSize = 16384;
        caps.hasMirrorOnce = true;
        caps.hasHalfFloatFilter = true;
        caps.hasFloatFilter = true;
        for (bool& supported : caps.supportsTextureFormat)
            supported = true;
        SetGfxDevice(&device);
        log.SetSuppressConsole(true);
    }
    ~TextureTestOn() override
    {
        for (Texture* texture : m_Textures)
            Object::DestroyObjectImmediately(texture);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        Texture::SetMasterTextureLimit(0, false);
        Texture::SetAnisotropicFilteringForced(kAnisoPerTexture, true);
    }

    GraphicsCaps& Caps() { return GetGraphicsCaps(); }

    // A reset texture, destroyed after the test.
    template <class T = Texture2D>
    T* Make()
    {
        T* texture = NewTestObject<T>();
        texture->Reset();
        m_Textures.push_back(texture);
        return texture;
    }

    // A texture of the size and format with its bytes counting up from 0.
    Texture2D* MakeFilled(int32_t width, int32_t height, TextureFormat format, bool mips)
    {
        Texture2D* texture = Make();
        EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? kTextureInitMipmap : 0, 1, -1));
        if (TextureData* data = texture->GetTextureData())
        {
            for (size_t i = 0; i < data->GetImagesByteSize(); ++i)
                data->GetData()[i] = static_cast<uint8_t>(i);
        }
        return texture;
    }

    // The recorded calls of the operation, with "name(" and ")" cut off.
    std::vector<std::string> Calls(const char* name) const
    {
        std::vector<std::string> calls;
        for (const std::string& line : device.LogOf({name}))
            calls.push_back(line.substr(std::strlen(name) + 1, line.size() - std::strlen(name) - 2));
        return calls;
    }

    void Forget(Texture* texture) { std::erase(m_Textures, texture); }

    CapturingGfxDevice device;
    CapturedLog log;

private:
    GraphicsCaps m_SavedCaps;
    std::vector<Texture*> m_Textures;
};

using TextureTest = TextureTestOn<::testing::Test>;

// Bytes laid out by hand, little-endian unless big is set.
struct Bytes
{
    std::vector<uint8_t> data;
    bool big = false;

    Bytes() = default;
    explicit Bytes(bool bigEndian) : big(bigEndian) {}

    Bytes& Int(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * (big ? 3 - i : i))));
        return *this;
    }
    Bytes& Int64(int64_t value)
    {
        for (int i = 0; i < 8; ++i)
            data.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * (big ? 7 - i : i))));
        return *this;
    }
    Bytes& Raw(std::initializer_list<uint8_t> bytes)
    {
        data.insert(data.end(), bytes);
        return *this;
    }
    Bytes& Filled(size_t count, uint8_t value)
    {
        data.insert(data.end(), count, value);
        return *this;
    }
    // A bool and the padding to the next multiple of 4.
    Bytes& BoolAligned(bool value)
    {
        data.push_back(value ? 1 : 0);
        return Align();
    }
    Bytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    Bytes& Text(const char* text)
    {
        const size_t length = std::strlen(text);
        Int(static_cast<int32_t>(length));
        data.insert(data.end(), text, text + length);
        return Align();
    }
    // The settings at their defaults: bilinear, anisotropy 1, bias 0, repeat.
    Bytes& DefaultSettings() { return Int(1).Int(1).Int(0).Int(0).Int(0).Int(0); }
    // A stream location: offset, size, path.
    Bytes& Stream(int32_t offset = 0, int32_t size = 0, const char* path = "") { return Int(offset).Int(size).Text(path); }
};

/*
 * Checks what reaches the OpenGL ES device for compressed formats it may not sample. For ATC,
 * which cannot be decoded either, an upload must log one error with the texture's name and format,
 * and level 0 must read back as zeros. Formats that are sampled or decoded must log no such error.
 * Both tests capture a fresh log for each format, so counts do not add up across the loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// A texture in a compressed format Mesa cannot sample and the engine cannot
// decode (ATC), uploaded by the texture class to the OpenGL ES device.
class UndecodableFormatOnGles : public GlesDeviceTest
{
protected:
    std::vector<uint8_t> ReadLevel0(TextureID texture, int32_t width, int32_t height)
    {
        // The native pointer carries the GL texture name as an integer, hence the cast through
        // uintptr_t; it is not dereferenced.
        const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(device->GetNativeTexturePointer(texture)));
        return ReadTextureLevel0(device->GetLayer(), name, width, height);
    }
};

TEST_F(UndecodableFormatOnGles, AnAtcTextureReadsBackClearedAfterOneErrorNamingIt)
{
    ASSERT_FALSE(GetGraphicsCaps().supportsTextureFormat[kTexFormatATC_RGB]) << "this test needs a device without ATC";
    for (const TextureFormat format : {kTexFormatATC_RGB, kTexFormatATC_RGBA})
    {
        Texture2D* texture = NewTestObject<Texture2D>();
        texture->Reset();
        texture->SetName("Cliff Albedo");
        ASSERT_TRUE(texture->InitTexture(16, 16, format, kTextureInitMipmap, 1, -1));
        TextureData* data = texture->GetTextureData();
        // Nonzero source bytes give the later check for zeros its meaning: the zeros cannot be
        // this data passed through.
        std::fill(data->GetData(), data->GetData() + data->GetImageSize(), 0x5A);

        CapturedLog log;
        log.SetSuppressConsole(true);
        texture->UploadToGfxDevice();
        const std::string formatName = GetFormatName(GetGraphicsFormat(format, 0));
        // The short text counts any report of this kind and the long one pins the wording, so
        // together they allow exactly one error.
        EXPECT_EQ(log.CountContaining("cannot sample"), 1u) << formatName;
        EXPECT_EQ(log.CountContaining("Texture 'Cliff Albedo': the device cannot sample " + formatName + " and it cannot be decoded"), 1u);
        EXPECT_EQ(ReadLevel0(texture->GetTextureID(), 16, 16), std::vector<uint8_t>(16 * 16 * 4, 0)) << formatName;
        Object::DestroyObjectImmediately(texture);
    }
}

TEST_F(UndecodableFormatOnGles, FormatsTheDeviceSamplesOrTheEngineDecodesAreNotReported)
{
    for (const TextureFormat format : {kTexFormatRGBA32, kTexFormatETC_RGB, kTexFormatPVRTC4BPP_RGBA, kTexFormatASTC6X6_RGB})
    {
        CapturedLog log;
        log.SetSuppressConsole(true);
        EXPECT_TRUE(CheckDeviceTakesTextureFormat("Decodable", 0, format)) << format;
        EXPECT_EQ(log.CountContaining("cannot sample"), 0u) << format;
    }
}
} // namespace

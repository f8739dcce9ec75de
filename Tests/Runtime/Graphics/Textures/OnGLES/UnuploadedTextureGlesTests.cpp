#include <gtest/gtest.h>

#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace unuploaded_texture_gles
{
using BufferTextureRecordsOnGles = GlesDeviceTest;

// The OpenGL ES device makes a texture for sampler settings applied before
// any upload; destroying the texture object deletes it whether or not the
// pixels ever followed.
TEST_F(BufferTextureRecordsOnGles, ATextureDestroyedLeavesNoDeviceTextureWithOrWithoutAnUpload)
{
    if (!GetGraphicsCaps().has3DTexture)
        GTEST_SKIP() << "no 3D textures";
    for (const bool upload : {false, true})
    {
        SCOPED_TRACE(upload ? "settings, then an upload" : "settings alone");
        Texture3D* texture = NewTestObject<Texture3D>();
        texture->Reset();
        ASSERT_TRUE(texture->InitTexture(4, 2, 2, kTexFormatRGBAFloat, false));
        texture->SetWrapMode(kTexWrapClamp);
        if (upload)
            texture->UploadTexture();
        const TextureID id = texture->GetTextureID();
        const GlesTexture* record = GlesDeviceTextures::Find(id);
        ASSERT_NE(record, nullptr) << "the settings made the device's texture";
        EXPECT_NE(record->name, 0u);
        Object::DestroyObjectImmediately(texture);
        EXPECT_EQ(GlesDeviceTextures::Find(id), nullptr);
    }
}
} // namespace unuploaded_texture_gles

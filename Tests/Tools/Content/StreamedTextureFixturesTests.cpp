/*
 * Writes the fixture textures to an assets file and a resource file in a data folder, loads them
 * back through the persistent manager and checks names, mip counts, stream ranges and uploads. The
 * test class swaps in preset graphics caps and a recording device, and puts the caps back when it
 * is destroyed. The resource file has to exist before the writer appends to it, and the textures
 * are loaded only after both files are written.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Tools/Content/StreamedTextureFixtures.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kFixtureFile = "fixtures.assets";
// Not a multiple of 16 (62 * 16 + 8), so the first streamed texture cannot start right here: 1008
// is the earliest offset that passes the checks.
constexpr uint64_t kLeadingBytes = 1000;

class StreamedTextureFixtures : public DataFolderTest
{
protected:
    // The caps are copied in the initializer list, before the preset in the body overwrites them.
    StreamedTextureFixtures() : m_SavedCaps(GetGraphicsCaps())
    {
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        GetGraphicsCaps().npotTextures = kNPOTFull;
        GetGraphicsCaps().maxTextureSize = 4096;
        SetGfxDevice(&device);
    }
    ~StreamedTextureFixtures() override
    {
        // Ids are kept instead of pointers, so a texture that is already gone is skipped. This
        // runs while the recording device is still installed.
        for (InstanceID id : m_Textures)
            if (Object* texture = Object::IDToPointer(id))
                Object::DestroyObjectImmediately(texture);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Turns the file name and local identifier into an instance id, then resolves that to the
    // object.
    Texture2D* Load(int64_t pathID)
    {
        return PPtr<Texture2D>(GetPersistentManager().GetInstanceIDForPath(kFixtureFile, pathID)).Get();
    }

    RecordingGfxDevice device;
    std::vector<InstanceID> m_Textures;

private:
    GraphicsCaps m_SavedCaps;
};

// Streamed pixels go into the resource file after what it already holds (a
// data file's sound banks, say), at multiples of 16.
TEST_F(StreamedTextureFixtures, TheyLoadWithTheirPixelsStreamedFromTheResourceFile)
{
    const std::string resourceName = std::string(kFixtureFile) + kStreamedResourceSuffix;
    WriteBytes(resourceName, std::vector<uint8_t>(kLeadingBytes, 7));
    SerializedFileWriterSettings settings;
    settings.resourceFileName = resourceName;
    SerializedFileWriter writer(settings);
    writer.SetResourceDataStart(kLeadingBytes);
    // Ids are collected before the file is written, so the destructor can still clean up if the
    // write fails.
    for (Texture2D* texture : AddStreamedTextureFixtures(writer))
        m_Textures.push_back(texture->GetInstanceID());
    ASSERT_TRUE(writer.WriteFile(FullPath(kFixtureFile)));
    const std::vector<uint8_t> resource = ReadFileBytes(FullPath(resourceName));

    Texture2D* checker = Load(kFirstFixtureTextureLocalIdentifier);
    Texture2D* spark = Load(kFirstFixtureTextureLocalIdentifier + 1);
    Texture2D* gradient = Load(kFirstFixtureTextureLocalIdentifier + 2);
    ASSERT_NE(checker, nullptr);
    ASSERT_NE(spark, nullptr);
    ASSERT_NE(gradient, nullptr);
    EXPECT_STREQ(checker->GetName(), "Checker");
    // 64, 32, 16, 8, 4, 2 and 1 make seven levels.
    EXPECT_EQ(checker->GetMipmapCount(), 7);
    EXPECT_EQ(checker->GetStreamData().path, core::string(resourceName.c_str()));
    EXPECT_GE(checker->GetStreamData().offset, kLeadingBytes);
    EXPECT_EQ(checker->GetStreamData().offset % 16, 0u);
    EXPECT_LE(spark->GetStreamData().offset + spark->GetStreamData().size, resource.size());
    // One byte per texel and no mips: 1024 bytes.
    EXPECT_EQ(spark->GetStreamData().size, 32u * 32u);
    // The streamed textures must come back without CPU pixels.
    EXPECT_EQ(checker->GetTextureData(), nullptr);
    EXPECT_EQ(spark->GetTextureData(), nullptr);
    // The gradient keeps its pixels in the file and stays readable.
    ASSERT_NE(gradient->GetTextureData(), nullptr);
    EXPECT_TRUE(gradient->IsReadable());
    // The first byte is the red of the ramp's left end.
    EXPECT_EQ(gradient->GetTextureData()->GetData()[0], 20);
    const std::vector<std::string> uploads = device.LogOf({"UploadTexture2D"});
    // Uploads are expected in the order of the Load calls above, told apart by their sizes in the
    // log.
    ASSERT_GE(uploads.size(), 3u);
    EXPECT_NE(uploads[0].find(", 64, 64, "), std::string::npos);
    EXPECT_NE(uploads[1].find(", 32, 32, "), std::string::npos);
    EXPECT_NE(uploads[2].find(", 100, 4, "), std::string::npos);
}

} // namespace

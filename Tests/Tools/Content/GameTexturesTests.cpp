/*
 * Writes the shared assets file with its resource companion, then loads three textures from it on
 * a recording graphics device. The fixture swaps the global device and capabilities for known ones
 * while a test runs. The tests check where the pixels end up, what was uploaded and whether
 * writing twice gives identical bytes.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Tools/Content/GameTextures.h"
#include "Tools/Content/PlayerDataWriter.h"

namespace
{
class GameTexturesTest : public DataFolderTest
{
protected:
    // The saved copy is taken in the initializer list, before the body changes the global
    // capabilities. The preset is applied first so that it cannot overwrite the two fields set
    // after it.
    GameTexturesTest() : m_SavedCaps(GetGraphicsCaps())
    {
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        GetGraphicsCaps().npotTextures = kNPOTFull;
        GetGraphicsCaps().maxTextureSize = 4096;
        SetGfxDevice(&device);
    }
    ~GameTexturesTest() override
    {
        // Members are destroyed after this body, so the global pointer has to be cleared here or
        // it would be left pointing at a dead device.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    Texture2D* Load(int64_t pathID)
    {
        return PPtr<Texture2D>(GetPersistentManager().GetInstanceIDForPath(kSharedAssetsFileName, pathID)).Get();
    }

    RecordingGfxDevice device;

private:
    GraphicsCaps m_SavedCaps;
};

TEST_F(GameTexturesTest, SharedAssetsLoadWithTheirPixelsStreamedFromTheResourceFile)
{
    std::string error;
    ASSERT_TRUE(WriteSharedAssets(FullPath(kSharedAssetsFileName), error)) << error;
    const std::vector<uint8_t> resource = ReadFileBytes(FullPath(std::string(kSharedAssetsFileName) + kStreamedResourceSuffix));

    // The three textures have consecutive IDs. They are loaded in this order, and the upload log
    // is checked in the same order.
    Texture2D* checker = Load(kFirstGameTextureLocalIdentifier);
    Texture2D* spark = Load(kFirstGameTextureLocalIdentifier + 1);
    Texture2D* gradient = Load(kFirstGameTextureLocalIdentifier + 2);
    ASSERT_NE(checker, nullptr);
    ASSERT_NE(spark, nullptr);
    ASSERT_NE(gradient, nullptr);
    EXPECT_STREQ(checker->GetName(), "Checker");
    // 64 by 64 halves down to 1 by 1 through 64, 32, 16, 8, 4, 2 and 1: seven levels.
    EXPECT_EQ(checker->GetMipmapCount(), 7);
    EXPECT_EQ(checker->GetStreamData().path, core::string("sharedassets0.assets.resS"));
    // The pixels follow the sound banks, at multiples of 16, inside the resource file.
    EXPECT_EQ(checker->GetStreamData().offset % 16, 0u);
    EXPECT_LE(spark->GetStreamData().offset + spark->GetStreamData().size, resource.size());
    // One byte per pixel and a single level; a full mip chain would take 1365 bytes instead of
    // 1024.
    EXPECT_EQ(spark->GetStreamData().size, 32u * 32u);
    EXPECT_EQ(checker->GetTextureData(), nullptr);
    EXPECT_EQ(spark->GetTextureData(), nullptr);
    // The gradient keeps its pixels in the file and stays readable.
    ASSERT_NE(gradient->GetTextureData(), nullptr);
    EXPECT_TRUE(gradient->IsReadable());
    EXPECT_EQ(gradient->GetTextureData()->GetData()[0], 20);
    const std::vector<std::string> uploads = device.LogOf({"UploadTexture2D"});
    ASSERT_GE(uploads.size(), 3u);
    EXPECT_NE(uploads[0].find(", 64, 64, "), std::string::npos);
    EXPECT_NE(uploads[1].find(", 32, 32, "), std::string::npos);
    EXPECT_NE(uploads[2].find(", 100, 4, "), std::string::npos);
}

TEST_F(GameTexturesTest, TheBuilderWritesTheSameBytesEveryTime)
{
    std::string error;
    ASSERT_TRUE(WriteSharedAssets(FullPath("a.assets"), error)) << error;
    // Read before the second write, which goes to the same path and replaces both files. Using one
    // path also keeps the file name from causing a difference.
    const std::vector<uint8_t> first = ReadFileBytes(FullPath("a.assets"));
    const std::vector<uint8_t> firstResource = ReadFileBytes(FullPath("a.assets.resS"));
    ASSERT_TRUE(WriteSharedAssets(FullPath("a.assets"), error)) << error;
    EXPECT_EQ(ReadFileBytes(FullPath("a.assets")), first);
    EXPECT_EQ(ReadFileBytes(FullPath("a.assets.resS")), firstResource);
}
} // namespace

#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"

namespace
{
class AsyncUploadTest : public TextureTestOn<DataFolderTest>
{
protected:
    AsyncUploadManager& Manager() { return GetAsyncUploadManager(); }

    // A non-readable texture whose pixels lie in the resource file, which
    // the writer lays out; the file is written unless told otherwise.
    Texture2D* MakeStreamed(const char* name, int32_t width, int32_t height, TextureFormat format, bool mips, bool writeFile = true)
    {
        Texture2D* texture = MakeFilled(width, height, format, mips);
        texture->SetName(name);
        pixels.assign(texture->GetTextureData()->GetData(), texture->GetTextureData()->GetData() + texture->GetTextureData()->GetImagesByteSize());
        SerializedFileWriterSettings settings;
        settings.resourceFileName = "textures.resS";
        SerializedFileWriter writer(settings);
        // Something before the pixels, so the offset matters.
        const uint8_t filler[20] = {};
        writer.AddResourceData(filler, sizeof(filler));
        writer.AddStreamedTexture(1, *texture);
        texture->SetIsReadable(false);
        if (writeFile)
            WriteBytes("textures.resS", writer.GetResourceData());
        return texture;
    }

    // A streamed RGBA32 texture whose pixels, every byte the fill value, lie
    // at offset 32 of a resource file of its own; a fill of 0 writes no file.
    Texture2D* MakeStreamedFromFile(const char* name, const char* file, int32_t width, int32_t height, uint8_t fill)
    {
        Texture2D* texture = MakeStreamed(name, width, height, kTexFormatRGBA32, false, false);
        texture->GetStreamData().path = file;
        if (fill != 0)
            WriteBytes(file, std::vector<uint8_t>(32 + pixels.size(), fill));
        return texture;
    }

    // The bytes of the one upload to the texture.
    std::vector<uint8_t> UploadedBytes(const Texture2D& texture) const
    {
        for (const CapturingGfxDevice::Upload& upload : device.uploads)
            if (upload.texture == texture.GetMainTextureID())
                return upload.bytes;
        return {};
    }

    // One time slice as the player loop gives it.
    void Slice(int32_t milliseconds = 5, int32_t bufferMB = 4) { device.ExecuteAsyncUploads(milliseconds, bufferMB, 0); }

    std::vector<uint8_t> pixels;
};

TEST_F(AsyncUploadTest, StreamedTextureIsReadThenUploadedInALaterSlice)
{
    Texture2D* texture = MakeStreamed("brick", 16, 8, kTexFormatRGBA32, true);
    EXPECT_EQ(texture->GetStreamData().offset, 32u);
    texture->AwakeAfterLoadThreaded();
    AsyncUploadCommand* command = texture->GetPendingUploadCommand();
    const uint32_t fence = texture->GetPendingUploadFence();
    ASSERT_NE(command, nullptr);
    // The first slice makes the ring and issues the read; nothing uploads.
    Slice();
    EXPECT_EQ(Manager().GetRingCapacity(), 4u * kMebibyte);
    EXPECT_TRUE(device.uploads.empty());
    EXPECT_FALSE(AsyncUploadManager::IsDone(command, fence));
    Manager().WaitForCurrentRead();
    Slice();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].texture, texture->GetMainTextureID());
    EXPECT_EQ(device.uploads[0].width, 16);
    EXPECT_EQ(device.uploads[0].mipCount, 5);
    EXPECT_EQ(device.uploads[0].bytes, pixels);
    EXPECT_TRUE(AsyncUploadManager::IsDone(command, fence));
    EXPECT_EQ(Calls("SetTextureName").back(), std::to_string(texture->GetMainTextureID()) + ", \"brick\"");
    // Once everything queued has finished, the next slice frees the ring.
    Slice();
    EXPECT_FALSE(Manager().HasRing());
}

TEST_F(AsyncUploadTest, ZeroTimeSliceIssuesReadsAndSyncStillCompletes)
{
    Texture2D* texture = MakeStreamed("slow", 8, 8, kTexFormatRGBA32, false);
    texture->AwakeAfterLoadThreaded();
    Slice(0);
    Manager().WaitForCurrentRead();
    Slice(0);
    EXPECT_TRUE(device.uploads.empty());
    EXPECT_EQ(Manager().GetIssuedCount(), 1u);
    // The awake step completes the upload at once through the device.
    texture->AwakeAfterLoad(0);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].bytes, pixels);
    EXPECT_EQ(Calls("SyncAsyncUpload").size(), 1u);
    EXPECT_EQ(texture->GetTextureData(), nullptr);
    EXPECT_EQ(Texture::FindTextureByID(texture->GetMainTextureID()), texture);
}

TEST_F(AsyncUploadTest, CommandLargerThanTheRingWaitsForItToGrow)
{
    // 1024 x 1280 x 4 bytes: 5 MiB against a 4 MiB buffer.
    Texture2D* texture = MakeStreamed("large", 1024, 1280, kTexFormatRGBA32, false);
    texture->AwakeAfterLoadThreaded();
    Slice(5, 4);
    EXPECT_EQ(Manager().GetRingCapacity(), 4u * kMebibyte);
    EXPECT_EQ(Manager().GetIssuedCount(), 0u);
    Slice(5, 4);
    EXPECT_EQ(Manager().GetRingCapacity(), 8u * kMebibyte);
    EXPECT_EQ(Manager().GetIssuedCount(), 1u);
    device.SyncAsyncUpload(texture->GetMainTextureID(), texture->GetPendingUploadCommand(), texture->GetPendingUploadFence(), 4);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].bytes.size(), 5u * kMebibyte);
    EXPECT_EQ(device.uploads[0].bytes == pixels, true);
    EXPECT_EQ(Manager().GetPeakRingSize(), 5u * kMebibyte + 4u);
}

TEST_F(AsyncUploadTest, AFailedReadGivesItsBytesBackOnlyAfterTheReadsBeforeIt)
{
    // A 4 MiB ring: "first" (1 MiB) and "missing" (2.5 MiB, its file absent)
    // take 3.5 MiB; "third" (0.75 MiB) fits neither the 0.5 MiB left at the
    // end nor, while "first" waits to upload from it, the ring's start.
    log.Clear();
    Texture2D* first = MakeStreamedFromFile("first", "first.resS", 512, 512, 0x11);
    Texture2D* missing = MakeStreamedFromFile("missing", "absent.resS", 1024, 640, 0);
    Texture2D* third = MakeStreamedFromFile("third", "third.resS", 512, 384, 0xCC);
    for (Texture2D* texture : {first, missing, third})
        texture->AwakeAfterLoadThreaded();
    AsyncUploadCommand* failing = missing->GetPendingUploadCommand();
    AsyncUploadCommand* last = third->GetPendingUploadCommand();
    const uint32_t failingFence = missing->GetPendingUploadFence(), lastFence = third->GetPendingUploadFence();
    Slice(0);
    EXPECT_EQ(Manager().GetRingCapacity(), 4u * kMebibyte);
    EXPECT_EQ(Manager().GetIssuedCount(), 2u);
    // Zero-length slices collect the reads and upload nothing: the failed
    // read comes back while "first" is still to upload.
    for (int i = 0; i < 100 && !AsyncUploadManager::IsDone(failing, failingFence); ++i)
    {
        Manager().WaitForCurrentRead();
        Slice(0);
    }
    ASSERT_TRUE(AsyncUploadManager::IsDone(failing, failingFence));
    EXPECT_TRUE(device.uploads.empty());
    EXPECT_EQ(Manager().GetIssuedCount(), 2u) << "the failed read's bytes were given back before those of the read ahead of it";
    for (int i = 0; i < 100 && !AsyncUploadManager::IsDone(last, lastFence); ++i)
    {
        Slice();
        Manager().WaitForCurrentRead();
    }
    EXPECT_EQ(UploadedBytes(*first), std::vector<uint8_t>(512 * 512 * 4, 0x11));
    EXPECT_EQ(UploadedBytes(*third), std::vector<uint8_t>(512 * 384 * 4, 0xCC));
    EXPECT_NE(log.Console().find("async texture load: failed to load missing from "), std::string::npos);
}

TEST_F(AsyncUploadTest, MissingShortOrOutsideFilesFailWithTheirLine)
{
    struct Case
    {
        const char* name;
        const char* path;
        size_t keep; // bytes of the resource file written
    };
    const Case cases[] = {{"missing", "absent.resS", SIZE_MAX}, {"short", "textures.resS", 40}, {"outside", "../textures.resS", SIZE_MAX},
                          {"notresource", "textures.assets", SIZE_MAX}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        ResetLoadedDataErrorCount();
        device.uploads.clear();
        Texture2D* texture = MakeStreamed(c.name, 8, 8, kTexFormatRGBA32, false, false);
        std::vector<uint8_t> bytes(pixels.size() + 32, 7);
        if (c.keep != SIZE_MAX)
            bytes.resize(c.keep);
        WriteBytes("textures.resS", bytes);
        WriteBytes("textures.assets", bytes);
        texture->GetStreamData().path = c.path;
        texture->AwakeAfterLoadThreaded();
        AsyncUploadCommand* command = texture->GetPendingUploadCommand();
        const uint32_t fence = texture->GetPendingUploadFence();
        for (int i = 0; i < 100 && !AsyncUploadManager::IsDone(command, fence); ++i)
        {
            Slice();
            Manager().WaitForCurrentRead();
        }
        EXPECT_TRUE(AsyncUploadManager::IsDone(command, fence));
        EXPECT_TRUE(device.uploads.empty());
        EXPECT_NE(log.Console().find(std::string("async texture load: failed to load ") + c.name + " from "), std::string::npos);
        EXPECT_EQ(GetLoadedDataErrorCount(), 1u); // the data on disk is damaged: the run ends with 1
        Slice();
        EXPECT_FALSE(Manager().HasRing());
    }
}

// The dimension comes from the texture's file: one the device has no upload
// for fails the upload, and the run counts the damage.
TEST_F(AsyncUploadTest, AnUploadOfAnUnknownDimensionCountsAsDamagedData)
{
    log.Clear();
    ResetLoadedDataErrorCount();
    Texture2D* texture = MakeStreamed("odd", 8, 8, kTexFormatRGBA32, false);
    texture->AwakeAfterLoadThreaded();
    AsyncUploadCommand* command = texture->GetPendingUploadCommand();
    const uint32_t fence = texture->GetPendingUploadFence();
    ASSERT_NE(command, nullptr);
    command->packedSettings |= 0xFu << 14;
    for (int i = 0; i < 100 && !AsyncUploadManager::IsDone(command, fence); ++i)
    {
        Slice();
        Manager().WaitForCurrentRead();
    }
    EXPECT_TRUE(AsyncUploadManager::IsDone(command, fence));
    EXPECT_EQ(log.CountContaining("AsyncResourceUpload failed."), 1u);
    EXPECT_EQ(GetLoadedDataErrorCount(), 1u);
}

TEST_F(AsyncUploadTest, NonPowerOfTwoDataIsPreparedOnWorkers)
{
    CreateJobSystem();
    Caps().npotTextures = kNPOTRestricted;
    // With mips a restricted device needs power-of-two sizes: 16 x 8.
    Texture2D* texture = MakeStreamed("npot", 12, 6, kTexFormatRGBA32, true);
    texture->AwakeAfterLoadThreaded();
    device.SyncAsyncUpload(texture->GetMainTextureID(), texture->GetPendingUploadCommand(), texture->GetPendingUploadFence(), 4);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].texture, texture->GetMainTextureID());
    EXPECT_EQ(device.uploads[0].width, 16);
    EXPECT_EQ(device.uploads[0].height, 8);
    EXPECT_EQ(device.uploads[0].mipCount, 5);
    EXPECT_EQ(device.uploads[1].texture, texture->GetPaddedTextureID());
    // The padded copy: the data in the corner, its last column repeated.
    EXPECT_EQ(std::memcmp(device.uploads[1].bytes.data(), pixels.data(), 12 * 4), 0);
    EXPECT_EQ(std::memcmp(&device.uploads[1].bytes[12 * 4], &pixels[11 * 4], 4), 0);
    EXPECT_EQ(texture->GetTextureID(), texture->GetPaddedTextureID());
    DestroyJobSystem();
}

TEST_F(AsyncUploadTest, LoadedTextureStreamsItsPixelsEndToEnd)
{
    SerializedFileWriterSettings settings;
    settings.resourceFileName = "level.assets.resS";
    SerializedFileWriter writer(settings);
    Texture2D* source = MakeFilled(8, 4, kTexFormatRGB24, true);
    pixels.assign(source->GetTextureData()->GetData(), source->GetTextureData()->GetData() + source->GetTextureData()->GetImagesByteSize());
    source->SetIsReadable(false);
    writer.AddStreamedTexture(1, *source);
    ASSERT_TRUE(writer.WriteFile(FullPath("level.assets")));
    device.uploads.clear();
    Texture2D* loaded = PPtr<Texture2D>(GetPersistentManager().GetInstanceIDForPath("level.assets", 1)).Get();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].texture, loaded->GetMainTextureID());
    EXPECT_EQ(device.uploads[0].bytes, pixels);
    EXPECT_EQ(loaded->GetTextureData(), nullptr);
    EXPECT_EQ(loaded->GetStreamData().path, core::string("level.assets.resS"));
}
} // namespace

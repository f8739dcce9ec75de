// Cubemaps, 2D arrays, volumes and cube arrays whose pixels lie in a
// resource file: the upload manager reads them and uploads them through
// the class's own device operation.
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/CubemapArray.h"
#include "Runtime/Graphics/Textures/Texture2DArray.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"

namespace
{
// Pixels are streamed from a real file in the test's data folder and the device call that results
// is examined. StreamFrom writes the file and points the texture at it, then StreamAndUpload
// queues the read and drives the upload manager until the command is done. A texture therefore has
// to be initialised and given its stream location before it is awakened. The tests compare the
// recorded call's arguments, which Tail splits and trims, with sizes worked out from the
// dimensions.
class TextureClassStreamingTest : public TextureTestOn<DataFolderTest>
{
protected:
    TextureClassStreamingTest()
    {
        Caps().has2DArrayTexture = Caps().has3DTexture = Caps().hasCubemapArrayTexture = true;
        Caps().maxTextureArraySlices = 64;
    }
    ~TextureClassStreamingTest() override
    {
        // Cube arrays are created outside Make, so they are destroyed here, before the base class
        // is torn down.
        for (CubemapArray* array : m_CubeArrays)
            Object::DestroyObjectImmediately(array);
    }

    // The pixels at offset 20 of "textures.resS"; the stream data points there.
    void StreamFrom(Texture& texture, uint32_t size)
    {
        // The 20 zero bytes in front make the offset matter, and the pixels start at 1, so a read
        // from the start of the file would bring different data.
        std::vector<uint8_t> file(20, 0);
        for (uint32_t i = 0; i < size; ++i)
            file.push_back(static_cast<uint8_t>(i + 1));
        WriteBytes("textures.resS", file);
        texture.GetStreamData() = StreamingInfo{20, size, core::string("textures.resS", kMemString)};
    }
    // Queues the texture's read, then gives the manager slices until it is done.
    void StreamAndUpload(Texture& texture)
    {
        // This call creates the pending command, so the command and its fence can only be fetched
        // afterwards.
        texture.AwakeAfterLoadThreaded();
        AsyncUploadCommand* command = texture.GetPendingUploadCommand();
        const uint32_t fence = texture.GetPendingUploadFence();
        // A failed ASSERT leaves only this helper, not the calling test; the callers' own check on
        // the number of uploads then stops them.
        ASSERT_NE(command, nullptr);
        // The limit of four slices turns an upload that never finishes into a failed check below
        // instead of an endless loop.
        for (int slice = 0; slice < 4 && !AsyncUploadManager::IsDone(command, fence); ++slice)
        {
            device.ExecuteAsyncUploads(5, 4, 0);
            // Waiting for the file read between slices keeps the result independent of the speed
            // of the disk.
            GetAsyncUploadManager().WaitForCurrentRead();
        }
        EXPECT_TRUE(AsyncUploadManager::IsDone(command, fence));
    }
    CubemapArray* MakeCubeArray()
    {
        CubemapArray* array = CubemapArray::CreateObjectFromCode(kCreatedFromCodeAwakeMode, kMemTexture);
        m_CubeArrays.push_back(array);
        return array;
    }
    static std::vector<std::string> Tail(const std::string& call, size_t skip)
    {
        std::vector<std::string> arguments;
        size_t at = 0;
        while (at != std::string::npos)
        {
            // Arguments are separated by a comma and a space. For "a, b, c" and a skip of 2 the
            // result is just "c".
            const size_t next = call.find(", ", at);
            arguments.push_back(call.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next == std::string::npos ? next : next + 2;
        }
        // The skip must not exceed the number of arguments, as the start iterator would otherwise
        // pass the end.
        return std::vector<std::string>(arguments.begin() + static_cast<std::ptrdiff_t>(skip), arguments.end());
    }

private:
    std::vector<CubemapArray*> m_CubeArrays;
};

TEST_F(TextureClassStreamingTest, CubemapStreamsAllSixFaces)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(2, 2, kTexFormatRGBA32, 0, 6, -1));
    // Six 2 x 2 RGBA32 faces of 16 bytes make 96, the first two values expected below in reverse.
    StreamFrom(*cube, 96);
    StreamAndUpload(*cube);
    ASSERT_EQ(Calls("UploadTextureCube").size(), 1u);
    EXPECT_EQ(Tail(Calls("UploadTextureCube")[0], 2),
              (std::vector<std::string>{"96", "16", "2", std::to_string(GetGraphicsFormat(kTexFormatRGBA32, 0)), "1", "1"}));
    EXPECT_EQ(cube->GetSettings().m_WrapU, kTexWrapClamp) << "streamed cubemaps sample clamped too";
}

TEST_F(TextureClassStreamingTest, ArraysAndVolumesStreamTheirWholeData)
{
    Texture2DArray* array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(2, 2, 3, kTexFormatRGBA32, false));
    // Three slices of 16 bytes are 48. The upload call is expected to carry the size of one slice,
    // not the total.
    StreamFrom(*array, 48);
    StreamAndUpload(*array);
    ASSERT_EQ(Calls("UploadTexture2DArray").size(), 1u);
    EXPECT_EQ(Tail(Calls("UploadTexture2DArray")[0], 2), (std::vector<std::string>{"16", "2", "2", "3",
                                                                                    std::to_string(GetGraphicsFormat(kTexFormatRGBA32, 0)), "1", "1"}));

    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatAlpha8, false));
    // Alpha8 takes one byte a pixel, so 2 x 2 x 2 is 8 bytes, and the volume's call carries the
    // whole size.
    StreamFrom(*volume, 8);
    StreamAndUpload(*volume);
    ASSERT_EQ(Calls("UploadTexture3D").size(), 1u);
    EXPECT_EQ(Tail(Calls("UploadTexture3D")[0], 2),
              (std::vector<std::string>{"8", "2", "2", "2", std::to_string(GetGraphicsFormat(kTexFormatAlpha8, 0)), "1", "1"}));

    CubemapArray* cubes = MakeCubeArray();
    ASSERT_TRUE(cubes->InitTexture(1, 1, 2, kTexFormatRGBA32, false));
    // Two 1 x 1 cubemaps have 12 faces of 4 bytes, 48 in all. The call names the face size 4 and
    // the cubemap count 2, not the 12 faces.
    StreamFrom(*cubes, 48);
    StreamAndUpload(*cubes);
    ASSERT_EQ(Calls("UploadTextureCubeArray").size(), 1u);
    EXPECT_EQ(Tail(Calls("UploadTextureCubeArray")[0], 2),
              (std::vector<std::string>{"4", "1", "2", std::to_string(GetGraphicsFormat(kTexFormatRGBA32, 0)), "1", "1"}));
}

TEST_F(TextureClassStreamingTest, TheReadNeverPassesTheStoredSlice)
{
    Texture2DArray* array = Make<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(2, 2, 3, kTexFormatRGBA32, false));
    // The array needs 48 bytes but its stored slice holds 32. The read must be limited by the
    // slice, since bytes behind it need not belong to this texture.
    StreamFrom(*array, 32);
    array->AwakeAfterLoadThreaded();
    ASSERT_NE(array->GetPendingUploadCommand(), nullptr);
    EXPECT_EQ(array->GetPendingUploadCommand()->readSize, 32u);
    EXPECT_EQ(array->GetPendingUploadCommand()->fileOffset, 20u);
    // Two slices with a wait between them let the queued read finish before the test ends; the
    // checks above have already looked at the command.
    device.ExecuteAsyncUploads(5, 4, 0);
    GetAsyncUploadManager().WaitForCurrentRead();
    device.ExecuteAsyncUploads(5, 4, 0);
}
} // namespace

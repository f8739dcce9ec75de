/*
 * Checks the life of a 2D texture: creating its pixel storage, uploading it in a form the device
 * accepts, and dropping the data, the device textures and the identifiers again. Tests lower
 * single device capabilities through Caps() before the texture is created or uploaded, then
 * compare the uploads and calls that the capturing device recorded. Textures from Make are
 * uninitialised, while those from MakeFilled hold bytes that count up from 0 through the whole mip
 * chain, so a byte's value tells where it came from. Several tests clear the recorded uploads or
 * calls midway so that later checks see only the step under test.
 */
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
using Texture2DTest = TextureTest;

TEST_F(Texture2DTest, InitTextureAcceptsSizesUpTo16384AndRefusesOthers)
{
    int native = 0;
    Texture2D* texture = Make();
    // A native texture keeps no CPU copy, so the largest size costs nothing.
    EXPECT_TRUE(texture->InitTexture(16384, 16384, kTexFormatAlpha8, 0, 1, -1, &native));
    EXPECT_EQ(texture->GetDataWidth(), 16384);
    EXPECT_EQ(texture->GetTextureData(), nullptr);
    // One past the limit in each direction, and a negative width. A refused texture must be left
    // without any data.
    for (const auto& [width, height] : {std::pair{16385, 4}, std::pair{4, 16385}, std::pair{-1, 4}})
    {
        log.Clear();
        Texture2D* refused = Make();
        EXPECT_FALSE(refused->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1));
        EXPECT_EQ(log.CountContaining("Texture has out of range width / height"), 1u);
        EXPECT_EQ(refused->GetTextureData(), nullptr);
    }
}

TEST_F(Texture2DTest, InitTextureRefusesInvalidAndUnsupportedFormats)
{
    Texture2D* texture = Make();
    EXPECT_FALSE(texture->InitTexture(4, 4, 28, 0, 1, -1));
    EXPECT_EQ(log.CountContaining("TextureFormat is invalid!"), 1u);
    // A format can be valid and still be refused: this capability is checked separately and has
    // its own message, which names the format by number.
    Caps().supportsTextureFormat[kTexFormatRHalf] = false;
    EXPECT_FALSE(texture->InitTexture(4, 4, kTexFormatRHalf, 0, 1, -1));
    EXPECT_EQ(log.CountContaining("TextureFormat 15 is not supported on this platform"), 1u);
    // A byte count past 32 bits is refused without a message.
    log.Clear();
    // 16384 x 16384 pixels of 16 bytes are already 2^32 bytes for one image, and two images are
    // asked for.
    EXPECT_FALSE(texture->InitTexture(16384, 16384, kTexFormatRGBAFloat, 0, 2, -1));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Texture2DTest, InitTextureKeepsOneMipWhenTheCountExceedsTheChain)
{
    Texture2D* texture = Make();
    // A 64 x 64 image has only 7 levels. Asking for 20 leaves the mip count at 1, while the
    // complete image size is still computed for the 20 asked for.
    ASSERT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32, kTextureInitMipmap, 1, 20));
    EXPECT_EQ(texture->GetMipmapCount(), 1);
    EXPECT_EQ(static_cast<uint64_t>(texture->GetCompleteImageSize()), ComputeMipChainSize(64, 64, kTexFormatRGBA32, 20));
    // Mip count -1 with mips: the chain of the device size.
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, kTextureInitMipmap, 1, -1));
    // The longer side decides: 64, 32, 16, 8, 4, 2, 1 are 7 levels, the short side staying at 1
    // once it gets there.
    EXPECT_EQ(texture->GetMipmapCount(), 7);
    // The buffer has 4 bytes more than the chain, room for one spare RGBA32 pixel, and new data is
    // filled with 0xCD, not with zeros.
    EXPECT_EQ(texture->GetTextureData()->GetDataSize(), ComputeMipChainSize(64, 32, kTexFormatRGBA32, 7) + 4);
    EXPECT_EQ(texture->GetTextureData()->GetData()[0], 0xCD);
}

TEST_F(Texture2DTest, NonPowerOfTwoDataOnRestrictedDeviceUploadsScaledAndPaddedCopies)
{
    Caps().npotTextures = kNPOTRestricted;
    // Under the restricted capability both sides go up to the next power of two, 100 to 128 and 60
    // to 64, while the data keeps its own size.
    Texture2D* texture = MakeFilled(100, 60, kTexFormatRGBA32, true);
    EXPECT_EQ(texture->GetGPUWidth(), 128);
    EXPECT_EQ(texture->GetGPUHeight(), 64);
    device.ClearLog();
    texture->UploadTexture(false);
    // Two device textures result: the main one with the image scaled to 128 x 64 and its 8 levels,
    // then the padded one.
    ASSERT_EQ(device.uploads.size(), 2u);
    const auto& main = device.uploads[0];
    EXPECT_EQ(main.texture, texture->GetMainTextureID());
    EXPECT_EQ(main.width, 128);
    EXPECT_EQ(main.height, 64);
    EXPECT_EQ(main.mipCount, 8);
    EXPECT_EQ(main.flags, 3u);
    const auto& padded = device.uploads[1];
    EXPECT_EQ(padded.texture, texture->GetPaddedTextureID());
    EXPECT_EQ(padded.width, 128);
    EXPECT_EQ(padded.flags, 1u);
    // The padded copy holds the data unscaled, its right edge repeated.
    EXPECT_EQ(std::memcmp(padded.bytes.data(), texture->GetTextureData()->GetData(), 100 * 4), 0);
    // Pixel 99 is the last data column; 100 and 127 are the first and last of the padding, and
    // both repeat it.
    EXPECT_EQ(std::memcmp(&padded.bytes[100 * 4], &padded.bytes[99 * 4], 4), 0);
    EXPECT_EQ(std::memcmp(&padded.bytes[127 * 4], &padded.bytes[99 * 4], 4), 0);
    EXPECT_TRUE(texture->IsPaddedUploaded());
    // Once the padded copy is uploaded, it is the one handed out as the texture's identifier.
    EXPECT_EQ(texture->GetTextureID(), texture->GetPaddedTextureID());
    // The texel size follows the 100 x 60 data, not the 128 x 64 device texture.
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 100.0f);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 60.0f);
    EXPECT_EQ(Texture::FindTextureByID(texture->GetMainTextureID()), texture);
    EXPECT_EQ(Texture::FindTextureByID(texture->GetPaddedTextureID()), texture);
    // Both device textures are powers of two: their wraps stay.
    const std::vector<std::string> params = Calls("SetTextureParams");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0], std::to_string(texture->GetMainTextureID()) + ", {2 1 0 0 0 1 0 true 0 2}");
}

TEST_F(Texture2DTest, PadOnlyLightmapFormatUploadsThePaddedImageToTheMainID)
{
    Caps().npotTextures = kNPOTRestricted;
    Texture2D* texture = MakeFilled(100, 60, kTexFormatRGBA32, true);
    // The lightmap format has to be set before the upload, as it decides what is uploaded: the
    // padded image alone, and under the main identifier.
    texture->SetLightmapFormat(kLightmapFormatPadOnly);
    texture->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].texture, texture->GetMainTextureID());
    EXPECT_EQ(device.uploads[0].usage, 6u);
    EXPECT_EQ(std::memcmp(device.uploads[0].bytes.data(), texture->GetTextureData()->GetData(), 100 * 4), 0);
    EXPECT_FALSE(texture->IsPaddedUploaded());
    // The texel size now follows the padded width, 1/128, where a texture with both copies answers
    // 1/100.
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 128.0f);
}

TEST_F(Texture2DTest, BlockFormatOfPartialBlocksIsConvertedEvenWithFullSupport)
{
    Texture2D* texture = Make();
    // DXT1 stores blocks of 4 x 4 pixels, and 6 is no multiple of 4, so the size goes up to 8 x 8.
    // The main copy is decoded to RGBA32, 256 bytes; the padded copy stays DXT1 with 2 x 2 blocks
    // of 8 bytes.
    ASSERT_TRUE(texture->InitTexture(6, 6, kTexFormatDXT1, 0, 1, -1));
    texture->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].width, 8);
    EXPECT_EQ(device.uploads[0].format, GetGraphicsFormat(kTexFormatRGBA32, 0));
    EXPECT_EQ(device.uploads[0].bytes.size(), 8u * 8u * 4u);
    EXPECT_EQ(device.uploads[1].format, GetGraphicsFormat(kTexFormatDXT1, 0));
    EXPECT_EQ(device.uploads[1].bytes.size(), ComputeImageSize(8, 8, kTexFormatDXT1));
}

TEST_F(Texture2DTest, MasterTextureLimitNeverSkipsBelowEightPixels)
{
    Texture2D* texture = MakeFilled(16, 16, kTexFormatRGBA32, true);
    // A limit of 2 would begin at 4 x 4. Skipping stops at 8 x 8, so only one level is dropped and
    // 8, 4, 2 and 1 remain.
    Texture::SetMasterTextureLimit(2, false);
    texture->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 8);
    EXPECT_EQ(device.uploads[0].mipCount, 4);
    // The data of level 1 comes first.
    EXPECT_EQ(device.uploads[0].bytes[0], static_cast<uint8_t>(16 * 16 * 4));
}

TEST_F(Texture2DTest, DataAboveTheDeviceMaximumOrWithoutBytesUploadsOneMarkerTexel)
{
    Caps().maxTextureSize = 8;
    // Without mips there is no smaller level to fall back on when 16 exceeds the maximum of 8, so
    // a single marker texel takes the place of the image.
    Texture2D* texture = MakeFilled(16, 16, kTexFormatRGBA32, false);
    texture->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 1);
    EXPECT_EQ(device.uploads[0].format, GetGraphicsFormat(kTexFormatARGB32, 0));
    EXPECT_EQ(device.uploads[0].bytes, (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));
    // With mips the levels above the maximum are skipped instead.
    device.uploads.clear();
    Texture2D* mipped = MakeFilled(16, 16, kTexFormatRGBA32, true);
    mipped->UploadTexture(false);
    EXPECT_EQ(device.uploads[0].width, 8);
    // Sizes that claim a whole image while no image is held get the marker
    // too, not a read of 4 x 4 pixels from the near-empty buffer.
    device.uploads.clear();
    Texture2D* empty = Make();
    // The fifth argument is the image count: 0 gives the texture a size and no image.
    ASSERT_TRUE(empty->InitTexture(4, 4, kTexFormatRGBA32, 0, 0, -1));
    empty->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].bytes, (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));
}

TEST_F(Texture2DTest, NonReadableTextureDropsItsDataAfterUpload)
{
    Texture2D* texture = MakeFilled(8, 8, kTexFormatRGBA32, false);
    // Readability has to be switched off before the upload, because the upload is the moment at
    // which the CPU copy is dropped.
    texture->SetIsReadable(false);
    texture->UploadTexture(false);
    EXPECT_EQ(device.uploads.at(0).flags, 1u);
    EXPECT_EQ(texture->GetTextureData(), nullptr);
    // A second upload finds no data: it logs, and the device gets nothing new.
    texture->UploadTexture(false);
    EXPECT_EQ(log.CountContaining("No texture data available to upload"), 1u);
    EXPECT_EQ(device.uploads.size(), 1u);
}

TEST_F(Texture2DTest, UnloadDeletesBothDeviceTexturesAndKeepsTheIDs)
{
    Caps().npotTextures = kNPOTRestricted;
    Texture2D* texture = MakeFilled(100, 60, kTexFormatRGBA32, true);
    texture->UploadTexture(false);
    device.ClearLog();
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(Calls("DeleteTexture"),
              (std::vector<std::string>{std::to_string(texture->GetMainTextureID()), std::to_string(texture->GetPaddedTextureID())}));
    EXPECT_FALSE(texture->IsUploaded());
    // Destruction returns both identifiers.
    const TextureID main = texture->GetMainTextureID();
    const TextureID padded = texture->GetPaddedTextureID();
    Forget(texture);
    device.ClearLog();
    Object::DestroyObjectImmediately(texture);
    // The identifiers go back in the opposite order to the deletion above, the padded one first.
    EXPECT_EQ(Calls("FreeTextureID"), (std::vector<std::string>{std::to_string(padded), std::to_string(main)}));
    EXPECT_EQ(Texture::FindTextureByID(main), nullptr);
}

TEST_F(Texture2DTest, HalfFloatTextureWithoutHalfFilteringStoresPointFiltering)
{
    Caps().hasHalfFloatFilter = false;
    Texture2D* texture = MakeFilled(4, 4, kTexFormatRGBAHalf, false);
    texture->ApplySettings();
    // The fallback is written to the texture's stored settings, so later reads of them see point
    // filtering too.
    EXPECT_EQ(texture->GetSettings().m_FilterMode, kTexFilterPoint);
}

TEST_F(Texture2DTest, RebuildMipMapStopsAtTheTexturesOwnMipCount)
{
    Texture2D* texture = Make();
    // A full chain for 8 x 8 would have 4 levels; this texture holds only 2.
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, kTextureInitMipmap, 1, 2));
    TextureData* data = texture->GetTextureData();
    std::memset(data->GetData(), 200, 8 * 8 * 4);
    // 256 bytes for level 0 and 64 for level 1, so the spare pixel begins at byte 320. A third
    // level would overwrite its 0xCD with 200.
    const size_t chain = ComputeMipChainSize(8, 8, kTexFormatRGBA32, 2);
    texture->RebuildMipMap();
    EXPECT_EQ(data->GetData()[8 * 8 * 4], 200);
    // The spare pixel behind the two levels is untouched.
    EXPECT_EQ(data->GetData()[chain], 0xCD);
    // Compressed data is refused.
    Texture2D* compressed = Make();
    ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatDXT1, kTextureInitMipmap, 1, -1));
    compressed->RebuildMipMap();
    EXPECT_EQ(log.CountContaining("Rebuilding mipmaps of compressed textures is not supported"), 1u);
}

TEST_F(Texture2DTest, ExtractImageWithoutPixelsIsRefused)
{
    Texture2D* texture = MakeFilled(4, 4, kTexFormatRGBA32, false);
    Image image(4, 4, kTexFormatRGBA32);
    EXPECT_TRUE(texture->ExtractImage(image, BlitMode::NoScale, false, 0));
    // Image and texture agree in size and format, so byte 5 arrives with its filled value of 5.
    EXPECT_EQ(image.GetImageData()[5], 5);
    Texture2D* empty = Make();
    EXPECT_FALSE(empty->ExtractImage(image, BlitMode::NoScale, false, 0));
    EXPECT_EQ(log.CountContaining("Texture is not accessible."), 1u);
}

TEST_F(Texture2DTest, SharedPixelDataIsCopiedBeforeWrites)
{
    Texture2D* texture = MakeFilled(4, 4, kTexFormatRGBA32, false);
    TextureData* shared = texture->GetTextureData();
    // The second reference makes the data shared. Asking for an image reference then gives the
    // texture its own copy first, so writes through the reference cannot reach the other holder.
    shared->AddRef();
    ImageReference reference;
    ASSERT_TRUE(texture->GetImageReference(reference, 0, 0));
    EXPECT_NE(texture->GetTextureData(), shared);
    // The texture has let go of the old data, which leaves the test's reference as the last one;
    // the Release at the end gives it up.
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    // The image reference points into the new copy, and the pixels came along.
    EXPECT_EQ(reference.GetImageData()[3], 3);
    shared->Release();
}

TEST_F(Texture2DTest, AwakeAfterLoadUploadsUnlessTold)
{
    Texture2D* texture = MakeFilled(4, 4, kTexFormatRGBA32, false);
    // The argument 32 suppresses the upload; the data stays, so the next call with 0 can still
    // upload it.
    texture->AwakeAfterLoad(32);
    EXPECT_TRUE(device.uploads.empty());
    texture->AwakeAfterLoad(0);
    EXPECT_EQ(device.uploads.size(), 1u);
    // A stream path without a pending upload is reported.
    Texture2D* streamed = MakeFilled(4, 4, kTexFormatRGBA32, false);
    streamed->GetStreamData().path = "sharedassets0.assets.resS";
    streamed->AwakeAfterLoad(0);
    EXPECT_EQ(log.CountContaining("No texture data available. Please mark the texture readable or don't instantiate it."), 1u);
    // The texture gives up its data in this case, although it held filled pixels before the call.
    EXPECT_EQ(streamed->GetTextureData(), nullptr);
}
} // namespace

// The procedural texture on the recording device: placeholder, baked and
// generated uploads, read-back of readable outputs, and its stored form laid
// out by hand.
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralTextureTransfer.h"
#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace procedural_texture_tests
{
// Stored lays out the bytes of a saved texture and Load turns them into an awakened one, so the
// tests can check reading, uploading and writing against known bytes.
class ProceduralTextureTest : public ProceduralTest
{
protected:
    // The stored form: the Texture base (the name), the material reference,
    // the output description, settings, baked data and parameters.
    static Bytes Stored(int32_t format, std::initializer_list<uint8_t> baked, TextureParameters bakedParameters, int32_t lightmapFormat = 0)
    {
        Bytes bytes;
        bytes.Text("out").Int(0).Int64(0);          // name, m_SubstanceMaterial
        // The two halves differ so that a swap would show: 0xB must read back as the archive uid
        // and 0xC as the package uid.
        bytes.Int64(0x0000000B0000000Cll);         // m_SubstanceTextureUID
        bytes.Int(2).Int(0).Int64(0);              // Type, AlphaSource, m_AlphaSourceUID
        bytes.Raw({1, 0}).Align();                 // the two bools, aligned
        bytes.Int(1).Int(format).DefaultSettings(); // m_Mipmaps, Format, settings
        // The length precedes the data, and the padding after it depends on that length; without
        // the alignment the parameters would be read from the wrong place.
        bytes.Int(static_cast<int32_t>(baked.size())).Raw(baked).Align();
        bytes.Int(bakedParameters.width).Int(bakedParameters.height).Int(bakedParameters.mipLevels).Int(bakedParameters.textureFormat);
        bytes.Int(0).Int(0).Int(0).Int(64);        // m_TextureParameters
        bytes.Int(lightmapFormat).Int(0);
        return bytes;
    }
    ProceduralTexture* Load(const Bytes& bytes)
    {
        ProceduralTexture* texture = Make<ProceduralTexture>();
        ReadObject<StreamReadTransfer>(*texture, bytes.data);
        // Uploads happen on waking, not on reading. Tests that need the baked bytes afterwards
        // must read the object without this helper.
        texture->AwakeAfterLoad(2);
        return texture;
    }
};

TEST_F(ProceduralTextureTest, AFreshTextureHasNoSizeAndIsTwoDimensional)
{
    ProceduralTexture* texture = Make<ProceduralTexture>();
    EXPECT_EQ(texture->GetMipmapCount(), 0);
    EXPECT_EQ(texture->GetDataWidth(), 0);
    EXPECT_EQ(texture->GetDataHeight(), 0);
    // A mip count of 0 counts as having mips, because the answer is simply whether the count
    // differs from 1.
    EXPECT_TRUE(texture->HasMipMap()) << "0 is not 1";
    EXPECT_EQ(texture->GetDimension(), 2);
    EXPECT_FALSE(texture->ClassQuerySlot12());
}

TEST_F(ProceduralTextureTest, WithoutBakedDataAOneTexelPlaceholderUploadsOnce)
{
    ProceduralTexture* texture = Load(Stored(1, {}, {}));
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 1);
    EXPECT_EQ(device.uploads[0].height, 1);
    EXPECT_EQ(device.uploads[0].mipCount, 1);
    EXPECT_EQ(device.uploads[0].format, 81u) << "the graphics format the device takes";
    // One opaque red texel in RGBA order.
    EXPECT_EQ(device.uploads[0].bytes, (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(texture->GetOutputDesc().uploadState, kSubstanceUploadPlaceholder);
    // The placeholder state set by the first call keeps the second from uploading again.
    texture->AwakeAfterLoad(2);
    EXPECT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(Texture::FindTextureByID(texture->GetTextureID()), texture);
}

TEST_F(ProceduralTextureTest, BakedDataUploadsOnceAndIsEmptied)
{
    // 2 by 1 texels of four bytes each make the 8 baked bytes below.
    TextureParameters baked{2, 1, 1, kTexFormatRGBA32};
    ProceduralTexture* texture = Load(Stored(1, {1, 2, 3, 4, 5, 6, 7, 8}, baked));
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 2);
    EXPECT_EQ(device.uploads[0].bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(texture->GetTextureParameters(), baked);
    // The bytes are needed only for the upload and are dropped after it, while the parameters stay
    // and still describe the texture.
    EXPECT_TRUE(texture->GetBakedData().empty());
    EXPECT_EQ(texture->GetOutputDesc().uploadState, kSubstanceUploadBaked);
    // The texel size is one over the width: 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 0.5f);
    texture->AwakeAfterLoad(2);
    EXPECT_EQ(device.uploads.size(), 1u) << "a second awake does nothing";
}

TEST_F(ProceduralTextureTest, StoredFormatOutsideTheRangeReadsAsZeroAndAsksForPvrtc)
{
    // 7 is above the highest accepted format, 3, and becomes 0. The output format then follows
    // from the corrected value: 0 gives 33, while below 2 gives 32 and 3 gives 4.
    ProceduralTexture* texture = Load(Stored(7, {}, {}, kLightmapFormatNormalAlphaGreen));
    EXPECT_EQ(texture->GetOutputDesc().format, 0);
    EXPECT_EQ(texture->GetOutputDesc().outputFormat, 33);
    EXPECT_EQ(texture->GetLightmapFormat(), kLightmapFormatNormalUnpacked) << "an alpha-green normal map becomes 4";
    // The converted lightmap format is copied into the output description too, so both must show
    // the new value and not the stored one.
    EXPECT_EQ(texture->GetOutputDesc().usage, kLightmapFormatNormalUnpacked);
    EXPECT_EQ(texture->GetOutputDesc().ArchiveUID(), 0xBu);
    EXPECT_EQ(texture->GetOutputDesc().PackageUID(), 0xCu);
    EXPECT_EQ(Load(Stored(2, {}, {}))->GetOutputDesc().outputFormat, 32);
    EXPECT_EQ(Load(Stored(3, {}, {}))->GetOutputDesc().outputFormat, 4);
}

TEST_F(ProceduralTextureTest, TheStoredFormWritesBackByteForByte)
{
    // Three baked bytes bring the padding into play. The format is one that reading keeps, since a
    // corrected one would not write back the same.
    const Bytes bytes = Stored(1, {9, 8, 7}, TextureParameters{1, 1, 1, 3});
    ProceduralTexture* texture = Make<ProceduralTexture>();
    // The texture is not awakened, because waking uploads and empties the baked data and the
    // written form would then be shorter.
    ReadObject<StreamReadTransfer>(*texture, bytes.data);
    EXPECT_EQ(WriteObject(*texture), bytes.data);
    // Every truncation reads without a crash.
    for (size_t length = 0; length < bytes.data.size(); length += 3)
    {
        ProceduralTexture* cut = Make<ProceduralTexture>();
        ReadObject<StreamReadTransfer>(*cut, std::vector<uint8_t>(bytes.data.begin(), bytes.data.begin() + static_cast<std::ptrdiff_t>(length)));
        // Whatever the cut leaves in the format field, the range correction must still hold.
        EXPECT_LE(cut->GetOutputDesc().format, 3);
    }
}

TEST_F(ProceduralTextureTest, GeneratedImagesReplaceTheDeviceTextureOnlyWhenTheyDiffer)
{
    ProceduralMaterial* material = MakeMaterial();
    // Set on the material before the first upload, because the texture keeps pixels for reading
    // back only if its owner is readable at that time.
    material->GetData().Set(kProceduralReadable);
    ProceduralTexture* texture = MakeOutputTexture(material);
    texture->GetOutputDesc().format = 1;
    // The placeholder upload is already done, so the device texture exists and the first delete
    // counted below is its own.
    device.ClearLog();
    SubstanceGeneratedImage first = MakeImage(2, 2, 0x40);
    texture->UploadGenerated(first);
    EXPECT_EQ(device.LogOf({"DeleteTexture"}).size(), 1u) << "the placeholder goes first";
    // The counts add up over the three uploads: 1 by 1 to 2 by 2 deletes once, 2 by 2 again adds
    // nothing, and 4 by 2 deletes a second time.
    SubstanceGeneratedImage same = MakeImage(2, 2, 0x41);
    texture->UploadGenerated(same);
    EXPECT_EQ(device.LogOf({"DeleteTexture"}).size(), 1u) << "same size and format: no delete";
    SubstanceGeneratedImage bigger = MakeImage(4, 2, 0x42);
    texture->UploadGenerated(bigger);
    EXPECT_EQ(device.LogOf({"DeleteTexture"}).size(), 2u);
    EXPECT_EQ(texture->GetOutputDesc().uploadState, kSubstanceUploadGenerated);
    EXPECT_TRUE(texture->HasGeneratedContent());
    // Readable RAW output: the last image reads back.
    std::vector<ColorRGBA32> pixels(8);
    ASSERT_TRUE(texture->ReadPixels32(pixels.data()));
    // The buffer holds 4 * 2 = 8 pixels. Checking the last one shows that the full new size was
    // read, and 0x42 that it came from the third image.
    EXPECT_EQ(pixels[7].r, 0x42);
    // Only the description changes and the pixels are still there, so the refusal and its message
    // come from the format alone.
    texture->GetOutputDesc().format = 0;
    EXPECT_FALSE(texture->ReadPixels32(pixels.data()));
    EXPECT_EQ(log.CountContaining("should be set to RAW in order to use GetPixels32"), 1u);
    // Uploading does not take over the pixels, so the test frees all three images, or the
    // fixture's memory count would fail.
    for (SubstanceGeneratedImage* image : {&first, &same, &bigger})
        SubstanceFreeImage(image->pixels);
}

TEST_F(ProceduralTextureTest, AnUnknownKitFormatIsLoggedAndTakenAsRgba32)
{
    // A texture without an owner material must still accept a generated image.
    ProceduralTexture* texture = MakeOutputTexture(nullptr);
    SubstanceGeneratedImage image = MakeImage(2, 2, 1);
    // The pixels stay as MakeImage made them and only the packed format changes to 3, so the data
    // really fits the RGBA32 it is taken as.
    image.packed = SubstanceGeneratedImage::Pack(2, 2, 3, 0, 1);
    texture->UploadGenerated(image);
    EXPECT_EQ(log.CountContaining("Substance output format 3 is not supposed to be generated by the Substance engine"), 1u);
    EXPECT_EQ(texture->GetTextureParameters().textureFormat, kTexFormatRGBA32);
    SubstanceFreeImage(image.pixels);
}
} // namespace procedural_texture_tests

/*
 * Checks the stored form of a 2D texture, comparing written bytes with layouts built by hand and
 * reading them back through the stream, byte-swapped and type-tree readers. The stored form is a
 * run of header fields, a byte count with that many pixel bytes padded to a multiple of 4, and the
 * stream offset, size and path. Several tests write a sound texture and then patch single bytes at
 * computed offsets, so they depend on the exact field order and on the name being empty. They show
 * which mismatches between sizes and pixels leave the texture without data and which are accepted.
 */
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
using Texture2DTransferTest = TextureTest;

TEST_F(Texture2DTransferTest, WritesTheFormLaidOutByHand)
{
    Texture2D* texture = Make();
    texture->SetName("t");
    ASSERT_TRUE(texture->InitTexture(2, 1, kTexFormatRGBA32, 0, 1, -1));
    std::memcpy(texture->GetTextureData()->GetData(), "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    Bytes expected;
    // In order: name, width, height, complete image size, format, mip count, the readable flag
    // with three bytes of padding, image count, dimension, settings, lightmap format and colour
    // space.
    expected.Text("t").Int(2).Int(1).Int(8).Int(4).Int(1).Raw({1, 0, 0, 0}).Int(1).Int(2).DefaultSettings().Int(0).Int(0);
    // The count covers the 8 pixel bytes only, not the spare bytes behind them in memory.
    expected.Int(8).Raw({1, 2, 3, 4, 5, 6, 7, 8}).Int(0).Int(0).Text("");
    EXPECT_EQ(WriteObject(*texture), expected.data);
}

TEST_F(Texture2DTransferTest, OddByteCountIsPaddedWithZeros)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(3, 1, kTexFormatAlpha8, 0, 1, -1));
    std::memcpy(texture->GetTextureData()->GetData(), "\x0A\x0B\x0C", 3);
    const std::vector<uint8_t> bytes = WriteObject(*texture);
    // Image data, then offset 0, size 0 and the empty path.
    const std::vector<uint8_t> tail(bytes.end() - 20, bytes.end());
    EXPECT_EQ(tail, (Bytes().Int(3).Raw({10, 11, 12, 0}).Int(0).Int(0).Int(0).data));
}

TEST_F(Texture2DTransferTest, TextureWithoutPixelsWritesZeroSizes)
{
    Texture2D* texture = MakeFilled(8, 8, kTexFormatRGBA32, false);
    texture->SetIsReadable(false);
    // The upload drops the CPU copy of a texture that is not readable, which sets up the state
    // under test.
    texture->UploadTexture(false);
    ASSERT_EQ(texture->GetTextureData(), nullptr);
    Bytes expected;
    // Without pixels the width, height, size, format and image count are all written as 0, but the
    // mip count is still 1 and the dimension 2.
    expected.Text("").Int(0).Int(0).Int(0).Int(0).Int(1).Raw({0, 0, 0, 0}).Int(0).Int(2).DefaultSettings().Int(0).Int(0);
    expected.Int(0).Int(0).Int(0).Text("");
    EXPECT_EQ(WriteObject(*texture), expected.data);
}

TEST_F(Texture2DTransferTest, StreamWrittenTextureReadsBackByteForByte)
{
    // An odd size with 3-byte pixels, so neither rows nor levels fall on multiples of 4. The
    // levels are 6 x 5, 3 x 2 and 1 x 1, hence the 3 mips below.
    Texture2D* texture = MakeFilled(6, 5, kTexFormatRGB24, true);
    texture->SetName("round trip");
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetLightmapFormat(3);
    texture->SetStoredColorSpaceNoApply(1);
    texture->GetStreamData() = StreamingInfo{12, 34, "x.resS"};
    const std::vector<uint8_t> bytes = WriteObject(*texture);
    Texture2D* read = Make();
    ReadObject<StreamReadTransfer>(*read, bytes);
    // Writing the read object again compares every stored field at once; the checks after it cover
    // values derived on reading, such as the texel size.
    EXPECT_EQ(WriteObject(*read), bytes);
    EXPECT_EQ(read->GetDataWidth(), 6);
    EXPECT_EQ(read->GetMipmapCount(), 3);
    EXPECT_EQ(read->GetGPUWidth(), 6);
    EXPECT_FLOAT_EQ(read->GetTexelSizeY(), 1.0f / 5.0f);
    EXPECT_EQ(read->GetStreamData().path, core::string("x.resS"));
    // The type-tree read of the built tree gives the same object.
    TypeTree tree;
    // The tree describes the layout of the same bytes, so this reader finds the fields by the tree
    // and must reach the same result.
    BuildObjectTree(tree, *texture);
    Texture2D* byTree = Make();
    ReadObjectByTree(*byTree, tree, bytes);
    EXPECT_EQ(WriteObject(*byTree), bytes);
}

TEST_F(Texture2DTransferTest, TypeTreeNamesTheFieldsInOrderWithTheirFlags)
{
    Texture2D* texture = MakeFilled(2, 2, kTexFormatRGBA32, false);
    TypeTree tree;
    BuildObjectTree(tree, *texture);
    std::vector<std::pair<std::string, uint32_t>> fields;
    // Only the direct children of the root are listed, so the fields inside the settings and the
    // stream record are not. The two alignment flags are masked out before the comparison.
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        fields.emplace_back(std::string(child.Name()) + ":" + child.Type(), child.GetNode().m_MetaFlags & ~kMetaFlagAlignBytes & ~kMetaFlagAnyChildAlignsBytes);
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"m_Name:string", 1},       {"m_Width:int", 16},          {"m_Height:int", 16},           {"m_CompleteImageSize:int", 16},
        {"m_TextureFormat:int", 1}, {"m_MipCount:int", 16},       {"m_IsReadable:bool", 0},       {"m_ImageCount:int", 16},
        {"m_TextureDimension:int", 1}, {"m_TextureSettings:GLTextureSettings", 0}, {"m_LightmapFormat:int", 0}, {"m_ColorSpace:int", 0},
        {"image data:TypelessData", 1}, {"m_StreamData:StreamingInfo", 0},
    };
    EXPECT_EQ(fields, expected);
}

TEST_F(Texture2DTransferTest, SwappedReadSwapsSixteenBitPixelsOnly)
{
    // RGB565 packs a pixel into one 16-bit word, whose bytes are exchanged. RGBAHalf keeps its
    // byte order, although its channels are 16 bits wide too.
    for (const auto& [format, swaps] : {std::pair{kTexFormatRGB565, true}, std::pair{kTexFormatRGBAHalf, false}})
    {
        Texture2D* texture = Make();
        ASSERT_TRUE(texture->InitTexture(2, 1, format, 0, 1, -1));
        const size_t size = texture->GetTextureData()->GetImagesByteSize();
        // Ascending bytes from 1 make an exchange visible: the first two read back as 2, 1 when
        // swapped and as 1, 2 when not.
        for (size_t i = 0; i < size; ++i)
            texture->GetTextureData()->GetData()[i] = static_cast<uint8_t>(i + 1);
        const std::vector<uint8_t> bytes = WriteSwapped(*texture);
        Texture2D* read = Make();
        EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(*read, bytes), bytes.size());
        // The header integers are swapped back for both formats; only the treatment of the pixels
        // differs.
        EXPECT_EQ(read->GetDataWidth(), 2);
        EXPECT_EQ(read->GetEffectiveFormat(), format);
        const uint8_t* pixels = read->GetTextureData()->GetData();
        EXPECT_EQ(pixels[0], swaps ? 2 : 1) << format;
        EXPECT_EQ(pixels[1], swaps ? 1 : 2) << format;
    }
}

TEST_F(Texture2DTransferTest, SizeWithoutAnImageIsRefused)
{
    // 4 x 4 RGBA32, one mip, not readable, image count 0 and no pixel bytes:
    // the sizes promise an image that nothing holds.
    Bytes stored;
    stored.Text("t").Int(4).Int(4).Int(64).Int(4).Int(1).Raw({0, 0, 0, 0}).Int(0).Int(2).DefaultSettings().Int(0).Int(0);
    stored.Int(0).Int(0).Int(0).Text("");
    Texture2D* read = Make();
    // The whole object is consumed although its content is refused, so the reader ends where the
    // stored object ends.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*read, stored.data), stored.data.size());
    EXPECT_EQ(read->GetTextureData(), nullptr);
    EXPECT_EQ(read->GetDataWidth(), 0);
    EXPECT_EQ(log.CountContaining("Texture has a size but no image; the texture is left without pixels"), 1u);
    read->UploadTexture(false);
    EXPECT_TRUE(device.uploads.empty());
}

TEST_F(Texture2DTransferTest, DataShorterThanItsSizesIsRefused)
{
    Texture2D* texture = MakeFilled(4, 4, kTexFormatRGBA32, false);
    std::vector<uint8_t> bytes = WriteObject(*texture);
    // One byte short: the stored count says 63 and one pixel byte is gone.
    const size_t countAt = bytes.size() - 12 - 64 - 4;
    ASSERT_EQ(bytes[countAt], 64);
    bytes[countAt] = 63;
    // Removes the last pixel byte, so that the bytes present agree with the stored 63 and only the
    // texture's sizes disagree.
    bytes.erase(bytes.begin() + countAt + 4 + 63);
    Texture2D* read = Make();
    ReadObject<StreamReadTransfer>(*read, bytes);
    EXPECT_EQ(read->GetTextureData(), nullptr);
    EXPECT_EQ(read->GetDataWidth(), 0);
    EXPECT_EQ(log.CountContaining("the texture is left without pixels"), 1u);
    read->UploadTexture(false);
    EXPECT_TRUE(device.uploads.empty());
    // A file cut short inside the pixels is refused too.
    std::vector<uint8_t> cut = WriteObject(*texture);
    // Takes away the 12 bytes behind the pixels and 8 of the pixel bytes, while the count still
    // says 64.
    cut.resize(cut.size() - 20);
    Texture2D* truncated = Make();
    ReadObject<StreamReadTransfer>(*truncated, cut);
    EXPECT_EQ(truncated->GetTextureData(), nullptr);
}

TEST_F(Texture2DTransferTest, StoredSizesNotCoveringTheMipsAreRefused)
{
    Texture2D* texture = MakeFilled(4, 4, kTexFormatRGBA32, false);
    std::vector<uint8_t> bytes = WriteObject(*texture);
    // m_MipCount (after the empty name, width, height, size and format) says 3.
    ASSERT_EQ(bytes[20], 1);
    // Three levels of 4 x 4 RGBA32 need 64 + 16 + 4 = 84 bytes, but the stored size is 64.
    bytes[20] = 3;
    Texture2D* read = Make();
    ReadObject<StreamReadTransfer>(*read, bytes);
    EXPECT_EQ(read->GetTextureData(), nullptr);
    EXPECT_EQ(log.CountContaining("does not cover"), 1u);
}

TEST_F(Texture2DTransferTest, NonReadableWithoutBytesGetsARecordWithoutBytes)
{
    Texture2D* texture = MakeFilled(8, 8, kTexFormatRGBA32, false);
    std::vector<uint8_t> bytes = WriteObject(*texture);
    // Unnamed: m_IsReadable at 24, the image byte count at 68.
    ASSERT_EQ(bytes[68], 0);
    ASSERT_EQ(bytes[69], 1);
    bytes[24] = 0;
    bytes[69] = 0;
    // The pixels start right behind the count, at 72. The image count stays 1, which is what
    // separates this accepted form from the refused one with image count 0.
    bytes.erase(bytes.begin() + 72, bytes.begin() + 72 + 256);
    Texture2D* read = Make();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*read, bytes), bytes.size());
    ASSERT_NE(read->GetTextureData(), nullptr);
    EXPECT_EQ(read->GetTextureData()->GetWidth(), 8);
    // The record knows its size but has no buffer, so code that finds texture data must still
    // check the pointer before reading pixels.
    EXPECT_EQ(read->GetTextureData()->GetData(), nullptr);
    EXPECT_FALSE(read->IsReadable());
    EXPECT_TRUE(log.Entries().empty());
}

// Version 1 stored "m_MipMap" instead of the mip count.
struct StoredTexture2DV1
{
    // The stored layout presents itself under the real class name, so Texture2D reads it as an
    // earlier form of itself.
    static const char* GetTypeString() { return "Texture2D"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    core::string name = core::string("v1", kMemString);
    int32_t width = 100, height = 100, imageSize = 0, format = kTexFormatRGBA32;
    bool mipMap = true;
    // Not readable, with one image and no pixel bytes: the combination that is accepted without
    // pixels, so the test needs no image data.
    bool readable = false;
    int32_t imageCount = 1, dimension = 2;
    GLTextureSettings settings;
    int32_t lightmap = 0, colorSpace = 0;
    StreamingInfo stream;
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(imageSize, "m_CompleteImageSize");
        transfer.Transfer(format, "m_TextureFormat");
        transfer.Transfer(mipMap, "m_MipMap");
        transfer.Transfer(readable, "m_IsReadable");
        // The two flags take one byte each; the alignment brings the image count back to a
        // multiple of 4.
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount");
        transfer.Transfer(dimension, "m_TextureDimension");
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(lightmap, "m_LightmapFormat");
        transfer.Transfer(colorSpace, "m_ColorSpace");
        int32_t count = 0;
        transfer.TransferTypeless(count, "image data");
        transfer.TransferTypelessData(count, nullptr);
        transfer.Transfer(stream, "m_StreamData");
    }
};

TEST_F(Texture2DTransferTest, VersionOneMipMapFlagGivesTheChainOfTheDeviceSize)
{
    Caps().npotTextures = kNPOTRestricted;
    StoredTexture2DV1 stored;
    // The levels are counted from the device size: 128 halves down to 1 in 8 levels, where 100
    // would give only 7. The stored size has to cover all 8.
    stored.imageSize = static_cast<int32_t>(ComputeMipChainSize(100, 100, kTexFormatRGBA32, 8));
    Texture2D* read = Make();
    ReadObjectUnderStoredLayout(*read, stored);
    EXPECT_EQ(read->GetMipmapCount(), 8);
    EXPECT_EQ(read->GetGPUWidth(), 128);
    // Without the flag one level is used. The stored size still covers 8 levels, and more bytes
    // than needed are accepted.
    stored.mipMap = false;
    Texture2D* flat = Make();
    ReadObjectUnderStoredLayout(*flat, stored);
    EXPECT_EQ(flat->GetMipmapCount(), 1);
}
} // namespace

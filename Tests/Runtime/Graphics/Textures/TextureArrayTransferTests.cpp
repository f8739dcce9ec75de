// The stored forms of cube arrays, 2D arrays, volumes, cubemaps and render
// textures: bytes laid out by hand in both byte orders, the field order of
// the type tree, and what reading decides about the pixels.
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include <functional>

#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/CubemapArray.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture2DArray.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// Hand-laid byte strings are the yardstick here: helpers such as LayCubeArray and Lay2DArray spell
// out the stored fields one by one, and the tests compare them with what a texture writes or feed
// them to a texture that reads. Writing is thus checked against a layout that does not come from
// the code under test, so a mistake shared by writer and reader still shows. Read picks the reader
// for the byte order, while Fields and AlignedFields look at the type tree instead of the bytes.
// The refusal tests pass sizes that contradict each other and expect a texture without pixels plus
// a log message.
class TextureArrayTransferTest : public TextureTest
{
protected:
    TextureArrayTransferTest()
    {
        // These caps are set before the test body runs, so no test depends on what the base class
        // gives the device.
        Caps().has2DArrayTexture = Caps().has3DTexture = Caps().hasCubemapArrayTexture = true;
        Caps().maxTextureArraySlices = 2048;
    }
    ~TextureArrayTransferTest() override
    {
        // Cube arrays come from CreateObjectFromCode and not from Make, so this class keeps its
        // own list of them. A derived destructor runs before its base's, so they are destroyed
        // while the base's members still exist.
        for (CubemapArray* array : m_CubeArrays)
            Object::DestroyObjectImmediately(array);
    }

    CubemapArray* MakeCubeArray()
    {
        CubemapArray* array = CubemapArray::CreateObjectFromCode(kCreatedFromCodeAwakeMode, kMemTexture);
        m_CubeArrays.push_back(array);
        return array;
    }

    // Reads the bytes with the reader of their byte order; answers the position reached.
    static size_t Read(Object& object, const std::vector<uint8_t>& bytes, bool big, int32_t flags = kTransferNoFlags)
    {
        // The swapping reader stands for big-endian data, which presumes that the tests run on a
        // little-endian machine. The result is compared with the byte count to show that a read
        // consumed the form exactly.
        return big ? ReadObject<SwappedStreamReadTransfer>(object, bytes, flags) : ReadObject<StreamReadTransfer>(object, bytes, flags);
    }

    // The root's fields as name:type with their meta flags, alignment marks left out.
    static std::vector<std::pair<std::string, uint32_t>> Fields(Object& object)
    {
        TypeTree tree;
        BuildObjectTree(tree, object);
        std::vector<std::pair<std::string, uint32_t>> fields;
        // Visits the root's direct children only, so a nested struct such as m_TextureSettings
        // counts as one entry. Masking the two alignment bits keeps the expected lists to the
        // remaining flags; AlignedFields looks at the field's own mark separately.
        for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
            fields.emplace_back(std::string(child.Name()) + ":" + child.Type(),
                                child.GetNode().m_MetaFlags & ~kMetaFlagAlignBytes & ~kMetaFlagAnyChildAlignsBytes);
        return fields;
    }
    // The fields of the root that carry the alignment mark.
    static std::vector<std::string> AlignedFields(Object& object)
    {
        TypeTree tree;
        BuildObjectTree(tree, object);
        std::vector<std::string> aligned;
        // Tests just the field's own mark. A field that merely contains aligned children carries
        // the other bit and is not listed.
        for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
            if ((child.GetNode().m_MetaFlags & kMetaFlagAlignBytes) != 0)
                aligned.emplace_back(child.Name());
        return aligned;
    }

private:
    std::vector<CubemapArray*> m_CubeArrays;
};

// ---- cube arrays

// "c", 1 x 1, one cubemap, RGBA32, one mip, 24 bytes of data.
Bytes LayCubeArray(bool big, int32_t cubemapCount, int32_t storedDataSize, int32_t byteCount, bool readable = true)
{
    Bytes bytes(big);
    // The stored data size and the byte count before the pixels are separate parameters so that a
    // test can make them disagree. The Int(1) after the settings is the colour space.
    bytes.Text("c").Int(1).Int(cubemapCount).Int(kTexFormatRGBA32).Int(1).Int(storedDataSize).DefaultSettings().Int(1).BoolAligned(readable);
    bytes.Int(byteCount);
    // Counting bytes make a shifted or swapped read visible, which a constant fill would hide.
    for (int32_t i = 0; i < byteCount; ++i)
        bytes.data.push_back(static_cast<uint8_t>(i));
    return bytes.Align().Stream();
}

TEST_F(TextureArrayTransferTest, CubeArrayWritesTheFormLaidOutByHand)
{
    CubemapArray* array = MakeCubeArray();
    array->SetName("c");
    ASSERT_TRUE(array->InitTexture(1, 1, 1, kTexFormatRGBA32, false));
    // Matches the colour space of 1 that LayCubeArray writes; without it the comparison would
    // depend on what InitTexture leaves there.
    array->SetStoredColorSpaceNoApply(1);
    for (uint32_t i = 0; i < array->GetDataSize(); ++i)
        array->GetImageData()[i] = static_cast<uint8_t>(i);
    // One 1 x 1 RGBA32 cubemap takes 6 faces x 4 bytes = 24 bytes, used both as stored size and as
    // byte count.
    EXPECT_EQ(WriteObject(*array), LayCubeArray(false, 1, 24, 24).data);
}

TEST_F(TextureArrayTransferTest, CubeArrayReadsBothByteOrdersAlike)
{
    for (const bool big : {false, true})
    {
        CubemapArray* array = MakeCubeArray();
        const std::vector<uint8_t> bytes = LayCubeArray(big, 1, 24, 24).data;
        // Reaching exactly the end shows that no field was skipped and none was read with the
        // wrong width.
        EXPECT_EQ(Read(*array, bytes, big), bytes.size()) << big;
        EXPECT_STREQ(array->GetName(), "c");
        EXPECT_EQ(array->GetDataWidth(), 1);
        EXPECT_EQ(array->GetCubemapCount(), 1);
        EXPECT_EQ(array->GetImageCount(), 6);
        EXPECT_EQ(array->GetDataSize(), 24u);
        // The face size is the data size shared among the faces: 24 / (6 x 1) = 4.
        EXPECT_EQ(array->GetFaceSize(), 4u);
        EXPECT_EQ(array->GetStoredColorSpace(), 1);
        // Pixel bytes are never swapped.
        ASSERT_NE(array->GetImageData(), nullptr);
        EXPECT_EQ(array->GetImageData()[1], 1);
        EXPECT_EQ(array->GetImageData()[23], 23);
    }
}

TEST_F(TextureArrayTransferTest, CubeArrayWithoutCubemapsReadsFaceSizeZero)
{
    CubemapArray* array = MakeCubeArray();
    // With a count of 0 there are no faces to divide the 24 bytes among, so the face size has to
    // come out as 0 instead of a division by zero.
    const std::vector<uint8_t> bytes = LayCubeArray(false, 0, 24, 24).data;
    Read(*array, bytes, false);
    EXPECT_EQ(array->GetFaceSize(), 0u);
    EXPECT_EQ(array->GetDataSize(), 24u) << "the byte count stays the data size";
    // An empty array is accepted quietly; it is not one of the refused cases further down.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TextureArrayTransferTest, NonReadableCubeArrayWithStreamedDataKeepsNoBuffer)
{
    Bytes bytes;
    // The stored data size is 24 but the byte count at the end is 0, because the pixels lie in the
    // file that the stream location names.
    bytes.Text("").Int(1).Int(1).Int(kTexFormatRGBA32).Int(1).Int(24).DefaultSettings().Int(0).BoolAligned(false).Int(0);
    bytes.Stream(0, 24, "sharedassets0.resS");
    CubemapArray* streamed = MakeCubeArray();
    Read(*streamed, bytes.data, false);
    EXPECT_EQ(streamed->GetImageData(), nullptr);
    EXPECT_EQ(streamed->GetStreamData().size, 24u);
    // Bit 24 of the transfer flags asks for a buffer all the same.
    CubemapArray* builtin = MakeCubeArray();
    // The same bytes are read again with a different flag, so the buffer can only be due to the
    // flag. It holds no pixels: the data size follows the byte count of 0, not the stored 24.
    Read(*builtin, bytes.data, false, kTransferBuiltinResourcesFile);
    EXPECT_NE(builtin->GetImageData(), nullptr);
    EXPECT_EQ(builtin->GetDataSize(), 0u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TextureArrayTransferTest, CubeArrayFieldsAreStoredInOrder)
{
    CubemapArray* array = MakeCubeArray();
    // Each number is the field's meta flags after Fields has masked the alignment bits. Order,
    // names, types and flags are compared exactly; note that the image data has 1 here but 0 in
    // the 2D array and volume lists.
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"m_Name:string", 1},       {"m_Width:int", 16},         {"m_CubemapCount:int", 16},
        {"m_Format:int", 0},        {"m_MipCount:int", 16},      {"m_DataSize:unsigned int", 16},
        {"m_TextureSettings:GLTextureSettings", 0}, {"m_ColorSpace:int", 0}, {"m_IsReadable:bool", 0},
        {"image data:TypelessData", 1}, {"m_StreamData:StreamingInfo", 0},
    };
    EXPECT_EQ(Fields(*array), expected);
    const std::vector<std::string> aligned = AlignedFields(*array);
    // The mark needs its own check since Fields removes it. It corresponds to the padding that
    // BoolAligned lays after the one-byte flag.
    EXPECT_NE(std::find(aligned.begin(), aligned.end(), "m_IsReadable"), aligned.end());
}

// ---- 2D arrays

// "a", 4 x 4, RGBA32, one mip, the stored data size, the slices and the bytes.
Bytes Lay2DArray(bool big, int32_t depth, int32_t storedDataSize, int32_t byteCount, int32_t width = 4)
{
    Bytes bytes(big);
    // One 4 x 4 RGBA32 slice is 64 bytes, so three slices give the usual 192. Changing only the
    // width, the depth or one of the two sizes yields a form that contradicts itself, which the
    // refusal tests rely on.
    bytes.Text("a").Int(width).Int(4).Int(depth).Int(kTexFormatRGBA32).Int(1).Int(storedDataSize).DefaultSettings().Int(0).BoolAligned(true);
    // The padding after the pixels keeps the stream location on its boundary for odd counts too:
    // 191 bytes are followed by one byte of padding.
    bytes.Int(byteCount).Filled(static_cast<size_t>(byteCount), 0x5A).Align();
    return bytes.Stream();
}

TEST_F(TextureArrayTransferTest, TwoDArrayReadsItsSliceSizeFromTheStoredDataSize)
{
    for (const bool big : {false, true})
    {
        Texture2DArray* array = Make<Texture2DArray>();
        const std::vector<uint8_t> bytes = Lay2DArray(big, 3, 192, 192).data;
        EXPECT_EQ(Read(*array, bytes, big), bytes.size());
        // 192 bytes over 3 slices give 64.
        EXPECT_EQ(array->GetSliceSize(), 64u) << big;
        EXPECT_EQ(array->GetDataSize(), 192u);
        EXPECT_EQ(array->GetImageCount(), 3);
        ASSERT_NE(array->GetImageData(), nullptr);
        EXPECT_EQ(array->GetImageData()[191], 0x5A);
        // The texel size is not part of the stored form; reading has to derive it from the width,
        // here 1 / 4.
        EXPECT_FLOAT_EQ(array->GetTexelSizeX(), 0.25f);
    }
    Texture2DArray* noSlices = Make<Texture2DArray>();
    // A depth of 0 must give a slice size of 0 without dividing by it, although 192 bytes are
    // present.
    Read(*noSlices, Lay2DArray(false, 0, 192, 192).data, false);
    EXPECT_EQ(noSlices->GetSliceSize(), 0u);
    noSlices->UploadTexture();
    EXPECT_TRUE(device.LogOf({"UploadTexture2DArray"}).empty()) << "a slice size of 0 never uploads";
}

TEST_F(TextureArrayTransferTest, TwoDArrayWrittenThenReadGivesTheSameBytes)
{
    Texture2DArray* array = Make<Texture2DArray>();
    array->SetName("a");
    ASSERT_TRUE(array->InitTexture(4, 4, 3, kTexFormatRGBA32, false));
    std::memset(array->GetImageData(), 0x5A, 192);
    const std::vector<uint8_t> bytes = WriteObject(*array);
    // Comparing with the hand-laid form comes before the round trip, as a round trip alone would
    // pass if writer and reader shared the same wrong order.
    EXPECT_EQ(bytes, Lay2DArray(false, 3, 192, 192).data);
    Texture2DArray* read = Make<Texture2DArray>();
    Read(*read, bytes, false);
    // Writing the texture that was read compares all stored fields at once, including those
    // without a check of their own here.
    EXPECT_EQ(WriteObject(*read), bytes);
}

TEST_F(TextureArrayTransferTest, TwoDArrayFieldsAreStoredInOrder)
{
    Texture2DArray* array = Make<Texture2DArray>();
    // Compared with the cube array, height and depth stand in place of the cubemap count; the
    // remaining fields follow in the same order.
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"m_Name:string", 1},  {"m_Width:int", 16},   {"m_Height:int", 16},      {"m_Depth:int", 16},
        {"m_Format:int", 0},   {"m_MipCount:int", 16}, {"m_DataSize:unsigned int", 16}, {"m_TextureSettings:GLTextureSettings", 0},
        {"m_ColorSpace:int", 0}, {"m_IsReadable:bool", 0}, {"image data:TypelessData", 0}, {"m_StreamData:StreamingInfo", 0},
    };
    EXPECT_EQ(Fields(*array), expected);
}

TEST_F(TextureArrayTransferTest, NonReadableArrayWithStreamedDataReadsWithoutBufferAndAReadableOneWithAnEmptyOne)
{
    for (const bool readable : {false, true})
    {
        Bytes bytes;
        // Both passes store a byte count of 0 and a full streamed slice of 192 bytes, so the
        // readable flag is the only difference between them.
        bytes.Text("").Int(4).Int(4).Int(3).Int(kTexFormatRGBA32).Int(1).Int(192).DefaultSettings().Int(0).BoolAligned(readable).Int(0);
        bytes.Stream(0, 192, "sharedassets0.resS");
        Texture2DArray* array = Make<Texture2DArray>();
        Read(*array, bytes.data, false);
        // A readable array gets a buffer even with nothing to put in it, so a non-null pointer
        // does not mean that there are pixels. Callers have to look at the data size, which is 0
        // in both passes.
        EXPECT_EQ(array->GetImageData() != nullptr, readable);
        EXPECT_EQ(array->GetDataSize(), 0u);
    }
    EXPECT_TRUE(log.Entries().empty());
}

// ---- volumes

Bytes LayVolume(bool big, int32_t width, int32_t height, int32_t depth, int32_t mipCount, int32_t byteCount)
{
    Bytes bytes(big);
    // Unlike the array forms there is no colour space between the settings and the readable flag.
    // One parameter serves as stored data size and as byte count, so here these two always agree
    // and only the dimensions can contradict them.
    bytes.Text("v").Int(width).Int(height).Int(depth).Int(kTexFormatRGBA32).Int(mipCount).Int(byteCount).DefaultSettings().BoolAligned(true);
    bytes.Int(byteCount).Filled(static_cast<size_t>(byteCount), 0x11).Align();
    return bytes.Stream();
}

TEST_F(TextureArrayTransferTest, VolumeReadsBothByteOrdersWithOnePixelMore)
{
    const int32_t size = 292;
    // The three mips halve each edge: 4 x 4 x 4 pixels are 256 bytes, 2 x 2 x 2 are 32 and the
    // last pixel is 4, together 292.
    ASSERT_EQ(ComputeTexture3DSize(3, 4, 4, 4, kTexFormatRGBA32), 256u + 32u + 4u);
    for (const bool big : {false, true})
    {
        Texture3D* volume = Make<Texture3D>();
        const std::vector<uint8_t> bytes = LayVolume(big, 4, 4, 4, 3, size).data;
        EXPECT_EQ(Read(*volume, bytes, big), bytes.size());
        EXPECT_EQ(volume->GetDepth(), 4) << big;
        EXPECT_EQ(volume->GetMipmapCount(), 3);
        EXPECT_EQ(volume->GetDataSize(), static_cast<uint64_t>(size));
        // The buffer is one RGBA32 pixel longer than the data, 296 bytes for 292. The data size
        // must not include that extra pixel, or it would end up in the stored form.
        EXPECT_EQ(volume->GetAllocatedSize(), static_cast<uint64_t>(size) + 4);
    }
}

TEST_F(TextureArrayTransferTest, VolumeWrittenThenReadGivesTheSameFieldsAndBytes)
{
    Texture3D* volume = Make<Texture3D>();
    volume->SetName("v");
    // Asking for mips on a 4 x 4 x 4 volume gives the levels 4, 2 and 1, hence the mip count of 3
    // in the expected form.
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    std::memset(volume->GetImageData(), 0x11, static_cast<size_t>(volume->GetDataSize()));
    const std::vector<uint8_t> bytes = WriteObject(*volume);
    EXPECT_EQ(bytes, LayVolume(false, 4, 4, 4, 3, 292).data);
    Texture3D* read = Make<Texture3D>();
    Read(*read, bytes, false);
    // The extra pixel in the buffer stays out of the file: the rewritten form again holds 292
    // image bytes.
    EXPECT_EQ(WriteObject(*read), bytes);
    EXPECT_EQ(read->GetAllocatedSize(), read->GetDataSize() + 4);
}

TEST_F(TextureArrayTransferTest, VolumeFieldsAreStoredInOrderWithoutAColourSpace)
{
    Texture3D* volume = Make<Texture3D>();
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"m_Name:string", 1}, {"m_Width:int", 16}, {"m_Height:int", 16}, {"m_Depth:int", 16}, {"m_Format:int", 0},
        {"m_MipCount:int", 16}, {"m_DataSize:unsigned int", 16}, {"m_TextureSettings:GLTextureSettings", 0},
        {"m_IsReadable:bool", 0}, {"image data:TypelessData", 0}, {"m_StreamData:StreamingInfo", 0},
    };
    EXPECT_EQ(Fields(*volume), expected);
    const std::vector<std::string> aligned = AlignedFields(*volume);
    // An int needs no padding of its own, but the mark sits where version 1 aligned after its
    // one-byte mip flag.
    EXPECT_NE(std::find(aligned.begin(), aligned.end(), "m_MipCount"), aligned.end());
}

// Version 1 stored "m_MipMap" in place of the mip count.
struct StoredVolumeV1
{
    static const char* GetTypeString() { return "Texture3D"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    core::string name = core::string("v1", kMemString);
    int32_t width = 8, height = 4, depth = 2, format = kTexFormatRGBA32;
    bool mipMap = true;
    // Decides whether m_MipMap is part of the layout at all, which is different from storing it as
    // false.
    bool withMipMap = true;
    uint32_t dataSize = 0;
    GLTextureSettings settings;
    bool readable = false;
    // 8 x 4 x 2 is 256 bytes, 4 x 2 x 1 is 32, 2 x 1 x 1 is 8 and the last pixel is 4. The sum of
    // 300 covers the whole chain, and also the single level of the second read.
    StreamingInfo stream{0, 300, "sharedassets0.resS"}; // the four mips of 8 x 4 x 2 RGBA32
    template <class T>
    void Transfer(T& transfer)
    {
        // The version has to be recorded in the layout, as it tells the reader that the mip count
        // must be derived.
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(depth, "m_Depth");
        transfer.Transfer(format, "m_Format");
        if (withMipMap)
            transfer.Transfer(mipMap, "m_MipMap");
        // Pads after the one-byte flag. When the flag is left out, the position follows an int and
        // is aligned already.
        transfer.Align();
        transfer.Transfer(dataSize, "m_DataSize");
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(readable, "m_IsReadable");
        transfer.Align();
        int32_t count = 0;
        // The count is 0, so no image bytes follow and the null data pointer below is never
        // needed.
        transfer.TransferTypeless(count, "image data");
        transfer.TransferTypelessData(count, nullptr);
        transfer.Transfer(stream, "m_StreamData");
    }
};

TEST_F(TextureArrayTransferTest, VersionOneVolumeDerivesItsMipCountFromTheFlag)
{
    StoredVolumeV1 stored;
    Texture3D* withMips = Make<Texture3D>();
    ReadObjectUnderStoredLayout(*withMips, stored);
    // The flag only says that there are mips; their number comes from the size. The longest edge
    // is 8, giving levels of 8, 4, 2 and 1.
    EXPECT_EQ(withMips->GetMipmapCount(), 4);
    stored.withMipMap = false;
    Texture3D* without = Make<Texture3D>();
    ReadObjectUnderStoredLayout(*without, stored);
    // Without the field the result is a single level, the same as for a volume without mips.
    EXPECT_EQ(without->GetMipmapCount(), 1);
}

// ---- refused data

TEST_F(TextureArrayTransferTest, AFileOneByteShortIsRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        Texture* texture;
        // The image data is fetched through the concrete class, so each case brings its own
        // getter. The lambdas copy the pointers, and the textures outlive the list.
        std::function<const uint8_t*()> pixels;
    };
    // The image bytes end one byte before the sizes say they do.
    const std::vector<uint8_t> cubeArray = LayCubeArray(false, 1, 24, 23).data;
    // The stored data size still says 192 while the byte count says 191, so the two sizes disagree
    // by one.
    const std::vector<uint8_t> array = Lay2DArray(false, 3, 192, 191).data;
    // Both sizes say 291 here and agree with each other; the volume is refused because its three
    // mips need 292.
    const std::vector<uint8_t> volume = LayVolume(false, 4, 4, 4, 3, 291).data;
    CubemapArray* cubeArrayTexture = MakeCubeArray();
    Texture2DArray* arrayTexture = Make<Texture2DArray>();
    Texture3D* volumeTexture = Make<Texture3D>();
    const std::vector<Case> cases = {
        {"cube array", cubeArray, cubeArrayTexture, [=] { return cubeArrayTexture->GetImageData(); }},
        {"2D array", array, arrayTexture, [=] { return arrayTexture->GetImageData(); }},
        {"volume", volume, volumeTexture, [=] { return volumeTexture->GetImageData(); }},
    };
    for (const Case& c : cases)
    {
        // Clearing the log for each case makes the count of one message belong to that case alone.
        log.Clear();
        Read(*c.texture, c.bytes, false);
        EXPECT_EQ(log.CountContaining("the texture is left without pixels"), 1u) << c.what;
        EXPECT_EQ(c.pixels(), nullptr) << c.what;
        ImageReference nowhere;
        // Refused pixels must also make later use fail cleanly, instead of letting a blit read
        // from a buffer that is not there.
        EXPECT_FALSE(c.texture->ExtractImage(nowhere, BlitMode::NoScale, false, 0)) << c.what;
    }
    // A file cut inside the pixels reads no pixels either.
    std::vector<uint8_t> cut = Lay2DArray(false, 3, 192, 192).data;
    // The stream location after the pixels takes 12 bytes with its empty path, so cutting 40
    // removes 28 image bytes too. The byte count still promises 192, but only 164 are left.
    cut.resize(cut.size() - 40);
    Texture2DArray* truncated = Make<Texture2DArray>();
    Read(*truncated, cut, false);
    EXPECT_EQ(truncated->GetImageData(), nullptr);
}

TEST_F(TextureArrayTransferTest, StoredSizesTheBytesDoNotCoverAreRefused)
{
    Texture2DArray* wide = Make<Texture2DArray>();
    // Three slices of 128 bytes need 384, while both stored sizes say 192. The two sizes agreeing
    // with each other is not enough.
    Read(*wide, Lay2DArray(false, 3, 192, 192, 8).data, false);
    EXPECT_EQ(wide->GetImageData(), nullptr) << "8 x 4 slices need 128 bytes each";
    EXPECT_EQ(log.CountContaining("does not cover"), 1u);
    Texture2DArray* oversized = Make<Texture2DArray>();
    // The dimensions are right and all 192 bytes are there, but the stored size claims twice as
    // many. Trusting it would give slices of 384 / 3 = 128 bytes and let an upload run past the
    // buffer.
    Read(*oversized, Lay2DArray(false, 3, 384, 192).data, false);
    EXPECT_EQ(oversized->GetImageData(), nullptr) << "a stored size past the bytes read";
    oversized->UploadTexture();
    EXPECT_TRUE(device.LogOf({"UploadTexture2DArray"}).empty());
    Texture3D* deep = Make<Texture3D>();
    // Here 4 x 4 x 8 x 4 = 512 bytes are needed and both sizes say 256, just half.
    Read(*deep, LayVolume(false, 4, 4, 8, 1, 256).data, false);
    EXPECT_EQ(deep->GetImageData(), nullptr) << "4 x 4 x 8 needs 512 bytes";
    CubemapArray* cubes = MakeCubeArray();
    // The stored size of 48 is right for two cubemaps, but only 24 bytes follow.
    Read(*cubes, LayCubeArray(false, 2, 48, 24).data, false);
    EXPECT_EQ(cubes->GetImageData(), nullptr) << "two cubemaps need 48 bytes";
}

TEST_F(TextureArrayTransferTest, StreamedSizesPastTheStoredSliceOfTheFileAreRefused)
{
    Bytes bytes;
    bytes.Text("").Int(4).Int(4).Int(3).Int(kTexFormatRGBA32).Int(1).Int(192).DefaultSettings().Int(0).BoolAligned(false).Int(0);
    // The streamed slice is held to the same rule as inline pixels: 128 bytes cannot cover three
    // slices of 64.
    bytes.Stream(0, 128, "sharedassets0.resS");
    Texture2DArray* array = Make<Texture2DArray>();
    Read(*array, bytes.data, false);
    EXPECT_EQ(log.CountContaining("does not cover"), 1u);
    EXPECT_TRUE(array->GetStreamData().path.empty()) << "nothing is fetched for it";
    // The refusal resets the dimensions as well, so nothing can later work from a size that has no
    // data behind it.
    EXPECT_EQ(array->GetImageCount(), 0);
    // Sizes out of range are refused even when the pixels would come from the file.
    Bytes huge;
    // Six faces for each of 0x7FFFFFFF cubemaps do not fit in 32 bits, so the count has to be
    // refused by its range before it is multiplied. The 24 streamed bytes would be enough for one
    // cubemap.
    huge.Text("").Int(1).Int(0x7FFFFFFF).Int(kTexFormatRGBA32).Int(1).Int(24).DefaultSettings().Int(0).BoolAligned(false).Int(0);
    huge.Stream(0, 24, "sharedassets0.resS");
    CubemapArray* cubes = MakeCubeArray();
    Read(*cubes, huge.data, false);
    EXPECT_EQ(cubes->GetImageCount(), 0);
    EXPECT_EQ(log.CountContaining("out of range width or cubemap count"), 1u);
}

// ---- cubemaps

TEST_F(TextureArrayTransferTest, CubemapAppendsItsSourceTexturesAfterTheTexture2DForm)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(1, 1, kTexFormatAlpha8, 0, 6, -1));
    const std::vector<uint8_t> bytes = WriteObject(*cube);
    Bytes tail;
    // A count and six null references of 12 bytes each, an int and a 64-bit value, make 76 bytes.
    tail.Int(6);
    for (int i = 0; i < 6; ++i)
        tail.Int(0).Int64(0);
    // Guards the iterator arithmetic below, which would step before the start of a shorter result.
    ASSERT_GE(bytes.size(), tail.data.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail.data.size()), bytes.end()), tail.data);
    // Six one-byte faces, 8 bytes with their padding, precede the stream location.
    const size_t imageAt = bytes.size() - tail.data.size() - 12 - 8;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(imageAt) - 4, bytes.begin() + static_cast<std::ptrdiff_t>(imageAt)),
              Bytes().Int(6).data);
    Cubemap* read = Make<Cubemap>();
    EXPECT_EQ(Read(*read, bytes, false), bytes.size());
    EXPECT_EQ(read->GetSourceTextures().size(), 6u);
    EXPECT_EQ(read->GetDimension(), kTexDimCube);
    ASSERT_NE(read->GetTextureData(), nullptr);
    EXPECT_EQ(read->GetTextureData()->GetImageCount(), 6);
}

TEST_F(TextureArrayTransferTest, CubemapReadsABigEndianFormLaidOutByHand)
{
    // A 1 x 1 Alpha8 cubemap: the Texture2D fields, six face bytes, then the list.
    Bytes bytes(true);
    bytes.Text("").Int(1).Int(1).Int(1).Int(kTexFormatAlpha8).Int(1).BoolAligned(true).Int(6).Int(kTexDimCube).DefaultSettings().Int(0).Int(0);
    // The byte count is 6, and two bytes of padding bring the stream location to its boundary.
    bytes.Int(6).Raw({1, 2, 3, 4, 5, 6}).Align().Stream();
    // Two references instead of the usual six show that the length comes from the file.
    bytes.Int(2).Int(0).Int64(0).Int(0).Int64(0);
    Cubemap* cube = Make<Cubemap>();
    EXPECT_EQ(Read(*cube, bytes.data, true), bytes.data.size());
    ASSERT_NE(cube->GetTextureData(), nullptr);
    EXPECT_EQ(cube->GetTextureData()->GetImageCount(), 6);
    // The last face byte arrives unchanged, so image bytes are not swapped here either.
    EXPECT_EQ(cube->GetTextureData()->GetData()[5], 6);
    EXPECT_EQ(cube->GetSourceTextures().size(), 2u) << "the list takes the stored count";
}

TEST_F(TextureArrayTransferTest, CubemapWithoutSourceTexturesInItsTreeKeepsSixNullEntries)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(1, 1, kTexFormatAlpha8, 0, 6, -1));
    Texture2D* plain = MakeFilled(1, 1, kTexFormatAlpha8, false);
    TypeTree tree;
    // A plain Texture2D has the leading fields of a cubemap but no source list. Reading its bytes
    // by its own tree therefore leaves that list untouched, and the six null entries that the
    // cubemap began with remain.
    BuildObjectTree(tree, *plain);
    Cubemap* read = Make<Cubemap>();
    ReadObjectByTree(*read, tree, WriteObject(*plain));
    EXPECT_EQ(read->GetSourceTextures().size(), 6u);
    for (const PPtr<Texture2D>& source : read->GetSourceTextures())
        EXPECT_EQ(source.GetInstanceID(), kInstanceIDNone);
}

// ---- render textures

Bytes LayRenderTexture(bool big, int32_t colorFormat, int32_t dimension, int32_t volumeDepth)
{
    Bytes bytes(big);
    // The three raw bytes are the mip map, generate mips and sRGB flags, set to on, off and on so
    // that a mixed-up order shows. They are padded together, not one by one.
    bytes.Text("rt").Int(64).Int(32).Int(2).Int(kDepthFormat16).Int(colorFormat).Raw({1, 0, 1}).Align().DefaultSettings();
    // The form ends with the volume depth: no image bytes and no stream location follow.
    return bytes.Int(dimension).Int(volumeDepth);
}

TEST_F(TextureArrayTransferTest, RenderTextureStoresTheDepthFormatBeforeTheColourFormat)
{
    for (const bool big : {false, true})
    {
        RenderTexture* texture = Make<RenderTexture>();
        // Depth and colour format are both ints, so swapping them would still read to the end;
        // distinct values, kDepthFormat16 and 99, make the order visible.
        const std::vector<uint8_t> bytes = LayRenderTexture(big, 99, kTexDimCube, 4).data;
        EXPECT_EQ(Read(*texture, bytes, big), bytes.size());
        EXPECT_EQ(texture->GetWidth(), 64) << big;
        EXPECT_EQ(texture->GetHeight(), 32);
        EXPECT_EQ(texture->GetAntiAliasing(), 2);
        EXPECT_EQ(texture->GetDepthFormat(), kDepthFormat16);
        EXPECT_EQ(texture->GetColorFormat(), 99) << "read unchanged: only the setters refuse";
        EXPECT_TRUE(texture->GetMipMap());
        EXPECT_FALSE((texture->GetFlags() & kRTFlagGenerateMips) != 0);
        EXPECT_TRUE(texture->GetSRGB());
        // The stored flags are merged into the flag word. Assigning the whole word on reading
        // would lose this bit, which the file does not hold.
        EXPECT_TRUE((texture->GetFlags() & kRTFlagFlipWhenActive) != 0) << "other bits of the flag word stay";
        EXPECT_EQ(texture->GetImageCount(), 6) << "a cube has six elements whatever its volume depth";
    }
    RenderTexture* written = Make<RenderTexture>();
    Read(*written, LayRenderTexture(false, 0, kTexDim2D, 1).data, false);
    written->SetName("rt");
    // Colour format 0 is used for the written form, in contrast to the 99 that is only read above.
    EXPECT_EQ(WriteObject(*written), LayRenderTexture(false, 0, kTexDim2D, 1).data);
}

TEST_F(TextureArrayTransferTest, RenderTextureAnswersTheTextureQueries)
{
    struct Case
    {
        int32_t dimension;
        int32_t volumeDepth;
        int32_t colorFormat;
        int32_t elements;
        bool depth;
    };
    // The volume depth counts only for some dimensions: with 5 stored, a 2D texture has 1 element,
    // a cube 6 and a volume 5. A cube array's depth already counts faces, so 12 gives 12 and is
    // not multiplied by six. The last two rows vary the colour format to cover the depth query.
    const Case cases[] = {
        {kTexDim2D, 5, 0, 1, false},       {kTexDimCube, 5, 0, 6, false},   {kTexDim3D, 5, 0, 5, false},
        {kTexDim2DArray, 3, 0, 3, false},  {kTexDimCubeArray, 12, 0, 12, false}, {kTexDim2D, 1, kRTFormatDepth, 1, true},
        {kTexDim2D, 1, kRTFormatShadowMap, 1, true},
    };
    for (const Case& c : cases)
    {
        RenderTexture* texture = Make<RenderTexture>();
        Read(*texture, LayRenderTexture(false, c.colorFormat, c.dimension, c.volumeDepth).data, false);
        EXPECT_EQ(texture->GetImageCount(), c.elements) << c.dimension;
        EXPECT_EQ(texture->IsDepthTexture(), c.depth) << c.colorFormat;
        EXPECT_EQ(texture->GetDimension(), c.dimension);
        EXPECT_EQ(texture->GetDataWidth(), 64);
        EXPECT_FALSE(texture->IsReadable());
    }
}
} // namespace

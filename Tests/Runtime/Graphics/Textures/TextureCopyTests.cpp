// Texture copies: the ordered checks with their messages and blamed
// objects, the readable-data copies and the device copies they end in.
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

#include <functional>

#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TextureCopy.h"

namespace
{
// Fixture for the copy tests. It allows every render texture format, so depth sources can be
// created, and offers helpers that fill a texture with a known pattern and take a snapshot of its
// bytes. The tests compare such snapshots with the calls recorded by the device, because a copy
// acts on the readable data and on the device texture.
class TextureCopyTest : public TextureTest
{
protected:
    TextureCopyTest()
    {
        for (bool& supported : Caps().supportsRenderTextureFormat)
            supported = true;
        Caps().hasNativeDepthTexture = true;
        Caps().maxRenderTextureSize = 1024;
    }

    // Makes a cubemap with six faces and no mips. The check is EXPECT and not ASSERT because a
    // fatal assertion can only be used in a function that returns void.
    Cubemap* MakeCube(int32_t size, TextureFormat format = kTexFormatRGBA32)
    {
        Cubemap* cube = Make<Cubemap>();
        EXPECT_TRUE(cube->InitTexture(size, size, format, 0, 6, -1));
        return cube;
    }
    RenderTexture* MakeRenderTexture(int32_t width, int32_t height, int32_t colorFormat)
    {
        RenderTexture* texture = Make<RenderTexture>();
        RenderTextureDescriptor desc;
        desc.width = width;
        desc.height = height;
        desc.colorFormat = colorFormat;
        // No separate depth buffer is requested, so a depth render texture in these tests is one
        // only through its colour format, kRTFormatDepth.
        desc.depthFormat = kDepthFormatNone;
        texture->SetRenderTextureDesc(desc);
        return texture;
    }
    // Writes a rising byte pattern across all images and mips, wrapping past 255. With first = 1,
    // a 96-byte cubemap holds 1 to 96 with no repeats, so a face copied to the wrong place shows
    // up.
    static void Fill(Texture2D& texture, uint8_t first)
    {
        TextureData* data = texture.GetTextureData();
        for (size_t i = 0; i < data->GetImagesByteSize(); ++i)
            data->GetData()[i] = static_cast<uint8_t>(first + i);
    }
    // Returns a copy, so a snapshot taken before a CopyTexture call stays unchanged by it. The
    // texture must still have its readable data.
    static std::vector<uint8_t> BytesOf(const Texture2D& texture)
    {
        const TextureData* data = texture.GetTextureData();
        return std::vector<uint8_t>(data->GetData(), data->GetData() + data->GetImagesByteSize());
    }
};

// Each case breaks a rule and expects one error, the right blamed texture and no device copy.
// Where a call breaks more than one rule, the message expected fixes which check comes first.
TEST_F(TextureCopyTest, RefusalsComeInTheirOrderWithTheirMessageAndBlamedTexture)
{
    Texture2D* small = MakeFilled(4, 4, kTexFormatRGBA32, false);
    Texture2D* smallToo = MakeFilled(4, 4, kTexFormatRGBA32, false);
    Texture2D* large = MakeFilled(8, 8, kTexFormatRGBA32, false);
    Texture2D* mipped = MakeFilled(4, 4, kTexFormatRGBA32, true);
    Texture2D* rgb = MakeFilled(4, 4, kTexFormatRGB24, false);
    Cubemap* cube = MakeCube(4);
    RenderTexture* depth = MakeRenderTexture(4, 4, kRTFormatDepth);
    // Which texture the error is logged against. In this table the destination is blamed only for
    // an invalid destination mip or element. A region that does not fit in the destination still
    // blames the source.
    enum Blamed
    {
        kNone,
        kSource,
        kDestination
    };
    // source and destination repeat the textures used inside copy, so that the loop can look up
    // the blamed ID. They have to be kept in step with the lambda, since nothing checks that they
    // match.
    struct Case
    {
        const char* message;
        std::function<bool()> copy;
        Texture* source;
        Texture* destination;
        Blamed blamed;
    };
    // Four forms of the call appear: whole textures; one element with all its mips; one element
    // and mip; and a region given as x, y, width and height in the source and x, y in the
    // destination. The data sizes are 4 * 4 * 4 = 64 for RGBA32 against 4 * 4 * 3 = 48 for RGB24.
    // The regions overrun slightly: 2 + 3 = 5 in a width of 4, and 7 + 2 = 9 in a width of 8. The
    // last depth case fits, as 1 + 4 = 5 is within 8, and is refused only for its offset.
    const std::vector<Case> cases = {
        {"Graphics.CopyTexture called with null source texture", [&] { return CopyTexture(nullptr, small); }, nullptr, small, kNone},
        {"Graphics.CopyTexture called with null destination texture", [&] { return CopyTexture(small, 0, nullptr, 0); }, small, nullptr, kNone},
        {"Graphics.CopyTexture called with mismatching texture types (src=2 dst=4)", [&] { return CopyTexture(small, cube); }, small, cube, kSource},
        {"Graphics.CopyTexture called with mismatching texture sizes (src 4x4x1 dst 8x8x1)", [&] { return CopyTexture(small, large); }, small, large,
         kSource},
        {"Graphics.CopyTexture called with mismatching mip counts (src 3 dst 1)", [&] { return CopyTexture(mipped, small); }, mipped, small, kSource},
        {"Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.", [&] { return CopyTexture(small, small); },
         small, small, kSource},
        {"Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are incompatible? (srcsize=64 dstsize=48)",
         [&] { return CopyTexture(small, rgb); }, small, rgb, kSource},
        {"Graphics.CopyTexture called with invalid source mip level (got 1, have 1 mips)", [&] { return CopyTexture(small, 0, 1, large, 0, 0); },
         small, large, kSource},
        {"Graphics.CopyTexture called with invalid destination mip level (got -1, have 1 mips)",
         [&] { return CopyTexture(small, 0, 0, large, 0, -1); }, small, large, kDestination},
        {"Graphics.CopyTexture called with invalid source element index (got 6, have 6 elements/layers)",
         [&] { return CopyTexture(cube, 6, small, 0); }, cube, small, kSource},
        {"Graphics.CopyTexture called with invalid destination element index (got 1, have 1 elements/layers)",
         [&] { return CopyTexture(cube, 0, small, 1); }, cube, small, kDestination},
        {"Graphics.CopyTexture called with identical source and destination element (srcElement 0, srcMip 0, dstElement 0, dstMip 0).",
         [&] { return CopyTexture(small, 0, small, 0); }, small, small, kSource},
        {"Graphics.CopyTexture called with mismatching mip counts (src 3 dst 1)", [&] { return CopyTexture(mipped, 0, small, 0); }, mipped, small,
         kSource},
        {"Graphics.CopyTexture called with mismatching sizes (src 4x4 dst 8x8)", [&] { return CopyTexture(small, 0, 0, large, 0, 0); }, small, large,
         kSource},
        {"Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are incompatible? (srcsize=64 dstsize=48)",
         [&] { return CopyTexture(small, 0, 0, rgb, 0, 0); }, small, rgb, kSource},
        {"Graphics.CopyTexture called with negative region coordinate or size (srcX 0, srcY 0, srcWidth -1, srcHeight 1, dstX 0, dstY 0)",
         [&] { return CopyTexture(small, 0, 0, 0, 0, -1, 1, large, 0, 0, 0, 0); }, small, large, kSource},
        {"Graphics.CopyTexture called with region not fitting in source element (srcX 2, srcY 0, srcWidth 3, srcHeight 1, srcMip 0)",
         [&] { return CopyTexture(small, 0, 0, 2, 0, 3, 1, large, 0, 0, 0, 0); }, small, large, kSource},
        {"Graphics.CopyTexture called with region not fitting in destination element (dstX 7, dstY 7, srcWidth 2, srcHeight 2, dstMip 0)",
         [&] { return CopyTexture(small, 0, 0, 0, 0, 2, 2, large, 0, 0, 7, 7); }, small, large, kSource},
        {"Graphics.CopyTexture called with depth resource with region not fitting whole subresource",
         [&] { return CopyTexture(depth, 0, 0, 0, 0, 2, 2, small, 0, 0, 0, 0); }, depth, small, kSource},
        {"Graphics.CopyTexture called with depth resource with region not fitting whole subresource",
         [&] { return CopyTexture(depth, 0, 0, 0, 0, 4, 4, large, 0, 0, 1, 0); }, depth, large, kSource},
    };
    // smallToo takes part in no copy, so it still holds what MakeFilled put there. This relies on
    // MakeFilled giving two textures of the same size and format the same contents.
    const std::vector<uint8_t> smallBytes = BytesOf(*smallToo);
    for (const Case& c : cases)
    {
        // Both logs are cleared so that the checks below see only this case. The device log would
        // otherwise also hold calls from creating the textures or from earlier cases.
        log.Clear();
        device.ClearLog();
        EXPECT_FALSE(c.copy()) << c.message;
        ASSERT_EQ(log.Entries().size(), 1u) << c.message;
        EXPECT_EQ(log.Entries()[0].message, c.message);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
        // Picks the expected object, or null for the cases where a texture argument is missing and
        // the error carries no instance ID.
        const Texture* blamed = c.blamed == kSource ? c.source : c.blamed == kDestination ? c.destination : nullptr;
        EXPECT_EQ(log.Entries()[0].instanceID, blamed != nullptr ? blamed->GetInstanceID() : kInstanceIDNone) << c.message;
        EXPECT_TRUE(device.LogOf({"CopyTexture", "CopyTextureRegion", "CopyTextureRect"}).empty()) << c.message;
    }
    // small is the destination in several refused cases, so one comparison at the end covers them
    // all.
    EXPECT_EQ(BytesOf(*small), smallBytes) << "a refused copy changes nothing";
}

TEST_F(TextureCopyTest, WholeCubemapCopiesSixFacesThenTheDeviceTexture)
{
    Cubemap* source = MakeCube(2);
    Cubemap* destination = MakeCube(2);
    Fill(*source, 1);
    ASSERT_TRUE(CopyTexture(source, destination));
    EXPECT_EQ(BytesOf(*destination), BytesOf(*source));
    // Six faces of 2 * 2 * 4 = 16 bytes. This guards against both textures being equal only
    // because too few bytes were compared.
    EXPECT_EQ(BytesOf(*destination).size(), 6u * 16u);
    // A whole-texture copy ends in a single device call naming just the two textures, not one call
    // per face.
    EXPECT_EQ(Calls("CopyTexture"), std::vector<std::string>{std::to_string(source->GetTextureID()) + ", " +
                                                             std::to_string(destination->GetTextureID())});
}

TEST_F(TextureCopyTest, CubemapFaceCopiesIntoA2DTextureOfItsSize)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, kTextureInitMipmap, 6, -1));
    // The pattern must be written before the copy, and it gives face 2 contents that differ from
    // those of the other faces.
    Fill(*cube, 3);
    Texture2D* face = MakeFilled(4, 4, kTexFormatRGBA32, true);
    // Without a mip argument all mips of the element are copied, so the 2D texture needs the same
    // size and the same mip count as the cubemap.
    ASSERT_TRUE(CopyTexture(cube, 2, face, 0));
    const std::vector<uint8_t> all = BytesOf(*cube);
    const size_t imageSize = cube->GetTextureData()->GetImageSize();
    // Each image holds its complete mip chain, 64 + 16 + 4 = 84 bytes, so face 2 is the range from
    // byte 168 up to 252.
    EXPECT_EQ(BytesOf(*face), std::vector<uint8_t>(all.begin() + 2 * imageSize, all.begin() + 3 * imageSize));
    // One device copy per mip.
    EXPECT_EQ(Calls("CopyTextureRegion").size(), 3u);
    // The second call is the one for mip 1, where both sides have shrunk from 4 to 2. The recorded
    // values are the source with element 2 and mip 1, the destination with element 0 and mip 1,
    // then the size 2, 2.
    EXPECT_EQ(Calls("CopyTextureRegion")[1],
              std::to_string(cube->GetTextureID()) + ", 2, 1, " + std::to_string(face->GetTextureID()) + ", 0, 1, 2, 2");
}

TEST_F(TextureCopyTest, AnotherMipOfTheSameElementIsAllowedTheSameMipIsNot)
{
    Texture2D* texture = MakeFilled(8, 8, kTexFormatRGBA32, true);
    // Source and destination are the same texture, so the expected values have to be saved before
    // the copy overwrites part of it.
    const std::vector<uint8_t> before = BytesOf(*texture);
    // Copies the whole 4x4 mip 1 into the top left corner of mip 0. Element 0 is used on both
    // sides, and only the different mip makes this legal.
    ASSERT_TRUE(CopyTexture(texture, 0, 1, 0, 0, 4, 4, texture, 0, 0, 0, 0));
    // Row 0 of mip 0 now starts with row 0 of mip 1 (which begins at byte 256).
    EXPECT_EQ(BytesOf(*texture)[0], before[256]);
    EXPECT_EQ(BytesOf(*texture)[15], before[256 + 15]);
    // A row of mip 0 is 8 * 4 = 32 bytes, but the region covers only 4 texels, or 16 bytes. Byte
    // 16 is thus the first one to the right of it.
    EXPECT_EQ(BytesOf(*texture)[16], before[16]) << "outside the region";
    // Now the mips match as well, and the copy is refused as identical.
    EXPECT_FALSE(CopyTexture(texture, 0, 1, 0, 0, 4, 4, texture, 0, 1, 0, 0));
    EXPECT_EQ(log.CountContaining("identical source and destination element"), 1u);
}

TEST_F(TextureCopyTest, DepthRenderTextureSourceCopiesOnlyAWholeLevelAtTheOrigin)
{
    RenderTexture* depth = MakeRenderTexture(4, 4, kRTFormatDepth);
    Texture2D* destination = MakeFilled(4, 4, kTexFormatRGBA32, false);
    const std::vector<uint8_t> before = BytesOf(*destination);
    // The region spans the full 4x4 level at offset 0 on both sides, the only kind of region
    // accepted for a depth source. Cases in the refusal test cover a smaller region and a shifted
    // destination.
    ASSERT_TRUE(CopyTexture(depth, 0, 0, 0, 0, 4, 4, destination, 0, 0, 0, 0));
    // The copy must use the call for a whole level, not the one for a rectangle, even though it
    // was requested as a region.
    EXPECT_EQ(Calls("CopyTextureRegion").size(), 1u);
    EXPECT_TRUE(Calls("CopyTextureRect").empty());
    EXPECT_EQ(BytesOf(*destination), before) << "a render texture has no readable data";
}

TEST_F(TextureCopyTest, RegionBetweenFormatsConvertsThroughTheBlitter)
{
    Texture2D* source = Make();
    ASSERT_TRUE(source->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1));
    // The tens digit gives the channel and the units digit the pixel: 11, 21, 31, 41 is pixel (1,
    // 0), and 13, 23, 33, 43 is pixel (1, 1).
    const uint8_t pixels[16] = {10, 20, 30, 40, 11, 21, 31, 41, 12, 22, 32, 42, 13, 23, 33, 43};
    std::memcpy(source->GetTextureData()->GetData(), pixels, sizeof(pixels));
    Texture2D* destination = Make();
    ASSERT_TRUE(destination->InitTexture(4, 4, kTexFormatRGB24, 0, 1, -1));
    // Clears all 4 * 4 * 3 = 48 bytes, so a byte that is still 0 afterwards was not written by the
    // copy.
    std::memset(destination->GetTextureData()->GetData(), 0, 48);
    // Takes the right column of the source, 1 wide and 2 high, and places it at (2, 1) in the
    // destination.
    ASSERT_TRUE(CopyTexture(source, 0, 0, 1, 0, 1, 2, destination, 0, 0, 2, 1));
    const std::vector<uint8_t> bytes = BytesOf(*destination);
    // Pixel (1, 0) lands at (2, 1), pixel (1, 1) at (2, 2); alpha is dropped.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12 + 6, bytes.begin() + 12 + 9), (std::vector<uint8_t>{11, 21, 31}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 24 + 6, bytes.begin() + 24 + 9), (std::vector<uint8_t>{13, 23, 33}));
    // Byte 15 belongs to pixel (1, 1), just left of the copied column.
    EXPECT_EQ(bytes[12 + 3], 0) << "outside the rectangle";
    ASSERT_EQ(Calls("CopyTextureRect").size(), 1u);
    EXPECT_EQ(Calls("CopyTextureRect")[0], std::to_string(source->GetTextureID()) + ", 0, 0, 1, 0, 1, 2, " +
                                               std::to_string(destination->GetTextureID()) + ", 0, 0, 2, 1, 4, 3");
}

TEST_F(TextureCopyTest, CompressedRegionsWarnAndStillCopyOnTheDevice)
{
    Texture2D* compressed = Make();
    ASSERT_TRUE(compressed->InitTexture(4, 4, kTexFormatDXT1, 0, 1, -1));
    Texture2D* plain = MakeFilled(4, 4, kTexFormatRGBA32, false);
    const std::vector<uint8_t> before = BytesOf(*plain);
    // The region covers the full 4x4 level, yet the compressed format still keeps the readable
    // data from being copied. The call succeeds all the same, because the device copy goes ahead.
    ASSERT_TRUE(CopyTexture(compressed, 0, 0, 0, 0, 4, 4, plain, 0, 0, 0, 0));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (source texture format 10)");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeWarning);
    // The warning names the compressed texture, whichever side it is on. Here it is the source,
    // and in the second half the destination.
    EXPECT_EQ(log.Entries()[0].instanceID, compressed->GetInstanceID());
    // The readable bytes stay as they were although the device copy was made, so after such a copy
    // the two no longer have to agree.
    EXPECT_EQ(BytesOf(*plain), before);
    // Only the message log is cleared. The device log keeps the first copy, which is why two
    // rectangle calls are expected at the end.
    log.Clear();
    ASSERT_TRUE(CopyTexture(plain, 0, 0, 0, 0, 4, 4, compressed, 0, 0, 0, 0));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceID, compressed->GetInstanceID());
    EXPECT_NE(log.Entries()[0].message.find("(destination texture format 10)"), std::string::npos);
    EXPECT_EQ(Calls("CopyTextureRect").size(), 2u);
}

TEST_F(TextureCopyTest, MipSizesNeverFallBelowOne)
{
    Texture2D* source = MakeFilled(4, 2, kTexFormatRGBA32, true);
    Texture2D* destination = MakeFilled(4, 2, kTexFormatRGBA32, true);
    // The levels are 4x2, 2x1 and 1x1. Halving the height twice would give 0, so it has to stop at
    // 1.
    ASSERT_EQ(source->GetMipmapCount(), 3);
    // A 1x1 region fits in mip 2 only if the height there counts as 1; with 0 this copy would be
    // refused.
    EXPECT_TRUE(CopyTexture(source, 0, 2, 0, 0, 1, 1, destination, 0, 2, 0, 0));
    // One texel further right the region ends at 1 + 1 = 2, past the width of 1. This shows that
    // the limit is exactly one texel and that small levels are still checked.
    EXPECT_FALSE(CopyTexture(source, 0, 2, 1, 0, 1, 1, destination, 0, 2, 0, 0));
    EXPECT_EQ(log.CountContaining("region not fitting in source element (srcX 1, srcY 0, srcWidth 1, srcHeight 1, srcMip 2)"), 1u);
}
} // namespace

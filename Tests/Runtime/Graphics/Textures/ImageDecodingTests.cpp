/*
 * Builds small PNG and JPEG files in memory, loads them into textures and compares the stored
 * bytes. Through LoadImageIntoTexture a PNG becomes ARGB32 and a JPEG RGB24, while data that
 * cannot be decoded returns false and leaves an 8 x 8 error picture. Textures store the bottom row
 * first and the encoders take the top row first, so expected bytes are flipped against the
 * samples. Other helpers damage checksums or forge headers to reach the failure paths.
 */
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/ImageDecoder.h"
#include "Runtime/Graphics/Textures/ImageDecoding.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"
#include "Tests/Support/Images/TestJPEG.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/LargestAllocation.h"

namespace
{
// Colour types as numbered in the PNG header.
constexpr int kPngGray = 0, kPngRGB = 2, kPngPalette = 3;

// The first image's bytes, its mips included.
std::vector<uint8_t> PixelBytes(const Texture2D& texture)
{
    const TextureData* data = texture.GetTextureData();
    return std::vector<uint8_t>(data->GetData(), data->GetData() + data->GetImageSize());
}

// The first stored pixel is the image's bottom left one, so for the 3 x 2 image it holds 10, 11
// and 12.
std::vector<uint8_t> First4(const Texture2D& texture)
{
    const uint8_t* data = texture.GetTextureData()->GetData();
    return std::vector<uint8_t>(data, data + 4);
}

// The 3 x 2 RGB image: top row (1, 2, 3) (4, 5, 6) (7, 8, 9), bottom row
// (10, 11, 12) (13, 14, 15) (16, 17, 18).
std::string ThreeByTwoPng()
{
    // Each sample is its index plus one, so no two are equal and a swapped channel, column or row
    // shows in the bytes.
    std::vector<uint8_t> samples(18);
    for (int i = 0; i < 18; ++i)
        samples[i] = static_cast<uint8_t>(i + 1);
    return EncodeTestPNG(3, 2, TestPNGLayout{}, samples);
}

// ARGB32 rows as stored: the image's bottom row first.
const std::vector<uint8_t> kThreeByTwoARGB = {255, 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9};

// Rewrites the checksum of every chunk of the type to a wrong value.
void BreakChecksums(std::string& png, const char* type)
{
    // Starts behind the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and
    // a 4-byte checksum, so it takes 12 bytes more than its length says.
    for (size_t at = 8; at + 12 <= png.size();)
    {
        // The length is stored high byte first. The casts matter where char is signed: a byte of
        // 0x80 or more would otherwise extend its sign into the upper bits.
        const uint32_t length = (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) | uint8_t(png[at + 3]);
        if (png.compare(at + 4, 4, type) == 0)
            png[at + 8 + length] = static_cast<char>(png[at + 8 + length] ^ 0x5A);
        at += 12 + length;
    }
}

// A PNG signature and header of the size, with a correct checksum.
std::string PngHeaderOnly(uint32_t width, uint32_t height)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The chunk's type and its 13 bytes of data: width, height, 8 bits a sample, colour type 2 and
    // three zero fields. No pixel data follows the header.
    const uint8_t chunk[17] = {'I', 'H', 'D', 'R', uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
                               uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height), 8, 2, 0, 0, 0};
    // A PNG checksum covers type and data but not the length, which is why the length is kept out
    // of the array.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, chunk, sizeof(chunk)));
    // The length field, 13 without the type. The explicit count of 4 is needed because the literal
    // begins with zero bytes, where the string would otherwise end.
    png += std::string("\0\0\0\x0d", 4);
    png.append(reinterpret_cast<const char*>(chunk), sizeof(chunk));
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<char>(crc >> shift));
    return png;
}

// A flat colour comes through JPEG compression nearly unchanged, so tests can compare it with a
// small tolerance.
std::vector<uint8_t> Solid(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> rgb;
    for (uint32_t i = 0; i < width * height; ++i)
        rgb.insert(rgb.end(), {r, g, b});
    return rgb;
}

// Red tells the column and green the row, so a misplaced pixel can be recognised. The values stay
// unique up to 64 pixels a side: 63 x 4 = 252 still fits a byte.
std::vector<uint8_t> Gradient(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            rgb.insert(rgb.end(), {uint8_t(x * 4), uint8_t(y * 4), uint8_t(128)});
    return rgb;
}

// The error picture from its rows (top first): R red, W white; stored bottom row first.
std::vector<uint8_t> ErrorPicture()
{
    // The rows draw a red question mark on white.
    const char* kRows[8] = {"WWRRRRWW", "WRRWWRRW", "WRRWWRRW", "WWWWRRWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWRRWWW"};
    std::vector<uint8_t> rgb;
    for (int stored = 0; stored < 8; ++stored)
        for (int x = 0; x < 8; ++x)
        {
            // Stored row 0 is the last string, which is why the index counts down from 7.
            const bool red = kRows[7 - stored][x] == 'R';
            rgb.insert(rgb.end(), {uint8_t(255), uint8_t(red ? 0 : 255), uint8_t(red ? 0 : 255)});
        }
    return rgb;
}

using ImageDecodingTest = TextureTest;

TEST_F(ImageDecodingTest, RgbPngBecomesArgbStoredBottomRowFirst)
{
    // Starts with another size and another format, so the load has to replace both.
    Texture2D* texture = MakeFilled(4, 4, kTexFormatRGBA32, false);
    const std::string png = ThreeByTwoPng();
    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size()));
    EXPECT_EQ(texture->GetDataWidth(), 3);
    EXPECT_EQ(texture->GetDataHeight(), 2);
    EXPECT_EQ(texture->GetTextureFormat(), static_cast<int32_t>(kTexFormatARGB32));
    EXPECT_EQ(PixelBytes(*texture), kThreeByTwoARGB);
}

TEST_F(ImageDecodingTest, PngLayoutsExpandToEightBitArgb)
{
    struct Case
    {
        const char* name;
        TestPNGLayout layout;
        uint32_t width;
        std::vector<uint8_t> samples;
        std::vector<uint8_t> expected;
    };
    // Entry 0 is red with alpha 128, entry 1 green with alpha 0.
    TestPNGLayout palette{kPngPalette, 2, false, {255, 0, 0, 0, 255, 0}, {128, 0}, 0.0};
    TestPNGLayout gray16{kPngGray, 16, false, {}, {}, 0.0};
    TestPNGLayout gray1{kPngGray, 1, false, {}, {}, 0.0};
    // Samples are packed from the high bits down: 0x10 is 00 01 00 00, so indices 0 and 1, and
    // 0x80 in one-bit grey is a 1 and a 0, which widen to 255 and 0. The green pixel keeps its
    // colour although its alpha is 0.
    const Case kCases[] = {
        // Indices 0 and 1 in two bits each; the transparency chunk's alphas.
        {"palette with transparency", palette, 2, {0x10}, {128, 255, 0, 0, 0, 0, 255, 0}},
        // 0x1234 and 0xABCD: the high bytes.
        {"16-bit grey", gray16, 2, {0x12, 0x34, 0xAB, 0xCD}, {255, 0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB}},
        {"1-bit grey", gray1, 2, {0x80}, {255, 255, 255, 255, 255, 0, 0, 0}},
    };
    for (const Case& c : kCases)
    {
        Texture2D* texture = Make();
        const std::string png = EncodeTestPNG(c.width, 1, c.layout, c.samples);
        ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size())) << c.name;
        EXPECT_EQ(PixelBytes(*texture), c.expected) << c.name;
    }
}

TEST_F(ImageDecodingTest, InterlacedAndBadChecksumPngsDecode)
{
    // Interlaced: every pass lands in its rows.
    std::vector<uint8_t> samples = Gradient(8, 8);
    // PNG interlacing repeats in blocks of 8 x 8, so at this size each of its seven passes has
    // pixels to deliver.
    TestPNGLayout interlaced;
    interlaced.interlaced = true;
    const std::string png = EncodeTestPNG(8, 8, interlaced, samples);
    Texture2D* texture = Make();
    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size()));
    const std::vector<uint8_t> bytes = PixelBytes(*texture);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Image row y is stored as row 7 - y, with 4 bytes a pixel.
            const uint8_t* p = bytes.data() + ((7 - y) * 8 + x) * 4;
            ASSERT_EQ((std::vector<uint8_t>(p, p + 4)), (std::vector<uint8_t>{255, uint8_t(x * 4), uint8_t(y * 4), 128})) << x << ", " << y;
        }
    // Wrong checksums in the header and the data.
    std::string broken = ThreeByTwoPng();
    // The image cannot be decoded without these two chunks, so the load has to go on past the
    // mismatch and still give the same bytes as the intact file.
    BreakChecksums(broken, "IHDR");
    BreakChecksums(broken, "IDAT");
    Texture2D* second = Make();
    ASSERT_TRUE(LoadImageIntoTexture(*second, broken.data(), broken.size()));
    EXPECT_EQ(PixelBytes(*second), kThreeByTwoARGB);
}

TEST_F(ImageDecodingTest, PngInTheOtherChannelOrders)
{
    const std::string png = ThreeByTwoPng();
    Texture2D* rgba = Make();
    ASSERT_TRUE(LoadPngIntoTexture(*rgba, png.data(), png.size(), kTexFormatRGBA32));
    // The file has no alpha, so the decoder fills in 255.
    EXPECT_EQ(First4(*rgba), (std::vector<uint8_t>{10, 11, 12, 255}));
    Texture2D* bgra = Make();
    ASSERT_TRUE(LoadPngIntoTexture(*bgra, png.data(), png.size(), kTexFormatBGRA32));
    EXPECT_EQ(First4(*bgra), (std::vector<uint8_t>{12, 11, 10, 255}));
    Texture2D* rgb = Make();
    // The PNG loader turns down RGB24, even for a file without alpha.
    EXPECT_FALSE(LoadPngIntoTexture(*rgb, png.data(), png.size(), kTexFormatRGB24));
}

TEST_F(ImageDecodingTest, JpegBecomesRgb24OfTheHeadersSize)
{
    const std::string jpeg = EncodeTestJPEG(16, 8, Solid(16, 8, 200, 100, 50));
    Texture2D* texture = MakeFilled(4, 4, kTexFormatARGB32, false);
    ASSERT_TRUE(LoadImageIntoTexture(*texture, jpeg.data(), jpeg.size()));
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetDataHeight(), 8);
    EXPECT_EQ(texture->GetTextureFormat(), static_cast<int32_t>(kTexFormatRGB24));
    const std::vector<uint8_t> bytes = PixelBytes(*texture);
    // Compared within 3, since JPEG is lossy. The one colour makes the row order irrelevant here.
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        ASSERT_NEAR(bytes[i], 200, 3) << i;
        ASSERT_NEAR(bytes[i + 1], 100, 3) << i;
        ASSERT_NEAR(bytes[i + 2], 50, 3) << i;
    }
}

TEST_F(ImageDecodingTest, JpegInTheExtendedColourSpaces)
{
    // The three values lie far apart, so a swapped channel cannot pass within the tolerance.
    const std::string jpeg = EncodeTestJPEG(8, 8, Solid(8, 8, 250, 128, 4));
    struct Case
    {
        TextureFormat format;
        int stride;
        int r, g, b, a; // byte positions, -1 for none
    };
    const Case kCases[] = {
        {kTexFormatRGBA32, 4, 0, 1, 2, 3}, {kTexFormatARGB32, 4, 1, 2, 3, 0}, {kTexFormatBGR24, 3, 2, 1, 0, -1}, {kTexFormatBGRA32, 4, 2, 1, 0, 3},
    };
    for (const Case& c : kCases)
    {
        Texture2D* texture = Make();
        ASSERT_TRUE(LoadJpegIntoTexture(*texture, jpeg.data(), jpeg.size(), c.format)) << c.format;
        const std::vector<uint8_t> bytes = PixelBytes(*texture);
        // 8 x 8 = 64 pixels, times 3 or 4 bytes.
        ASSERT_EQ(bytes.size(), 64u * c.stride);
        EXPECT_NEAR(bytes[c.r], 250, 3) << c.format;
        EXPECT_NEAR(bytes[c.g], 128, 3) << c.format;
        EXPECT_NEAR(bytes[c.b], 4, 4) << c.format;
        // Alpha is compared exactly: JPEG carries none, so the decoder writes it and no
        // compression error can touch it.
        if (c.a >= 0)
            EXPECT_EQ(bytes[c.a], 255) << c.format;
    }
    Texture2D* refused = Make();
    EXPECT_FALSE(LoadJpegIntoTexture(*refused, jpeg.data(), jpeg.size(), kTexFormatRGB565));
}

TEST_F(ImageDecodingTest, TruncatedJpegEndsCleanly)
{
    const std::string jpeg = EncodeTestJPEG(64, 64, Gradient(64, 64));
    // Keeps the first 60 percent, which includes the header, so the full size is known although
    // rows are missing.
    const std::string cut = jpeg.substr(0, jpeg.size() * 6 / 10);
    Texture2D* texture = Make();
    EXPECT_TRUE(LoadImageIntoTexture(*texture, cut.data(), cut.size()));
    EXPECT_EQ(texture->GetDataWidth(), 64);
    EXPECT_EQ(texture->GetDataHeight(), 64);
    // The top rows (stored last) arrived before the cut.
    const std::vector<uint8_t> bytes = PixelBytes(*texture);
    // Stored row 63 is the top row of the image; at x = 10 the gradient's red is 10 x 4 = 40.
    EXPECT_NEAR(bytes[(63 * 64 + 10) * 3], 40, 4);
}

// An 8 x 8 JPEG whose frame header says 20000 x 20000.
std::string HugeJpeg()
{
    std::string jpeg = EncodeTestJPEG(8, 8, Solid(8, 8, 1, 2, 3));
    // Looks for the baseline frame header, marker FF C0, from behind the 2-byte start marker.
    // Marker, segment length and sample precision take 5 bytes, so the height is at +5 and the
    // width at +7. The bound keeps the last byte written, at +8, inside the string.
    for (size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (uint8_t(jpeg[at]) == 0xFF && uint8_t(jpeg[at + 1]) == 0xC0)
        {
            // Height then width, 20000 each.
            for (size_t field : {at + 5, at + 7})
            {
                // High byte first: 20000 is 0x4E20, so 0x4E and then 0x20.
                jpeg[field] = static_cast<char>(20000 >> 8);
                jpeg[field + 1] = static_cast<char>(20000 & 0xFF);
            }
            break;
        }
    return jpeg;
}

TEST_F(ImageDecodingTest, UndecodableDataGivesTheErrorPicture)
{
    const std::string hugeJpeg = HugeJpeg();
    const std::string gif = "GIF89a\x08\x00\x08\x00";
    const std::string hugePng = PngHeaderOnly(20000, 20000);
    const std::string emptyPng = PngHeaderOnly(0, 4);
    // Signature and header chunk take 8 + 25 = 33 bytes, so the cut falls 7 bytes into the next
    // chunk, before any pixel data.
    const std::string cutPng = ThreeByTwoPng().substr(0, 40);
    const std::pair<const char*, std::string> kCases[] = {
        {"GIF", gif}, {"oversized PNG", hugePng}, {"oversized JPEG", hugeJpeg}, {"PNG of width 0", emptyPng}, {"cut PNG", cutPng},
        {"one byte", std::string("\x89", 1)},
    };
    for (const auto& [name, data] : kCases)
    {
        // Size, format and mip count all differ from the error picture's, so a failed load has to
        // replace each of them.
        Texture2D* texture = MakeFilled(32, 32, kTexFormatARGB32, true);
        EXPECT_FALSE(LoadImageIntoTexture(*texture, data.data(), data.size())) << name;
        EXPECT_EQ(texture->GetDataWidth(), 8) << name;
        EXPECT_EQ(texture->GetTextureFormat(), static_cast<int32_t>(kTexFormatRGB24)) << name;
        EXPECT_EQ(texture->GetMipmapCount(), 1) << name;
        EXPECT_EQ(PixelBytes(*texture), ErrorPicture()) << name;
    }
    Texture2D* texture = Make();
    // Null data of size 0 is accepted as input and ends like any other undecodable image.
    EXPECT_FALSE(LoadImageIntoTexture(*texture, nullptr, 0));
    EXPECT_EQ(PixelBytes(*texture), ErrorPicture());
}

TEST_F(ImageDecodingTest, ImagesPastTheLargestSizeAreRefusedBeforeTheirPixelsAreAllocated)
{
    // 20000 x 20000 would take 1.6 GB as 32-bit pixels: the decoders refuse
    // the header, and the texture would refuse the size, so nothing near it
    // is ever asked for.
    const std::string hugePng = PngHeaderOnly(20000, 20000), hugeJpeg = HugeJpeg();
    PngDecoder png;
    png.InitFromMemory(reinterpret_cast<const uint8_t*>(hugePng.data()), hugePng.size());
    // The failure has to show right after initialisation, before a decode is asked for.
    EXPECT_TRUE(png.HasFailed());
    JpegDecoder jpeg;
    jpeg.InitFromMemory(reinterpret_cast<const uint8_t*>(hugeJpeg.data()), hugeJpeg.size());
    EXPECT_TRUE(jpeg.HasFailed());

    // The skip ends the test here, so the decoder checks above run in every build and the
    // allocation checks where allocations are watched.
    if (!LargestAllocationIsWatched())
        GTEST_SKIP() << "allocations are watched only under a sanitizer";
    // Proves that the watch reports a 32 MB block. Without this, a watch that sees nothing would
    // let the upper limit below pass.
    ASSERT_GE(LargestAllocationDuring([] { std::vector<uint8_t> block(size_t{32} << 20); }), size_t{32} << 20) << "the watch sees large blocks";
    const std::pair<const char*, std::string> kCases[] = {{"PNG", hugePng}, {"JPEG", hugeJpeg}};
    for (const auto& [name, image] : kCases)
    {
        Texture2D* texture = MakeFilled(32, 32, kTexFormatARGB32, true);
        // A lambda cannot capture a structured binding before C++20, so the image gets an ordinary
        // reference.
        const std::string& bytes = image;
        // Starts as true, so the check below fails unless the load ran and returned false.
        bool loaded = true;
        const size_t largest = LargestAllocationDuring([&] { loaded = LoadImageIntoTexture(*texture, bytes.data(), bytes.size()); });
        EXPECT_FALSE(loaded) << name;
        EXPECT_LT(largest, size_t{16} << 20) << name;
        EXPECT_EQ(PixelBytes(*texture), ErrorPicture()) << name;
    }
}

TEST_F(ImageDecodingTest, MatchingTextureKeepsItsBufferAndMips)
{
    // Already has the size and format the PNG decodes to, so the load can write into the existing
    // buffer.
    Texture2D* texture = MakeFilled(3, 2, kTexFormatARGB32, true);
    const int32_t mips = texture->GetMipmapCount();
    ASSERT_GT(mips, 1);
    const TextureData* before = texture->GetTextureData();
    const std::string png = ThreeByTwoPng();
    ASSERT_TRUE(LoadImageIntoTextureAndApply(*texture, png.data(), png.size()));
    EXPECT_EQ(texture->GetTextureData(), before);
    EXPECT_EQ(texture->GetMipmapCount(), mips);
    // Apply rebuilt level 1 (1 x 1, the mean of the image) and uploaded.
    const uint8_t* level1 = texture->GetTextureData()->GetData() + 3 * 2 * 4;
    // Byte 0 is alpha, 255 in each pixel. Byte 1 is red, whose values run from 1 to 16, so no
    // average of them can be 0.
    EXPECT_EQ(level1[0], 255);
    EXPECT_NE(level1[1], 0);
    ASSERT_FALSE(device.uploads.empty());
    EXPECT_EQ(device.uploads.back().width, 3);
    // A texture of another size is re-created with a mip chain too.
    Texture2D* other = MakeFilled(16, 16, kTexFormatRGBA32, true);
    ASSERT_TRUE(LoadImageIntoTexture(*other, png.data(), png.size()));
    EXPECT_GT(other->GetMipmapCount(), 1);
}

TEST_F(ImageDecodingTest, ErrorPictureIsUploadedByApply)
{
    Texture2D* texture = Make();
    const std::string gif = "GIF89a";
    // The load reports failure and the upload still happens, so the device shows the error picture
    // instead of the old contents.
    EXPECT_FALSE(LoadImageIntoTextureAndApply(*texture, gif.data(), gif.size()));
    ASSERT_FALSE(device.uploads.empty());
    EXPECT_EQ(device.uploads.back().width, 8);
}

TEST(ImageMemorySource, DeliversWhatRemains)
{
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    ImageMemorySource source{data, sizeof(data)};
    uint8_t out[8] = {};
    // The source remembers its position: of 5 bytes the calls deliver 3, then the 2 that remain
    // although 8 were asked for, then 0 at the end.
    EXPECT_EQ(ReadFromMemory(&source, out, 3), 3u);
    EXPECT_EQ(ReadFromMemory(&source, out + 3, 8), 2u);
    EXPECT_EQ(ReadFromMemory(&source, out, 8), 0u);
    // The last byte lands at index 4, so the second read went on where the first had stopped.
    EXPECT_EQ(out[4], 5);
}
} // namespace

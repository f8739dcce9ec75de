// Arbitrary bytes as an encoded image or as compressed blocks. An even first
// byte hands the rest to LoadImageIntoTexture; an odd one picks a block
// format, the next two bytes the image size (1 to 64 each), and the rest are
// the blocks, padded with zeros to the size the format's images take. The
// blocks go through the whole-image decoder and a rectangle read. Nothing
// may crash, hang, leak or read outside the blocks.
#include <astcenc.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/Formats/ImagePixelAccess.h"
#include "Runtime/GfxDevice/Formats/TextureDecompression.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/ImageDecoding.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/Images/TestJPEG.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// WriteSeeds counts on these positions: 5 is kTexFormatETC2_RGB, and 8 to 13 are the ASTC RGB
// formats from 4X4 to 12X12. Moving an entry also changes what existing inputs decode as.
const TextureFormat kBlockFormats[] = {
    kTexFormatPVRTC2BPP_RGB,  kTexFormatPVRTC2BPP_RGBA, kTexFormatPVRTC4BPP_RGB,         kTexFormatPVRTC4BPP_RGBA, kTexFormatETC_RGB,
    kTexFormatETC2_RGB,       kTexFormatETC2_RGB_Punchthrough, kTexFormatETC2_RGBA,      kTexFormatASTC4X4_RGB,    kTexFormatASTC5X5_RGB,
    kTexFormatASTC6X6_RGB,    kTexFormatASTC8X8_RGB,    kTexFormatASTC10X10_RGB,         kTexFormatASTC12X12_RGB,  kTexFormatASTC4X4_RGBA,
    kTexFormatASTC5X5_RGBA,   kTexFormatASTC6X6_RGBA,   kTexFormatASTC8X8_RGBA,          kTexFormatASTC10X10_RGBA, kTexFormatASTC12X12_RGBA,
};
constexpr int kBlockFormatCount = sizeof(kBlockFormats) / sizeof(kBlockFormats[0]);

RecordingGfxDevice* s_Device = nullptr;
// Reused by every input, so an image is loaded over whatever the one before it left.
Texture2D* s_Texture = nullptr;

void WriteSeed(const std::string& folder, const std::string& name, uint8_t selector, const std::string& bytes)
{
    TemporaryFolder::WriteFile(folder + "/" + name, std::string(1, static_cast<char>(selector)) + bytes);
}

// Colours wrap at 256 through the cast. At x = 2, y = 3 channel 1 is 32 + 12 = 44 and alpha is 255
// - 16 = 239; channel 0 depends on x alone.
std::vector<uint8_t> Gradient(uint32_t width, uint32_t height, int channels)
{
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels.push_back(static_cast<uint8_t>(c == 3 ? 255 - x * 8 : x * 16 + y * 4 * c));
    return pixels;
}

std::string AstcBlocks(int side, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rgba = Gradient(width, height, 4);
    astcenc_config config;
    astcenc_config_init(ASTCENC_PRF_LDR, side, side, 1, ASTCENC_PRE_FAST, 0, &config);
    astcenc_context* context = nullptr;
    // Set up for one thread, which is why the compress call below passes thread index 0.
    astcenc_context_alloc(&config, 1, &context);
    void* slices[1] = {rgba.data()};
    astcenc_image image{width, height, 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    // Partly filled blocks count as whole ones, at 16 bytes each: side 5 with an 11 by 8 image
    // needs 3 * 2 blocks, so 96 bytes.
    std::string blocks(((width + side - 1) / side) * ((height + side - 1) / side) * 16, '\0');
    astcenc_compress_image(context, &image, &identity, reinterpret_cast<uint8_t*>(blocks.data()), blocks.size(), 0);
    astcenc_context_free(context);
    return blocks;
}

void WriteSeeds(const std::string& folder)
{
    WriteSeed(folder, "rgb.png", 0, EncodeTestPNG(7, 5, TestPNGLayout{}, Gradient(7, 5, 3)));
    TestPNGLayout palette{3, 4, false, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 128, 255}, 0.0};
    // At 4 bits a pixel a row of four takes two bytes: 0x01 0x20 are the palette entries 0, 1, 2,
    // 0.
    WriteSeed(folder, "palette.png", 0, EncodeTestPNG(4, 2, palette, {0x01, 0x20, 0x12, 0x00}));
    TestPNGLayout interlaced{6, 8, true, {}, {}, 0.45455};
    WriteSeed(folder, "interlaced.png", 0, EncodeTestPNG(9, 9, interlaced, Gradient(9, 9, 4)));
    WriteSeed(folder, "photo.jpg", 0, EncodeTestJPEG(24, 16, Gradient(24, 16, 3), 80));
    for (int side : {4, 5, 6, 8, 10, 12})
    {
        // The format's position in kBlockFormats. Side 6 gives 10, written as the selector 21,
        // which is odd and comes back as 21 >> 1 = 10.
        const int index = 8 + (side == 4 ? 0 : side == 5 ? 1 : side == 6 ? 2 : side == 8 ? 3 : side == 10 ? 4 : 5);
        // Neither size is a multiple of the side, so the right and bottom blocks are only partly
        // used: side 6 gives 13 by 9.
        const uint32_t width = 2 * side + 1, height = side + 3;
        // One less than the size, because the fuzzer adds 1 to each byte.
        const std::string header{static_cast<char>(width - 1), static_cast<char>(height - 1)};
        WriteSeed(folder, "astc" + std::to_string(side) + ".blocks", static_cast<uint8_t>(index * 2 + 1), header + AstcBlocks(side, width, height));
    }
    // ETC blocks: individual, differential, T, H and planar.
    const std::string etc("\x84\x26\xF0\x74\xCC\xCC\xAA\xAA\xA3\x2C\xFF\x1F\xFF\x00\xF0\xF0\xF3\x5A\x29\xCB\xCC\xCC\xAA\xAA"
                          "\x95\x01\x04\x2A\xC9\xFD\x00\x05", 32);
    // The two 7s mean 8 by 8 pixels, so four blocks of 8 bytes, the 32 above. Both strings are
    // given a length because the block data holds zero bytes.
    WriteSeed(folder, "etc2.blocks", 5 * 2 + 1, std::string("\x07\x07", 2) + etc);
}

void DecodeBlocks(TextureFormat format, int width, int height, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> blocks(ComputeImageSize(width, height, format), 0);
    // Input beyond what the format needs is cut off here.
    std::copy(data, data + std::min(size, blocks.size()), blocks.begin());
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    DecompressNativeTextureFormat(format, kTexFormatRGBA32, width, height, blocks.data(), width, height, pixels.data());
    // A rectangle read from the middle, and a bilinear sample at an edge.
    std::vector<ColorRGBA32> colors(static_cast<size_t>(width) * height);
    // Both stay below the image's size, even at 1 by 1 where they are 0, so the rectangle is never
    // empty and always fits in colors. A 7 by 5 image reads 5 by 3 pixels from (2, 2).
    const int x = width / 3, y = height / 2;
    GetImagePixels32(blocks.data(), width, height, format, x, y, width - x, height - y, colors.data());
    GetImagePixelBilinear(blocks.data(), width, height, format, 0, 1, 0.99f, -0.01f);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartObjectModelForTests();
    // The capabilities and the device are in place before the texture is created.
    ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
    s_Device = new RecordingGfxDevice();
    s_Device->SetLogSink(nullptr);
    SetGfxDevice(s_Device);
    s_Texture = CreateTexture2DObject(kMemBaseObject, 32);
    if (const char* seeds = std::getenv("KESTU_FUZZ_SEED_DIR"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CapturedLog quiet;
    if ((data[0] & 1) == 0)
    {
        LoadImageIntoTexture(*s_Texture, data + 1, size - 1);
    }
    else if (size >= 3)
    {
        // The low bit has already chosen the branch, so the shift drops it: 11 gives format 5, and
        // 41 gives 20 % 20 = 0.
        const TextureFormat format = kBlockFormats[(data[0] >> 1) % kBlockFormatCount];
        // Masking before adding keeps each size from 1 to 64: a byte of 63 gives 64, and 64 gives
        // 1 again.
        DecodeBlocks(format, 1 + (data[1] & 63), 1 + (data[2] & 63), data + 3, size - 3);
    }
    // The device outlives the input, so its log is emptied each time or it would grow through the
    // whole run.
    s_Device->ClearLog();
    return 0;
}

/*
 * Measures how long the engine's image decoders take next to the libraries' own, on pictures made
 * in memory. A generator paints the same RGB or RGBA picture on each call, and the Encode
 * functions turn it into PNG, JPEG or ASTC bytes before the timed loop starts. The PNG and JPEG
 * engine benchmarks decode into a texture owned by a TextureFixture, while the others write to a
 * plain pixel buffer. ETC2 has no encoder or library peer here and decodes random blocks instead.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>
#include <astcenc.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/Formats/TextureDecompression.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/ImageDecoding.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchObjectModel.h"

// Decoding 1024 x 1024 images into textures beside the libraries' own
// decodes into a buffer: libpng's simplified read, libjpeg's scanline loop,
// the ASTC codec's image decode. Items are pixels.

namespace
{
constexpr int kSize = 1024;
constexpr int64_t kPixels = int64_t{kSize} * kSize;

// A smooth gradient with a little noise: compresses as photos and art do.
std::vector<uint8_t> PhotoLikeRgb(int channels)
{
    // The fixed seed gives the same noise on each call, so both benchmarks of a pair decode
    // identical bytes.
    std::mt19937 random(11);
    std::vector<uint8_t> pixels(static_cast<size_t>(kPixels) * channels);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint8_t* p = pixels.data() + (static_cast<size_t>(y) * kSize + x) * channels;
            // The ramps reach 255 at their far end and the noise adds up to 7, so the cast can
            // wrap there: 255 + 7 = 262 is stored as 6. The same holds for the two channels below.
            p[0] = static_cast<uint8_t>((x >> 2) + (random() & 7));
            p[1] = static_cast<uint8_t>((y >> 2) + (random() & 7));
            p[2] = static_cast<uint8_t>(((x + y) >> 3) + (random() & 7));
            if (channels == 4)
                p[3] = 255;
        }
    return pixels;
}

std::string EncodePng()
{
    const std::vector<uint8_t> rgb = PhotoLikeRgb(3);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng just reports the size needed. The second call does the writing,
    // and the resize trims the string to the bytes really used.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

std::string EncodeJpeg()
{
    const std::vector<uint8_t> rgb = PhotoLikeRgb(3);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and leaves it to the caller, hence the
    // std::free below. The pointer and size may change as the output grows and are final only
    // after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kSize;
    info.image_height = kSize;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that has to be set before. They also reset the
    // quality, so jpeg_set_quality has to come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // The cast drops const because JSAMPROW is a mutable pointer; the compressor just reads
        // the row. jpeg_write_scanlines advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<size_t>(info.next_scanline) * kSize * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Copies the stream out before the buffer is freed.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// Makes a context for 6 x 6 LDR blocks and a single thread, which is why the callers pass thread
// index 0. The caller owns the context and frees it with astcenc_context_free.
astcenc_context* MakeAstcContext(unsigned flags)
{
    astcenc_config config;
    astcenc_config_init(ASTCENC_PRF_LDR, 6, 6, 1, ASTCENC_PRE_FASTEST, flags, &config);
    astcenc_context* context = nullptr;
    astcenc_context_alloc(&config, 1, &context);
    return context;
}

const astcenc_swizzle kIdentity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
// Rounds up, as 1024 is not a multiple of 6: (1024 + 5) / 6 = 171 blocks a side, 29241 in all. At
// 16 bytes a block the compressed image takes 467856 bytes.
constexpr size_t kAstcBlocks = ((kSize + 5) / 6) * ((kSize + 5) / 6);

std::vector<uint8_t> EncodeAstc6x6()
{
    std::vector<uint8_t> rgba = PhotoLikeRgb(4);
    astcenc_context* context = MakeAstcContext(0);
    // astcenc takes one pointer per depth slice, and a flat image has one. The image points into
    // rgba without owning it, so rgba must outlive the compress call.
    void* slices[1] = {rgba.data()};
    astcenc_image image{kSize, kSize, 1, ASTCENC_TYPE_U8, slices};
    std::vector<uint8_t> blocks(kAstcBlocks * 16);
    astcenc_compress_image(context, &image, &kIdentity, blocks.data(), blocks.size(), 0);
    astcenc_context_free(context);
    return blocks;
}

// A texture of the image's size and format, so a decode keeps its buffer.
struct TextureFixture
{
    RecordingGfxDevice device;
    Texture2D* texture = nullptr;

    explicit TextureFixture(TextureFormat format)
    {
        StartBenchObjectModel();
        SetGfxDevice(&device);
        texture = CreateTexture2DObject(kMemBaseObject, 32);
        texture->InitTexture(kSize, kSize, format, 0, 1, -1);
    }
    ~TextureFixture()
    {
        // The texture is destroyed while the device is still set; the global pointer is cleared
        // before the device member goes away.
        Object::DestroyObjectImmediately(texture);
        SetGfxDevice(nullptr);
    }
};

void BM_PngKestu(benchmark::State& state)
{
    // The file holds three channels and both PNG benchmarks ask for four, so each decode also has
    // to supply alpha.
    const std::string png = EncodePng();
    TextureFixture fixture(kTexFormatARGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPngIntoTexture(*fixture.texture, png.data(), png.size(), kTexFormatARGB32));
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_PngLibpng(benchmark::State& state)
{
    const std::string png = EncodePng();
    std::vector<uint8_t> pixels(static_cast<size_t>(kPixels) * 4);
    for (auto _ : state)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        // Set between the two calls on purpose: begin_read fills in the file's own format, and
        // finish_read converts to whatever stands here.
        image.format = PNG_FORMAT_ARGB;
        // Bottom row first, as the texture stores it.
        png_image_finish_read(&image, nullptr, pixels.data(), -kSize * 4, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_JpegKestu(benchmark::State& state)
{
    const std::string jpeg = EncodeJpeg();
    TextureFixture fixture(kTexFormatRGB24);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadJpegIntoTexture(*fixture.texture, jpeg.data(), jpeg.size(), kTexFormatRGB24));
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_JpegLibjpeg(benchmark::State& state)
{
    const std::string jpeg = EncodeJpeg();
    std::vector<uint8_t> pixels(static_cast<size_t>(kPixels) * 3);
    for (auto _ : state)
    {
        // The decompressor is created and destroyed inside the loop, so its setup counts towards
        // the time of each decode.
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
        jpeg_read_header(&info, TRUE);
        // Must follow jpeg_read_header, which picks a default output colour space, and precede
        // jpeg_start_decompress, which acts on it.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height)
        {
            // Stores the bottom row first: scanline 0 goes to row 1023, at byte 1023 * 1024 * 3 =
            // 3142656. output_scanline moves on with each read, so the row is worked out anew
            // every pass.
            JSAMPROW row = pixels.data() + static_cast<size_t>(kSize - 1 - info.output_scanline) * kSize * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_Astc6x6Kestu(benchmark::State& state)
{
    // Encoding happens once, outside the loop; the decode then expands the blocks to four bytes a
    // pixel, as the astcenc peer does.
    const std::vector<uint8_t> blocks = EncodeAstc6x6();
    std::vector<uint8_t> pixels(static_cast<size_t>(kPixels) * 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DecompressNativeTextureFormat(kTexFormatASTC6X6_RGB, kTexFormatRGBA32, kSize, kSize, blocks.data(), kSize, kSize, pixels.data()));
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_Astc6x6Astcenc(benchmark::State& state)
{
    const std::vector<uint8_t> blocks = EncodeAstc6x6();
    std::vector<uint8_t> pixels(static_cast<size_t>(kPixels) * 4);
    // Made once and shared by all iterations, so the cost of building the context is not in the
    // timing.
    astcenc_context* context = MakeAstcContext(ASTCENC_FLG_DECOMPRESS_ONLY);
    void* slices[1] = {pixels.data()};
    astcenc_image image{kSize, kSize, 1, ASTCENC_TYPE_U8, slices};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(astcenc_decompress_image(context, blocks.data(), blocks.size(), &image, &kIdentity, 0));
        // astcenc asks for a reset between images decoded with the same context.
        astcenc_decompress_reset(context);
    }
    astcenc_context_free(context);
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_Etc2Kestu(benchmark::State& state)
{
    // Random blocks reach every mode: individual, differential, T, H, planar.
    std::mt19937 random(5);
    // ETC2 RGB packs 4 x 4 pixels into 8 bytes, half a byte a pixel: 524288 bytes, or 65536
    // blocks.
    std::vector<uint8_t> blocks(static_cast<size_t>(kPixels) / 2);
    for (uint8_t& byte : blocks)
        byte = static_cast<uint8_t>(random());
    std::vector<uint8_t> pixels(static_cast<size_t>(kPixels) * 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DecompressNativeTextureFormat(kTexFormatETC2_RGB, kTexFormatRGBA32, kSize, kSize, blocks.data(), kSize, kSize, pixels.data()));
    state.SetItemsProcessed(state.iterations() * kPixels);
}
} // namespace

// Pairs share a name up to the last part, so a filter on Decode/PNG1024 runs both sides.
BENCHMARK(BM_PngKestu)->Name("Decode/PNG1024/kestu")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLibpng)->Name("Decode/PNG1024/libpng")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegKestu)->Name("Decode/JPEG1024/kestu")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLibjpeg)->Name("Decode/JPEG1024/libjpeg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Astc6x6Kestu)->Name("Decode/ASTC6x6_1024/kestu")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Astc6x6Astcenc)->Name("Decode/ASTC6x6_1024/astcenc")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Etc2Kestu)->Name("Decode/ETC2_1024/kestu")->Unit(benchmark::kMillisecond);

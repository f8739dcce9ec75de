/*
 * Makes PNG files in memory and reads them back from disk through libpng. MakeTestPNG and
 * ReadTestPNGFile use the simplified png_image interface, which converts to and from 8-bit RGBA.
 * EncodeTestPNG uses the lower-level row interface, because it sets the colour type, bit depth,
 * chunks and interlacing itself. When libpng reports an error, the writers return an empty string
 * and the reader returns false.
 */
#include "Tests/Support/Images/TestPNG.h"

#include <png.h>
#include <vector>

std::string MakeTestPNG(uint32_t width, uint32_t height, uint32_t rgba)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // The red byte is the highest: 0x11223344 gives the bytes 0x11, 0x22, 0x33, 0x44.
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i + 0] = static_cast<uint8_t>(rgba >> 24);
        pixels[i + 1] = static_cast<uint8_t>(rgba >> 16);
        pixels[i + 2] = static_cast<uint8_t>(rgba >> 8);
        pixels[i + 3] = static_cast<uint8_t>(rgba);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no memory to write to, this call only works out the size; the second one writes the
    // bytes.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0)
        return std::string();
    std::string bytes(size, '\0');
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr) == 0)
        return std::string();
    bytes.resize(size);
    return bytes;
}

namespace
{
void AppendBytes(png_structp png, png_bytep data, size_t size)
{
    // The pointer is the string given to png_set_write_fn; libpng calls this many times for one
    // image, so it appends.
    auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
    bytes->append(reinterpret_cast<const char*>(data), size);
}
void NoFlush(png_structp) {}
} // namespace

std::string EncodeTestPNG(uint32_t width, uint32_t height, const TestPNGLayout& layout, const std::vector<uint8_t>& samples)
{
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, which frees both structs and drops the partly
    // written bytes.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
    png_set_IHDR(png, info, width, height, layout.bitDepth, layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // An incomplete triple at the end is ignored: 7 bytes give two colours.
    for (size_t i = 0; i + 2 < layout.palette.size(); i += 3)
        palette.push_back(png_color{layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!layout.transparency.empty())
        png_set_tRNS(png, info, layout.transparency.data(), static_cast<int>(layout.transparency.size()), nullptr);
    if (layout.gamma != 0.0)
        png_set_gAMA(png, info, layout.gamma);
    png_write_info(png, info);
    // The row size follows bit depth and channels: 10 grey pixels at 1 bit take 2 bytes. samples
    // must hold height rows of this size.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(samples.data() + y * rowBytes);
    // Takes the whole image at once and runs the interlace passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

bool ReadTestPNGFile(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    image.format = PNG_FORMAT_RGBA;
    // The size depends on the format, so that is set first: 3 x 2 RGBA pixels need 24 bytes.
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        png_image_free(&image);
        return false;
    }
    // Set only on success, whereas pixels may already have been resized when the read fails.
    width = image.width;
    height = image.height;
    return true;
}

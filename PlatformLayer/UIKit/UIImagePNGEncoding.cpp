/*
 * Encodes 8-bit RGBA pixels into an in-memory PNG with libpng's row writer, and decodes a
 * UIImage's PNG bytes back to RGBA with its simplified png_image interface. The tightly packed
 * encoder is the strided one with a computed stride; written chunks collect in a string that
 * becomes the image. Bad input or a libpng error gives null or false.
 */
#include <png.h>

#include <csetjmp>

#include "PlatformLayer/UIKit/UIImage.h"

namespace
{
void AppendToString(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Given so that libpng does not install its default flush, which would treat the string as a FILE.
void FlushNothing(png_structp) {}
} // namespace

UIImageRef UIImage::imageWithRGBAPixels(uint32_t width, uint32_t height, const uint8_t* pixels)
{
    return imageWithRGBARows(width, height, pixels, static_cast<ptrdiff_t>(width) * 4);
}

// A negative stride reads bottom-up pixels: for two pixels by three rows, topRow = pixels + 16 and
// stride -8 read offsets 16, 8 and 0.
UIImageRef UIImage::imageWithRGBARows(uint32_t width, uint32_t height, const uint8_t* topRow, ptrdiff_t rowStride)
{
    if (width == 0 || height == 0 || topRow == nullptr)
        return nullptr;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return nullptr;
    }
    std::string bytes;
    // libpng reports errors by jumping back here, so this precedes the calls that write.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return nullptr;
    }
    png_set_write_fn(png, &bytes, &AppendToString, &FlushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(topRow + static_cast<ptrdiff_t>(row) * rowStride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return imageWithData(std::move(bytes));
}

bool UIImageDecodeRGBA(const UIImage* image, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels)
{
    if (image == nullptr)
        return false;
    png_image decoded = {};
    decoded.version = PNG_IMAGE_VERSION;
    const std::string& bytes = image->pngData();
    if (png_image_begin_read_from_memory(&decoded, bytes.data(), bytes.size()) == 0)
        return false;
    // The header's size is checked before it sizes the pixels.
    if (static_cast<uint64_t>(decoded.width) * decoded.height > kUIImageMaxDecodedPixels)
    {
        png_image_free(&decoded);
        return false;
    }
    // Set after the header is read, which fills in the file's own format; 2 x 3 pixels then take
    // 24 bytes.
    decoded.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(decoded));
    if (png_image_finish_read(&decoded, nullptr, rgba.data(), 0, nullptr) == 0)
    {
        png_image_free(&decoded);
        return false;
    }
    // The outputs change on success only.
    width = decoded.width;
    height = decoded.height;
    pixels = std::move(rgba);
    return true;
}

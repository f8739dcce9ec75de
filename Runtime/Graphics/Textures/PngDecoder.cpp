// PNG decoding through libpng: expanded to 8-bit RGB with alpha in the
// requested order, interlacing handled, chunk checksums ignored.
#include <png.h>

#include <cstdlib>

#include "Runtime/Graphics/Textures/ImageDecoder.h"
#include "Runtime/Graphics/Textures/TextureLimits.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
void IgnoreWarning(png_structp, png_const_charp) {}

// Asks the decoder's reader for exactly the requested bytes.
void ReadCallback(png_structp png, png_bytep destination, size_t count)
{
    auto* decoder = static_cast<ImageDecoder*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp of whichever of ReadInfo or ReadRows is
    // running, so a truncated file ends as a failed decode.
    if (decoder->Read(destination, count) != count)
        png_error(png, "Read Error");
}

// Damaged checksums are accepted in every chunk: images from devices that
// wrote them still decode.
void AcceptBadChecksums(png_structp png) { png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE); }
} // namespace

PngDecoder::~PngDecoder() { Release(); }

// Repeated calls are harmless because the pointers are cleared. The row table is a member so that
// it can still be freed here after an error has jumped out of ReadRows.
void PngDecoder::Release()
{
    std::free(m_Rows);
    m_Rows = nullptr;
    if (m_Png != nullptr)
        png_destroy_read_struct(&m_Png, m_Info != nullptr ? &m_Info : nullptr, nullptr);
    m_Png = nullptr;
    m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    // With no error function given, libpng's default handler prints the message and jumps through
    // png_jmpbuf.
    m_Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    if (m_Png != nullptr)
        m_Info = png_create_info_struct(m_Png);
    if (m_Png == nullptr || m_Info == nullptr || !ReadInfo())
    {
        MarkFailed();
        Release();
    }
}

bool PngDecoder::ReadInfo()
{
    if (setjmp(png_jmpbuf(m_Png)))
        return false;
    // The header's size is held to the texture maximum before anything is
    // sized by it.
    png_set_user_limits(m_Png, kMaxTextureInitSize, kMaxTextureInitSize);
    AcceptBadChecksums(m_Png);
    png_set_read_fn(m_Png, this, ReadCallback);
    png_read_info(m_Png, m_Info);
    m_Width = png_get_image_width(m_Png, m_Info);
    m_Height = png_get_image_height(m_Png, m_Info);
    return true;
}

void PngDecoder::Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Failed || m_Png == nullptr)
        return;
    // Only four-byte formats are accepted, since ReadRows always produces an alpha or filler byte.
    if (format != kTexFormatARGB32 && format != kTexFormatRGBA32 && format != kTexFormatBGRA32)
    {
        MarkFailed();
        Release();
        return;
    }
    if (!ReadRows(destination, rowBytes, flip, format))
    {
        MarkFailed();
        Release();
    }
}

bool PngDecoder::ReadRows(uint8_t* destination, int rowBytes, bool flip, TextureFormat format)
{
    // The jump target set in ReadInfo died when that function returned, so it must be set again
    // before any libpng call here that can fail.
    if (setjmp(png_jmpbuf(m_Png)))
        return false;
    const int colorType = png_get_color_type(m_Png, m_Info);
    // A tRNS chunk counts as alpha because it is expanded to a full channel below; adding a filler
    // as well would be wrong.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(m_Png, m_Info, PNG_INFO_tRNS) != 0;
    if (format == kTexFormatBGRA32)
    {
        png_set_bgr(m_Png);
        if (!hasAlpha)
            png_set_filler(m_Png, 0xFF, PNG_FILLER_AFTER);
    }
    else if (format == kTexFormatARGB32)
    {
        // Opaque pixels become FF R G B; those with alpha are turned from RGBA to ARGB.
        if (!hasAlpha)
            png_set_filler(m_Png, 0xFF, PNG_FILLER_BEFORE);
        else
            png_set_swap_alpha(m_Png);
    }
    else if (!hasAlpha)
    {
        png_set_filler(m_Png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_strip_16(m_Png);
    png_set_packing(m_Png);
    AcceptBadChecksums(m_Png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(m_Png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(m_Png, m_Info) < 8)
        png_set_expand_gray_1_2_4_to_8(m_Png);
    if (png_get_valid(m_Png, m_Info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(m_Png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(m_Png);
    double fileGamma = 0.0;
    // The correction exponent is 1 / (2.0 * fileGamma): a file gamma of 0.5 leaves samples
    // unchanged, 0.45455 gives about 1.1. Files without a gAMA chunk are not corrected.
    if (png_get_gAMA(m_Png, m_Info, &fileGamma) != 0)
        png_set_gamma(m_Png, 2.0, fileGamma);
    png_set_interlace_handling(m_Png);
    // Every transformation must be requested before this call, which makes png_get_rowbytes report
    // the converted size, such as 400 bytes for 100 pixels.
    png_read_update_info(m_Png, m_Info);
    // The transformed rows must fit the destination's rows.
    if (png_get_rowbytes(m_Png, m_Info) > static_cast<size_t>(rowBytes) || rowBytes <= 0)
        png_error(m_Png, "Rows do not fit the destination");
    m_Rows = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * m_Height));
    if (m_Rows == nullptr)
        png_error(m_Png, "Out of memory");
    // When flipping an image 4 rows high, file row 0 goes to destination row 3.
    for (uint32_t i = 0; i < m_Height; ++i)
        m_Rows[i] = destination + static_cast<size_t>(flip ? m_Height - 1 - i : i) * static_cast<size_t>(rowBytes);
    png_read_image(m_Png, m_Rows);
    // Clearing the pointer keeps Release from freeing the table twice if png_read_end fails.
    std::free(m_Rows);
    m_Rows = nullptr;
    // An error in the trailing chunks still fails the decode, although the pixels are already
    // written.
    png_read_end(m_Png, nullptr);
    return true;
}

// JPEG decoding through libjpeg-turbo's libjpeg 6b interface, with its
// extended output colour spaces for the 32-bit and BGR formats.
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

#include "Runtime/Graphics/Textures/ImageDecoder.h"
#include "Runtime/Graphics/Textures/TextureLimits.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

// The library's standard error manager and the jump buffer its error exit
// returns to.
struct JpegErrorManager
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

namespace
{
constexpr size_t kInputBufferSize = 65536;

// The source manager reads through the decoder's reader; room for two more
// bytes holds an end-of-image marker after short reads.
struct JpegSource
{
    jpeg_source_mgr manager;
    ImageDecoder* reader;
    JOCTET buffer[kInputBufferSize + 2];
};

// The library prints its message, then the decode ends at the jump buffer.
[[noreturn]] void ErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Always succeeds: truncated data ends the image at the inserted marker
// instead of suspending the decoder.
boolean FillInputBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    size_t count = source->reader->Read(source->buffer, kInputBufferSize);
    if (count < kInputBufferSize)
    {
        source->buffer[count] = 0xFF;
        source->buffer[count + 1] = JPEG_EOI;
        count += 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while (static_cast<size_t>(count) > source->bytes_in_buffer)
    {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

// The output colour space of a texture format; JCS_UNKNOWN for none.
J_COLOR_SPACE OutputColorSpace(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatRGB24: return JCS_RGB;
    case kTexFormatRGBA32: return JCS_EXT_RGBA;
    case kTexFormatARGB32: return JCS_EXT_ARGB;
    case kTexFormatBGR24: return JCS_EXT_BGR;
    case kTexFormatBGRA32: return JCS_EXT_BGRA;
    default: return JCS_UNKNOWN;
    }
}
} // namespace

JpegDecoder::~JpegDecoder() { Release(); }

void JpegDecoder::Release()
{
    if (m_Decompress != nullptr)
    {
        jpeg_destroy_decompress(m_Decompress);
        std::free(m_Decompress);
    }
    std::free(m_Error);
    m_Decompress = nullptr;
    m_Error = nullptr;
}

void JpegDecoder::ReadHeader()
{
    m_Decompress = static_cast<jpeg_decompress_struct*>(std::calloc(1, sizeof(jpeg_decompress_struct)));
    m_Error = static_cast<JpegErrorManager*>(std::calloc(1, sizeof(JpegErrorManager)));
    if (m_Decompress == nullptr || m_Error == nullptr || !ReadInfo())
    {
        MarkFailed();
        Release();
    }
}

bool JpegDecoder::ReadInfo()
{
    m_Decompress->err = jpeg_std_error(&m_Error->manager);
    m_Error->manager.error_exit = ErrorExit;
    if (setjmp(m_Error->jump))
        return false;
    // The macro passes the library's own structure size.
    jpeg_create_decompress(m_Decompress);
    auto* source = static_cast<JpegSource*>(
        (*m_Decompress->mem->alloc_small)(reinterpret_cast<j_common_ptr>(m_Decompress), JPOOL_PERMANENT, sizeof(JpegSource)));
    source->manager.init_source = InitSource;
    source->manager.fill_input_buffer = FillInputBuffer;
    source->manager.skip_input_data = SkipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = TermSource;
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    source->reader = this;
    m_Decompress->src = &source->manager;
    if (jpeg_read_header(m_Decompress, TRUE) != JPEG_HEADER_OK || m_Decompress->image_height < 1 || m_Decompress->image_width < 1)
        return false;
    // The header's size is held to the texture maximum before anything is sized by it.
    if (m_Decompress->image_width > static_cast<JDIMENSION>(kMaxTextureInitSize) ||
        m_Decompress->image_height > static_cast<JDIMENSION>(kMaxTextureInitSize))
        return false;
    m_Width = m_Decompress->image_width;
    m_Height = m_Decompress->image_height;
    return true;
}

void JpegDecoder::Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Failed || m_Decompress == nullptr)
        return;
    const J_COLOR_SPACE colorSpace = OutputColorSpace(format);
    if (colorSpace == JCS_UNKNOWN || !ReadRows(destination, rowBytes, flip, colorSpace))
        MarkFailed();
    Release();
}

bool JpegDecoder::ReadRows(uint8_t* destination, int rowBytes, bool flip, int colorSpace)
{
    if (setjmp(m_Error->jump))
        return false;
    m_Decompress->out_color_space = static_cast<J_COLOR_SPACE>(colorSpace);
    jpeg_start_decompress(m_Decompress);
    // No scaling was asked for, but the rows must fit the destination's.
    if (m_Decompress->output_height != m_Height ||
        static_cast<size_t>(m_Decompress->output_width) * static_cast<size_t>(m_Decompress->output_components) > static_cast<size_t>(rowBytes))
        return false;
    while (m_Decompress->output_scanline < m_Decompress->output_height)
    {
        const size_t line = m_Decompress->output_scanline;
        JSAMPROW row = destination + (flip ? m_Height - 1 - line : line) * static_cast<size_t>(rowBytes);
        jpeg_read_scanlines(m_Decompress, &row, 1);
    }
    jpeg_finish_decompress(m_Decompress);
    return true;
}

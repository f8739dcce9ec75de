#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

// Thin decoders of encoded images over libpng and libjpeg, reading through a
// read callback (the texture path feeds them from memory). The library
// headers stay in the decoders' sources. A library error never unwinds
// through engine code: it returns to the decoder's jump buffer, marks the
// decoder failed, zeroes its size and releases the library state. No shared
// state: any thread, one decoder per thread.

// Delivers up to count bytes into the destination; answers how many came.
using ImageReadFunction = size_t (*)(void* userData, void* destination, size_t count);

// Encoded bytes held in memory, consumed from the front.
struct ImageMemorySource
{
    const uint8_t* data = nullptr;
    size_t remaining = 0;
};
size_t ReadFromMemory(ImageMemorySource* source, void* destination, size_t count);

class ImageDecoder
{
public:
    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Stores the reader and reads the header.
    virtual void Init(void* userData, ImageReadFunction read);
    // Opens the library state and reads the header (width and height).
    virtual void ReadHeader() = 0;
    // Writes every row in the format, row bytes apart; with flip the image's
    // top row goes last (textures store their rows bottom first). Nothing
    // once the decoder failed.
    virtual void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) = 0;

    // Reads from the bytes, which must outlive the decoder, and reads the header.
    void InitFromMemory(const uint8_t* data, size_t size);

    bool HasFailed() const { return m_Failed; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    // Asks the reader for up to count bytes.
    size_t Read(void* destination, size_t count) { return m_Read != nullptr ? m_Read(m_ReadUserData, destination, count) : 0; }

protected:
    ImageDecoder() = default;
    // A failure: the size becomes 0 and Decode does nothing from now on.
    void MarkFailed()
    {
        m_Failed = true;
        m_Width = m_Height = 0;
    }

    bool m_Failed = false;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    void* m_ReadUserData = nullptr;
    ImageReadFunction m_Read = nullptr;
    ImageMemorySource m_Memory;
};

struct png_struct_def;
struct png_info_def;

class PngDecoder : public ImageDecoder
{
public:
    PngDecoder() = default;
    ~PngDecoder() override;
    void ReadHeader() override;
    // Formats ARGB32, RGBA32 and BGRA32; any other fails the decode.
    void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) override;

private:
    void Release();
    // The parts that run under the jump buffer; false when it was taken.
    bool ReadInfo();
    bool ReadRows(uint8_t* destination, int rowBytes, bool flip, TextureFormat format);

    png_struct_def* m_Png = nullptr;
    png_info_def* m_Info = nullptr;
    uint8_t** m_Rows = nullptr; // the row pointers of a decode, freed even when a library error ends it
};

struct jpeg_decompress_struct;
struct JpegErrorManager;

class JpegDecoder : public ImageDecoder
{
public:
    JpegDecoder() = default;
    ~JpegDecoder() override;
    void ReadHeader() override;
    // Formats RGB24, RGBA32, ARGB32, BGR24 and BGRA32; any other fails the decode.
    void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) override;

private:
    void Release();
    bool ReadInfo();
    bool ReadRows(uint8_t* destination, int rowBytes, bool flip, int colorSpace);

    jpeg_decompress_struct* m_Decompress = nullptr;
    JpegErrorManager* m_Error = nullptr;
};

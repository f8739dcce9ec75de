/*
 * Wraps the LZ4 and LZMA encoders so that each takes a buffer and returns a string of exactly the
 * compressed length. Both size the output for the worst case, encode straight into it and then
 * trim it, and turn a library error into an empty string.
 */
#include "Tools/ArchiveWriter/ReferenceCompressors.h"

#include <cstdlib>
#include <lz4.h>
#include <lz4hc.h>
#include <lzma/LzmaEnc.h>

#include "Runtime/Files/Compression/CompressionLimits.h"

namespace
{
void* AllocateForEncoder(void*, size_t size)
{
    return std::malloc(size);
}

void FreeForEncoder(void*, void* address)
{
    std::free(address);
}

ISzAlloc s_EncoderAllocator = {&AllocateForEncoder, &FreeForEncoder};

// The smallest power of two that holds the input, within the encoder's range:
// a decoder's dictionary is this large, so it follows the data.
uint32_t DictionarySizeFor(size_t size)
{
    // An input of 100 bytes gets 4096, one of 5000 gets 8192, and from 16 MiB upwards the size
    // stays at 16 MiB.
    uint32_t dictionary = 1u << 12;
    while (dictionary < size && dictionary < (1u << 24))
        dictionary <<= 1;
    return dictionary;
}
}

std::string CompressLz4(const void* data, size_t size, bool highCompression)
{
    // Must come before the casts to int below, which could not hold a larger size.
    if (size > kLz4MaxBufferSize)
        return std::string();
    std::string out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(size))), '\0');
    const int written = highCompression
                            ? LZ4_compress_HC(static_cast<const char*>(data), out.data(), static_cast<int>(size), static_cast<int>(out.size()),
                                              LZ4HC_CLEVEL_DEFAULT)
                            : LZ4_compress_default(static_cast<const char*>(data), out.data(), static_cast<int>(size),
                                                   static_cast<int>(out.size()));
    // LZ4 reports failure as 0, and success is a positive byte count.
    if (written <= 0)
        return std::string();
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string CompressLzma(const void* data, size_t size, bool endMark)
{
    CLzmaEncProps properties;
    LzmaEncProps_Init(&properties);
    properties.level = 5;
    properties.dictSize = DictionarySizeFor(size);
    properties.numThreads = 1;
    // Leaves room for data that grows: 3000 input bytes get 3000 + 1000 + 256 bytes after the
    // properties.
    std::string out(kLzmaPropertiesSize + size + size / 3 + 256, '\0');
    // Goes in as the room available and comes back as the bytes written. It leaves out the
    // properties, which sit at the front of the same buffer.
    SizeT written = out.size() - kLzmaPropertiesSize;
    SizeT propertiesSize = kLzmaPropertiesSize;
    const SRes result = LzmaEncode(reinterpret_cast<Byte*>(out.data()) + kLzmaPropertiesSize, &written, static_cast<const Byte*>(data), size,
                                   &properties, reinterpret_cast<Byte*>(out.data()), &propertiesSize, endMark ? 1 : 0, nullptr,
                                   &s_EncoderAllocator, &s_EncoderAllocator);
    // A different properties length would leave a gap or an overlap before the data, so it counts
    // as a failure.
    if (result != SZ_OK || propertiesSize != kLzmaPropertiesSize)
        return std::string();
    out.resize(kLzmaPropertiesSize + written);
    return out;
}

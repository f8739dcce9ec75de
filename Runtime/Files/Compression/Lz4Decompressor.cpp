/*
 * Adapts the LZ4 library's int-sized, whole-buffer calls to the size_t interface: sizes above the
 * limit are refused before the casts, and the library's return codes become a success flag and a
 * byte count.
 */
#include "Runtime/Files/Compression/Lz4Decompressor.h"

#include <lz4.h>

#include "Runtime/Files/Compression/CompressionLimits.h"

bool Lz4Decompressor::Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize)
{
    if (*sourceSize > kLz4MaxBufferSize || *destinationSize > kLz4MaxBufferSize)
        return false;
    // sourceSize is left as it came, because the library either uses the whole input or fails.
    const int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                             static_cast<int>(*sourceSize), static_cast<int>(*destinationSize));
    // The library's negative error code is no size: a failure produced nothing.
    *destinationSize = produced > 0 ? static_cast<size_t>(produced) : 0;
    // A block that decodes to no bytes is reported as a failure too.
    return produced > 0;
}

size_t Lz4Compressor::GetMaxCompressedSize(size_t inputSize) const
{
    // Here 0 means the input is too large, not that it needs no space.
    if (inputSize > kLz4MaxBufferSize)
        return 0;
    return static_cast<size_t>(LZ4_compressBound(static_cast<int>(inputSize)));
}

bool Lz4Compressor::Compress(const void* source, size_t sourceSize, void* destination, size_t* destinationSize)
{
    if (sourceSize > kLz4MaxBufferSize || *destinationSize > kLz4MaxBufferSize)
        return false;
    // The library returns 0 when the result does not fit the capacity; GetMaxCompressedSize bytes
    // are enough to rule that out.
    const int written = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination),
                                             static_cast<int>(sourceSize), static_cast<int>(*destinationSize));
    *destinationSize = written > 0 ? static_cast<size_t>(written) : 0;
    return written > 0;
}

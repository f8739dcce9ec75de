/*
 * Puts LZ4 behind the compression interfaces. Both classes work on one complete buffer per call
 * and have no fields, so calls share nothing through the object, and the stream operations are
 * stubs that report failure at once.
 */
#pragma once
#include "Runtime/Files/Compression/Compression.h"

// LZ4 block data (kinds 2 and 3). Whole buffers only: the stream operations
// fail, so streamed LZ4 blocks cannot be read.
class Lz4Decompressor final : public IDecompressor
{
public:
    int GetCompressionType() const override { return kCompressionLz4; }
    bool Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize) override;
    // Leaves the state pointer as it was, which is why DestroyStreamState has nothing to free.
    bool CreateStreamState(DecompressorStreamState*&) override { return false; }
    void DestroyStreamState(DecompressorStreamState*) override {}
    // The sizes keep their input values, so after this failure they say nothing about bytes
    // consumed or produced.
    bool DecompressStream(DecompressorStreamState*, const void*, size_t*, void*, size_t*, bool) override { return false; }
};

class Lz4Compressor final : public ICompressor
{
public:
    int GetCompressionType() const override { return kCompressionLz4; }
    size_t GetMaxCompressedSize(size_t inputSize) const override;
    bool Compress(const void* source, size_t sourceSize, void* destination, size_t* destinationSize) override;
    bool CreateStreamState(void*&) override { return false; }
    void DestroyStreamState(void*) override {}
    bool CompressStream(void*, const void*, size_t*, void*, size_t*) override { return false; }
};

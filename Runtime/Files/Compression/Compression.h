#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

// The compression kind stored in archive headers and block flags.
enum CompressionType : int32_t
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    // The same LZ4 block data as kind 2.
    kCompressionLz4HC = 3,
};

// A decompressor's per-stream progress, owned by the caller through the
// pointer CreateStreamState fills. One thread at a time.
struct DecompressorStreamState;

// Decompressors keep no state of their own: one object may serve several
// threads. No wrapper logs; every failure is a false result.
class IDecompressor
{
public:
    virtual ~IDecompressor() = default;

    virtual int GetCompressionType() const = 0;
    // One complete buffer. On entry the sizes are the input length and the
    // output capacity; on return the bytes consumed and produced.
    virtual bool Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize) = 0;
    // Makes the state when null, otherwise resets it for a new stream.
    virtual bool CreateStreamState(DecompressorStreamState*& state) = 0;
    virtual void DestroyStreamState(DecompressorStreamState* state) = 0;
    // As much of a stream as fits, with its progress kept in the state; the
    // sizes as for Decompress.
    virtual bool DecompressStream(DecompressorStreamState* state, const void* source, size_t* sourceSize, void* destination,
                                  size_t* destinationSize, bool isFinal) = 0;
};

class ICompressor
{
public:
    virtual ~ICompressor() = default;

    virtual int GetCompressionType() const = 0;
    virtual size_t GetMaxCompressedSize(size_t inputSize) const = 0;
    // destinationSize: the capacity on entry, the bytes written on return.
    virtual bool Compress(const void* source, size_t sourceSize, void* destination, size_t* destinationSize) = 0;
    virtual bool CreateStreamState(void*& state) = 0;
    virtual void DestroyStreamState(void* state) = 0;
    virtual bool CompressStream(void* state, const void* source, size_t* sourceSize, void* destination, size_t* destinationSize) = 0;
};

// The decompressor of a kind, allocated under label (the caller destroys it
// with KESTU_DELETE under the same label). Null for kind 0 without a message,
// and for an unsupported kind with the error "Decompressing this format (%d)
// is not supported on this platform.".
IDecompressor* CreateDecompressor(int kind, MemoryLabel label);

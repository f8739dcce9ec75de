#pragma once
#include "Runtime/Files/Compression/Compression.h"

// Raw LZMA data preceded by its 5 property bytes (no 8-byte size field).
// The decoder's memory comes from label File, 16-byte aligned.
class LzmaDecompressor final : public IDecompressor
{
public:
    int GetCompressionType() const override { return kCompressionLzma; }
    // Output that stops at the capacity without an end marker counts as success.
    bool Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize) override;
    bool CreateStreamState(DecompressorStreamState*& state) override;
    void DestroyStreamState(DecompressorStreamState* state) override;
    // The first call needs the 5 property bytes; it counts them as consumed.
    bool DecompressStream(DecompressorStreamState* state, const void* source, size_t* sourceSize, void* destination,
                          size_t* destinationSize, bool isFinal) override;
};

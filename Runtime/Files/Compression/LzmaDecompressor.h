#pragma once
#include <cstdint>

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

// Lowers the dictionary size in a stream's 5 property bytes to what a stream
// of outputSize bytes can use: a streaming decoder allocates the whole
// dictionary up front, and no match reaches further back than the output.
// Answers the dictionary size the properties then hold.
uint64_t ClampLzmaDictionarySize(uint8_t* properties, uint64_t outputSize);

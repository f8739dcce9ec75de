/*
 * Decodes LZMA data that starts with its property bytes, either in one call or piece by piece.
 * Whole buffers go straight through LzmaDecode. Streams keep a decoder in a state object:
 * CreateStreamState makes or resets it, the first DecompressStream call sets it up from the
 * property bytes, later calls continue from there, and DestroyStreamState frees it. A separate
 * helper rewrites the dictionary size in the property bytes, which has to happen before a decoder
 * is set up from them.
 */
#include "Runtime/Files/Compression/LzmaDecompressor.h"

#include <lzma/LzmaDec.h>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/Compression/CompressionLimits.h"

struct DecompressorStreamState
{
    // Owns memory from LzmaDec_Allocate only while initialized is true, so that flag also decides
    // whether LzmaDec_Free is due.
    CLzmaDec decoder;
    // False until the stream's property bytes have been seen.
    bool initialized;
};

namespace
{
void* AllocateForLzma(void*, size_t size)
{
    return KESTU_MALLOC_ALIGNED(kMemFile, size, kLzmaAllocationAlignment);
}

void FreeForLzma(void*, void* address)
{
    if (address != nullptr)
        KESTU_FREE(kMemFile, address);
}

ISzAlloc s_LzmaAllocator = {&AllocateForLzma, &FreeForLzma};

// Stands in for a null buffer of no bytes: the decoder does pointer
// arithmetic on its buffers even when they are empty.
Byte s_NoBytes[1];

const Byte* InputOrEmpty(const void* source)
{
    return source != nullptr ? static_cast<const Byte*>(source) : s_NoBytes;
}

Byte* OutputOrEmpty(void* destination)
{
    return destination != nullptr ? static_cast<Byte*>(destination) : s_NoBytes;
}

// LzmaDec_Construct only nulls the decoder's pointers and frees nothing, so memory the decoder
// still owns must be released before this call.
void ClearDecoder(DecompressorStreamState& state)
{
    LzmaDec_Construct(&state.decoder);
    state.initialized = false;
}
}

bool LzmaDecompressor::Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize)
{
    if (*sourceSize < kLzmaPropertiesSize)
        return false;
    const Byte* properties = static_cast<const Byte*>(source);
    // The properties are not part of the compressed data: of 105 input bytes the decoder is
    // offered 100, and the 5 are added back to the consumed count on success.
    SizeT consumed = *sourceSize - kLzmaPropertiesSize;
    SizeT produced = *destinationSize;
    ELzmaStatus status;
    // The output buffer itself serves as the dictionary here, so no separate one is allocated.
    // Input that ends too early is an error, unlike in DecompressStream.
    const SRes result = LzmaDecode(OutputOrEmpty(destination), &produced, properties + kLzmaPropertiesSize, &consumed, properties,
                                   kLzmaPropertiesSize, LZMA_FINISH_ANY, &status, &s_LzmaAllocator);
    // On failure both sizes keep their input values.
    if (result != SZ_OK)
        return false;
    *sourceSize = consumed + kLzmaPropertiesSize;
    *destinationSize = produced;
    return true;
}

bool LzmaDecompressor::CreateStreamState(DecompressorStreamState*& state)
{
    // A state in use gives up its decoder memory before the reset, which would otherwise lose the
    // pointers to it.
    if (state == nullptr)
        state = KESTU_NEW(DecompressorStreamState, kMemFile)();
    else if (state->initialized)
        LzmaDec_Free(&state->decoder, &s_LzmaAllocator);
    ClearDecoder(*state);
    return true;
}

void LzmaDecompressor::DestroyStreamState(DecompressorStreamState* state)
{
    if (state == nullptr)
        return;
    if (state->initialized)
        LzmaDec_Free(&state->decoder, &s_LzmaAllocator);
    KESTU_DELETE(state, kMemFile);
}

bool LzmaDecompressor::DecompressStream(DecompressorStreamState* state, const void* source, size_t* sourceSize, void* destination,
                                        size_t* destinationSize, bool isFinal)
{
    if (state == nullptr)
        return false;
    const Byte* input = InputOrEmpty(source);
    Byte* output = OutputOrEmpty(destination);
    const size_t available = *sourceSize;
    const size_t capacity = *destinationSize;
    size_t consumed = 0;
    size_t produced = 0;
    if (!state->initialized)
    {
        // Too few bytes fail without changing the state, so the caller can try again with a longer
        // first piece.
        if (available < kLzmaPropertiesSize)
            return false;
        if (LzmaDec_Allocate(&state->decoder, input, kLzmaPropertiesSize, &s_LzmaAllocator) != SZ_OK)
            return false;
        LzmaDec_Init(&state->decoder);
        state->initialized = true;
        consumed = kLzmaPropertiesSize;
    }
    // With no output capacity the loop is skipped; a first call then only takes in the properties.
    while (produced < capacity)
    {
        SizeT outLength = capacity - produced;
        SizeT inLength = available - consumed;
        ELzmaStatus status;
        // The lengths go in as the room and input left and come back as the bytes moved. For the
        // final piece the decoder is told that the stream should end where the output does.
        const SRes result = LzmaDec_DecodeToBuf(&state->decoder, output + produced, &outLength,
                                                input + consumed, &inLength, isFinal ? LZMA_FINISH_END : LZMA_FINISH_ANY, &status);
        if (result != SZ_OK)
            return false;
        consumed += inLength;
        produced += outLength;
        // Running out of input is a normal stop: a first call with just the 5 property bytes
        // succeeds with 5 consumed and 0 produced.
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        // Nothing moved and nothing left to give: another round would spin.
        if (inLength == 0 && outLength == 0)
            break;
    }
    *sourceSize = consumed;
    *destinationSize = produced;
    return true;
}

uint64_t ClampLzmaDictionarySize(uint8_t* properties, uint64_t outputSize)
{
    const uint64_t wanted = outputSize > kLzmaMinimumDictionarySize ? outputSize : kLzmaMinimumDictionarySize;
    uint64_t dictionary = 0;
    // Bytes 1 to 4 hold the size with the lowest byte first, so reading starts at byte 4. Byte 0
    // is left alone.
    for (int i = 4; i >= 1; --i)
        dictionary = (dictionary << 8) | properties[i];
    if (dictionary <= wanted)
        return dictionary;
    // For 70000 output bytes (0x11170) and a larger stored size, the bytes become 0x70, 0x11,
    // 0x01, 0x00. The value fits four bytes because it is below the one just read from them.
    for (int i = 1; i <= 4; ++i)
        properties[i] = static_cast<uint8_t>(wanted >> (8 * (i - 1)));
    return wanted;
}

#pragma once
// Choosing and unpacking the active platform's entry of a shader's
// compressed program blob.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/Serialized/SerializedShaderTraits.h"

class IDecompressor;

// Renderer types the platform table covers.
constexpr int kShaderRendererTypeCount = 23;
// The shader compiler platform whose blob entry a renderer type uses.
extern const uint32_t kRendererToShaderCompilerPlatform[kShaderRendererTypeCount];

// The entry to decompress for the real device's renderer: the first of its
// platform; renderer type 4 takes 0 unasked; a missing platform logs
// "Desired shader compiler platform %u is not available in shader blob" and
// takes 0. Any thread, once the real device exists.
uint32_t FindShaderBlobPlatformIndex(const ShaderVector<uint32_t>& platforms);
// The same for a given renderer type.
uint32_t FindShaderBlobPlatformIndexForRenderer(int32_t rendererType, const ShaderVector<uint32_t>& platforms);

// Fills programData with one entry. A zero length or an offset at or past the
// blob's end leaves it as it was. A range running past the blob, or data that
// does not decompress to exactly decompressedLength bytes, leaves it empty, so
// no undefined bytes are ever taken for program code. A declared length no
// LZ4 block of compressedLength bytes can reach allocates nothing.
void DecompressShaderBlobEntry(IDecompressor& decompressor, const ShaderVector<uint8_t>& compressedBlob, dynamic_array<uint8_t>& programData,
                               uint32_t decompressedLength, uint32_t compressedLength, uint32_t offset);

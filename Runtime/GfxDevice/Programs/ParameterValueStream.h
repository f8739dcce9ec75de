#pragma once
// The parameter value stream: the bytes one program's parameter values
// travel in from the writer (which reads property sheets) to the back end
// that sets uniforms, constant buffers, textures, buffers and samplers. The
// writer and every reader use these definitions only, so the layout is
// written down once. All words are 32-bit little-endian, in this order:
//
//   1 loose values     per value: header word, elements; then kEndOfValues
//   2 constant buffers per buffer in table order: its values as in 1, ending
//                      in kEndOfValues; a buffer not written from this
//                      source is kEndOfValues alone
//   3 textures         count word, then count TextureEntry records
//   4 buffers          BufferEntry records, ended by kEndOfBuffers (the
//                      sheet writer ends with the pair kEndOfBuffers, 0)
//   5 samplers         count word, then count SamplerEntry records
//
// A value's header is (element count << 16) | parameter index, the index
// being the record's position in its finished list. Every element has its
// kind's full size (a float3 takes 16 bytes, a 3x3 matrix 64); elements the
// source lacks are zero bytes.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

namespace ParameterValueStream
{
constexpr int32_t kWordBytes = 4;
constexpr int32_t kScalarBytes = 4;
constexpr int32_t kVectorBytes = 16;
constexpr int32_t kMatrixBytes = 64;
constexpr uint32_t kEndOfValues = 0xFFFFu;
constexpr uint32_t kEndOfBuffers = 0xFFFFFFFFu;
// The element count fits 16 bits, and so does the parameter index.
constexpr uint32_t kHeaderIndexMask = 0xFFFFu;
constexpr int kHeaderCountShift = 16;

constexpr uint32_t MakeValueHeader(uint32_t elementCount, uint32_t parameterIndex)
{
    return (elementCount << kHeaderCountShift) | (parameterIndex & kHeaderIndexMask);
}
constexpr uint32_t HeaderElementCount(uint32_t header) { return header >> kHeaderCountShift; }
constexpr uint32_t HeaderParameterIndex(uint32_t header) { return header & kHeaderIndexMask; }

// Block 3 entry: the shape of the device's texture binding.
struct TextureEntry
{
    int32_t textureIndex;
    int32_t samplerIndex;
    TextureID textureID;
};
static_assert(sizeof(TextureEntry) == 12 && sizeof(TextureEntry) == sizeof(GfxTextureParam), "texture entries are the device's bindings");
constexpr int32_t kTextureEntryBytes = 12;

// Block 4 entry: the buffer record's position in the program's buffer table
// and the buffer's handle (0 for the default buffer).
struct BufferEntry
{
    uint32_t parameterPosition;
    uint32_t handle;
};
static_assert(sizeof(BufferEntry) == 8, "buffer entries are two words");

// Block 5 entry: a sampler record as the parameters store it.
struct SamplerEntry
{
    int32_t bindPoint;
    int32_t sampler;
};
static_assert(sizeof(SamplerEntry) == 8, "sampler entries are two words");
constexpr int32_t kSamplerEntryBytes = 8;

// Where a value came from.
enum ValueSource : int32_t
{
    kSourceMaterial = 0,
    kSourceGlobal = 1,
    kSourceBuiltin = 2,
    kSourceDefault = 4,
};

// One value a recorded stream must refresh before it is replayed: every
// value and buffer taken from the global sheet, the built-ins or a default,
// and every texture from the global sheet or the built-ins.
struct ValuePatch
{
    uint32_t offset;          // of the value's first element: base offset plus position
    int32_t name;             // property id
    int32_t source;           // ValueSource
    int32_t sourceOffset;     // the value's offset in its sheet, or its built-in index; -1 for defaults
    uint16_t availableCount;  // elements the source held
    uint16_t reservedCount;   // elements the stream has room for
    int32_t elementBytes;     // of each element: 4, 16 or 64 for values, 12 for a texture entry, 4 for a buffer handle
};

// The patches of one stream, per block kind; the writer appends to them.
struct ValuePatchLists
{
    dynamic_array<ValuePatch> values;
    dynamic_array<ValuePatch> textures;
    dynamic_array<ValuePatch> buffers;
    int32_t valueElementCount = 0; // advanced by the element count of each patched value
};

// Block 3 at position: SetTextures (stage, count, entries) when count is not
// 0; answers the position after the block. Back ends, on the device's thread.
const uint8_t* ApplyTextureBlock(const uint8_t* position, GfxDevice& device, ShaderType stage);
// Block 5 the same way, through the stage resource operation that follows
// SetTextures in the device.
const uint8_t* ApplySamplerBlock(const uint8_t* position, GfxDevice& device, ShaderType stage);
// Block 4 skipped: the position after its end (the end word, or the end
// pair of a stream written from one sheet).
const uint8_t* SkipBufferBlock(const uint8_t* position, bool fromSheet);
}

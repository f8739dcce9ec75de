#pragma once
// A shader's program data (the decompressed program blob of the active
// platform) and the variants made from its entries and the stored
// sub-program records.
//
// Program data, little-endian 32-bit words:
//   0        entry count n
//   4 + 8i   entry i's offset from the start of the data
//   8 + 8i   entry i's length
// Entry i, [offset, offset + length), holds one binary sub-program blob.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/Shaders/Serialized/SerializedShaderTraits.h"

class Shader;
class ShaderSubProgram;
struct MatrixParameter;
struct SerializedPass;
struct SerializedSubProgram;
struct VectorParameter;

// The count word, 0 when the data is shorter than a word.
uint32_t GetProgramDataEntryCount(const uint8_t* data, size_t size);
// Entry i's bytes. False when its table slot or its range does not lie
// wholly inside the data: such an entry cannot be read.
bool GetProgramDataEntry(const uint8_t* data, size_t size, uint32_t index, const uint8_t*& begin, const uint8_t*& end);

// What variant creation needs of the shader: its name and instance ID for
// messages, and its program data.
struct SubProgramSource
{
    const char* shaderName = "<unknown shader>";
    int32_t instanceID = 0;
    const uint8_t* programData = nullptr;
    size_t programDataSize = 0;
};
// The shader's source; all defaults for null.
SubProgramSource MakeSubProgramSource(const Shader* shader);

// A new variant for the active device, tier and renderer, or null when the
// record's tier or program type does not run here or the device's texture
// or random-write limits are passed. A record with an entry in the program
// data is made from that entry; an entry that cannot be read or found is
// reported and the record itself is used. passProperties collects the
// material property ids the variant reads. Main thread, while parsing.
ShaderSubProgram* CreateSubProgram(const SerializedSubProgram& record, PropertyNameSet* passProperties, const SubProgramSource& source);
ShaderSubProgram* CreateSubProgram(const SerializedSubProgram& record, PropertyNameSet* passProperties, Shader* shader);

// True when the device makes programs of the type.
bool IsGpuProgramTypeUsable(int32_t gpuProgramType);
// The largest array size a stored parameter may have: 64 KiB of 16-byte
// vectors, the most any constant buffer holds.
constexpr int32_t kMaxStoredParameterArraySize = 4096;
// Every vector, then every matrix parameter of the lists; one whose stored
// array size is negative or above that is left out with an error.
void AddSubProgramParameters(GpuProgramParameters& parameters, const ShaderVector<VectorParameter>& vectors,
                             const ShaderVector<MatrixParameter>& matrices, int32_t constantBufferIndex, PropertyNameSet* passProperties);

// The pass's name table: every parameter and keyword name of its programs
// gets an index (in the order first met) before the pass is written, and
// the names are restored from the indices after it is read.
void BuildPassNameTable(SerializedPass& pass);
void ResolvePassNameTable(SerializedPass& pass);

// The shader compiler platform of a renderer type (0 to 22), 0 past them.
uint32_t GetShaderCompilerPlatform(int32_t rendererType);

#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SerializedShader;

// One platform's program data, compressed into one LZ4 block of the blob.
struct ShaderPlatformData
{
    uint32_t platform = 0;
    std::vector<uint8_t> programData;
};

// Malformed blobs for the readers' hazard tests; applied to the first entry.
enum class ShaderBlobFault
{
    kNone,
    kZeroLength,       // compressed length 0
    kOffsetPastBlob,   // offset = the blob's byte count
    kRangePastBlob,    // compressed length runs one byte past the blob
    kUnequalCounts,    // offsets has one element fewer
    kCorruptEntry,     // the compressed bytes are damaged
    kLengthTooLong,    // declared decompressed length one more than the data
};

// The stream bytes of a whole Shader object (native byte order): the name,
// the parsed form through its own transfer, the five blob arrays, no
// dependencies and the baked flag (a baked shader finds other shaders only
// among its dependencies, an unbaked one through the script mapper).
std::vector<uint8_t> WriteShaderObject(const std::string& name, SerializedShader& parsedForm, const std::vector<ShaderPlatformData>& platforms,
                                       ShaderBlobFault fault = ShaderBlobFault::kNone, bool baked = true);

// The parts of one binary sub-program blob, in its order.
struct SubProgramBlobParameter
{
    std::string name;
    int32_t type = 0, rowCount = 1, columnCount = 1, isMatrix = 0, arraySize = 0, index = 0;
};
struct SubProgramBlobConstantBuffer
{
    std::string name;
    int32_t size = 0;
    std::vector<SubProgramBlobParameter> parameters;
};
struct SubProgramBlobBinding
{
    std::string name;
    int32_t kind = 0, index = 0;
    uint32_t extra = 0;
};
struct SubProgramBlobSource
{
    int32_t programType = 0;
    std::vector<std::string> keywords;
    std::string code;
    int32_t sourceMap = 0;
    std::vector<std::pair<int32_t, int32_t>> channels;
    // Block 0 holds the parameters outside every constant buffer.
    std::vector<SubProgramBlobConstantBuffer> constantBuffers;
    std::vector<SubProgramBlobBinding> bindings;
};

std::vector<uint8_t> WriteSubProgramBlob(const SubProgramBlobSource& source);

// A platform's program data: the entry count, an (offset, length) pair per
// entry, then the entries (sub-program blobs) one after another.
std::vector<uint8_t> WriteProgramData(const std::vector<std::vector<uint8_t>>& entries);

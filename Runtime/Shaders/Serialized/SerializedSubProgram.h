#pragma once
// One compiled variant of a pass's program: where its code lies in the
// shader's program data, the keywords that select it, its channel bindings
// and its parameters. Parameters carry indices into the pass's name table;
// the names in memory are filled and read by the pass name table step.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/Serialized/SerializedShaderTraits.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

// Versions of the records whose layout changed; the rest are version 1.
constexpr int kSerializedSubProgramVersion = 2;
// A sub-program whose code has no entry in the program data.
constexpr uint32_t kSubProgramNoBlob = 0xFFFFFFFFu;

struct ShaderBindChannel
{
    DECLARE_SERIALIZE(ShaderBindChannel)
    int32_t source = 0;
    int32_t target = 0;
};

struct ParserBindChannels
{
    DECLARE_SERIALIZE(ParserBindChannels)
    // A target of -1 binds nothing; a bound target takes the new source; the
    // source's bit (modulo 32) is raised in every case.
    void Bind(int32_t source, int32_t target);

    ShaderVector<ShaderBindChannel> m_Channels;
    int32_t m_SourceMap = 0;
};

struct VectorParameter
{
    DECLARE_SERIALIZE(VectorParameter)
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_Dim = 0;
};

struct MatrixParameter
{
    DECLARE_SERIALIZE(MatrixParameter)
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_ArraySize = 0;
    int32_t m_Type = 0;
    int8_t m_RowCount = 0;
};

struct TextureParameter
{
    DECLARE_SERIALIZE(TextureParameter)
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_SamplerIndex = 0;
    int32_t m_Dim = 0;
};

struct BufferBinding
{
    DECLARE_SERIALIZE(BufferBinding)
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
};

struct ConstantBuffer
{
    DECLARE_SERIALIZE(ConstantBuffer)
    core::string m_Name;
    int32_t m_NameIndex = -1;
    ShaderVector<MatrixParameter> m_MatrixParams;
    ShaderVector<VectorParameter> m_VectorParams;
    int32_t m_Size = 0;
};

struct UAVParameter
{
    DECLARE_SERIALIZE(UAVParameter)
    core::string m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
    int32_t m_OriginalIndex = 0;
};

struct SamplerParameter
{
    DECLARE_SERIALIZE(SamplerParameter)
    uint32_t sampler = 0;
    int32_t bindPoint = 0;
};

// In memory the lists keep their runtime order (UAVs before buffers); the
// transfer writes them in the stored order.
struct SerializedSubProgram
{
    DECLARE_SERIALIZE(SerializedSubProgram)
    SerializedSubProgram();

    int32_t m_ShaderHardwareTier = 3;
    int32_t m_GpuProgramType = 0;
    // Filled from the program data, never by the transfer.
    dynamic_array<uint8_t> m_Code;
    uint32_t m_BlobIndex = kSubProgramNoBlob;
    ParserBindChannels m_Channels;
    ShaderVector<uint16_t> m_KeywordIndices;
    // Rebuilt from m_KeywordIndices after reading, never by the transfer.
    ShaderKeywordSet m_KeywordSet;
    ShaderVector<VectorParameter> m_VectorParams;
    ShaderVector<MatrixParameter> m_MatrixParams;
    ShaderVector<TextureParameter> m_TextureParams;
    ShaderVector<UAVParameter> m_UAVParams;
    ShaderVector<BufferBinding> m_BufferParams;
    ShaderVector<ConstantBuffer> m_ConstantBuffers;
    ShaderVector<BufferBinding> m_ConstantBufferBindings;
    ShaderVector<SamplerParameter> m_Samplers;
};

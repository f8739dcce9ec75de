/*
 * Instantiates the shader records' transfer templates for six back ends and defines the few record
 * members that are not templates.
 */
#include "Runtime/Shaders/Serialized/SerializedShaderTransfer.h"

#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"

void ParserBindChannels::Bind(int32_t source, int32_t target)
{
    // The source is masked to 0..31, so 33 sets bit 1. The bit is set even for target -1, which
    // adds no channel.
    m_SourceMap |= int32_t(1u << (static_cast<uint32_t>(source) & 31u));
    if (target == -1)
        return;
    // Each target has one channel: Bind(0, 3) then Bind(1, 3) leaves just {1, 3}.
    for (ShaderBindChannel& channel : m_Channels)
    {
        if (channel.target == target)
        {
            channel.source = source;
            return;
        }
    }
    m_Channels.push_back({source, target});
}

SerializedSubProgram::SerializedSubProgram()
{
    // Sets capacity alone; the lists start empty.
    m_VectorParams.reserve(8);
    m_MatrixParams.reserve(4);
    m_TextureParams.reserve(4);
}

bool SerializedProperty::IsGammaMarked() const
{
    if (m_Type == kSerializedPropertyColor)
        return true;
    // Vector, float and range follow the flag; a texture falls through to false.
    if (m_Type >= kSerializedPropertyVector && m_Type <= kSerializedPropertyRange)
        return (m_Flags & kSerializedPropertyFlagGamma) != 0;
    return false;
}

// Records nested in these are instantiated implicitly through them.
#define INSTANTIATE_SHADER_RECORD(Record)                                   \
    template void Record::Transfer(StreamWriteTransfer&);                  \
    template void Record::Transfer(StreamReadTransfer&);                   \
    template void Record::Transfer(SwappedStreamReadTransfer&);            \
    template void Record::Transfer(ReferenceRemapTransfer&);               \
    template void Record::Transfer(TypeTreeBuildTransfer&);                \
    template void Record::Transfer(TypeTreeReadTransfer&);

INSTANTIATE_SHADER_RECORD(SerializedShader)
INSTANTIATE_SHADER_RECORD(SerializedSubShader)
INSTANTIATE_SHADER_RECORD(SerializedPass)
INSTANTIATE_SHADER_RECORD(SerializedProperty)
INSTANTIATE_SHADER_RECORD(SerializedTagMap)
INSTANTIATE_SHADER_RECORD(SerializedShaderState)
INSTANTIATE_SHADER_RECORD(SerializedSubProgram)
#undef INSTANTIATE_SHADER_RECORD

/*
 * Fixes the stored layout of the shader records: the order of the calls in each function is the
 * order of the fields. One body reads, writes, remaps or describes the data, depending on the back
 * end it is given. SerializedShader is the root; from there control passes through sub-shaders and
 * passes down to render state, programs, sub-programs and their parameters. Where memory and
 * storage differ, as with tags, pass name tables, property names and one-byte fields, the function
 * converts around the call. Moving or dropping a call changes the layout for existing data.
 */
#pragma once
// The transfer functions of the shader records, one per record for every
// back end. Included by the unit that instantiates them for the engine's six
// back ends, and by code that runs them on another (tests' swapping writer).
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/ShaderProgramData.h"
#include "Runtime/Shaders/ShaderTags.h"

template <class TransferFunction>
void ShaderStringIntPair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

template <class TransferFunction>
void ShaderStringPair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

// ---- sub-programs and parameters

template <class TransferFunction>
void ShaderBindChannel::Transfer(TransferFunction& transfer)
{
    // Both values pass through one signed byte, so -128 to 127 survive a round trip, while 200
    // would come back as -56.
    TransferSInt8(transfer, source, "source");
    TransferSInt8(transfer, target, "target");
}

template <class TransferFunction>
void ParserBindChannels::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Channels, "m_Channels");
    // A second step that moves nothing in streamed data; it puts the align
    // mark on the m_Channels node itself.
    transfer.Align();
    // Stored beside the channels because it cannot be worked out from them: Bind marks a source
    // even when its target is -1 and no channel is added.
    transfer.Transfer(m_SourceMap, "m_SourceMap");
}

template <class TransferFunction>
void VectorParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    TransferSInt8(transfer, m_Type, "m_Type");
    // The member is viewed in place as a signed char, so exactly one byte moves. That asks for a
    // member one byte wide, unlike m_Type, which is held as a 32-bit int and goes through a
    // temporary.
    transfer.Transfer(reinterpret_cast<signed char&>(m_Dim), "m_Dim");
    // The two single bytes before this can leave the position off a multiple of 4. Aligning inside
    // the record pads after each element of a list, not just after the last one.
    transfer.Align();
}

template <class TransferFunction>
void MatrixParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_ArraySize, "m_ArraySize");
    TransferSInt8(transfer, m_Type, "m_Type");
    transfer.Transfer(reinterpret_cast<signed char&>(m_RowCount), "m_RowCount");
    transfer.Align();
}

template <class TransferFunction>
void TextureParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_SamplerIndex, "m_SamplerIndex");
    TransferSInt8(transfer, m_Dim, "m_Dim");
    // Here one single byte precedes the padding, against two in the vector and matrix records.
    transfer.Align();
}

template <class TransferFunction>
void BufferBinding::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
}

template <class TransferFunction>
void ConstantBuffer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    // Matrices come before vectors here, while SerializedSubProgram stores vectors first. Both
    // orders are part of the layout, so they cannot be made alike.
    transfer.Transfer(m_MatrixParams, "m_MatrixParams");
    transfer.Transfer(m_VectorParams, "m_VectorParams");
    transfer.Transfer(m_Size, "m_Size");
}

template <class TransferFunction>
void UAVParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NameIndex, "m_NameIndex");
    transfer.Transfer(m_Index, "m_Index");
    transfer.Transfer(m_OriginalIndex, "m_OriginalIndex");
}

template <class TransferFunction>
void SamplerParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(sampler, "sampler");
    transfer.Transfer(bindPoint, "bindPoint");
}

template <class TransferFunction>
void SerializedSubProgram::Transfer(TransferFunction& transfer)
{
    // Declared before the first field. No step below tests the stored version, in contrast to
    // SerializedShaderState.
    transfer.SetVersion(kSerializedSubProgramVersion);
    transfer.Transfer(m_BlobIndex, "m_BlobIndex");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_KeywordIndices, "m_KeywordIndices");
    TransferSInt8(transfer, m_ShaderHardwareTier, "m_ShaderHardwareTier");
    TransferSInt8(transfer, m_GpuProgramType, "m_GpuProgramType");
    // Pads after the two one-byte fields, so that the lists below start aligned.
    transfer.Align();
    transfer.Transfer(m_VectorParams, "m_VectorParams");
    transfer.Transfer(m_MatrixParams, "m_MatrixParams");
    transfer.Transfer(m_TextureParams, "m_TextureParams");
    transfer.Transfer(m_BufferParams, "m_BufferParams");
    transfer.Transfer(m_ConstantBuffers, "m_ConstantBuffers");
    transfer.Transfer(m_ConstantBufferBindings, "m_ConstantBufferBindings");
    transfer.Transfer(m_UAVParams, "m_UAVParams");
    transfer.Transfer(m_Samplers, "m_Samplers");
}

// ---- render state

template <class TransferFunction>
void SerializedShaderFloatValue::Transfer(TransferFunction& transfer)
{
    // Constant and property name are both stored, whichever of them is in use; a value without a
    // property carries the text "<noninit>".
    transfer.Transfer(val, "val");
    TransferPropertyName(transfer, name, "name");
}

template <class TransferFunction>
void SerializedShaderVectorValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
    // The vector's own name, in addition to the one each component carries: five names in all.
    TransferPropertyName(transfer, name, "name");
}

template <class TransferFunction>
void SerializedStencilOp::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(pass, "pass");
    transfer.Transfer(fail, "fail");
    transfer.Transfer(zFail, "zFail");
    transfer.Transfer(comp, "comp");
}

template <class TransferFunction>
void SerializedShaderRTBlendState::Transfer(TransferFunction& transfer)
{
    // The version 1 branch of SerializedShaderState::Transfer lists these seven fields again under
    // the same names. That branch describes old data, so a change here must not be copied there.
    transfer.Transfer(srcBlend, "srcBlend");
    transfer.Transfer(destBlend, "destBlend");
    transfer.Transfer(srcBlendAlpha, "srcBlendAlpha");
    transfer.Transfer(destBlendAlpha, "destBlendAlpha");
    transfer.Transfer(blendOp, "blendOp");
    transfer.Transfer(blendOpAlpha, "blendOpAlpha");
    transfer.Transfer(colMask, "colMask");
}

// Tag ids are turned into texts on the way out and back into ids on the way in, so stored data
// does not depend on the numbers the ids have in a given run.
template <class TransferFunction>
void SerializedTagMap::Transfer(TransferFunction& transfer)
{
    ShaderStoredMap<ShaderStringPair> stored;
    if constexpr (TransferFunction::IsReading())
    {
        transfer.Transfer(stored, "tags");
        // Without the field in the data, the tags in memory stay as they are.
        if (!transfer.DidReadLastField())
            return;
        // Sorted by name first, so new tag texts register in name order.
        std::map<core::string, core::string> byName;
        // A name that occurs twice keeps its first value, since emplace does not overwrite.
        for (ShaderStringPair& pair : stored.pairs)
            byName.emplace(pair.first, pair.second);
        for (const auto& [key, value] : byName)
            tags.emplace(Plexform::GetShaderTagID(key), Plexform::GetShaderTagID(value));
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        std::map<core::string, core::string> byName;
        // Re-sorts from id order to name order, which makes the output independent of the order in
        // which tags were registered. If "Queue" had id 5 and "LightMode" id 9, "LightMode" would
        // still be written first.
        for (const auto& [key, value] : tags)
            byName.emplace(Plexform::GetShaderTagName(key), Plexform::GetShaderTagName(value));
        for (const auto& [key, value] : byName)
            stored.pairs.push_back({key, value});
        transfer.Transfer(stored, "tags");
    }
    else
    {
        // A back end that neither reads nor writes gets an empty list: the shape of the field is
        // enough for it, and the texts hold no object references.
        transfer.Transfer(stored, "tags");
    }
}

template <class TransferFunction>
void SerializedShaderState::Transfer(TransferFunction& transfer)
{
    // Has to come before the fields and before the version test further down.
    transfer.SetVersion(kSerializedShaderStateVersion);
    transfer.Transfer(m_Name, "m_Name");
    // Needs one name per render target; a shorter list would compile and leave null pointers at
    // the end.
    static const char* const kFieldNames[kShaderRenderTargetCount] = {"rtBlend0", "rtBlend1", "rtBlend2", "rtBlend3",
                                                                      "rtBlend4", "rtBlend5", "rtBlend6", "rtBlend7"};
    for (int i = 0; i < kShaderRenderTargetCount; ++i)
        transfer.Transfer(rtBlend[i], kFieldNames[i]);
    transfer.Transfer(rtSeparateBlend, "rtSeparateBlend");
    // The bool takes one byte, so padding is needed before the values that follow.
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // The older layout held one blend state as fields of the state itself.
        if (transfer.StoredVersionEquals(1))
        {
            // Version 1 fields go into slot 0, and the other seven slots keep what they held,
            // which is the defaults in a fresh state. The branch stands before zTest because the
            // fields are read at this point of the sequence.
            SerializedShaderRTBlendState& blend = rtBlend[0];
            transfer.Transfer(blend.srcBlend, "srcBlend");
            transfer.Transfer(blend.destBlend, "destBlend");
            transfer.Transfer(blend.srcBlendAlpha, "srcBlendAlpha");
            transfer.Transfer(blend.destBlendAlpha, "destBlendAlpha");
            transfer.Transfer(blend.blendOp, "blendOp");
            transfer.Transfer(blend.blendOpAlpha, "blendOpAlpha");
            transfer.Transfer(blend.colMask, "colMask");
            // One blend state was stored for the whole pass, so the flag is set outright instead
            // of being left at its earlier value.
            rtSeparateBlend = false;
        }
    }
    transfer.Transfer(zTest, "zTest");
    transfer.Transfer(zWrite, "zWrite");
    transfer.Transfer(culling, "culling");
    transfer.Transfer(offsetFactor, "offsetFactor");
    transfer.Transfer(offsetUnits, "offsetUnits");
    transfer.Transfer(alphaToMask, "alphaToMask");
    transfer.Transfer(stencilOp, "stencilOp");
    transfer.Transfer(stencilOpFront, "stencilOpFront");
    transfer.Transfer(stencilOpBack, "stencilOpBack");
    transfer.Transfer(stencilReadMask, "stencilReadMask");
    transfer.Transfer(stencilWriteMask, "stencilWriteMask");
    transfer.Transfer(stencilRef, "stencilRef");
    transfer.Transfer(fogStart, "fogStart");
    transfer.Transfer(fogEnd, "fogEnd");
    transfer.Transfer(fogDensity, "fogDensity");
    transfer.Transfer(fogColor, "fogColor");
    transfer.Transfer(fogMode, "fogMode");
    transfer.Transfer(gpuProgramID, "gpuProgramID");
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_LOD, "m_LOD");
    transfer.Transfer(lighting, "lighting");
    transfer.Align();
}

// ---- properties, sub-shaders and passes

template <class TransferFunction>
void SerializedTextureProperty::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_DefaultName, "m_DefaultName");
    transfer.Transfer(m_TexDim, "m_TexDim");
}

template <class TransferFunction>
void SerializedProperty::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Description, "m_Description");
    transfer.Transfer(m_Attributes, "m_Attributes");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Flags, "m_Flags");
    // Four single fields whose names contain the brackets, not an array. A loop is possible if it
    // yields the same names, but transferring m_DefValue as a whole would change the layout.
    transfer.Transfer(m_DefValue[0], "m_DefValue[0]");
    transfer.Transfer(m_DefValue[1], "m_DefValue[1]");
    transfer.Transfer(m_DefValue[2], "m_DefValue[2]");
    transfer.Transfer(m_DefValue[3], "m_DefValue[3]");
    transfer.Transfer(m_DefTexture, "m_DefTexture");
}

template <class TransferFunction>
void SerializedProperties::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Props, "m_Props");
}

template <class TransferFunction>
void SerializedProgram::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_SubPrograms, "m_SubPrograms");
}

template <class TransferFunction>
void SerializedPass::Transfer(TransferFunction& transfer)
{
    // The table goes first. On writing it must also be built first, because the parameters inside
    // the programs further down are stored with their name indices.
    ShaderStoredMap<ShaderStringIntPair> names;
    if constexpr (TransferFunction::IsWriting())
    {
        // The names in memory are authoritative: indices are given afresh.
        BuildPassNameTable(*this);
        // Runs in name order, not index order: with "_MainTex" at 0 and "_Color" at 1, "_Color" is
        // written first, with its index 1.
        for (const auto& [name, index] : m_NameIndices)
            names.pairs.push_back({name, index});
    }
    transfer.Transfer(names, "m_NameIndices");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.DidReadLastField())
        {
            // The stored table replaces the old one instead of adding to it; a repeated name keeps
            // its first index.
            m_NameIndices.clear();
            for (ShaderStringIntPair& pair : names.pairs)
                m_NameIndices.emplace(pair.first, pair.second);
        }
    }
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_State, "m_State");
    transfer.Transfer(m_ProgramMask, "m_ProgramMask");
    // Slot 0 is skipped, as kind 0 has no stored list. The pairing of slots 1 to 5 with these
    // names is part of the layout, so renumbering the kinds means changing the indices here.
    transfer.Transfer(m_Programs[1], "progVertex");
    transfer.Transfer(m_Programs[2], "progFragment");
    transfer.Transfer(m_Programs[3], "progGeometry");
    transfer.Transfer(m_Programs[4], "progHull");
    transfer.Transfer(m_Programs[5], "progDomain");
    transfer.Transfer(m_HasInstancingVariant, "m_HasInstancingVariant");
    transfer.Align();
    transfer.Transfer(m_UseName, "m_UseName");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_TextureName, "m_TextureName");
    transfer.Transfer(m_Tags, "m_Tags");
    // Comes last, when the name table and the programs with their name indices have both been
    // read; any earlier and the programs would not be there yet.
    if constexpr (TransferFunction::IsReading())
        ResolvePassNameTable(*this);
}

template <class TransferFunction>
void SerializedSubShader::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Passes, "m_Passes");
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_LOD, "m_LOD");
}

template <class TransferFunction>
void SerializedShaderDependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(from, "from");
    transfer.Transfer(to, "to");
}

template <class TransferFunction>
void SerializedShader::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PropInfo, "m_PropInfo");
    transfer.Transfer(m_SubShaders, "m_SubShaders");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_CustomEditorName, "m_CustomEditorName");
    transfer.Transfer(m_FallbackName, "m_FallbackName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_DisableNoSubshadersMessage, "m_DisableNoSubshadersMessage");
    // Pads after the closing one-byte flag, so that whatever follows the record starts aligned.
    transfer.Align();
}

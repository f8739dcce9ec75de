// The shader asset's stored form: the parsed form, the five program-blob
// arrays, the dependencies and the baked flag.
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Files/Compression/Compression.h"
#include "Runtime/Shaders/Serialized/SerializedShaderTransfer.h"
#include "Runtime/Shaders/Serialized/ShaderBlob.h"
#include "Runtime/Shaders/Shader.h"

void Shader::ReadProgramData(const ShaderVector<uint32_t>& platforms, const ShaderVector<uint32_t>& offsets,
                             const ShaderVector<uint32_t>& compressedLengths, const ShaderVector<uint32_t>& decompressedLengths,
                             const ShaderVector<uint8_t>& compressedBlob)
{
    if (platforms.empty())
        return;
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    const uint32_t index = FindShaderBlobPlatformIndex(platforms);
    // Arrays of different lengths describe no entry reliably: nothing is
    // taken from them, so no bytes outside the arrays are read.
    const bool countsAgree = offsets.size() == platforms.size() && compressedLengths.size() == platforms.size() &&
                             decompressedLengths.size() == platforms.size();
    if (decompressor != nullptr && countsAgree && index < decompressedLengths.size())
        DecompressShaderBlobEntry(*decompressor, compressedBlob, m_ProgramData, decompressedLengths[index], compressedLengths[index],
                                  offsets[index]);
    if (decompressor != nullptr)
        KESTU_DELETE(decompressor, kMemTempAlloc);
}

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    SerializedShader empty;
    transfer.Transfer(m_ParsedForm != nullptr ? *m_ParsedForm : empty, "m_ParsedForm");

    // The blob arrays live only for the read; a written shader carries none.
    ShaderVector<uint32_t> platforms, offsets, compressedLengths, decompressedLengths;
    ShaderVector<uint8_t> compressedBlob;
    transfer.Transfer(platforms, "platforms");
    transfer.Transfer(offsets, "offsets");
    transfer.Transfer(compressedLengths, "compressedLengths");
    transfer.Transfer(decompressedLengths, "decompressedLengths");
    transfer.Transfer(compressedBlob, "compressedBlob");
    if constexpr (TransferFunction::IsReading())
        ReadProgramData(platforms, offsets, compressedLengths, decompressedLengths, compressedBlob);

    transfer.Transfer(m_Dependencies, "m_Dependencies");
    if constexpr (TransferFunction::IsWriting())
    {
        bool baked = true;
        transfer.Transfer(baked, "m_ShaderIsBaked");
    }
    else
    {
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    }
    transfer.Align();
}

KESTU_IMPLEMENT_TRANSFER(Shader)
KESTU_REGISTER_NATIVE_CLASS(Shader);

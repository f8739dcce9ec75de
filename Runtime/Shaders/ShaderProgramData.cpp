/*
 * Turns the serialized description of a shader variant into a live ShaderSubProgram, and converts
 * a pass's names to table indices and back. A record that refers to the shader's binary data has
 * its entry located, bounds-checked and parsed, and the parsed record goes through the same
 * creation again; if that fails, the record's own contents are used. Creation filters by hardware
 * tier and program type, then copies channels, parameters, constant buffers and bindings into the
 * variant, dropping it when it exceeds a device limit. Sizes and indices read from the data are
 * checked before they size or index anything. Building and resolving the name table rely on the
 * same visiting code, so both reach the same records.
 */
#include "Runtime/Shaders/ShaderProgramData.h"

#include <cstring>
#include <memory>
#include <unordered_map>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogMessageOnceSet.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Serialized/ShaderBlob.h"
#include "Runtime/Shaders/Serialized/SubProgramBlob.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderUnitStatics.h"

namespace
{
// Renderer types whose branches this engine's back ends never take.
constexpr int32_t kRendererStereoCapableA = 2;
constexpr int32_t kRendererCreatesAtOnce = 13;
constexpr int32_t kRendererWithoutParameters = 15;
// Vertex channel targets that name attribute slots.
constexpr int32_t kFirstAttributeTarget = 12;
// Targets 12 to 27 become slots 0 to 15 by subtracting the first; target 14, for example, feeds
// slot 2.
constexpr int32_t kLastAttributeTarget = 27;
// Constant-buffer names that mark a per-instance buffer.
constexpr const char kInstancingBufferPrefix[] = "KestuInstancing";
// No device binds a constant buffer above 4096 vectors of 16 bytes; a stored
// size past that is damage, and would size the device's copy of the buffer.
constexpr int32_t kMaxConstantBufferSize = 4096 * 16;

// Assembles a little-endian word byte by byte, so the address needs no alignment and the result
// does not depend on the host's byte order. The bytes 10 01 00 00 (hex) give 0x110, or 272.
uint32_t ReadProgramDataWord(const uint8_t* at)
{
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

void WarnForShader(const core::string& message, int32_t instanceID)
{
    LogMessageWithLocation(message, 0, "", __LINE__, kLogModeWarning, instanceID);
}

// The shader's data came from a file and is damaged: a warning, since the
// record's own program stands in, but one that makes the run report damaged
// data (programs are prepared when first drawn, outside any load).
void WarnForDamagedShaderData(const core::string& message, int32_t instanceID)
{
    WarnForShader(message, instanceID);
    CountLoadedDataError();
}

// The finished text and the instance ID are what the once-check goes by, so a message with other
// numbers in it counts as a different one.
void WarnForShaderOnce(const core::string& message, int32_t instanceID)
{
    if (ShouldLogMessageOnce(message.c_str(), kLogModeWarning, instanceID))
        WarnForShader(message, instanceID);
}

// One row of the table that ConstantBufferKind compares with: the interned name for matching, its
// text for the warning, and the expected size after rounding.
struct StereoBufferSize
{
    const FastPropertyName* name;
    const char* text;
    int32_t size;
};

// 20 becomes 35 & ~15 = 32, while 16 and 0 stay as they are. The addition cannot overflow for
// constant buffers, since ConstantBufferSizesFit has limited their sizes by then.
int32_t RoundUpTo16(int32_t size) { return (size + 15) & ~15; }
}

// The data opens with a word holding the number of entries. Null data, or fewer than 4 bytes,
// counts as having none.
uint32_t GetProgramDataEntryCount(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= 4 ? ReadProgramDataWord(data) : 0;
}

// After the count, each entry has 8 bytes: an offset from the start of the data and a length.
// Entry 2 therefore sits at 4 + 16 = 20 and needs at least 28 bytes of data. On false, begin and
// end are left untouched; an entry of length 0 succeeds with begin equal to end.
bool GetProgramDataEntry(const uint8_t* data, size_t size, uint32_t index, const uint8_t*& begin, const uint8_t*& end)
{
    // Computed in 64 bits, since eight times a large 32-bit index would wrap and could pass the
    // bounds check.
    const uint64_t slot = 4 + 8 * static_cast<uint64_t>(index);
    if (data == nullptr || index >= GetProgramDataEntryCount(data, size) || slot + 8 > size)
        return false;
    const uint64_t offset = ReadProgramDataWord(data + slot);
    const uint64_t length = ReadProgramDataWord(data + slot + 4);
    // The offset is tested first, so size - offset cannot wrap below zero. With 100 bytes of data,
    // offset 90 and length 20 fail because only 10 bytes remain.
    if (offset > size || length > size - offset)
        return false;
    begin = data + offset;
    end = begin + length;
    return true;
}

// The result borrows the shader's name and program data instead of copying them, so it must not be
// used after the shader changes or frees either. A null shader yields a default source.
SubProgramSource MakeSubProgramSource(const Shader* shader)
{
    SubProgramSource source;
    if (shader == nullptr)
        return source;
    source.instanceID = shader->GetInstanceID();
    source.shaderName = shader->GetName();
    // An unnamed shader object falls back to the name in its parsed form, so that messages can
    // still identify it.
    if (source.shaderName[0] == '\0' && shader->GetParsedForm() != nullptr)
        source.shaderName = shader->GetParsedForm()->m_Name.c_str();
    source.programData = shader->GetProgramData().data();
    source.programDataSize = shader->GetProgramData().size();
    return source;
}

bool IsGpuProgramTypeUsable(int32_t gpuProgramType) { return !ShouldSkipProgramType(gpuProgramType); }

namespace
{
// Array sizes come from the file: one beyond what any constant buffer can
// hold (64 KiB of 16-byte vectors) is damage, and would overflow the value
// stream's size.
bool IsStoredArraySizeValid(const core::string& name, int32_t arraySize)
{
    if (arraySize >= 0 && arraySize <= kMaxStoredParameterArraySize)
        return true;
    ErrorString(Format("Shader parameter '%s' has an invalid array size (%d); it is left out.", name.c_str(), arraySize));
    return false;
}
}

// Serves both the loose parameters, with a buffer index of -1, and those inside a constant buffer,
// with that buffer's index. A parameter with an invalid array size is skipped and the rest are
// still added.
void AddSubProgramParameters(GpuProgramParameters& parameters, const ShaderVector<VectorParameter>& vectors,
                             const ShaderVector<MatrixParameter>& matrices, int32_t constantBufferIndex, PropertyNameSet* passProperties)
{
    for (const VectorParameter& vector : vectors)
    {
        if (!IsStoredArraySizeValid(vector.m_Name, vector.m_ArraySize))
            continue;
        FastPropertyName name;
        name.Init(vector.m_Name.c_str());
        parameters.AddVectorParam(name.index, vector.m_Index, vector.m_ArraySize, vector.m_Type, vector.m_Dim, constantBufferIndex, passProperties);
    }
    for (const MatrixParameter& matrix : matrices)
    {
        if (!IsStoredArraySizeValid(matrix.m_Name, matrix.m_ArraySize))
            continue;
        FastPropertyName name;
        name.Init(matrix.m_Name.c_str());
        parameters.AddMatrixParam(name.index, matrix.m_Index, matrix.m_ArraySize, matrix.m_Type, matrix.m_RowCount, 4, constantBufferIndex,
                                  GpuProgramParameters::kValueIsMatrix, passProperties);
    }
}

namespace
{
// Decides how a constant buffer is treated. The instancing prefix is tested before the renderer
// type, so it applies on every renderer; the stereo names matter only on the two renderer types
// let through below.
int32_t ConstantBufferKind(const ConstantBuffer& stored, FastPropertyName name, int32_t roundedSize, int32_t renderer, const SubProgramSource& source)
{
    // Subtracting 1 leaves out the terminating zero, so this is a prefix test:
    // "KestuInstancingProps" matches as well as the bare prefix.
    if (std::strncmp(stored.m_Name.c_str(), kInstancingBufferPrefix, sizeof(kInstancingBufferPrefix) - 1) == 0)
        return kConstantBufferInstancing;
    if (renderer != kRendererCreatesAtOnce && renderer != kRendererStereoCapableA)
        return kConstantBufferOrdinary;
    const StereoBufferSize stereo[] = {
        {&gStereoGlobalsName, "KestuStereoGlobals", 1088},
        {&gStereoEyeIndexName, "KestuStereoEyeIndex", 16},
        {&gStereoEyeIndicesName, "KestuStereoEyeIndices", 32},
        {&gDrawCallInfoName, "KestuDrawCallInfo", 16},
    };
    for (const StereoBufferSize& buffer : stereo)
    {
        if (name != *buffer.name)
            continue;
        // Rounded sizes are compared, so a stored size of 1080 still matches 1088. On a mismatch
        // the buffer stays ordinary, because the device would otherwise fill a layout the shader
        // does not have.
        if (roundedSize == buffer.size)
            return kConstantBufferDeviceFilled;
        WarnForShader(Format("Expected size of %s constant buffer is %i, but found %i in shader '%s'. Stereo rendering may not work.", buffer.text,
                             buffer.size, roundedSize, source.shaderName),
                      source.instanceID);
        return kConstantBufferOrdinary;
    }
    return kConstantBufferOrdinary;
}

// False, logged once, when a variant declares more of a resource than the device has.
bool WithinDeviceLimit(int32_t count, int32_t limit, const char* what, const SubProgramSource& source)
{
    // Reaching the limit exactly is still allowed.
    if (count <= limit)
        return true;
    WarnForShaderOnce(Format("Shader '%s' uses %d %s, more than the %d supported by the current graphics device.", source.shaderName, count, what, limit),
                      source.instanceID);
    return false;
}

// Runs before anything is allocated, so a bad size costs no clean-up and never reaches the device.
// One bad buffer rejects the whole program, since the shader code would still expect that buffer;
// 0 and the maximum itself are accepted.
bool ConstantBufferSizesFit(const SerializedSubProgram& record, const SubProgramSource& source)
{
    for (const ConstantBuffer& stored : record.m_ConstantBuffers)
    {
        if (stored.m_Size >= 0 && stored.m_Size <= kMaxConstantBufferSize)
            continue;
        const core::string message = Format("Shader '%s' has constant buffer '%s' of %d bytes, outside 0 to %d; the program is left out.",
                                            source.shaderName, stored.m_Name.c_str(), stored.m_Size, kMaxConstantBufferSize);
        if (ShouldLogMessageOnce(message.c_str(), kLogModeError, source.instanceID))
            ErrorStringObject(message, source.instanceID);
        return false;
    }
    return true;
}

// Steps after the program-data entry: the variant from the record itself.
ShaderSubProgram* CreateFromRecord(const SerializedSubProgram& record, PropertyNameSet* passProperties, const SubProgramSource& source,
                                   int32_t renderer)
{
    if (!IsGpuProgramTypeUsable(record.m_GpuProgramType) || !ConstantBufferSizesFit(record, source))
        return nullptr;
    // The variant takes its own copy of the code, which allows a record parsed from binary data to
    // be freed once creation returns.
    auto* variant = KESTU_NEW(ShaderSubProgram, kMemShader)(source.shaderName, record.m_GpuProgramType, record.m_Code, passProperties,
                                                            record.m_KeywordSet);
    // On this renderer the GPU program is made before the parameters are added, so an unsupported
    // one is dropped early. A null program is not a failure here: the variant is kept, and
    // creation can be tried again on first use.
    if (renderer == kRendererCreatesAtOnce)
    {
        variant->CreateGpuProgram();
        if (variant->GetGpuProgram() != nullptr && !variant->GetGpuProgram()->IsSupported())
        {
            KESTU_DELETE(variant, kMemShader);
            return nullptr;
        }
    }
    else if (renderer == kRendererWithoutParameters)
        return variant;

    for (const ShaderBindChannel& channel : record.m_Channels.m_Channels)
    {
        // Both numbers come from stored data: the source indexes a fixed array in the variant, and
        // a target outside the attribute range has no slot. Such channels are ignored without a
        // message.
        if (channel.source >= 0 && channel.source < kShaderChannelCount && channel.target >= kFirstAttributeTarget &&
            channel.target <= kLastAttributeTarget)
            variant->SetVertexInput(channel.source, channel.target - kFirstAttributeTarget);
    }
    // A mask already set while the GPU program was created is kept. Otherwise the record's source
    // map is used, or 1 when that is 0, so the mask is not zero from here on.
    if (variant->GetChannelMask() == 0)
        variant->SetChannelMask(record.m_Channels.m_SourceMap != 0 ? record.m_Channels.m_SourceMap : 1);

    GpuProgramParameters& parameters = variant->GetParameters();
    AddSubProgramParameters(parameters, record.m_VectorParams, record.m_MatrixParams, -1, passProperties);
    // All buffers are allocated before the loop below, which fills them by position.
    if (!record.m_ConstantBuffers.empty())
        parameters.ResizeConstantBuffers(record.m_ConstantBuffers.size());
    GfxDevice* device = GetGfxDevicePtr();
    for (size_t i = 0; i < record.m_ConstantBuffers.size(); ++i)
    {
        const ConstantBuffer& stored = record.m_ConstantBuffers[i];
        GpuProgramParameters::ConstantBuffer& buffer = parameters.GetConstantBuffer(i);
        FastPropertyName name;
        name.Init(stored.m_Name.c_str());
        buffer.name = name.index;
        buffer.size = RoundUpTo16(stored.m_Size);
        // -1 stands for a buffer without a binding. Bindings are matched by name and the search
        // does not stop at the first hit, so with duplicates the last one counts.
        buffer.bindIndex = -1;
        for (const BufferBinding& binding : record.m_ConstantBufferBindings)
        {
            if (binding.m_Name == stored.m_Name)
                buffer.bindIndex = binding.m_Index;
        }
        // Needs the rounded size set above, because the stereo sizes are compared after rounding.
        buffer.kind = ConstantBufferKind(stored, name, buffer.size, renderer, source);
        // Announces the buffer's name and size to the device with no contents yet. Without a
        // device this step falls away and the parameters are still built.
        if (device != nullptr)
            device->UpdateConstantBuffer(buffer.name, static_cast<size_t>(buffer.size), nullptr);
        // The members carry the buffer's position in the list, not its bind index, which may be
        // -1.
        AddSubProgramParameters(parameters, stored.m_VectorParams, stored.m_MatrixParams, static_cast<int32_t>(i), passProperties);
    }

    for (const TextureParameter& texture : record.m_TextureParams)
    {
        FastPropertyName name;
        name.Init(texture.m_Name.c_str());
        parameters.AddTextureParam(name.index, texture.m_Index, texture.m_SamplerIndex, texture.m_Dim, passProperties);
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Counted from the variant's finished list, not from the record, so texture parameters that an
    // immediate GPU program creation added are included. From here on a failure must delete the
    // variant, as nobody else owns it yet.
    if (!WithinDeviceLimit(static_cast<int32_t>(parameters.GetTextureParams().size()), caps.maxTexUnits, "texture parameters", source))
    {
        KESTU_DELETE(variant, kMemShader);
        return nullptr;
    }
    for (const UAVParameter& uav : record.m_UAVParams)
    {
        FastPropertyName name;
        name.Init(uav.m_Name.c_str());
        parameters.AddUAVParam(name.index, uav.m_Index, uav.m_OriginalIndex, passProperties);
    }
    if (!WithinDeviceLimit(static_cast<int32_t>(parameters.GetUAVParams().size()), caps.maxRandomWrites, "random write textures", source))
    {
        KESTU_DELETE(variant, kMemShader);
        return nullptr;
    }
    for (const SamplerParameter& sampler : record.m_Samplers)
        parameters.AddSampler(sampler.bindPoint, static_cast<int32_t>(sampler.sampler));
    for (const BufferBinding& buffer : record.m_BufferParams)
    {
        FastPropertyName name;
        name.Init(buffer.m_Name.c_str());
        parameters.AddBufferParam(name.index, buffer.m_Index, passProperties, -1, -1);
    }
    // Comes after the last add. A variant returned early for the renderer without parameters does
    // not reach this call.
    parameters.MakeReady();
    return variant;
}
}

// Returns null when the variant does not belong on this device or cannot be built; otherwise the
// caller owns the result. Damaged binary data is not a reason for null by itself, as the record's
// own contents are tried next.
ShaderSubProgram* CreateSubProgram(const SerializedSubProgram& record, PropertyNameSet* passProperties, const SubProgramSource& source)
{
    const int32_t activeTier = static_cast<int32_t>(GetGraphicsCaps().activeTier);
    // A tier above kGraphicsTier3 means the record fits every tier; any other must equal the
    // active one exactly, not merely lie below it.
    if (record.m_ShaderHardwareTier <= kGraphicsTier3 && record.m_ShaderHardwareTier != activeTier)
        return nullptr;
    const int32_t renderer = GetRealRendererType();

    if (record.m_BlobIndex != kSubProgramNoBlob)
    {
        // An invalid type is let through here because the real type may be stored in the binary
        // entry. Any other unusable type ends the work before the data is touched.
        if (record.m_GpuProgramType != kGpuProgramInvalid && !IsGpuProgramTypeUsable(record.m_GpuProgramType))
            return nullptr;
        const uint32_t entryCount = GetProgramDataEntryCount(source.programData, source.programDataSize);
        if (source.programDataSize != 0 && record.m_BlobIndex < entryCount)
        {
            const uint8_t* begin = nullptr;
            const uint8_t* end = nullptr;
            // An entry whose range leaves the data is read as a malformed one.
            const bool inside = GetProgramDataEntry(source.programData, source.programDataSize, record.m_BlobIndex, begin, end);
            if (inside)
            {
                // Reads the type ahead of the full parse, so an entry for another kind of device
                // is rejected without building its record.
                const int32_t entryType = GetBlobGpuProgramType(begin, end);
                if (entryType != kGpuProgramInvalid && !IsGpuProgramTypeUsable(entryType))
                    return nullptr;
            }
            // Owns the parsed record until this block ends. The nested call tests the entry's own
            // tier and program type, and may itself return null.
            std::unique_ptr<SerializedSubProgram> entry(inside ? ReadSubProgramBlob(begin, end) : nullptr);
            if (entry != nullptr)
            {
                // A record read from an entry has no blob index: this ends there.
                return CreateSubProgram(*entry, passProperties, source);
            }
            WarnForDamagedShaderData(Format("Failed to load GpuProgram from binary shader data in '%s'.", source.shaderName), source.instanceID);
        }
        else if (renderer != kGfxRendererNull)
            WarnForDamagedShaderData(Format("Failed to find expected binary shader data in '%s'.", source.shaderName), source.instanceID);
    }
    // Reached by records without a blob index and by those whose entry was absent or unreadable.
    return CreateFromRecord(record, passProperties, source, renderer);
}

ShaderSubProgram* CreateSubProgram(const SerializedSubProgram& record, PropertyNameSet* passProperties, Shader* shader)
{
    return CreateSubProgram(record, passProperties, MakeSubProgramSource(shader));
}

// ---- pass name table ---------------------------------------------------------------

namespace
{
// Visits every named record of a sub-program in the table's order.
template <typename Visit>
void ForEachNamedRecord(SerializedSubProgram& program, Visit&& visit)
{
    // The visiting order decides which index a new name receives in BuildPassNameTable, so
    // reordering these loops renumbers the table. The names of all constant buffers come before
    // the members of any of them.
    for (VectorParameter& record : program.m_VectorParams)
        visit(record.m_Name, record.m_NameIndex);
    for (MatrixParameter& record : program.m_MatrixParams)
        visit(record.m_Name, record.m_NameIndex);
    for (TextureParameter& record : program.m_TextureParams)
        visit(record.m_Name, record.m_NameIndex);
    for (UAVParameter& record : program.m_UAVParams)
        visit(record.m_Name, record.m_NameIndex);
    for (ConstantBuffer& buffer : program.m_ConstantBuffers)
        visit(buffer.m_Name, buffer.m_NameIndex);
    for (ConstantBuffer& buffer : program.m_ConstantBuffers)
    {
        for (VectorParameter& record : buffer.m_VectorParams)
            visit(record.m_Name, record.m_NameIndex);
        for (MatrixParameter& record : buffer.m_MatrixParams)
            visit(record.m_Name, record.m_NameIndex);
    }
    for (BufferBinding& record : program.m_ConstantBufferBindings)
        visit(record.m_Name, record.m_NameIndex);
    for (BufferBinding& record : program.m_BufferParams)
        visit(record.m_Name, record.m_NameIndex);
}

template <typename Visit>
void ForEachSubProgram(SerializedPass& pass, Visit&& visit)
{
    // A kind whose mask bit is clear is skipped by both building and resolving: mask 5 visits
    // kinds 0 and 2 and leaves the records of kind 1 as they are.
    for (int kind = 0; kind < kShaderProgramKindCount; ++kind)
    {
        if ((pass.m_ProgramMask & (1u << kind)) == 0)
            continue;
        for (SerializedSubProgram& program : pass.m_Programs[kind].m_SubPrograms)
            visit(program);
    }
}
}

// Numbers each distinct name in the order it is first met and writes the number into every record
// using it. Names met as _Color, _MainTex, _Color get 0, 1, 0. Earlier contents of the table are
// discarded, so indices from a previous build no longer apply.
void BuildPassNameTable(SerializedPass& pass)
{
    pass.m_NameIndices.clear();
    const auto indexOf = [&pass](const core::string& name) {
        const auto found = pass.m_NameIndices.find(name);
        if (found != pass.m_NameIndices.end())
            return found->second;
        // The size is read before the insertion, so indices run from 0 without gaps.
        const int32_t index = static_cast<int32_t>(pass.m_NameIndices.size());
        pass.m_NameIndices.emplace(name, index);
        return index;
    };
    ForEachSubProgram(pass, [&](SerializedSubProgram& program) {
        ForEachNamedRecord(program, [&](core::string& name, int32_t& nameIndex) { nameIndex = indexOf(name); });
        program.m_KeywordIndices.clear();
        for (int32_t k = 0; k < kMaxShaderKeywords; ++k)
        {
            // Keywords share the table with the parameter names, so a keyword spelled like a
            // parameter gets the same index. They are stored in 16 bits, which holds indices up to
            // 65535.
            if (program.m_KeywordSet.IsEnabled(k))
                program.m_KeywordIndices.push_back(static_cast<uint16_t>(indexOf(core::string(ShaderKeywordMap::GetName(k)))));
        }
    });
}

// The reverse of BuildPassNameTable: fills names and keyword sets from the stored indices and
// leaves the table itself unchanged.
void ResolvePassNameTable(SerializedPass& pass)
{
    // Maps each index to a pointer at the table's own key, which saves copying the strings; the
    // pointers hold because the table is not modified during this call. If two names share an
    // index, the first one visited is kept.
    std::unordered_map<int32_t, const core::string*> names;
    names.reserve(pass.m_NameIndices.size());
    for (const auto& [name, index] : pass.m_NameIndices)
        names.emplace(index, &name);
    ForEachSubProgram(pass, [&](SerializedSubProgram& program) {
        ForEachNamedRecord(program, [&](core::string& name, int32_t& nameIndex) {
            // -1 marks a record without a table index, whose name stays as loaded. An index
            // missing from the table likewise leaves the name alone.
            if (nameIndex == -1)
                return;
            const auto found = names.find(nameIndex);
            if (found != names.end())
                name = *found->second;
        });
        // Cleared first so that the set ends up with exactly the keywords listed by index. They
        // are looked up by name, so the bits follow the numbering of the running process and not
        // that of the process which stored them.
        program.m_KeywordSet.Reset();
        for (uint16_t index : program.m_KeywordIndices)
        {
            const auto found = names.find(index);
            if (found != names.end())
                program.m_KeywordSet.Enable(ShaderKeywordMap::Create(found->second->c_str()));
        }
    });
}

uint32_t GetShaderCompilerPlatform(int32_t rendererType)
{
    // Renderer types outside the table, negative ones included, give 0 instead of reading past its
    // ends.
    return rendererType >= 0 && rendererType < kShaderRendererTypeCount ? kRendererToShaderCompilerPlatform[rendererType] : 0;
}

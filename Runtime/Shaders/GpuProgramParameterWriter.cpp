/*
 * Turns a program's parameter tables and property sheets into one flat byte stream: loose values,
 * a value list for each constant buffer, textures, buffers and samplers, in that order. The full
 * writer resolves values from the material sheet, the global sheet, the built-ins and finally
 * zeros, and can record the offset and source of what did not come from the material. The sheet
 * writer emits just the values and textures that one sheet holds. Both reserve room first, write
 * through an unchecked cursor and trim the output at the end, so the reserved size must cover all
 * that is written.
 */
#include "Runtime/Shaders/GpuProgramParameterWriter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace PVS = ParameterValueStream;

namespace
{
void InstallWriterService(void*) { GetGfxDeviceServices().writeValuesFromSheet = &WriteValuesFromSheet; }
void RemoveWriterService(void*)
{
    // Clears the slot only while it still holds this writer, so a function installed there by
    // other code stays in place.
    if (GetGfxDeviceServices().writeValuesFromSheet == &WriteValuesFromSheet)
        GetGfxDeviceServices().writeValuesFromSheet = nullptr;
}
const RegisterRuntimeInitializeAndCleanup s_WriterService(&InstallWriterService, &RemoveWriterService);

// Writes through a cursor into room reserved up front: the table's size
// estimate bounds every stream, so no write checks for space.
struct ParamStreamCursor
{
    // Start of this stream, not of the output array: Position() is relative to it, and baseOffset
    // is added where a patch is recorded.
    uint8_t* begin;
    uint8_t* at;

    void Word(uint32_t word)
    {
        std::memcpy(at, &word, sizeof(word));
        at += sizeof(word);
    }
    void Bytes(const void* data, size_t size)
    {
        // An empty table may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (size == 0)
            return;
        std::memcpy(at, data, size);
        at += size;
    }
    void Zeros(size_t size)
    {
        std::memset(at, 0, size);
        at += size;
    }
    uint32_t Position() const { return static_cast<uint32_t>(at - begin); }
};

// The output grows by doubling; the room past what is written is given back.
uint8_t* ReserveStream(dynamic_array<uint8_t>& output, size_t maxBytes)
{
    // Growing can move the array, so pointers into it taken before this call are stale afterwards.
    const size_t used = output.size();
    const size_t needed = used + maxBytes;
    // With 100 bytes used, a capacity of 128 and 60 more wanted, 160 does not fit, so max(160,
    // 256) = 256 bytes are reserved.
    if (output.capacity() < needed)
        output.reserve(std::max(needed, output.capacity() * 2));
    output.resize_uninitialized(needed);
    return output.data() + used;
}

void FinishStream(dynamic_array<uint8_t>& output, const ParamStreamCursor& cursor)
{
    // The difference is taken from the start of the array, so it also counts the bytes that were
    // there before this stream and keeps them.
    output.resize_uninitialized(static_cast<size_t>(cursor.at - output.data()));
}

// Where one value's elements come from.
struct FoundParamValue
{
    const uint8_t* data = nullptr; // null: zeros
    int32_t available = 0;         // elements at data
    int32_t stride = 0;            // bytes between them
    int32_t source = PVS::kSourceDefault;
    // The sheet's value offset, or the slot index for a built-in; -1 while nothing has been found.
    int32_t sourceOffset = -1;
};

// Leaves found untouched on a miss, so a caller can try the next source with the same object, or
// write zeros from its defaults.
bool FindSheetValue(const ShaderPropertySheet* sheet, int32_t name, PropertyKind kind, int32_t source, FoundParamValue& found)
{
    if (sheet == nullptr)
        return false;
    const int32_t index = sheet->FindPropertyIndex(FastPropertyName(name), kind);
    if (index < 0)
        return false;
    found.data = sheet->GetValueData(index);
    found.available = sheet->GetArraySize(index);
    found.stride = ShaderPropertySheet::ElementSize(kind);
    found.source = source;
    found.sourceOffset = static_cast<int32_t>(sheet->GetValueOffset(index));
    return true;
}

bool FindBuiltinValue(const BuiltinShaderParamValues& builtins, int32_t name, FoundParamValue& found)
{
    const FastPropertyName id(name);
    const int32_t index = id.BuiltinIndex();
    // The name's ID itself tells whether it is a built-in and which slot it has, so there is no
    // search; an index past the end of the table counts as a miss.
    if (id.IsBuiltinVector() && index < kBuiltinVectorParamCount)
    {
        found.data = reinterpret_cast<const uint8_t*>(&builtins.vectors[index]);
        // At least one element, and no more than the table has left: a declared array of 6 with 4
        // slots remaining gives 4.
        found.available = std::min(std::max(GetBuiltinVectorParamArraySize(index), 1), kBuiltinVectorParamCount - index);
        found.stride = sizeof(Vector4f);
    }
    else if (id.IsBuiltinMatrix() && index < kBuiltinMatrixParamCount)
    {
        found.data = reinterpret_cast<const uint8_t*>(&builtins.matrices[index]);
        found.available = std::min(std::max(GetBuiltinMatrixParamArraySize(index), 1), kBuiltinMatrixParamCount - index);
        found.stride = sizeof(Matrix4x4f);
    }
    else
        return false;
    found.source = PVS::kSourceBuiltin;
    found.sourceOffset = index;
    return true;
}

PropertyKind ElementKind(int32_t elementBytes)
{
    return elementBytes == PVS::kScalarBytes ? PropertyKind::Float : elementBytes == PVS::kVectorBytes ? PropertyKind::Vector : PropertyKind::Matrix;
}

// Parameters are ordered scalars, vectors, matrices, so the position alone gives the size: with 2
// scalars and 3 vectors, entries 0 and 1 are scalars, 2 to 4 vectors and the rest matrices.
int32_t ElementBytesAt(const GpuProgramParameters::ValueParameterList& list, int32_t i)
{
    if (i < list.scalarCount)
        return PVS::kScalarBytes;
    return i < list.scalarCount + list.vectorCount ? PVS::kVectorBytes : PVS::kMatrixBytes;
}

// count elements of elementBytes each: the found ones (cut or padded to the
// element size), then zeros.
void WriteElements(ParamStreamCursor& cursor, const FoundParamValue& found, int32_t count, int32_t elementBytes)
{
    // A source that is too short is padded: 4 wanted with 2 available copies 2 elements and zeroes
    // the other 2.
    const int32_t copied = found.data != nullptr ? std::min(count, found.available) : 0;
    const int32_t bytesEach = std::min(elementBytes, found.stride);
    // A single block copy needs elements packed at exactly the wanted size. Built-ins are looked
    // up without regard to the parameter's kind, so sizes can differ: a vector read as a scalar
    // keeps its leading bytes, and one read as a matrix is followed by zeros. A value that was not
    // found has stride 0 and also takes the other branch, where the loop runs zero times.
    if (bytesEach == elementBytes && found.stride == elementBytes)
        cursor.Bytes(found.data, static_cast<size_t>(copied) * static_cast<size_t>(elementBytes));
    else
    {
        for (int32_t e = 0; e < copied; ++e)
        {
            cursor.Bytes(found.data + static_cast<size_t>(e) * static_cast<size_t>(found.stride), static_cast<size_t>(bytesEach));
            cursor.Zeros(static_cast<size_t>(elementBytes - bytesEach));
        }
    }
    cursor.Zeros(static_cast<size_t>(count - copied) * static_cast<size_t>(elementBytes));
}

struct ParamWriteContext
{
    // Either sheet may be null, and that source is then skipped. The built-ins must not be null,
    // since they are dereferenced without a check.
    const ShaderPropertySheet* material;
    const ShaderPropertySheet* global;
    const BuiltinShaderParamValues* builtins;
    uint32_t baseOffset;
    // Null when the caller wants no patch records.
    PVS::ValuePatchLists* patches;
    bool* usedDefaultTexture;
};

void AddValuePatch(dynamic_array<PVS::ValuePatch>& list, uint32_t offset, int32_t name, const FoundParamValue& found, int32_t count,
                   int32_t elementBytes)
{
    // A value found nowhere is recorded too, with the default source, offset -1 and 0 available
    // elements.
    list.push_back(PVS::ValuePatch{offset, name, found.source, found.sourceOffset,
                                   static_cast<uint16_t>(found.data != nullptr ? std::min(found.available, count) : 0),
                                   static_cast<uint16_t>(count), elementBytes});
}

// One kind's range of a finished list: the element size is known here, so a
// single value found in a sheet is one fixed-size copy.
template <int32_t ElementBytes, PropertyKind Kind>
void WriteValueRange(ParamStreamCursor& cursor, const GpuProgramParameters::ValueParameterList& list, int32_t begin, int32_t end,
                     const ParamWriteContext& context)
{
    for (int32_t i = begin; i < end; ++i)
    {
        const GpuProgramParameters::ValueParameter& value = list.params[i];
        // An array size of zero or less means a single value, which takes one element.
        const int32_t elements = value.arraySize > 0 ? value.arraySize : 1;
        // The index in the header counts over the whole list, not from the start of this kind's
        // range.
        cursor.Word(PVS::MakeValueHeader(static_cast<uint32_t>(elements), static_cast<uint32_t>(i)));
        const int32_t index = context.material != nullptr ? context.material->FindPropertyIndex(FastPropertyName(value.name), Kind) : -1;
        // The material comes first, so a single value found there needs no further lookup. It can
        // also skip the patch step, which leaves out material values anyway.
        if (index >= 0 && elements == 1)
        {
            std::memcpy(cursor.at, context.material->GetValueData(index), ElementBytes);
            cursor.at += ElementBytes;
            continue;
        }
        FoundParamValue found;
        // A material array wins even when it is shorter than the parameter: 3 stored elements for
        // 8 wanted give 3 elements and 5 zeros, with no fallback to the global sheet for the rest.
        if (index >= 0)
        {
            found.data = context.material->GetValueData(index);
            found.available = context.material->GetArraySize(index);
            found.stride = ElementBytes;
            found.source = PVS::kSourceMaterial;
        }
        else if (!FindSheetValue(context.global, value.name, Kind, PVS::kSourceGlobal, found))
            FindBuiltinValue(*context.builtins, value.name, found);
        if (context.patches != nullptr && found.source != PVS::kSourceMaterial)
        {
            // This must come before the elements are written: the position is then that of the
            // value's first byte, just past its header.
            AddValuePatch(context.patches->values, context.baseOffset + cursor.Position(), value.name, found, elements, ElementBytes);
            context.patches->valueElementCount += elements;
        }
        WriteElements(cursor, found, elements, ElementBytes);
    }
}

void WriteValueList(ParamStreamCursor& cursor, const GpuProgramParameters::ValueParameterList& list, const ParamWriteContext& context)
{
    // With 1 scalar and 4 vectors, vectors begin at 1 and matrices at 5, running to the end of the
    // list. An empty range writes nothing, and the indices in the stream rise across all three.
    const int32_t vectorsBegin = list.scalarCount;
    const int32_t matricesBegin = vectorsBegin + list.vectorCount;
    WriteValueRange<PVS::kScalarBytes, PropertyKind::Float>(cursor, list, 0, vectorsBegin, context);
    WriteValueRange<PVS::kVectorBytes, PropertyKind::Vector>(cursor, list, vectorsBegin, matricesBegin, context);
    WriteValueRange<PVS::kMatrixBytes, PropertyKind::Matrix>(cursor, list, matricesBegin, static_cast<int32_t>(list.params.size()), context);
    cursor.Word(PVS::kEndOfValues);
}

// The built-in texture an entry without a texture names as its default
// ("white", "bump" ...), when the built-ins hold one of an accepted
// dimension; else 0. A material left with a shader's texture default must
// bind what the shader asks for, not an unbound unit (black on GLES).
TextureID NamedDefaultTexture(const TexturePropertyValue& value, int32_t dimension, const BuiltinShaderParamValues* builtins)
{
    const FastPropertyName defaultName = value.defaultName;
    // Null built-ins switch named defaults off, which the sheet writer relies on. An entry with a
    // texture of its own needs no default.
    if (builtins == nullptr || value.textureID != 0 || !defaultName.IsBuiltinTexEnv() || defaultName.BuiltinIndex() >= kBuiltinTexEnvParamCount)
        return 0;
    const BuiltinTexEnv& slot = builtins->texEnvs[defaultName.BuiltinIndex()];
    // A slot's second word is its texture's dimension (the third the one it accepts).
    const bool accepted = dimension == kTexDimAny || static_cast<int32_t>(slot.word1) == dimension;
    return accepted ? slot.textureID : TextureID(0);
}

// The sheet's texture for a record: a texture of an accepted dimension, the
// built-in its empty entry names, or for an empty entry of the record's
// dimension the default texture of that dimension.
bool FindSheetTexture(const ShaderPropertySheet* sheet, const GpuProgramParameters::TextureParameter& record, const BuiltinShaderParamValues* builtins,
                      TextureID& texture, int32_t& valueOffset)
{
    if (sheet == nullptr)
        return false;
    const int32_t offset = sheet->FindTexture(FastPropertyName(record.name));
    if (offset < 0)
        return false;
    const TexturePropertyValue& value = sheet->GetTextureValueAt(offset);
    const TextureID named = NamedDefaultTexture(value, record.dimension, builtins);
    // A wrong dimension is a miss, so the caller moves on to its next source. A named default
    // passes because its slot's dimension has already been checked.
    if (named == 0 && record.dimension != kTexDimAny && value.dimension != record.dimension)
        return false;
    // A named default is nonzero only when the entry has no texture, so the first two choices
    // cannot compete. The outputs are set on success alone, which leaves the caller's initial
    // values in place after a miss.
    texture = value.textureID != 0 ? value.textureID : named != 0 ? named : GetDefaultTextureIDForDimension(record.dimension);
    valueOffset = offset;
    return true;
}

void WriteTextureEntry(ParamStreamCursor& cursor, const GpuProgramParameters::TextureParameter& record, TextureID texture)
{
    cursor.Word(static_cast<uint32_t>(record.index));
    cursor.Word(static_cast<uint32_t>(record.samplerIndex));
    cursor.Word(texture);
}

void WriteSamplerBlock(ParamStreamCursor& cursor, const GpuProgramParameters& parameters)
{
    const dynamic_array<GpuProgramParameters::SamplerParameter>& samplers = parameters.GetSamplers();
    // The records follow the count as raw memory, so the layout of SamplerParameter is part of the
    // stream format.
    cursor.Word(static_cast<uint32_t>(samplers.size()));
    cursor.Bytes(samplers.data(), samplers.size() * sizeof(GpuProgramParameters::SamplerParameter));
}

const BuiltinShaderParamValues& DeviceBuiltins()
{
    // Without a device, zeroed values are used, so callers get a valid reference either way and
    // built-in names resolve to zeros.
    static BuiltinShaderParamValues s_NoDeviceValues = {};
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->GetBuiltinParamValues() : s_NoDeviceValues;
}
}

void WriteValues(const GpuProgramParameters& parameters, const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* globalSheet,
                 dynamic_array<uint8_t>& output, uint32_t baseOffset, PVS::ValuePatchLists* patches, bool* outUsedDefaultTexture,
                 const BuiltinShaderParamValues* builtins)
{
    // A block passed by the caller takes precedence over the device's own; the choice is made
    // once, so values and textures read the same one.
    const ParamWriteContext context{materialSheet, globalSheet, builtins != nullptr ? builtins : &DeviceBuiltins(), baseOffset, patches,
                                    outUsedDefaultTexture};
    const size_t start = output.size();
    ParamStreamCursor cursor{nullptr, ReserveStream(output, static_cast<size_t>(parameters.GetStreamSize()))};
    // Set only now because reserving may have moved the array; an address taken before that call
    // could point into freed memory.
    cursor.begin = output.data() + start;

    WriteValueList(cursor, parameters.GetValueParams(), context);
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
    {
        // Other kinds of buffer still write their end word, so the nth list in the stream stays
        // matched with the nth constant buffer.
        if (buffer.kind == kConstantBufferOrdinary)
            WriteValueList(cursor, buffer.values, context);
        else
            cursor.Word(PVS::kEndOfValues);
    }

    const dynamic_array<GpuProgramParameters::TextureParameter>& textures = parameters.GetTextureParams();
    // The count can be written up front because each record below gets an entry, whichever source
    // its texture comes from.
    cursor.Word(static_cast<uint32_t>(textures.size()));
    for (const GpuProgramParameters::TextureParameter& record : textures)
    {
        TextureID texture = 0;
        int32_t valueOffset = -1;
        int32_t source = PVS::kSourceMaterial;
        // Sources are tried in the order material, global, built-in, default. The source is set
        // along the way because the patch step below depends on it.
        if (!FindSheetTexture(materialSheet, record, context.builtins, texture, valueOffset))
        {
            source = PVS::kSourceGlobal;
            if (!FindSheetTexture(globalSheet, record, context.builtins, texture, valueOffset))
            {
                const FastPropertyName id(record.name);
                // Here the record's own name is the built-in, whereas NamedDefaultTexture follows
                // the default name stored in a sheet's entry.
                if (id.IsBuiltinTexEnv() && id.BuiltinIndex() < kBuiltinTexEnvParamCount)
                {
                    source = PVS::kSourceBuiltin;
                    valueOffset = id.BuiltinIndex();
                    texture = context.builtins->texEnvs[valueOffset].textureID;
                }
                else
                {
                    source = PVS::kSourceDefault;
                    texture = GetDefaultTextureIDForDimension(record.dimension);
                }
            }
        }
        // A texture patch points at the first word of its entry, the index, unlike a value patch,
        // which points past the header. Material textures leave no record. The default-texture
        // flag is set only when patch lists are given and is not reset here, so the caller must
        // initialise it.
        if (patches != nullptr)
        {
            if (source == PVS::kSourceGlobal || source == PVS::kSourceBuiltin)
                patches->textures.push_back(PVS::ValuePatch{baseOffset + cursor.Position(), record.name, source, valueOffset, 1, 1, PVS::kTextureEntryBytes});
            else if (source == PVS::kSourceDefault && outUsedDefaultTexture != nullptr)
                *outUsedDefaultTexture = true;
        }
        WriteTextureEntry(cursor, record, texture);
    }

    // Sheets hold no buffers yet: every buffer takes the default handle.
    const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = parameters.GetBufferParams();
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        // Each buffer is a pair of index and handle. The patch position is taken between the two
        // words, so it points at the handle alone.
        cursor.Word(static_cast<uint32_t>(i));
        if (patches != nullptr)
            patches->buffers.push_back(PVS::ValuePatch{baseOffset + cursor.Position(), buffers[i].name, PVS::kSourceDefault, -1, 0, 1, PVS::kWordBytes});
        cursor.Word(0);
    }
    cursor.Word(PVS::kEndOfBuffers);

    WriteSamplerBlock(cursor, parameters);
    FinishStream(output, cursor);
}

namespace
{
void WriteSheetValueList(ParamStreamCursor& cursor, const GpuProgramParameters::ValueParameterList& list, const ShaderPropertySheet& sheet)
{
    const int32_t count = static_cast<int32_t>(list.params.size());
    for (int32_t i = 0; i < count; ++i)
    {
        const GpuProgramParameters::ValueParameter& value = list.params[i];
        const int32_t elementBytes = ElementBytesAt(list, i);
        FoundParamValue found;
        // A value the sheet lacks is left out rather than zeroed, so the indices in this list can
        // have gaps and a reader must go by the header, not by counting.
        if (!FindSheetValue(&sheet, value.name, ElementKind(elementBytes), PVS::kSourceMaterial, found))
            continue;
        // The count shrinks to what the sheet has instead of being padded: a parameter of 8
        // elements with 3 in the sheet gets a header for 3, followed by 3 elements.
        const int32_t elements = std::min(value.arraySize > 0 ? value.arraySize : 1, found.available);
        cursor.Word(PVS::MakeValueHeader(static_cast<uint32_t>(elements), static_cast<uint32_t>(i)));
        WriteElements(cursor, found, elements, elementBytes);
    }
    cursor.Word(PVS::kEndOfValues);
}
}

void WriteValuesFromSheet(const GpuProgramParameters& parameters, const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& output)
{
    // The end pair of the buffer block takes one word more than the estimate.
    const size_t start = output.size();
    ParamStreamCursor cursor{nullptr, ReserveStream(output, static_cast<size_t>(parameters.GetStreamSize()) + PVS::kWordBytes)};
    cursor.begin = output.data() + start;

    WriteSheetValueList(cursor, parameters.GetValueParams(), sheet);
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
    {
        // A device-filled buffer gets an empty list, which keeps the lists in step with the table
        // of constant buffers.
        if (buffer.kind == kConstantBufferDeviceFilled)
            cursor.Word(PVS::kEndOfValues);
        else
            WriteSheetValueList(cursor, buffer.values, sheet);
    }

    // Records without a texture in the sheet are skipped, so the count is known only after the
    // loop. A zero holds its place until then, and the pointer stays valid because the output does
    // not grow in between.
    uint8_t* countAt = cursor.at;
    cursor.Word(0);
    uint32_t written = 0;
    for (const GpuProgramParameters::TextureParameter& record : parameters.GetTextureParams())
    {
        TextureID texture = 0;
        int32_t valueOffset = -1;
        // The device writes this stream itself, off the thread that owns the
        // built-in values: named defaults are not looked up here.
        if (!FindSheetTexture(&sheet, record, nullptr, texture, valueOffset))
            continue;
        WriteTextureEntry(cursor, record, texture);
        ++written;
    }
    std::memcpy(countAt, &written, sizeof(written));

    // No buffer is held by a sheet: only the end pair.
    cursor.Word(PVS::kEndOfBuffers);
    // Second word of the end pair, for which the extra room was reserved above.
    cursor.Word(0);

    WriteSamplerBlock(cursor, parameters);
    FinishStream(output, cursor);
}

// Appends one stream for each stage that has a variant, after whatever the buffer already holds.
// The data pointers returned point into the buffer, so they hold only until it next grows or is
// freed.
void PackStageParameterValues(dynamic_array<uint8_t>& buffer, GpuProgram* programsOut[6], const GpuProgramParameters* parametersOut[6],
                              const uint8_t* dataOut[6], ShaderSubProgram* const stageVariants[6], const ShaderPropertySheet* materialSheet,
                              const ShaderPropertySheet* contextSheet)
{
    // Offsets are kept instead of pointers because writing a later stage can move the buffer. If
    // the first stage fills 200 bytes of an empty buffer, the next one present starts at offset
    // 200.
    size_t offsets[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        programsOut[stage] = nullptr;
        parametersOut[stage] = nullptr;
        dataOut[stage] = nullptr;
        const ShaderSubProgram* variant = stageVariants[stage];
        if (variant == nullptr)
            continue;
        offsets[stage] = buffer.size();
        // The context sheet takes the global sheet's place, so material values win over it. No
        // patches are recorded, and the built-ins are those of the current device.
        WriteValues(variant->GetParameters(), materialSheet, contextSheet, buffer, static_cast<uint32_t>(offsets[stage]), nullptr, nullptr);
        programsOut[stage] = variant->GetGpuProgram();
        parametersOut[stage] = &variant->GetParameters();
    }
    // Addresses are taken in a second pass, once all streams are written and the buffer no longer
    // moves.
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        // A variant without a program still gets its stream, since its parameters are set; a stage
        // without a variant has both null and keeps a null data pointer.
        if (programsOut[stage] != nullptr || parametersOut[stage] != nullptr)
            dataOut[stage] = buffer.data() + offsets[stage];
    }
}

#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// The parameters one compiled GPU program reads: loose values, constant
// buffers with their own values, textures, random-write targets, buffers,
// samplers and the six built-in matrix slots. Filled once when the program
// is made (from the stored sub-program or the back end's reflection), then
// finished by MakeReady and read-only: the value-stream writers and the back
// ends read it from any thread that prepares or issues draws.

// A sorted list of unique property ids (ascending), for the ids a program
// reads; built-in (tagged) ids are left out, -1 is always kept.
using PropertyNameSet = dynamic_array<int32_t>;
// Inserts the id in order unless present or built-in.
void AddToPropertyNameSet(PropertyNameSet& set, int32_t nameID);
// Inserts every id of source.
void MergePropertyNameSets(PropertyNameSet& destination, const PropertyNameSet& source);

// A constant buffer as the back ends match it: its name id and its byte
// size together, 64 bits, so no name id (tagged ids use the top bits) and no
// size can collide with another pair.
struct ConstantBufferKey
{
    int32_t nameID = -1;
    uint32_t size = 0;

    uint64_t Packed() const { return static_cast<uint64_t>(static_cast<uint32_t>(nameID)) | (static_cast<uint64_t>(size) << 32); }
    friend bool operator==(const ConstantBufferKey& a, const ConstantBufferKey& b) { return a.nameID == b.nameID && a.size == b.size; }
    friend bool operator!=(const ConstantBufferKey& a, const ConstantBufferKey& b) { return !(a == b); }
    friend bool operator<(const ConstantBufferKey& a, const ConstantBufferKey& b) { return a.Packed() < b.Packed(); }
};

// Value types of a value parameter.
enum GpuProgramValueType : int32_t
{
    kGpuValueFloat = 0,
    kGpuValueInt = 1,
    kGpuValueBool = 2,
    kGpuValueUInt = 5,
};

// Kinds of constant buffer.
enum GpuConstantBufferKind : int32_t
{
    kConstantBufferOrdinary = 0,
    kConstantBufferInstancing = 1, // per-instance arrays, written from a sheet only
    kConstantBufferDeviceFilled = 2, // stereo and draw-call buffers the device fills itself
};

// The six built-in matrices a program may read at a location of its own.
enum BuiltinMatrixSlot : int32_t
{
    kBuiltinSlotObjectToWorld = 0, // "kestu_ObjectToWorld": slot only, no value record
    kBuiltinSlotWorldToObject = 1, // "kestu_WorldToObject": slot only, no value record
    kBuiltinSlotMatrixV = 2,
    kBuiltinSlotMatrixInvV = 3,
    kBuiltinSlotProjection = 4,
    kBuiltinSlotMatrixVP = 5,
    kBuiltinMatrixSlotCount = 6,
};

class GpuProgramParameters
{
public:
    // Flags of a value record.
    static constexpr uint8_t kValueIsMatrix = 1;
    static constexpr uint8_t kValueBackEndMatrix = 2; // the OpenGL ES back end's matrix flag

    struct ValueParameter
    {
        int32_t name;      // property id
        int32_t index;     // location, register or byte offset, as the back end defines it
        int32_t arraySize; // 0 for one value
        int32_t type;      // GpuProgramValueType
        uint8_t rows;      // 1 for scalars and vectors
        uint8_t columns;   // vector dimension or matrix columns
        uint8_t flags;
    };

    // A value list with its counts after MakeReady: scalars, then vectors,
    // then matrices; a record's position is its parameter index in the stream.
    struct ValueParameterList
    {
        dynamic_array<ValueParameter> params;
        int32_t scalarCount = 0;
        int32_t vectorCount = 0;
        int32_t matrixCount = 0;
    };

    struct TextureParameter
    {
        int32_t name;
        int32_t index;        // texture unit or binding
        int32_t samplerIndex; // -1 for none
        int32_t dimension;    // TextureDimension; kTexDimAny accepts every one
    };

    struct UAVParameter
    {
        int32_t name;
        int32_t index;
        int32_t originalIndex;
    };

    struct BufferParameter
    {
        int32_t name;
        int32_t index;          // binding
        int32_t counterBinding; // -1 without a counter
        int32_t counterOffset;  // -1 without a counter
    };

    // Bind point first; the stored sampler record has the other order.
    struct SamplerParameter
    {
        int32_t bindPoint;
        int32_t sampler;
    };

    struct ConstantBuffer
    {
        int32_t name = -1;
        ValueParameterList values;
        int32_t size = 0;       // bytes, a multiple of 16
        int32_t bindIndex = -1; // -1 for none
        int32_t kind = kConstantBufferOrdinary;
    };

    struct BuiltinMatrixBinding
    {
        int32_t index = -1; // -1: the program lacks the matrix
        int16_t rows = 0;
        int16_t columns = 0;
        ConstantBufferKey constantBuffer; // set only for a matrix inside a constant buffer
        uint8_t flags = 0;                // kValueBackEndMatrix of the matrix
    };

    GpuProgramParameters() = default;

    // ---- filling (the name set, when given, gathers the material property ids read)
    void AddVectorParam(int32_t name, int32_t index, int32_t arraySize, int32_t type, int32_t dimension, int32_t constantBufferIndex,
                        PropertyNameSet* names);
    // The six built-in matrices fill their slot; all but the first two are
    // also value records.
    void AddMatrixParam(int32_t name, int32_t index, int32_t arraySize, int32_t type, int32_t rows, int32_t columns, int32_t constantBufferIndex,
                        uint8_t flags, PropertyNameSet* names);
    void AddTextureParam(int32_t name, int32_t index, int32_t samplerIndex, int32_t dimension, PropertyNameSet* names);
    void AddUAVParam(int32_t name, int32_t index, int32_t originalIndex, PropertyNameSet* names);
    void AddBufferParam(int32_t name, int32_t index, PropertyNameSet* names, int32_t counterBinding, int32_t counterOffset);
    void AddSampler(int32_t bindPoint, int32_t sampler) { m_Samplers.push_back(SamplerParameter{bindPoint, sampler}); }
    // Values are added to a constant buffer by its position in this list.
    void ResizeConstantBuffers(size_t count) { m_ConstantBuffers.resize(count); }
    ConstantBuffer& GetConstantBuffer(size_t i) { return m_ConstantBuffers[i]; }

    // Sorts every value list, counts it and estimates the stream size. Once.
    void MakeReady();
    bool IsReady() const { return m_Ready; }

    // ---- reading
    const ValueParameterList& GetValueParams() const { return m_Values; }
    int32_t GetScalarCount() const { return m_Values.scalarCount; }
    int32_t GetVectorCount() const { return m_Values.vectorCount; }
    int32_t GetMatrixCount() const { return m_Values.matrixCount; }
    // Bytes the value stream of the program takes at most (its values filled
    // to their array sizes); writers reserve it once per draw.
    int32_t GetStreamSize() const { return m_StreamSize; }
    const dynamic_array<TextureParameter>& GetTextureParams() const { return m_Textures; }
    const dynamic_array<UAVParameter>& GetUAVParams() const { return m_UAVs; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_Buffers; }
    const dynamic_array<SamplerParameter>& GetSamplers() const { return m_Samplers; }
    const dynamic_array<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinMatrixBinding& GetBuiltinMatrix(BuiltinMatrixSlot slot) const { return m_BuiltinMatrices[slot]; }
    bool HasNoParameters() const;

    // Two arrays the back ends fill and read as they need.
    dynamic_array<int32_t>& GetBackEndRecords() { return m_BackEndRecords; }
    const dynamic_array<int32_t>& GetBackEndRecords() const { return m_BackEndRecords; }
    dynamic_array<int32_t>& GetBackEndIndices() { return m_BackEndIndices; }
    const dynamic_array<int32_t>& GetBackEndIndices() const { return m_BackEndIndices; }

    // The stream bytes of a finished list: per record a header word and its
    // elements, then the end word.
    static int32_t ComputeListStreamSize(const ValueParameterList& list);

private:
    ValueParameterList& ListFor(int32_t constantBufferIndex);

    ValueParameterList m_Values;
    int32_t m_StreamSize = 0;
    bool m_Ready = false;
    dynamic_array<TextureParameter> m_Textures;
    dynamic_array<UAVParameter> m_UAVs;
    dynamic_array<BufferParameter> m_Buffers;
    dynamic_array<SamplerParameter> m_Samplers;
    dynamic_array<ConstantBuffer> m_ConstantBuffers;
    dynamic_array<int32_t> m_BackEndRecords;
    dynamic_array<int32_t> m_BackEndIndices;
    BuiltinMatrixBinding m_BuiltinMatrices[kBuiltinMatrixSlotCount];
};

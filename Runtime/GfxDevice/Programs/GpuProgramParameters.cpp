/*
 * Collects the parameters of one GPU program and lays them out for the value stream. The add calls
 * append records to the loose list or to a constant buffer's list, divert the built-in matrices to
 * their slots and gather the property ids read. MakeReady then sorts the value lists, counts their
 * groups and totals the stream size. Constant buffers must exist, with name and size set, before
 * matrices are added to them, and all adding must precede MakeReady, because counts and size are
 * not updated afterwards.
 */
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"

#include <algorithm>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"

// Slot numbers from the name lookup index m_BuiltinMatrices directly. This checks the count only;
// the order of the names has to agree with BuiltinMatrixSlot as well.
static_assert(static_cast<int32_t>(kShaderInstanceMatCount) == static_cast<int32_t>(kBuiltinMatrixSlotCount), "the six built-in matrix slots follow the instance matrix names");

void AddToPropertyNameSet(PropertyNameSet& set, int32_t nameID)
{
    // The id -1 has both tag bits set but is kept, and signed order places it in front of the
    // plain ids.
    if (nameID != -1 && FastPropertyName(nameID).IsBuiltin())
        return;
    int32_t* position = std::lower_bound(set.begin(), set.end(), nameID);
    if (position != set.end() && *position == nameID)
        return;
    // The position is kept as an offset because push_back may move the storage. Inserting 5 into
    // {3, 9} gives offset 1, then {3, 9, 5}, and the rotation turns that into {3, 5, 9}.
    const size_t at = static_cast<size_t>(position - set.begin());
    set.push_back(nameID);
    std::rotate(set.begin() + at, set.end() - 1, set.end());
}

void MergePropertyNameSets(PropertyNameSet& destination, const PropertyNameSet& source)
{
    for (int32_t id : source)
        AddToPropertyNameSet(destination, id);
}

GpuProgramParameters::ValueParameterList& GpuProgramParameters::ListFor(int32_t constantBufferIndex)
{
    // Any negative index means the loose values; others must be below the count given to
    // ResizeConstantBuffers, as nothing is checked here.
    return constantBufferIndex < 0 ? m_Values : m_ConstantBuffers[static_cast<size_t>(constantBufferIndex)].values;
}

void GpuProgramParameters::AddVectorParam(int32_t name, int32_t index, int32_t arraySize, int32_t type, int32_t dimension,
                                          int32_t constantBufferIndex, PropertyNameSet* names)
{
    // Rows is 1 and the flags are 0, which is how FinishValueList tells scalars and vectors from
    // matrices.
    ListFor(constantBufferIndex)
        .params.push_back(ValueParameter{name, index, arraySize, type, 1, static_cast<uint8_t>(dimension), 0});
    if (names != nullptr)
        AddToPropertyNameSet(*names, name);
}

void GpuProgramParameters::AddMatrixParam(int32_t name, int32_t index, int32_t arraySize, int32_t type, int32_t rows, int32_t columns,
                                          int32_t constantBufferIndex, uint8_t flags, PropertyNameSet* names)
{
    // Some of the six are device built-ins (tagged ids), some plain names:
    // their text decides.
    int32_t slot = -1;
    if (!GetBuiltinInstanceMatrixParamIndex(FastPropertyName(name).GetName(), &slot))
        slot = -1;
    if (slot >= 0)
    {
        BuiltinMatrixBinding& binding = m_BuiltinMatrices[slot];
        binding.index = index;
        binding.rows = static_cast<int16_t>(rows);
        binding.columns = static_cast<int16_t>(columns);
        binding.flags = flags & kValueBackEndMatrix;
        if (constantBufferIndex >= 0)
        {
            // The key copies the buffer's name and size as they are now; later changes to the
            // buffer do not reach the slot.
            const ConstantBuffer& buffer = m_ConstantBuffers[static_cast<size_t>(constantBufferIndex)];
            binding.constantBuffer = ConstantBufferKey{buffer.name, static_cast<uint32_t>(buffer.size)};
        }
    }
    // The two object matrices live in their slot alone and so add nothing to the stream size. The
    // other four, and ordinary matrices with slot -1, also get a record. The caller's flags are
    // stored unchanged, so kValueIsMatrix must be among them for the record to be counted as a
    // matrix.
    if (slot != kBuiltinSlotObjectToWorld && slot != kBuiltinSlotWorldToObject)
    {
        ListFor(constantBufferIndex)
            .params.push_back(ValueParameter{name, index, arraySize, type, static_cast<uint8_t>(rows), static_cast<uint8_t>(columns), flags});
    }
    if (names != nullptr)
        AddToPropertyNameSet(*names, name);
}

void GpuProgramParameters::AddTextureParam(int32_t name, int32_t index, int32_t samplerIndex, int32_t dimension, PropertyNameSet* names)
{
    m_Textures.push_back(TextureParameter{name, index, samplerIndex, dimension});
    if (names != nullptr)
        AddToPropertyNameSet(*names, name);
}

void GpuProgramParameters::AddUAVParam(int32_t name, int32_t index, int32_t originalIndex, PropertyNameSet* names)
{
    m_UAVs.push_back(UAVParameter{name, index, originalIndex});
    if (names != nullptr)
        AddToPropertyNameSet(*names, name);
}

void GpuProgramParameters::AddBufferParam(int32_t name, int32_t index, PropertyNameSet* names, int32_t counterBinding, int32_t counterOffset)
{
    m_Buffers.push_back(BufferParameter{name, index, counterBinding, counterOffset});
    if (names != nullptr)
        AddToPropertyNameSet(*names, name);
}

namespace
{
void FinishValueList(GpuProgramParameters::ValueParameterList& list)
{
    using Value = GpuProgramParameters::ValueParameter;
    // Ordering by rows, then columns, puts a scalar (1, 1) before a four-component vector (1, 4)
    // and that before a 4 by 4 matrix. Records of equal shape may end up in any relative order, so
    // positions noted before the sort are no longer valid.
    std::sort(list.params.begin(), list.params.end(), [](const Value& a, const Value& b) {
        if (a.rows != b.rows)
            return a.rows < b.rows;
        if (a.columns != b.columns)
            return a.columns < b.columns;
        return (a.flags & GpuProgramParameters::kValueIsMatrix) < (b.flags & GpuProgramParameters::kValueIsMatrix);
    });
    const int32_t count = static_cast<int32_t>(list.params.size());
    int32_t i = 0;
    // Both scans stop at the first record that fails their test, so they count correctly only on
    // the sorted list. For two scalars, one vector and one matrix, i stops at 2 and then 3, giving
    // counts 2, 1 and 1.
    while (i < count && list.params[i].columns == 1 && (list.params[i].flags & GpuProgramParameters::kValueIsMatrix) == 0)
        ++i;
    list.scalarCount = i;
    while (i < count && (list.params[i].flags & GpuProgramParameters::kValueIsMatrix) == 0)
        ++i;
    list.vectorCount = i - list.scalarCount;
    list.matrixCount = count - i;
}
}

int32_t GpuProgramParameters::ComputeListStreamSize(const ValueParameterList& list)
{
    int32_t size = ParameterValueStream::kWordBytes; // end word
    const int32_t count = static_cast<int32_t>(list.params.size());
    for (int32_t i = 0; i < count; ++i)
    {
        const ValueParameter& value = list.params[i];
        // The element size follows from the record's position, not its shape, so the list must
        // have been through FinishValueList.
        const int32_t element = i < list.scalarCount                      ? ParameterValueStream::kScalarBytes
                                : i < list.scalarCount + list.vectorCount ? ParameterValueStream::kVectorBytes
                                                                          : ParameterValueStream::kMatrixBytes;
        // An array size of 0 still takes one element. A single scalar plus a vector array of 4
        // comes to three words (two headers and the end word), one scalar element and four vector
        // elements.
        size += ParameterValueStream::kWordBytes + element * (value.arraySize > 0 ? value.arraySize : 1);
    }
    return size;
}

void GpuProgramParameters::MakeReady()
{
    // Sorting and counting must come before the size computation, which reads the counts.
    FinishValueList(m_Values);
    int32_t size = ComputeListStreamSize(m_Values);
    for (ConstantBuffer& buffer : m_ConstantBuffers)
    {
        FinishValueList(buffer.values);
        size += ComputeListStreamSize(buffer.values);
    }
    // Random-write targets add nothing to the size.
    size += static_cast<int32_t>(m_Buffers.size()) * 20 + static_cast<int32_t>(m_Textures.size()) * ParameterValueStream::kTextureEntryBytes +
            static_cast<int32_t>(m_Samplers.size()) * ParameterValueStream::kSamplerEntryBytes + 12;
    m_StreamSize = size;
    m_Ready = true;
}

bool GpuProgramParameters::HasNoParameters() const
{
    // The built-in slots are not looked at, so a program whose sole parameter is a loose
    // object-to-world matrix counts as having none.
    return m_Values.params.empty() && m_Textures.empty() && m_UAVs.empty() && m_Buffers.empty() && m_Samplers.empty() && m_ConstantBuffers.empty();
}

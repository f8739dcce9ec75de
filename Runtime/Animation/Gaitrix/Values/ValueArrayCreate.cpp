#include <cstring>
#include <initializer_list>
#include <new>

#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

namespace gaitrix
{
namespace
{
struct KindCounts
{
    uint32_t positions = 0, quaternions = 0, scales = 0, floats = 0, ints = 0, bools = 0;
};

KindCounts CountKinds(const ValueArrayConstant* constant)
{
    KindCounts counts;
    if (constant == nullptr)
        return counts;
    const ValueConstant* values = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        switch (values[i].m_Type)
        {
            case kPositionType: ++counts.positions; break;
            case kQuaternionType: ++counts.quaternions; break;
            case kScaleType: ++counts.scales; break;
            case kFloatType: ++counts.floats; break;
            case kIntType: ++counts.ints; break;
            case kBoolType:
            case kTriggerType: ++counts.bools; break;
            default: break;
        }
    }
    return counts;
}

size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// Lays the six arrays out after the header of one block, in field order.
struct ValueArrayLayout
{
    size_t positions, quaternions, scales, floats, ints, bools, size;

    explicit ValueArrayLayout(const KindCounts& c)
    {
        size_t at = sizeof(ValueArray);
        positions = at = AlignUp(at, 16);
        quaternions = at = AlignUp(at + c.positions * sizeof(float4), 16);
        scales = at = AlignUp(at + c.quaternions * sizeof(float4), 16);
        floats = at = AlignUp(at + c.scales * sizeof(float4), 4);
        ints = at = AlignUp(at + c.floats * sizeof(float), 4);
        bools = at = at + c.ints * sizeof(int32_t);
        size = at + c.bools * sizeof(bool);
    }
};

template <class T>
void Attach(uint8_t* block, size_t offset, uint32_t count, uint32_t& countField, OffsetPtr<T>& pointer)
{
    countField = count;
    pointer = count != 0 ? reinterpret_cast<T*>(block + offset) : nullptr;
}

template <class T>
void Fill(uint32_t count, OffsetPtr<T>& pointer, const T& value)
{
    T* values = pointer.Get();
    for (uint32_t i = 0; i < count; ++i)
        values[i] = value;
}

ValueArray* BuildValueArray(const KindCounts& counts, memory::Allocator& allocator)
{
    const ValueArrayLayout layout(counts);
    uint8_t* block = static_cast<uint8_t*>(allocator.Allocate(layout.size, 64));
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, layout.size);
    ValueArray* values = new (block) ValueArray();
    Attach(block, layout.positions, counts.positions, values->m_PositionCount, values->m_PositionValues);
    Attach(block, layout.quaternions, counts.quaternions, values->m_QuaternionCount, values->m_QuaternionValues);
    Attach(block, layout.scales, counts.scales, values->m_ScaleCount, values->m_ScaleValues);
    Attach(block, layout.floats, counts.floats, values->m_FloatCount, values->m_FloatValues);
    Attach(block, layout.ints, counts.ints, values->m_IntCount, values->m_IntValues);
    Attach(block, layout.bools, counts.bools, values->m_BoolCount, values->m_BoolValues);
    Fill(counts.positions, values->m_PositionValues, float4{0, 0, 0, 0});
    Fill(counts.quaternions, values->m_QuaternionValues, float4{0, 0, 0, 1});
    Fill(counts.scales, values->m_ScaleValues, float4{1, 1, 1, 0});
    return values;
}

// The flag or weight arrays of a mask or weight set, one block after the header.
template <class Element, class Record>
Record* BuildPerSlotRecord(const KindCounts& counts, memory::Allocator& allocator, bool floatsBeforeInts)
{
    Record* record = allocator.Construct<Record>();
    if (record == nullptr)
        return nullptr;
    const uint32_t total = counts.positions + counts.quaternions + counts.scales + counts.floats + counts.ints;
    Element* elements = allocator.ConstructArray<Element>(total);
    if (total != 0 && elements == nullptr)
        return record;
    uint8_t* block = reinterpret_cast<uint8_t*>(elements);
    size_t at = 0;
    auto place = [&](uint32_t count, uint32_t& countField, OffsetPtr<Element>& pointer) {
        Attach(block, at, count, countField, pointer);
        at += count * sizeof(Element);
    };
    place(counts.positions, record->m_PositionCount, record->m_PositionValues);
    place(counts.quaternions, record->m_QuaternionCount, record->m_QuaternionValues);
    place(counts.scales, record->m_ScaleCount, record->m_ScaleValues);
    if (floatsBeforeInts)
    {
        place(counts.floats, record->m_FloatCount, record->m_FloatValues);
        place(counts.ints, record->m_IntCount, record->m_IntValues);
    }
    else
    {
        place(counts.ints, record->m_IntCount, record->m_IntValues);
        place(counts.floats, record->m_FloatCount, record->m_FloatValues);
    }
    return record;
}

// The start of the one element block: the first array that exists, in block order.
template <class Element>
const Element* FirstBlock(std::initializer_list<const OffsetPtr<Element>*> pointers)
{
    for (const OffsetPtr<Element>* pointer : pointers)
    {
        if (!pointer->IsNull())
            return pointer->Get();
    }
    return nullptr;
}
} // namespace

ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    return BuildValueArray(CountKinds(constant), allocator);
}

ValueArray* CreateFloatValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    KindCounts floatsOnly;
    floatsOnly.floats = CountKinds(constant).floats;
    return BuildValueArray(floatsOnly, allocator);
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator) { allocator.Free(values); }

void InitValueArrayConstant(ValueArrayConstant* constant, uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    constant->m_Count = count;
    ValueConstant* values = allocator.ConstructArray<ValueConstant>(count);
    for (uint32_t i = 0; i < count && values != nullptr; ++i)
        values[i] = ValueConstant{0, type, i};
    constant->m_ValueArray = values;
}

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    if (constant != nullptr)
        InitValueArrayConstant(constant, type, count, allocator);
    return constant;
}

ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant* source, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    if (constant == nullptr)
        return nullptr;
    constant->m_Count = count;
    ValueConstant* values = allocator.ConstructArray<ValueConstant>(count);
    const ValueConstant* from = source->m_ValueArray.Get();
    for (uint32_t i = 0; i < count && values != nullptr; ++i)
        values[i] = from[i];
    constant->m_ValueArray = values;
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Free(constant->m_ValueArray.Get());
    allocator.Free(constant);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    return BuildPerSlotRecord<bool, ValueArrayMask>(CountKinds(constant), allocator, true);
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    allocator.Free(FirstBlock<bool>({&mask->m_PositionValues, &mask->m_QuaternionValues, &mask->m_ScaleValues, &mask->m_FloatValues,
                                     &mask->m_IntValues}));
    allocator.Free(mask);
}

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    return BuildPerSlotRecord<float, ValueArrayWeight>(CountKinds(constant), allocator, false);
}

void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator)
{
    if (weights == nullptr)
        return;
    allocator.Free(FirstBlock<float>({&weights->m_PositionValues, &weights->m_QuaternionValues, &weights->m_ScaleValues,
                                      &weights->m_IntValues, &weights->m_FloatValues}));
    allocator.Free(weights);
}
} // namespace gaitrix

#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Math/Float4.h"
#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"
#include "Runtime/Animation/Gaitrix/Memory/OffsetPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"

namespace gaitrix
{
// The kind of a value slot; codes 2, 5 and any other take no slot.
enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kUnusedValueType = 10,
};

// One named value: its name's ID, its kind and its slot in that kind's array.
// A new entry (as a read allocates it) has a kind that takes no slot.
struct ValueConstant
{
    DECLARE_SERIALIZE(ValueConstant)
    uint32_t m_ID = 0;
    uint32_t m_Type = kUnusedValueType;
    uint32_t m_Index = 0;
};

template <class TransferFunction>
void ValueConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Index, "m_Index");
}

// The slot map of a value array: slots are numbered per kind in the order the
// values of that kind occur here.
struct ValueArrayConstant
{
    DECLARE_SERIALIZE(ValueArrayConstant)
    uint32_t m_Count;
    OffsetPtr<ValueConstant> m_ValueArray;
};

template <class TransferFunction>
void ValueArrayConstant::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_Count, m_ValueArray, "m_Count", "m_ValueArray");
}

// One typed array per kind; bools hold both bools and triggers. The array of
// a kind is null when its count is 0.
struct ValueArray
{
    DECLARE_SERIALIZE(ValueArray)
    uint32_t m_PositionCount;
    OffsetPtr<float4> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<float4> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<float4> m_ScaleValues;
    uint32_t m_FloatCount;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_IntCount;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_BoolCount;
    OffsetPtr<bool> m_BoolValues;
};

static_assert(sizeof(ValueArray) == 96 && alignof(ValueArray) == 8, "a value array is six counted arrays");

// A counted array of positions or scales: float4s in a blob, "float3"s in
// the file form (a read leaves the fourth lanes 0).
template <class TransferFunction>
void TransferCountedVector3Array(TransferFunction& transfer, uint32_t& count, OffsetPtr<float4>& data, const char* countName,
                                 const char* dataName)
{
    if constexpr (BlobTransferFunction<TransferFunction>)
    {
        TransferCountedArray(transfer, count, data, countName, dataName);
    }
    else
    {
        dynamic_array<Float3Value> stored(kMemTempAlloc);
        if constexpr (!TransferFunction::IsReading())
        {
            for (uint32_t i = 0; i < count && !data.IsNull(); ++i)
                stored.push_back(ToFloat3Value(data[i]));
        }
        transfer.Transfer(stored, dataName);
        if constexpr (TransferFunction::IsReading())
        {
            if (!transfer.DidReadLastField())
                return;
            float4* values = BlobReadAllocator(transfer.GetUserData()).template ConstructArray<float4>(stored.size());
            for (size_t i = 0; i < stored.size() && values != nullptr; ++i)
                values[i] = float4{stored[i].x, stored[i].y, stored[i].z, 0.0f};
            count = values != nullptr ? static_cast<uint32_t>(stored.size()) : 0;
            data = values;
        }
    }
}

template <class TransferFunction>
void ValueArray::Transfer(TransferFunction& transfer)
{
    TransferCountedVector3Array(transfer, m_PositionCount, m_PositionValues, "m_PositionCount", "m_PositionValues");
    TransferCountedArray(transfer, m_QuaternionCount, m_QuaternionValues, "m_QuaternionCount", "m_QuaternionValues");
    TransferCountedVector3Array(transfer, m_ScaleCount, m_ScaleValues, "m_ScaleCount", "m_ScaleValues");
    TransferCountedArray(transfer, m_FloatCount, m_FloatValues, "m_FloatCount", "m_FloatValues");
    TransferCountedArray(transfer, m_IntCount, m_IntValues, "m_IntCount", "m_IntValues");
    TransferCountedArray(transfer, m_BoolCount, m_BoolValues, "m_BoolCount", "m_BoolValues");
    transfer.Align();
}

// One flag per slot (positions, quaternions, scales, floats, integers): a
// selected slot, or for a destination a slot that already holds a value in
// the current blend. Bools and triggers have no mask.
struct ValueArrayMask
{
    uint32_t m_PositionCount;
    OffsetPtr<bool> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<bool> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<bool> m_ScaleValues;
    uint32_t m_FloatCount;
    OffsetPtr<bool> m_FloatValues;
    uint32_t m_IntCount;
    OffsetPtr<bool> m_IntValues;
};

// The weight accumulated so far per destination slot; integers come before
// floats here.
struct ValueArrayWeight
{
    uint32_t m_PositionCount;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<float> m_ScaleValues;
    uint32_t m_IntCount;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount;
    OffsetPtr<float> m_FloatValues;
};

// The position, quaternion and scale slots of one transform in a value
// array; -1 marks an absent component, which every operation skips.
struct XformValueSlots
{
    int32_t tIndex;
    int32_t qIndex;
    int32_t sIndex;
};
} // namespace gaitrix

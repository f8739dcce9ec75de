#include <algorithm>

#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

namespace gaitrix
{
namespace
{
template <class T>
void CopyElements(uint32_t srcCount, const OffsetPtr<T>& src, uint32_t dstCount, OffsetPtr<T>& dst)
{
    const uint32_t count = std::min(srcCount, dstCount);
    const T* from = src.Get();
    T* to = dst.Get();
    for (uint32_t i = 0; i < count; ++i)
        to[i] = from[i];
}

template <class T>
void CopyMasked(uint32_t count, const OffsetPtr<T>& src, OffsetPtr<T>& dst, const OffsetPtr<bool>& flags)
{
    const T* from = src.Get();
    T* to = dst.Get();
    const bool* selected = flags.Get();
    for (uint32_t i = 0; i < count; ++i)
    {
        if (selected[i])
            to[i] = from[i];
    }
}

// Every flag array of a mask, with its count, in mask order.
template <class Mask, class Visit>
void ForEachFlagArray(Mask* mask, Visit visit)
{
    visit(mask->m_PositionCount, mask->m_PositionValues);
    visit(mask->m_QuaternionCount, mask->m_QuaternionValues);
    visit(mask->m_ScaleCount, mask->m_ScaleValues);
    visit(mask->m_FloatCount, mask->m_FloatValues);
    visit(mask->m_IntCount, mask->m_IntValues);
}

template <class Combine>
void CombineMasks(const ValueArrayMask* src, ValueArrayMask* dst, Combine combine)
{
    auto apply = [combine](uint32_t count, const OffsetPtr<bool>& from, OffsetPtr<bool>& to) {
        const bool* a = from.Get();
        bool* b = to.Get();
        for (uint32_t i = 0; i < count; ++i)
            b[i] = combine(a[i], b[i]);
    };
    apply(dst->m_PositionCount, src->m_PositionValues, dst->m_PositionValues);
    apply(dst->m_QuaternionCount, src->m_QuaternionValues, dst->m_QuaternionValues);
    apply(dst->m_ScaleCount, src->m_ScaleValues, dst->m_ScaleValues);
    apply(dst->m_FloatCount, src->m_FloatValues, dst->m_FloatValues);
    apply(dst->m_IntCount, src->m_IntValues, dst->m_IntValues);
}

// The triple's present components, slot for slot, between two records of one
// shape (values or masks).
template <class Record>
void CopyTripleSlots(const XformValueSlots& slots, const Record* src, Record* dst)
{
    if (slots.tIndex != -1)
        dst->m_PositionValues[slots.tIndex] = src->m_PositionValues[slots.tIndex];
    if (slots.qIndex != -1)
        dst->m_QuaternionValues[slots.qIndex] = src->m_QuaternionValues[slots.qIndex];
    if (slots.sIndex != -1)
        dst->m_ScaleValues[slots.sIndex] = src->m_ScaleValues[slots.sIndex];
}

void SetFlags(uint32_t count, OffsetPtr<bool>& flags, bool flag) { std::fill_n(flags.Get(), count, flag); }

// Copies one value between two entries of the same kind, by their slots.
void CopyEntry(const ValueConstant& from, const ValueArray* src, const ValueConstant& to, ValueArray* dst)
{
    if (from.m_Type != to.m_Type)
        return;
    switch (from.m_Type)
    {
        case kFloatType: dst->m_FloatValues[to.m_Index] = src->m_FloatValues[from.m_Index]; break;
        case kIntType: dst->m_IntValues[to.m_Index] = src->m_IntValues[from.m_Index]; break;
        case kBoolType:
        case kTriggerType: dst->m_BoolValues[to.m_Index] = src->m_BoolValues[from.m_Index]; break;
        case kPositionType: dst->m_PositionValues[to.m_Index] = src->m_PositionValues[from.m_Index]; break;
        case kQuaternionType: dst->m_QuaternionValues[to.m_Index] = src->m_QuaternionValues[from.m_Index]; break;
        case kScaleType: dst->m_ScaleValues[to.m_Index] = src->m_ScaleValues[from.m_Index]; break;
        default: break;
    }
}
} // namespace

void SetValueMask(ValueArrayMask* mask, bool flag)
{
    ForEachFlagArray(mask, [flag](uint32_t count, OffsetPtr<bool>& flags) { SetFlags(count, flags, flag); });
}

void CopyValueMask(const ValueArrayMask* src, ValueArrayMask* dst)
{
    CombineMasks(src, dst, [](bool a, bool) { return a; });
}

void OrValueMask(const ValueArrayMask* src, ValueArrayMask* dst)
{
    CombineMasks(src, dst, [](bool a, bool b) { return a || b; });
}

void AndValueMask(const ValueArrayMask* src, ValueArrayMask* dst)
{
    CombineMasks(src, dst, [](bool a, bool b) { return a && b; });
}

void InvertValueMask(ValueArrayMask* mask)
{
    ForEachFlagArray(mask, [](uint32_t count, OffsetPtr<bool>& flags) {
        bool* values = flags.Get();
        for (uint32_t i = 0; i < count; ++i)
            values[i] = !values[i];
    });
}

void SetFloatMask(ValueArrayMask* mask, bool flag) { SetFlags(mask->m_FloatCount, mask->m_FloatValues, flag); }
void ClearFloatMask(ValueArrayMask* mask) { SetFloatMask(mask, false); }

void CopyFloatMask(const ValueArrayMask* src, ValueArrayMask* dst)
{
    std::copy_n(src->m_FloatValues.Get(), dst->m_FloatCount, dst->m_FloatValues.Get());
}

void OrFloatMask(const ValueArrayMask* src, ValueArrayMask* dst)
{
    const bool* from = src->m_FloatValues.Get();
    bool* to = dst->m_FloatValues.Get();
    for (uint32_t i = 0; i < dst->m_FloatCount; ++i)
        to[i] = to[i] || from[i];
}

void SetValueArrayWeight(ValueArrayWeight* weights, float value)
{
    ForEachFlagArray(weights, [value](uint32_t count, OffsetPtr<float>& values) { std::fill_n(values.Get(), count, value); });
}

void SetXformMask(const XformValueSlots& slots, ValueArrayMask* mask, bool flag)
{
    if (slots.tIndex != -1)
        mask->m_PositionValues[slots.tIndex] = flag;
    if (slots.qIndex != -1)
        mask->m_QuaternionValues[slots.qIndex] = flag;
    if (slots.sIndex != -1)
        mask->m_ScaleValues[slots.sIndex] = flag;
}

void ClearXformMask(const XformValueSlots& slots, ValueArrayMask* mask) { SetXformMask(slots, mask, false); }

void CopyXformMask(const XformValueSlots& slots, const ValueArrayMask* src, ValueArrayMask* dst) { CopyTripleSlots(slots, src, dst); }

void ValueArrayCopy(const ValueArray* src, ValueArray* dst)
{
    CopyElements(src->m_PositionCount, src->m_PositionValues, dst->m_PositionCount, dst->m_PositionValues);
    CopyElements(src->m_QuaternionCount, src->m_QuaternionValues, dst->m_QuaternionCount, dst->m_QuaternionValues);
    CopyElements(src->m_ScaleCount, src->m_ScaleValues, dst->m_ScaleCount, dst->m_ScaleValues);
    CopyElements(src->m_FloatCount, src->m_FloatValues, dst->m_FloatCount, dst->m_FloatValues);
    CopyElements(src->m_IntCount, src->m_IntValues, dst->m_IntCount, dst->m_IntValues);
    CopyElements(src->m_BoolCount, src->m_BoolValues, dst->m_BoolCount, dst->m_BoolValues);
}

void ValueArrayCopyFloats(const ValueArray* src, ValueArray* dst)
{
    CopyElements(src->m_FloatCount, src->m_FloatValues, dst->m_FloatCount, dst->m_FloatValues);
}

void ValueArrayMaskedCopy(const ValueArray* src, ValueArray* dst, const ValueArrayMask* mask)
{
    CopyMasked(dst->m_PositionCount, src->m_PositionValues, dst->m_PositionValues, mask->m_PositionValues);
    CopyMasked(dst->m_QuaternionCount, src->m_QuaternionValues, dst->m_QuaternionValues, mask->m_QuaternionValues);
    CopyMasked(dst->m_ScaleCount, src->m_ScaleValues, dst->m_ScaleValues, mask->m_ScaleValues);
    CopyMasked(dst->m_FloatCount, src->m_FloatValues, dst->m_FloatValues, mask->m_FloatValues);
    CopyMasked(dst->m_IntCount, src->m_IntValues, dst->m_IntValues, mask->m_IntValues);
}

void ValueArrayMaskedCopyFloats(const ValueArray* src, ValueArray* dst, const ValueArrayMask* mask)
{
    CopyMasked(dst->m_FloatCount, src->m_FloatValues, dst->m_FloatValues, mask->m_FloatValues);
}

void CopyXformValues(const XformValueSlots& slots, const ValueArray* src, ValueArray* dst) { CopyTripleSlots(slots, src, dst); }

void ValueArrayCopyByConstant(const ValueArrayConstant* srcConstant, const ValueArray* src, const ValueArrayConstant* dstConstant,
                              ValueArray* dst, const int32_t* map)
{
    const ValueConstant* from = srcConstant->m_ValueArray.Get();
    const ValueConstant* to = dstConstant->m_ValueArray.Get();
    for (uint32_t i = 0; i < dstConstant->m_Count; ++i)
    {
        if (map[i] != -1)
            CopyEntry(from[map[i]], src, to[i], dst);
    }
}

void ValueArrayCopyToConstant(const ValueArrayConstant* srcConstant, const ValueArray* src, const ValueArrayConstant* dstConstant,
                              ValueArray* dst, const int32_t* map)
{
    const ValueConstant* from = srcConstant->m_ValueArray.Get();
    const ValueConstant* to = dstConstant->m_ValueArray.Get();
    for (uint32_t i = 0; i < srcConstant->m_Count; ++i)
    {
        if (map[i] != -1)
            CopyEntry(from[i], src, to[map[i]], dst);
    }
}
} // namespace gaitrix

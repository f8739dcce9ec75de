#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Math/Xform.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

// Operations on value arrays: plain functions over caller-owned arrays built
// for one value constant. Only the create functions allocate; nothing is
// checked. Blends loop over the counts of the array they write (the layer
// blends over src's) and use the same slot in every array they read.
namespace gaitrix
{
// Creation; destroy functions accept null.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
ValueArray* CreateFloatValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
void InitValueArrayConstant(ValueArrayConstant* constant, uint32_t type, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant* constant, uint32_t count, memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator);

// Masks and weights.
void SetValueMask(ValueArrayMask* mask, bool flag);
void CopyValueMask(const ValueArrayMask* src, ValueArrayMask* dst);
void OrValueMask(const ValueArrayMask* src, ValueArrayMask* dst);
void AndValueMask(const ValueArrayMask* src, ValueArrayMask* dst);
void InvertValueMask(ValueArrayMask* mask);
void SetFloatMask(ValueArrayMask* mask, bool flag);
void ClearFloatMask(ValueArrayMask* mask);
void CopyFloatMask(const ValueArrayMask* src, ValueArrayMask* dst);
void OrFloatMask(const ValueArrayMask* src, ValueArrayMask* dst);
void SetValueArrayWeight(ValueArrayWeight* weights, float value);
void SetXformMask(const XformValueSlots& slots, ValueArrayMask* mask, bool flag);
void ClearXformMask(const XformValueSlots& slots, ValueArrayMask* mask);
void CopyXformMask(const XformValueSlots& slots, const ValueArrayMask* src, ValueArrayMask* dst);

// Copies.
void ValueArrayCopy(const ValueArray* src, ValueArray* dst);
void ValueArrayCopyFloats(const ValueArray* src, ValueArray* dst);
void ValueArrayMaskedCopy(const ValueArray* src, ValueArray* dst, const ValueArrayMask* mask);
void ValueArrayMaskedCopyFloats(const ValueArray* src, ValueArray* dst, const ValueArrayMask* mask);
void CopyXformValues(const XformValueSlots& slots, const ValueArray* src, ValueArray* dst);
// map[i]: for each destination entry i the source entry, or -1.
void ValueArrayCopyByConstant(const ValueArrayConstant* srcConstant, const ValueArray* src, const ValueArrayConstant* dstConstant,
                              ValueArray* dst, const int32_t* map);
// map[i]: for each source entry i the destination entry, or -1.
void ValueArrayCopyToConstant(const ValueArrayConstant* srcConstant, const ValueArray* src, const ValueArrayConstant* dstConstant,
                              ValueArray* dst, const int32_t* map);

// Weighted sum: clear the destination mask, accumulate each input with a
// positive weight, then complete with the defaults.
void ValueArrayAccumulate(const ValueArray* src, const ValueArrayMask* srcMask, ValueArray* dst, ValueArrayMask* dstMask,
                          ValueArrayWeight* weights, float w);
void ValueArrayAccumulateFloats(const ValueArray* src, const ValueArrayMask* srcMask, ValueArray* dst, ValueArrayMask* dstMask,
                                ValueArrayWeight* weights, float w);
void AccumulateXformValues(const XformValueSlots& slots, const ValueArray* src, const ValueArrayMask* srcMask, ValueArray* dst,
                           ValueArrayMask* dstMask, ValueArrayWeight* weights, float w);
void ValueArrayCompleteWithDefault(const ValueArray* defaults, const ValueArrayMask* mask, const ValueArrayWeight* weights, ValueArray* dst);
void ValueArrayCompleteWithDefaultFloats(const ValueArray* defaults, const ValueArrayMask* mask, const ValueArrayWeight* weights,
                                         ValueArray* dst);
void CompleteXformWithDefault(const XformValueSlots& slots, const ValueArray* defaults, const ValueArrayMask* mask,
                              const ValueArrayWeight* weights, ValueArray* dst);

// One layer onto the layers before it (base where the destination has nothing yet).
void ValueArrayLayerBlend(const ValueArray* base, const ValueArray* src, const ValueArrayMask* srcMask, bool additive, ValueArray* dst,
                          ValueArrayMask* dstMask, float w);
void ValueArrayLayerBlendFloats(const ValueArray* base, const ValueArray* src, const ValueArrayMask* srcMask, bool additive,
                                ValueArray* dst, ValueArrayMask* dstMask, float w);
void LayerBlendXformValues(const XformValueSlots& slots, const ValueArray* base, const ValueArray* src, const ValueArrayMask* srcMask,
                           bool additive, ValueArray* dst, float w, ValueArrayMask* dstMask);

// Additive clips: a pose turned into a delta against a reference, and a
// weighted delta a - b added.
void ValueArraySub(const ValueArray* reference, const ValueArrayMask* mask, ValueArray* dst);
void ValueArraySubFloats(const ValueArray* reference, const ValueArrayMask* mask, ValueArray* dst);
void SubXform(const XformValueSlots& slots, const xform& x, ValueArray* dst);
void ValueArrayAddDelta(const ValueArray* a, const ValueArray* b, const ValueArrayMask* mask, ValueArray* dst, float w);
void ValueArrayAddDeltaFloats(const ValueArray* a, const ValueArray* b, const ValueArrayMask* mask, ValueArray* dst, float w);
void AddXformDelta(const XformValueSlots& slots, const xform& a, const xform& b, ValueArray* dst, float w);
} // namespace gaitrix

/*
 * Blends value arrays slot by slot under per-slot masks. A weighted mix accumulates its inputs one
 * call at a time and then needs one completion, which fills missing weight from defaults and
 * normalises quaternions. Layering instead writes each source over what lies beneath it, while
 * subtracting and adding deltas work on differences. Each operation has a whole-array, a
 * float-only and a single-transform form. Accumulation and layering share state through the
 * destination mask: a clear flag means the slot's old contents do not count, so the flags must be
 * cleared before a new blend.
 */
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

namespace gaitrix
{
namespace
{
// Per-slot steps shared by the whole-array, float-only and transform-triple forms.

template <class T>
inline void FirstTouch(T& dst, bool& dstFlag, float& weight, float initialWeight, const T& zero)
{
    // The first selected input discards whatever the slot and its weight held, so starting a new
    // blend takes only cleared flags, not cleared values.
    if (!dstFlag)
    {
        weight = initialWeight;
        dst = zero;
        dstFlag = true;
    }
}

inline void AccumulateVector(const float4& src, float4& dst, bool& dstFlag, float& weight, float w)
{
    // The sum is not divided by its weight. Inputs 4 at weight 0.25 and 8 at weight 0.5 leave 1 +
    // 4 = 5 with weight 0.75, which is only a finished value after CompleteVector.
    FirstTouch(dst, dstFlag, weight, 0.0f, float4{0, 0, 0, 0});
    weight += w;
    dst = dst + src * w;
}

inline void AccumulateQuaternion(const float4& src, float4& dst, bool& dstFlag, float& weight, float w)
{
    FirstTouch(dst, dstFlag, weight, 0.0f, float4{0, 0, 0, 0});
    weight += w;
    // A quaternion and its negative are the same rotation, so the source's sign is matched to the
    // sum so far. Without that, two nearly equal rotations of opposite sign would cancel out. The
    // sum is not of unit length until CompleteQuaternion runs.
    dst = dst + QuatAligned(src, dst) * w;
}

inline void AccumulateFloat(float src, float& dst, bool& dstFlag, float& weight, float w)
{
    FirstTouch(dst, dstFlag, weight, 0.0f, 0.0f);
    weight += w;
    dst += w * src;
}

// The heaviest input wins; on equal weights the earlier one keeps the slot.
inline void AccumulateInt(int32_t src, int32_t& dst, bool& dstFlag, float& weight, float w)
{
    // Here the weight holds the largest input weight so far, not a sum. Starting at -1 lets even
    // an input of weight 0 claim an untouched slot. With weights 0.4, 0.4 and 0.6 the first is
    // taken, the second is refused and the third replaces it.
    FirstTouch(dst, dstFlag, weight, -1.0f, int32_t(0));
    if (w > weight)
    {
        weight = w;
        dst = src;
    }
}

inline void CompleteVector(const float4* defaultValue, float4& dst, float weight)
{
    // The default supplies the weight the inputs did not: a sum of 5 at weight 0.75 with default 4
    // becomes 5 + 4 * 0.25 = 6. A total of 1 or more is left as it is, not scaled back.
    if (defaultValue != nullptr && weight < 1.0f)
        dst = dst + *defaultValue * (1.0f - weight);
}

inline void CompleteQuaternion(const float4* defaultValue, float4& dst, float weight)
{
    // The default is one more input to the sum, so its sign has to be matched as well. Normalising
    // comes last and also runs without a default, because a weighted sum seldom has unit length.
    if (defaultValue != nullptr && weight < 1.0f)
        dst = dst + QuatAligned(*defaultValue, dst) * (1.0f - weight);
    dst = QuatNormalize(dst);
}

inline void CompleteFloat(const float* defaultValue, float& dst, float weight)
{
    if (defaultValue != nullptr && weight < 1.0f)
        dst += (1.0f - weight) * *defaultValue;
}

inline float4 LayerVector(const float4& prev, const float4& src, bool additive, float w)
{
    // An additive source is a difference and is simply scaled in, at whatever weight is given. An
    // override moves from prev towards src: prev 2, src 10 and w 0.25 give 4. From weight 1
    // upwards it returns src itself, so an override never overshoots.
    if (additive)
        return prev + src * w;
    return w < 1.0f ? prev + (src - prev) * w : src;
}

inline float4 LayerQuaternion(const float4& prev, const float4& src, bool additive, float w)
{
    // The weighted delta goes on the right of prev, which fits the deltas that SubQuaternion
    // makes. Swapping the factors would apply it in the wrong frame.
    if (additive)
        return QuatMul(prev, QuatWeighted(src, w));
    // A normalised linear blend with the source's sign matched to prev. At full weight the source
    // passes through without being normalised.
    return w < 1.0f ? QuatNormalize(prev + (QuatAligned(src, prev) - prev) * w) : src;
}

inline float LayerFloat(float prev, float src, bool additive, float w)
{
    if (additive)
        return prev + w * src;
    return w < 1.0f ? prev + w * (src - prev) : src;
}

template <class T>
const T* ElementOrNull(const ValueArray* values, const OffsetPtr<T> ValueArray::*member, uint32_t index)
{
    // With no defaults the result is null, which tells the completion step to add nothing; the
    // offset must not be applied to an absent array.
    return values != nullptr ? (values->*member).Get() + index : nullptr;
}

// The three loops of a kind, over the array written.

template <class T, class Step>
void AccumulateKind(uint32_t count, const T* src, const bool* srcMask, T* dst, bool* dstMask, float* weights, float w, Step step)
{
    // An unselected slot keeps its flag and weight, so a later input can still be the first to
    // touch it. The source arrays and masks must cover the destination's count.
    for (uint32_t i = 0; i < count; ++i)
    {
        if (srcMask[i])
            step(src[i], dst[i], dstMask[i], weights[i], w);
    }
}

template <class T, class Step>
void CompleteKind(uint32_t count, const T* defaults, const bool* mask, const float* weights, T* dst, Step step)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // Untouched slots are passed over, because their value and weight may be left from an
        // earlier blend. They do not receive the default here.
        if (mask[i])
            step(defaults != nullptr ? defaults + i : nullptr, dst[i], weights[i]);
    }
}

template <class T, class Layer>
void LayerKind(uint32_t count, const T* base, const T* src, const bool* srcMask, bool additive, T* dst, bool* dstMask, float w,
               Layer layer)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!srcMask[i])
            continue;
        // The base counts only until a layer has written the slot; after that, layers stack on the
        // result. Base 2 under an override of 10 at 0.5 gives 6, and a further override of 0 at
        // 0.5 gives 3.
        const T prev = dstMask[i] ? dst[i] : base[i];
        dst[i] = layer(prev, src[i], additive, w);
        dstMask[i] = true;
    }
}

// Integers switch to the source above half weight; otherwise the slot keeps
// what lies under it and stays open for the layers after.
void LayerInts(uint32_t count, const int32_t* base, const int32_t* src, const bool* srcMask, int32_t* dst, bool* dstMask, float w)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!srcMask[i])
            continue;
        const int32_t prev = dstMask[i] ? dst[i] : base[i];
        // The test is strict, so a weight of exactly 0.5 keeps the value beneath. No additive flag
        // is passed in: integers switch in either mode.
        const bool take = w > 0.5f;
        dst[i] = take ? src[i] : prev;
        dstMask[i] = take;
    }
}

// Leaves the delta that, multiplied onto the right of the reference, gives the old value back. The
// conjugate serves as the inverse, so the reference must be a unit quaternion.
void SubQuaternion(const float4& reference, float4& dst) { dst = QuatNormalize(QuatMul(QuatConj(reference), dst)); }

void AddQuaternionDelta(const float4& a, const float4& b, float4& dst, float w)
{
    // The inner product is the turn from b to a, seen in b's own frame. If dst equals b, the
    // unweighted delta would turn it into a.
    dst = QuatNormalize(QuatMul(dst, QuatWeighted(QuatMul(QuatConj(b), a), w)));
}
} // namespace

void ValueArrayAccumulateFloats(const ValueArray* src, const ValueArrayMask* srcMask, ValueArray* dst, ValueArrayMask* dstMask,
                                ValueArrayWeight* weights, float w)
{
    AccumulateKind(dst->m_FloatCount, src->m_FloatValues.Get(), srcMask->m_FloatValues.Get(), dst->m_FloatValues.Get(),
                   dstMask->m_FloatValues.Get(), weights->m_FloatValues.Get(), w, AccumulateFloat);
}

void ValueArrayAccumulate(const ValueArray* src, const ValueArrayMask* srcMask, ValueArray* dst, ValueArrayMask* dstMask,
                          ValueArrayWeight* weights, float w)
{
    // Made once per input with the same destination, mask and weights. Positions and scales share
    // one linear step; bools are not blended.
    AccumulateKind(dst->m_PositionCount, src->m_PositionValues.Get(), srcMask->m_PositionValues.Get(), dst->m_PositionValues.Get(),
                   dstMask->m_PositionValues.Get(), weights->m_PositionValues.Get(), w, AccumulateVector);
    AccumulateKind(dst->m_QuaternionCount, src->m_QuaternionValues.Get(), srcMask->m_QuaternionValues.Get(),
                   dst->m_QuaternionValues.Get(), dstMask->m_QuaternionValues.Get(), weights->m_QuaternionValues.Get(), w,
                   AccumulateQuaternion);
    AccumulateKind(dst->m_ScaleCount, src->m_ScaleValues.Get(), srcMask->m_ScaleValues.Get(), dst->m_ScaleValues.Get(),
                   dstMask->m_ScaleValues.Get(), weights->m_ScaleValues.Get(), w, AccumulateVector);
    // This is the same routine that float-only callers use, so calling both forms for one input
    // would add its floats twice.
    ValueArrayAccumulateFloats(src, srcMask, dst, dstMask, weights, w);
    AccumulateKind(dst->m_IntCount, src->m_IntValues.Get(), srcMask->m_IntValues.Get(), dst->m_IntValues.Get(), dstMask->m_IntValues.Get(),
                   weights->m_IntValues.Get(), w, AccumulateInt);
}

void AccumulateXformValues(const XformValueSlots& slots, const ValueArray* src, const ValueArrayMask* srcMask, ValueArray* dst,
                           ValueArrayMask* dstMask, ValueArrayWeight* weights, float w)
{
    // The index test must come before the mask lookup, since -1 is no valid slot. Each component
    // has its own flag, so a position can blend while the rotation is skipped.
    if (slots.tIndex != -1 && srcMask->m_PositionValues[slots.tIndex])
        AccumulateVector(src->m_PositionValues[slots.tIndex], dst->m_PositionValues[slots.tIndex], dstMask->m_PositionValues[slots.tIndex],
                         weights->m_PositionValues[slots.tIndex], w);
    if (slots.qIndex != -1 && srcMask->m_QuaternionValues[slots.qIndex])
        AccumulateQuaternion(src->m_QuaternionValues[slots.qIndex], dst->m_QuaternionValues[slots.qIndex],
                             dstMask->m_QuaternionValues[slots.qIndex], weights->m_QuaternionValues[slots.qIndex], w);
    if (slots.sIndex != -1 && srcMask->m_ScaleValues[slots.sIndex])
        AccumulateVector(src->m_ScaleValues[slots.sIndex], dst->m_ScaleValues[slots.sIndex], dstMask->m_ScaleValues[slots.sIndex],
                         weights->m_ScaleValues[slots.sIndex], w);
}

void ValueArrayCompleteWithDefaultFloats(const ValueArray* defaults, const ValueArrayMask* mask, const ValueArrayWeight* weights,
                                         ValueArray* dst)
{
    // Floats need no normalising, so without defaults there is nothing left to do.
    if (defaults == nullptr)
        return;
    CompleteKind(dst->m_FloatCount, defaults->m_FloatValues.Get(), mask->m_FloatValues.Get(), weights->m_FloatValues.Get(),
                 dst->m_FloatValues.Get(), CompleteFloat);
}

void ValueArrayCompleteWithDefault(const ValueArray* defaults, const ValueArrayMask* mask, const ValueArrayWeight* weights, ValueArray* dst)
{
    // The loops run even without defaults, because quaternions still have to be normalised. Call
    // this once per blend: the weights are not updated, so a second call would add the default's
    // share again. Integers are not completed, as the winning input stands alone.
    const bool hasDefaults = defaults != nullptr;
    CompleteKind(dst->m_PositionCount, hasDefaults ? defaults->m_PositionValues.Get() : nullptr, mask->m_PositionValues.Get(),
                 weights->m_PositionValues.Get(), dst->m_PositionValues.Get(), CompleteVector);
    CompleteKind(dst->m_QuaternionCount, hasDefaults ? defaults->m_QuaternionValues.Get() : nullptr, mask->m_QuaternionValues.Get(),
                 weights->m_QuaternionValues.Get(), dst->m_QuaternionValues.Get(), CompleteQuaternion);
    CompleteKind(dst->m_ScaleCount, hasDefaults ? defaults->m_ScaleValues.Get() : nullptr, mask->m_ScaleValues.Get(),
                 weights->m_ScaleValues.Get(), dst->m_ScaleValues.Get(), CompleteVector);
    ValueArrayCompleteWithDefaultFloats(defaults, mask, weights, dst);
}

void CompleteXformWithDefault(const XformValueSlots& slots, const ValueArray* defaults, const ValueArrayMask* mask,
                              const ValueArrayWeight* weights, ValueArray* dst)
{
    // Only components that received an input are completed, as in the whole-array form.
    if (slots.tIndex != -1 && mask->m_PositionValues[slots.tIndex])
        CompleteVector(ElementOrNull(defaults, &ValueArray::m_PositionValues, slots.tIndex), dst->m_PositionValues[slots.tIndex],
                       weights->m_PositionValues[slots.tIndex]);
    if (slots.qIndex != -1 && mask->m_QuaternionValues[slots.qIndex])
        CompleteQuaternion(ElementOrNull(defaults, &ValueArray::m_QuaternionValues, slots.qIndex), dst->m_QuaternionValues[slots.qIndex],
                           weights->m_QuaternionValues[slots.qIndex]);
    if (slots.sIndex != -1 && mask->m_ScaleValues[slots.sIndex])
        CompleteVector(ElementOrNull(defaults, &ValueArray::m_ScaleValues, slots.sIndex), dst->m_ScaleValues[slots.sIndex],
                       weights->m_ScaleValues[slots.sIndex]);
}

void ValueArrayLayerBlendFloats(const ValueArray* base, const ValueArray* src, const ValueArrayMask* srcMask, bool additive,
                                ValueArray* dst, ValueArrayMask* dstMask, float w)
{
    // The count comes from the source here, not from the destination as in accumulation, so the
    // base, the destination and both masks must cover at least that many slots.
    LayerKind(src->m_FloatCount, base->m_FloatValues.Get(), src->m_FloatValues.Get(), srcMask->m_FloatValues.Get(), additive,
              dst->m_FloatValues.Get(), dstMask->m_FloatValues.Get(), w, LayerFloat);
}

void ValueArrayLayerBlend(const ValueArray* base, const ValueArray* src, const ValueArrayMask* srcMask, bool additive, ValueArray* dst,
                          ValueArrayMask* dstMask, float w)
{
    // Call this from the lowest layer to the highest, since each call blends over what the
    // previous ones left in dst and dstMask.
    LayerKind(src->m_PositionCount, base->m_PositionValues.Get(), src->m_PositionValues.Get(), srcMask->m_PositionValues.Get(), additive,
              dst->m_PositionValues.Get(), dstMask->m_PositionValues.Get(), w, LayerVector);
    LayerKind(src->m_QuaternionCount, base->m_QuaternionValues.Get(), src->m_QuaternionValues.Get(), srcMask->m_QuaternionValues.Get(),
              additive, dst->m_QuaternionValues.Get(), dstMask->m_QuaternionValues.Get(), w, LayerQuaternion);
    LayerKind(src->m_ScaleCount, base->m_ScaleValues.Get(), src->m_ScaleValues.Get(), srcMask->m_ScaleValues.Get(), additive,
              dst->m_ScaleValues.Get(), dstMask->m_ScaleValues.Get(), w, LayerVector);
    ValueArrayLayerBlendFloats(base, src, srcMask, additive, dst, dstMask, w);
    LayerInts(src->m_IntCount, base->m_IntValues.Get(), src->m_IntValues.Get(), srcMask->m_IntValues.Get(), dst->m_IntValues.Get(),
              dstMask->m_IntValues.Get(), w);
}

void LayerBlendXformValues(const XformValueSlots& slots, const ValueArray* base, const ValueArray* src, const ValueArrayMask* srcMask,
                           bool additive, ValueArray* dst, float w, ValueArrayMask* dstMask)
{
    // A run of length 1 starting at the slot reuses the mask test and the choice between base and
    // earlier result, so a single transform layers exactly as it would in the whole array. The
    // pointers may be offset only after the -1 test.
    if (slots.tIndex != -1)
        LayerKind(1, base->m_PositionValues.Get() + slots.tIndex, src->m_PositionValues.Get() + slots.tIndex,
                  srcMask->m_PositionValues.Get() + slots.tIndex, additive, dst->m_PositionValues.Get() + slots.tIndex,
                  dstMask->m_PositionValues.Get() + slots.tIndex, w, LayerVector);
    if (slots.qIndex != -1)
        LayerKind(1, base->m_QuaternionValues.Get() + slots.qIndex, src->m_QuaternionValues.Get() + slots.qIndex,
                  srcMask->m_QuaternionValues.Get() + slots.qIndex, additive, dst->m_QuaternionValues.Get() + slots.qIndex,
                  dstMask->m_QuaternionValues.Get() + slots.qIndex, w, LayerQuaternion);
    if (slots.sIndex != -1)
        LayerKind(1, base->m_ScaleValues.Get() + slots.sIndex, src->m_ScaleValues.Get() + slots.sIndex,
                  srcMask->m_ScaleValues.Get() + slots.sIndex, additive, dst->m_ScaleValues.Get() + slots.sIndex,
                  dstMask->m_ScaleValues.Get() + slots.sIndex, w, LayerVector);
}

void ValueArraySubFloats(const ValueArray* reference, const ValueArrayMask* mask, ValueArray* dst)
{
    const float* ref = reference->m_FloatValues.Get();
    const bool* selected = mask->m_FloatValues.Get();
    float* values = dst->m_FloatValues.Get();
    for (uint32_t i = 0; i < dst->m_FloatCount; ++i)
    {
        // The subtraction is done in place, so running it twice would take the reference away
        // twice.
        if (selected[i])
            values[i] -= ref[i];
    }
}

void ValueArraySub(const ValueArray* reference, const ValueArrayMask* mask, ValueArray* dst)
{
    // Serves positions and scales alike. A scale of 3 with reference 2 becomes 1, and layering
    // that additively at weight 0.5 over 2 gives 2.5.
    auto subtractVectors = [](uint32_t count, const float4* ref, const bool* selected, float4* values) {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (selected[i])
                values[i] = values[i] - ref[i];
        }
    };
    subtractVectors(dst->m_PositionCount, reference->m_PositionValues.Get(), mask->m_PositionValues.Get(), dst->m_PositionValues.Get());
    const float4* refQ = reference->m_QuaternionValues.Get();
    const bool* selectedQ = mask->m_QuaternionValues.Get();
    float4* q = dst->m_QuaternionValues.Get();
    for (uint32_t i = 0; i < dst->m_QuaternionCount; ++i)
    {
        // Rotations have no useful lane-by-lane difference, so their delta is a product. Integers
        // and bools are left unchanged by this function.
        if (selectedQ[i])
            SubQuaternion(refQ[i], q[i]);
    }
    // Scales are subtracted, not divided: the delta adds back.
    subtractVectors(dst->m_ScaleCount, reference->m_ScaleValues.Get(), mask->m_ScaleValues.Get(), dst->m_ScaleValues.Get());
    ValueArraySubFloats(reference, mask, dst);
}

void SubXform(const XformValueSlots& slots, const xform& x, ValueArray* dst)
{
    // One transform serves as the reference, and there is no mask: each component that has a slot
    // is changed.
    if (slots.tIndex != -1)
        dst->m_PositionValues[slots.tIndex] = dst->m_PositionValues[slots.tIndex] - x.t;
    if (slots.qIndex != -1)
        SubQuaternion(x.q, dst->m_QuaternionValues[slots.qIndex]);
    if (slots.sIndex != -1)
        dst->m_ScaleValues[slots.sIndex] = dst->m_ScaleValues[slots.sIndex] - x.s;
}

void ValueArrayAddDeltaFloats(const ValueArray* a, const ValueArray* b, const ValueArrayMask* mask, ValueArray* dst, float w)
{
    const float* av = a->m_FloatValues.Get();
    const float* bv = b->m_FloatValues.Get();
    const bool* selected = mask->m_FloatValues.Get();
    float* values = dst->m_FloatValues.Get();
    for (uint32_t i = 0; i < dst->m_FloatCount; ++i)
    {
        // Adds the change from b to a, whatever the slot holds: a = 7, b = 3 and w = 0.5 add 2.
        if (selected[i])
            values[i] += (av[i] - bv[i]) * w;
    }
}

void ValueArrayAddDelta(const ValueArray* a, const ValueArray* b, const ValueArrayMask* mask, ValueArray* dst, float w)
{
    // Position differences are added in the space of the values and are not turned by the slot's
    // rotation. If a equals b, nothing changes at any finite weight.
    auto addVectors = [w](uint32_t count, const float4* av, const float4* bv, const bool* selected, float4* values) {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (selected[i])
                values[i] = values[i] + (av[i] - bv[i]) * w;
        }
    };
    addVectors(dst->m_PositionCount, a->m_PositionValues.Get(), b->m_PositionValues.Get(), mask->m_PositionValues.Get(),
               dst->m_PositionValues.Get());
    const float4* aq = a->m_QuaternionValues.Get();
    const float4* bq = b->m_QuaternionValues.Get();
    const bool* selectedQ = mask->m_QuaternionValues.Get();
    float4* q = dst->m_QuaternionValues.Get();
    for (uint32_t i = 0; i < dst->m_QuaternionCount; ++i)
    {
        // The weight has to be applied to the delta before it is multiplied in, so this cannot
        // share the vector loop.
        if (selectedQ[i])
            AddQuaternionDelta(aq[i], bq[i], q[i], w);
    }
    addVectors(dst->m_ScaleCount, a->m_ScaleValues.Get(), b->m_ScaleValues.Get(), mask->m_ScaleValues.Get(), dst->m_ScaleValues.Get());
    ValueArrayAddDeltaFloats(a, b, mask, dst, w);
}

void AddXformDelta(const XformValueSlots& slots, const xform& a, const xform& b, ValueArray* dst, float w)
{
    // The same arithmetic as the whole-array form, but without a mask and with a and b given as
    // transforms. Absent components are skipped one by one.
    if (slots.tIndex != -1)
        dst->m_PositionValues[slots.tIndex] = dst->m_PositionValues[slots.tIndex] + (a.t - b.t) * w;
    if (slots.qIndex != -1)
        AddQuaternionDelta(a.q, b.q, dst->m_QuaternionValues[slots.qIndex], w);
    if (slots.sIndex != -1)
        dst->m_ScaleValues[slots.sIndex] = dst->m_ScaleValues[slots.sIndex] + (a.s - b.s) * w;
}
} // namespace gaitrix

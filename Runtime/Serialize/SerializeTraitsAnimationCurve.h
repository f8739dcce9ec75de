#pragma once
// The stored forms of keyframes and animation curves of every key kind
// (float, Vector3f, Quaternionf), for every transfer back end. Owners
// include this header where they instantiate their transfers: the math
// library lies below serialization and knows nothing of it.
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// "Keyframe" version 2: "time", "value", "inSlope", "outSlope". A float key
// is 16 stream bytes, a Vector3f key 40 and a Quaternionf key 52.
template <class T>
struct SerializeTraits<KeyframeTpl<T>> : PlainValueSerializeTraits<KeyframeTpl<T>>
{
    static_assert(sizeof(KeyframeTpl<T>) == sizeof(float) + 3 * sizeof(T), "keys are stored without padding");
    static const char* GetTypeString() { return "Keyframe"; }

    template <class TransferFunction>
    static void Transfer(KeyframeTpl<T>& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value");
        transfer.Transfer(data.inSlope, "inSlope");
        transfer.Transfer(data.outSlope, "outSlope");
    }
};

// "AnimationCurve" version 2: the keys ("m_Curve", aligned), the two wrap
// modes and the rotation order. Read keys replace the curve's, and every
// read resets both evaluation caches.
template <class T>
struct SerializeTraits<AnimationCurveTpl<T>>
{
    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 16;

    template <class TransferFunction>
    static void Transfer(AnimationCurveTpl<T>& curve, TransferFunction& transfer)
    {
        using Key = KeyframeTpl<T>;
        transfer.SetVersion(2);
        dynamic_array<Key> keys(kMemTempAlloc);
        if constexpr (!TransferFunction::IsReading())
            keys.assign(curve.GetKeys().begin(), curve.GetKeys().end());
        int32_t preInfinity = curve.GetPreInfinity();
        int32_t postInfinity = curve.GetPostInfinity();
        int32_t rotationOrder = curve.GetRotationOrder();
        transfer.Transfer(keys, "m_Curve", kMetaFlagHidden);
        transfer.Align();
        const bool keysRead = transfer.DidReadLastField();
        transfer.Transfer(preInfinity, "m_PreInfinity", kMetaFlagHidden);
        transfer.Transfer(postInfinity, "m_PostInfinity", kMetaFlagHidden);
        transfer.Transfer(rotationOrder, "m_RotationOrder", kMetaFlagHidden);
        if constexpr (TransferFunction::IsReading())
        {
            if (keysRead)
                curve.Assign(keys.begin(), keys.end());
            curve.SetPreInfinity(preInfinity);
            curve.SetPostInfinity(postInfinity);
            curve.SetRotationOrder(rotationOrder);
            curve.InvalidateCache();
        }
    }
};

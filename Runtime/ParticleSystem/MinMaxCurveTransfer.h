#pragma once
// The stored forms of MinMaxCurve and MinMaxGradient, for every transfer back
// end. Owners include this header where they instantiate their transfers.
#include "Runtime/Serialize/SerializeTraitsAnimationCurve.h"
#include "Runtime/Serialize/SerializeTraitsGradient.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// "MinMaxCurve" version 2: "minMaxState" (aligned), "scalar", "minScalar",
// "maxCurve", "minCurve". A curve the state does not use is written empty and
// read into a temporary that is dropped; a read rebuilds the ready bit.
template <>
struct SerializeTraits<MinMaxCurve>
{
    static const char* GetTypeString() { return "MinMaxCurve"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 12;

    template <class TransferFunction>
    static void Transfer(MinMaxCurve& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint16_t state = data.GetState();
        transfer.Transfer(state, "minMaxState");
        transfer.Align();
        float scalar = data.GetScalar();
        float minScalar = data.GetMinScalar();
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(minScalar, "minScalar");
        // Setting the state makes the curves it uses, so no pass ever meets a
        // curve state without its curves.
        if constexpr (TransferFunction::IsReading())
        {
            // States above 3 are curves to the modules, so they read as one.
            data.SetState(state);
            data.SetScalar(scalar);
            data.SetMinScalar(minScalar);
        }

        AnimationCurve unusedMax(kMemTempAlloc), unusedMin(kMemTempAlloc);
        AnimationCurve& maxCurve = CurveToTransfer(data, data.UsesCurves(), true, unusedMax);
        AnimationCurve& minCurve = CurveToTransfer(data, data.UsesMinCurve(), false, unusedMin);
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");

        if constexpr (TransferFunction::IsReading())
        {
            // Older data kept the two constants of state 3 as the first keys
            // of two curves scaled by `scalar`.
            if (transfer.StoredVersionAtMost(1) && data.GetState() == kMinMaxCurveTwoConstants)
            {
                data.SetMinScalar(unusedMin.GetKeyCount() > 0 ? unusedMin.GetKey(0).value * scalar : 0.0f);
                data.SetScalar(unusedMax.GetKeyCount() > 0 ? unusedMax.GetKey(0).value * scalar : 0.0f);
            }
            data.DropNonFiniteValues();
            data.RebuildReady();
        }
    }

private:
    // The owner's curve when the state uses it; otherwise the empty curve to
    // write, or the temporary that a read fills.
    static AnimationCurve& CurveToTransfer(MinMaxCurve& data, bool used, bool max, AnimationCurve& unused)
    {
        if (used)
            return max ? data.GetMaxCurve() : data.GetMinCurve();
        return unused;
    }
};

// "MinMaxGradient" version 2: "minMaxState" (aligned), "minColor",
// "maxColor", "maxGradient", "minGradient". Unused gradients are written as
// the default one and read into a temporary.
template <>
struct SerializeTraits<MinMaxGradient>
{
    static const char* GetTypeString() { return "MinMaxGradient"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 36;

    template <class TransferFunction>
    static void Transfer(MinMaxGradient& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint16_t mode = data.GetMode();
        transfer.Transfer(mode, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            data.SetMode(mode);

        if (transfer.IsReading() && transfer.StoredVersionAtMost(1))
        {
            TransferPackedColor(data.minColor, "minColor", transfer);
            TransferPackedColor(data.maxColor, "maxColor", transfer);
        }
        else
        {
            transfer.Transfer(data.minColor, "minColor");
            transfer.Transfer(data.maxColor, "maxColor");
        }

        const uint16_t used = data.GetMode();
        Gradient unusedMax, unusedMin;
        const bool usesMax = used == kMinMaxGradientGradient || used == kMinMaxGradientTwoGradients || used == kMinMaxGradientRandomColor;
        transfer.Transfer(usesMax ? data.GetMaxGradient() : unusedMax, "maxGradient");
        transfer.Transfer(used == kMinMaxGradientTwoGradients ? data.GetMinGradient() : unusedMin, "minGradient");
    }

private:
    // Older data stored 8-bit colours; an absent one reads as opaque white.
    template <class TransferFunction>
    static void TransferPackedColor(ColorRGBAf& color, const char* name, TransferFunction& transfer)
    {
        ColorRGBA32 packed(0xFF, 0xFF, 0xFF, 0xFF);
        transfer.Transfer(packed, name);
        if (!transfer.DidReadLastField())
            packed = ColorRGBA32(0xFF, 0xFF, 0xFF, 0xFF);
        color = packed.ToColorRGBAf();
    }
};

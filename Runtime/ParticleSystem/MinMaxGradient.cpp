/*
 * Evaluates a colour setting for four particles at a time, blending in 8-bit channels. SetMode
 * establishes the rule that evaluation relies on: a stored mode that reads a gradient has that
 * gradient allocated, and copying preserves this. Evaluate4 then switches on the mode, sampling
 * gradients at the age or at the random value and mixing from the min side towards the max side.
 * Gradients are refilled in place by copies and resets, and freed in the destructor.
 */
#include "Runtime/ParticleSystem/MinMaxGradient.h"

#include <cmath>

#include "Runtime/Core/Memory/Allocation.h"

namespace
{
const ColorRGBAf kOpaqueWhite = {1.0f, 1.0f, 1.0f, 1.0f};

Gradient& EnsureGradient(Gradient*& gradient)
{
    // The pointer comes in by reference, so a new gradient lands in the owner's member and later
    // calls return the same object.
    if (gradient == nullptr)
        gradient = KESTU_NEW(Gradient, kMemParticles)();
    return *gradient;
}

bool UsesMaxGradient(uint16_t mode)
{
    return mode == kMinMaxGradientGradient || mode == kMinMaxGradientTwoGradients || mode == kMinMaxGradientRandomColor;
}

// Four lanes of one gradient at four times, in the gradient's own mode.
void EvaluateGradient4(const Gradient* gradient, const float times[4], ColorRGBA32 out[4])
{
    // Const evaluation cannot allocate, so a null gradient yields opaque white, the colour a new
    // setting starts with.
    if (gradient == nullptr)
    {
        for (int i = 0; i < 4; ++i)
            out[i] = ColorRGBA32::FromColorRGBAf(kOpaqueWhite);
        return;
    }
    const ColorRGBAf4 c = gradient->Evaluate4(times);
    for (int i = 0; i < 4; ++i)
        out[i] = ColorRGBA32::FromColorRGBAf({c.r[i], c.g[i], c.b[i], c.a[i]});
}

// A weight of 0 gives lo exactly. The shift divides by 256 while w stops at 255, so a wide rise
// ends one short: lo 0, hi 255, w 255 gives (65025 + 128) >> 8 = 254.
uint8_t MixChannel(uint8_t lo, uint8_t hi, int32_t w)
{
    // The shift is arithmetic: a falling channel rounds toward lo's side.
    return static_cast<uint8_t>(lo + (((static_cast<int32_t>(hi) - static_cast<int32_t>(lo)) * w + 128) >> 8));
}
} // namespace

// A NaN r becomes 0 in fmax and so gives lo. Truncation turns r = 0.5 into w = 127.
ColorRGBA32 MixColors32(ColorRGBA32 lo, ColorRGBA32 hi, float r)
{
    // r lies in [0, 1]; the clamp only keeps a stray value from an undefined conversion.
    return MixColors32ByWeight(lo, hi, static_cast<int32_t>(std::fmin(std::fmax(r, 0.0f), 1.0f) * 255.0f));
}

ColorRGBA32 MixColors32ByWeight(ColorRGBA32 lo, ColorRGBA32 hi, int32_t w)
{
    return {MixChannel(lo.r, hi.r, w), MixChannel(lo.g, hi.g, w), MixChannel(lo.b, hi.b, w), MixChannel(lo.a, hi.a, w)};
}

MinMaxGradient::MinMaxGradient()
    : m_MinGradient(nullptr), m_MaxGradient(nullptr), minColor(kOpaqueWhite), maxColor(kOpaqueWhite), m_MinMaxState(kMinMaxGradientColor)
{
}

MinMaxGradient::~MinMaxGradient()
{
    KESTU_DELETE(m_MinGradient, kMemParticles);
    KESTU_DELETE(m_MaxGradient, kMemParticles);
}

// Delegating to the default constructor nulls both pointers first, which EnsureGradient needs in
// order to tell that nothing is allocated yet.
MinMaxGradient::MinMaxGradient(const MinMaxGradient& other) : MinMaxGradient() { CopyFrom(other); }

MinMaxGradient& MinMaxGradient::operator=(const MinMaxGradient& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void MinMaxGradient::CopyFrom(const MinMaxGradient& other)
{
    minColor = other.minColor;
    maxColor = other.maxColor;
    m_MinMaxState = other.m_MinMaxState;
    // Contents are copied, not pointers, because each object deletes its own gradients. One that
    // other lacks stays as it was here; the copied mode does not read it.
    if (other.m_MinGradient != nullptr)
        EnsureGradient(m_MinGradient) = *other.m_MinGradient;
    if (other.m_MaxGradient != nullptr)
        EnsureGradient(m_MaxGradient) = *other.m_MaxGradient;
}

Gradient& MinMaxGradient::GetMaxGradient() { return EnsureGradient(m_MaxGradient); }
Gradient& MinMaxGradient::GetMinGradient() { return EnsureGradient(m_MinGradient); }

void MinMaxGradient::Reset(uint16_t mode)
{
    minColor = maxColor = kOpaqueWhite;
    if (m_MinGradient != nullptr)
        *m_MinGradient = Gradient();
    if (m_MaxGradient != nullptr)
        *m_MaxGradient = Gradient();
    SetMode(mode);
}

void MinMaxGradient::SetMode(uint16_t mode)
{
    // The range check comes before the allocations, so a mode of 7 becomes 0 and allocates
    // nothing. Gradients of the previous mode keep their keys for a later switch back.
    m_MinMaxState = mode > kMinMaxGradientRandomColor ? uint16_t(kMinMaxGradientColor) : mode;
    if (UsesMaxGradient(m_MinMaxState))
        GetMaxGradient();
    if (m_MinMaxState == kMinMaxGradientTwoGradients)
        GetMinGradient();
}

void MinMaxGradient::BuildOptimizedGradients(OptimizedGradient (&out)[2]) const
{
    // An output the mode does not use is left as the caller passed it.
    if (UsesMaxGradient(m_MinMaxState) && m_MaxGradient != nullptr)
        out[0].Build(*m_MaxGradient);
    if (m_MinMaxState == kMinMaxGradientTwoGradients && m_MinGradient != nullptr)
        out[1].Build(*m_MinGradient);
}

void MinMaxGradient::Evaluate4(const float t[4], const float r[4], ColorRGBA32 out[4]) const
{
    switch (m_MinMaxState)
    {
    case kMinMaxGradientColor:
        for (int i = 0; i < 4; ++i)
            out[i] = ColorRGBA32::FromColorRGBAf(maxColor);
        return;
    case kMinMaxGradientGradient:
        EvaluateGradient4(m_MaxGradient, t, out);
        return;
    case kMinMaxGradientTwoColors:
    {
        const ColorRGBA32 lo = ColorRGBA32::FromColorRGBAf(minColor), hi = ColorRGBA32::FromColorRGBAf(maxColor);
        for (int i = 0; i < 4; ++i)
            out[i] = MixColors32(lo, hi, r[i]);
        return;
    }
    case kMinMaxGradientTwoGradients:
    {
        ColorRGBA32 lo[4];
        EvaluateGradient4(m_MinGradient, t, lo);
        // out holds the max samples until the loop below replaces each lane with its mix.
        EvaluateGradient4(m_MaxGradient, t, out);
        for (int i = 0; i < 4; ++i)
            out[i] = MixColors32(lo[i], out[i], r[i]);
        return;
    }
    default:
        // Mode 4 is the only one left here, as SetMode stores nothing higher. The random value
        // serves as the gradient time and the age is ignored.
        EvaluateGradient4(m_MaxGradient, r, out);
        return;
    }
}

#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"

enum MinMaxGradientState : uint16_t
{
    kMinMaxGradientColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientTwoColors = 2,
    kMinMaxGradientTwoGradients = 3,
    kMinMaxGradientRandomColor = 4,
};

// A colour particle setting: a colour, a gradient over the particle's
// normalized age, a random pick between two colours or two gradients, or a
// random point of one gradient. Gradients are allocated only when a mode that
// uses them asks for them and are kept once made.
class MinMaxGradient
{
public:
    MinMaxGradient();
    ~MinMaxGradient();
    MinMaxGradient(const MinMaxGradient& other);
    MinMaxGradient& operator=(const MinMaxGradient& other);

    // Both colours opaque white, existing gradients back to the default, then SetMode.
    void Reset(uint16_t mode);
    // Stores the mode (a value above 4 as 0) and makes the gradients it uses.
    void SetMode(uint16_t mode);
    uint16_t GetMode() const { return m_MinMaxState; }

    Gradient& GetMaxGradient();
    Gradient& GetMinGradient();
    const Gradient* FindMaxGradient() const { return m_MaxGradient; }
    const Gradient* FindMinGradient() const { return m_MinGradient; }

    // The lookup forms the colour modules evaluate per update: out[0] from the
    // max gradient in modes 1, 3 and 4, out[1] from the min gradient in mode 3.
    void BuildOptimizedGradients(OptimizedGradient (&out)[2]) const;

    // Colours for four particles at normalized times t with random values r.
    void Evaluate4(const float t[4], const float r[4], ColorRGBA32 out[4]) const;

private:
    void CopyFrom(const MinMaxGradient& other);

    // The type's declared order: the gradients, the colours, the mode.
    Gradient* m_MinGradient;
    Gradient* m_MaxGradient;

public:
    ColorRGBAf minColor;
    ColorRGBAf maxColor;

private:
    uint16_t m_MinMaxState;
};

// lo + ((hi - lo) * w + 128) >> 8 per channel, w = r * 255 truncated.
ColorRGBA32 MixColors32(ColorRGBA32 lo, ColorRGBA32 hi, float r);
// The same with the weight w (0 .. 255) given.
ColorRGBA32 MixColors32ByWeight(ColorRGBA32 lo, ColorRGBA32 hi, int32_t w);

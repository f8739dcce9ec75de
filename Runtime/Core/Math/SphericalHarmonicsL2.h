#pragma once
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MathLimits.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

// Second-order spherical harmonics of an RGB signal: coefficient k of channel
// c (0 red, 1 green, 2 blue) at index c * 9 + k.
struct SphericalHarmonicsL2
{
    float sh[kSphericalHarmonicsL2Floats];

    float& GetCoefficient(int channel, int k) { return sh[channel * kSphericalHarmonicsL2Coefficients + k]; }
    float GetCoefficient(int channel, int k) const { return sh[channel * kSphericalHarmonicsL2Coefficients + k]; }

    void SetZero();
    void Add(const SphericalHarmonicsL2& other);
    void AddScaled(const SphericalHarmonicsL2& other, float weight);
    // Adds a constant colour (coefficient 0 of each channel).
    void AddAmbient(const ColorRGBAf& color);
    // Adds light of colour arriving from unit direction.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);

    // The seven float4 shader values: for red, green, blue
    // (sh3, sh1, sh2, sh0 - sh6); then (sh4, sh5, 3 sh6, sh7) per channel;
    // then (red sh8, green sh8, blue sh8, 1).
    void GetShaderConstants(Vector4f out[kSphericalHarmonicsShaderConstants]) const;
};

static_assert(sizeof(SphericalHarmonicsL2) == kSphericalHarmonicsL2Floats * sizeof(float), "27 packed floats");

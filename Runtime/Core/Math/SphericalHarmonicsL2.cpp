/*
 * Accumulates ambient and directional light into 27 coefficients, nine for each colour channel,
 * and repacks them for a shader. The add methods sum into what is already there, so a fresh object
 * needs SetZero or a full assignment first. GetShaderConstants only reads, and can be called
 * between additions.
 */
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"

#include <cstring>

void SphericalHarmonicsL2::SetZero() { std::memset(sh, 0, sizeof(sh)); }

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kSphericalHarmonicsL2Floats; ++i)
        sh[i] += other.sh[i];
}

void SphericalHarmonicsL2::AddScaled(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kSphericalHarmonicsL2Floats; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    // Only red, green and blue are added; alpha is ignored.
    for (int c = 0; c < 3; ++c)
        GetCoefficient(c, 0) += color[c];
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    const float x = direction.x, y = direction.y, z = direction.z;
    const float basis[kSphericalHarmonicsL2Coefficients] = {
        0.2820948f,
        -0.48860252f * y,
        0.48860252f * z,
        -0.48860252f * x,
        1.0925485f * x * y,
        -1.0925485f * y * z,
        0.9461747f * (z * z - 0.33333334f),
        -1.0925485f * x * z,
        0.54627424f * (x * x - y * y),
    };
    // Convolution with the cosine lobe, folded into one weight per band term.
    const float weights[kSphericalHarmonicsL2Coefficients] = {
        0.28209478f, -0.32573497f, 0.32573497f, -0.32573497f, 0.2731371f,
        -0.2731371f, 0.07884789f,  -0.2731371f, 0.13656855f,
    };
    // Normalises a unit-intensity light to the irradiance it gives.
    const float kNormalization = 2.956793f;
    // For white light from (0, 0, 1), coefficient 0 gains about 0.2353, coefficient 2 about 0.4706
    // and coefficient 6 about 0.1471.
    for (int c = 0; c < 3; ++c)
    {
        for (int k = 0; k < kSphericalHarmonicsL2Coefficients; ++k)
            GetCoefficient(c, k) += basis[k] * weights[k] * color[c] * kNormalization;
    }
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f out[kSphericalHarmonicsShaderConstants]) const
{
    for (int c = 0; c < 3; ++c)
    {
        // Coefficient 6 stands for 3z^2 - 1: its -1 is folded into the constant here and its 3
        // into the z^2 factor below. The example light then gives 0.2353 - 0.1471 + 0.4706 +
        // 0.4412 = 1 along its own direction.
        out[c] = Vector4f(GetCoefficient(c, 3), GetCoefficient(c, 1), GetCoefficient(c, 2),
                          GetCoefficient(c, 0) - GetCoefficient(c, 6));
        out[3 + c] = Vector4f(GetCoefficient(c, 4), GetCoefficient(c, 5), 3.0f * GetCoefficient(c, 6),
                              GetCoefficient(c, 7));
    }
    out[6] = Vector4f(GetCoefficient(0, 8), GetCoefficient(1, 8), GetCoefficient(2, 8), 1.0f);
}

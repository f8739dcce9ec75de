/*
 * Checks spherical harmonics lighting with nine coefficients for each of three colour channels:
 * filled from directional and ambient light, summed, and packed into shader constants. Coefficient
 * k of channel c is sh[c * 9 + k]. The lighting and summing tests accumulate into their object, so
 * they begin with Zero(), while the layout test writes all 27 values itself.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/SphericalHarmonicsL2.h"

namespace
{
SphericalHarmonicsL2 Zero()
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    return sh;
}

// A white light straight down z: the cosine-lobe projection is 4/17, 8/17
// and 2.5/17 in the terms that depend on z, nothing elsewhere.
TEST(SphericalHarmonicsTest, DirectionalLightAlongZ)
{
    SphericalHarmonicsL2 sh = Zero();
    sh.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1));
    const float expected[9] = {4.0f / 17, 0, 8.0f / 17, 0, 0, 0, 2.5f / 17, 0, 0};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(sh.GetCoefficient(c, k), expected[k], 2e-6f) << c << " " << k;
}

TEST(SphericalHarmonicsTest, DirectionalLightAlongXScalesPerChannel)
{
    SphericalHarmonicsL2 sh = Zero();
    sh.AddDirectionalLight(Vector3f(1, 0, 0), ColorRGBAf(1.0f, 0.5f, 0.25f, 1));
    // Index 3 carries x and index 8 carries x^2 - y^2. Index 6 carries 3z^2 - 1, which is -1 here
    // and 2 for a light along z, hence -1.25 against 2.5.
    const float expected[9] = {4.0f / 17, 0, 0, 8.0f / 17, 0, 0, -1.25f / 17, 0, 3.75f / 17};
    const float channel[3] = {1.0f, 0.5f, 0.25f};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(sh.sh[c * 9 + k], expected[k] * channel[c], 2e-6f) << c << " " << k;

    // y and the mixed terms.
    SphericalHarmonicsL2 diagonal = Zero();
    const float s = 0.57735026f;
    diagonal.AddDirectionalLight(Vector3f(s, s, s), ColorRGBAf(1, 1, 1, 1));
    EXPECT_NEAR(diagonal.GetCoefficient(0, 1), 8.0f / 17 * s, 2e-6f);
    // Indices 4 and 5 carry xy and yz, which are both s * s = 1/3 on the diagonal. The three
    // factors multiply to about 15/17, so the expected value is 5/17.
    EXPECT_NEAR(diagonal.GetCoefficient(0, 4), 1.0925485f * 0.2731371f * 2.956793f / 3, 2e-6f);
    EXPECT_NEAR(diagonal.GetCoefficient(0, 5), 1.0925485f * 0.2731371f * 2.956793f / 3, 2e-6f);
}

TEST(SphericalHarmonicsTest, AmbientAddAndAddScaled)
{
    SphericalHarmonicsL2 a = Zero();
    a.AddAmbient(ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(a.GetCoefficient(0, 0), 0.1f);
    EXPECT_FLOAT_EQ(a.GetCoefficient(2, 0), 0.3f);
    EXPECT_EQ(a.GetCoefficient(1, 1), 0.0f);

    SphericalHarmonicsL2 b = Zero();
    for (int i = 0; i < kSphericalHarmonicsL2Floats; ++i)
        b.sh[i] = static_cast<float>(i);
    SphericalHarmonicsL2 sum = a;
    sum.Add(b);
    sum.AddScaled(b, 0.5f);
    // Ambient light touches only index 0 of a channel, so the last float is 0 + 26 + 13 = 39.
    // Index 9 is the second channel's constant term: 0.2 + 9 + 4.5.
    EXPECT_FLOAT_EQ(sum.sh[26], 39.0f);
    EXPECT_FLOAT_EQ(sum.sh[9], 0.2f + 13.5f);
}

TEST(SphericalHarmonicsTest, ShaderConstantsLayout)
{
    SphericalHarmonicsL2 sh;
    // Each value tells where it came from: the tens digit is the channel plus one, the ones digit
    // the coefficient index.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            sh.GetCoefficient(c, k) = static_cast<float>((c + 1) * 10 + k);
    Vector4f constants[kSphericalHarmonicsShaderConstants];
    sh.GetShaderConstants(constants);
    // The 3z^2 - 1 term is split over two rows: its -1 is folded into the constant term here (10 -
    // 16), and its factor 3 goes with z^2 in the later row (3 * 16).
    EXPECT_EQ(constants[0], Vector4f(13, 11, 12, 10 - 16));
    EXPECT_EQ(constants[2], Vector4f(33, 31, 32, 30 - 36));
    EXPECT_EQ(constants[3], Vector4f(14, 15, 3 * 16, 17));
    EXPECT_EQ(constants[5], Vector4f(34, 35, 3 * 36, 37));
    EXPECT_EQ(constants[6], Vector4f(18, 28, 38, 1));
}
} // namespace

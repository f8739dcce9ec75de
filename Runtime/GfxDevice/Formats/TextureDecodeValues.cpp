/*
 * Supplies the constant vectors for decoding lightmaps by encoding, along with the gamma and
 * linear conversions used to scale them. The variant with intensity folds a brightness factor into
 * the first component, and at intensity 1 it agrees with the plain one up to float rounding.
 */
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"

#include <cmath>

namespace
{
constexpr float kTwoPow22 = 4.594794f;   // 2^2.2
constexpr float kFivePow22 = 34.493244f; // 5^2.2

// Lightmap formats by their encoding.
bool IsDoubleLDR(int lightmapFormat) { return lightmapFormat == 1 || lightmapFormat == 7; }
bool IsRGBM(int lightmapFormat) { return lightmapFormat == 2 || lightmapFormat == 5; }
constexpr int kDirectionalLightmapFormat = 4;
} // namespace

float GammaToLinearSpace(float value)
{
    // Negative input also takes this linear segment and stays negative, whereas LinearToGammaSpace
    // returns 0 for it.
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    // Above 1 a plain power replaces the sRGB curve, so 2 becomes about 4.59.
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.4166667f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}

Vector4f GetTextureDecodeValues(int lightmapFormat, int sRGBInLinear)
{
    if (IsDoubleLDR(lightmapFormat))
        return {sRGBInLinear ? kTwoPow22 : 2.0f, 1.0f, 0.0f, 0.0f};
    if (IsRGBM(lightmapFormat))
        return sRGBInLinear ? Vector4f(kFivePow22, 2.2f, 0.0f, 1.0f) : Vector4f(5.0f, 1.0f, 0.0f, 1.0f);
    if (lightmapFormat == kDirectionalLightmapFormat)
        return {2.0f, 1.0f, -1.0f, 0.0f};
    return {1.0f, 1.0f, 0.0f, 0.0f};
}

Vector4f GetTextureDecodeValuesWithIntensity(int lightmapFormat, int sRGBInLinear, int activeColorSpace, float intensity)
{
    const float intensityInSpace = activeColorSpace == 1 ? GammaToLinearSpace(intensity) : intensity;
    if (lightmapFormat == 0)
        return {intensityInSpace, 1.0f, 0.0f, 0.0f};
    if (IsDoubleLDR(lightmapFormat))
    {
        // Doubling comes before the conversion because the curve is not linear: intensity 1 gives
        // 2^2.2, matching kTwoPow22.
        const float doubled = 2.0f * intensity;
        return {sRGBInLinear ? GammaToLinearSpace(doubled) : doubled, 1.0f, 0.0f, 0.0f};
    }
    // With sRGBInLinear set, the intensity is converted whatever activeColorSpace says; otherwise
    // intensityInSpace has already made that choice.
    if (IsRGBM(lightmapFormat))
        return sRGBInLinear ? Vector4f(GammaToLinearSpace(intensity) * kFivePow22, 2.2f, 0.0f, 1.0f)
                            : Vector4f(intensityInSpace * 5.0f, 1.0f, 0.0f, 1.0f);
    // The intensity has no effect on this format.
    if (lightmapFormat == kDirectionalLightmapFormat)
        return {2.0f, 1.0f, -1.0f, 0.0f};
    return {1.0f, 1.0f, 0.0f, 0.0f};
}

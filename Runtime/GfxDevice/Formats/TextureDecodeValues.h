#pragma once
#include "Runtime/Core/Math/Vector4.h"

// The four floats a shader gets to expand the stored values of an HDR-encoded
// texture (lightmaps, reflection probes, skyboxes). lightmapFormat is the
// texture's lightmap format; sRGBInLinear its colour space when the active
// colour space is linear, else 0. Callers without a texture pass (0, 0).
Vector4f GetTextureDecodeValues(int lightmapFormat, int sRGBInLinear);
// The same with an intensity, read in the active colour space (1 linear).
Vector4f GetTextureDecodeValuesWithIntensity(int lightmapFormat, int sRGBInLinear, int activeColorSpace, float intensity);

// An sRGB-encoded value in linear space; above 1 as a 2.2 power.
float GammaToLinearSpace(float value);
// The way back: a linear value sRGB-encoded, 0 for values at or below 0;
// above 1 as a 1/2.2 power.
float LinearToGammaSpace(float value);

#pragma once

// Fixed sizes of the math value types.

constexpr int kGradientMaxNumKeys = 8;              // colour keys and alpha keys of a Gradient, each
constexpr int kOptimizedGradientMaxEntries = 16;    // times and colours of an OptimizedGradient
constexpr int kFloatToHalfTableSize = 256;          // one entry per float exponent byte
constexpr int kSphericalHarmonicsL2Coefficients = 9; // per colour channel
constexpr int kSphericalHarmonicsL2Floats = 27;     // 9 coefficients x red, green, blue
constexpr int kSphericalHarmonicsShaderConstants = 7; // float4 values of GetShaderConstants
constexpr int kRandomLaneCount = 4;                 // lanes of the interleaved random seed

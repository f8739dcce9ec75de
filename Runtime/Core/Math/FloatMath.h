#pragma once
#include <cstdint>

// Scalar helpers on compiler built-ins, so the vector headers need no
// <cmath>. Every routine here is exact IEEE arithmetic: no approximations.

constexpr float kPI = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPI / 180.0f;
constexpr float kRad2Deg = 180.0f / kPI;
constexpr float kFloatInfinity = __builtin_inff();

inline float Sqrt(float value) { return __builtin_sqrtf(value); }
inline double Sqrt(double value) { return __builtin_sqrt(value); }
inline float Abs(float value) { return __builtin_fabsf(value); }
inline double Abs(double value) { return __builtin_fabs(value); }
inline float Floor(float value) { return __builtin_floorf(value); }
inline bool IsFinite(float value) { return __builtin_isfinite(value); }

template <typename T>
constexpr T Min(T a, T b) { return b < a ? b : a; }
template <typename T>
constexpr T Max(T a, T b) { return a < b ? b : a; }

// The lane arithmetic of four-wide max then min, so a NaN value comes out as low.
inline float Clamp(float value, float low, float high)
{
    const float raised = value > low ? value : low;
    return raised < high ? raised : high;
}
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

inline bool CompareApproximately(float a, float b, float tolerance = 1e-6f) { return Abs(a - b) <= tolerance; }

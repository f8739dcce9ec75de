#pragma once
#include <cmath>
#include <cstdint>

#include "Scripts/Engine/ScriptValueTypes.h"

// Mathf: single-precision scalar functions, inline so that callers compile
// them in place. The transcendental ones go through double as the class
// library's Math does.
namespace KestuEngine
{
inline float Mathf_Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
inline float Mathf_Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
inline float Mathf_Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
inline float Mathf_Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }
inline float Mathf_Log(float f, float p)
{
    const float quotient = static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(p)));
    return quotient == 0.0f ? 0.0f : quotient;
}
inline float Mathf_Sqrt(float f) { return std::sqrt(f); }
inline float Mathf_Abs(float f) { return std::fabs(f); }
inline float Mathf_Ceil(float f) { return static_cast<float>(std::ceil(static_cast<double>(f))); }
inline float Mathf_Floor(float f) { return static_cast<float>(std::floor(static_cast<double>(f))); }
// Conversion to int32 as the runtime converts: saturating, NaN to 0.
int32_t Mathf_ToInt32(double value);
inline int32_t Mathf_CeilToInt(float f) { return Mathf_ToInt32(std::ceil(static_cast<double>(f))); }
inline int32_t Mathf_FloorToInt(float f) { return Mathf_ToInt32(std::floor(static_cast<double>(f))); }
// Halves to the even neighbour, in double precision.
double Mathf_RoundHalfEven(double value);
inline float Mathf_Round(float f) { return static_cast<float>(Mathf_RoundHalfEven(f)); }
inline int32_t Mathf_RoundToInt(float f) { return Mathf_ToInt32(Mathf_RoundHalfEven(f)); }
inline float Mathf_Sign(float f) { return f < 0.0f ? -1.0f : 1.0f; }
inline float Mathf_Min(float a, float b) { return a < b ? a : b; }
inline float Mathf_Max(float a, float b) { return a > b ? a : b; }
// The lower bound is tested first: with crossed bounds min wins below it.
inline float Mathf_Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
inline int32_t Mathf_ClampInt(int32_t value, int32_t min, int32_t max) { return value < min ? min : (value > max ? max : value); }
inline float Mathf_Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
inline float Mathf_Lerp(float a, float b, float t) { return a + (b - a) * Mathf_Clamp01(t); }
inline float Mathf_InverseLerp(float a, float b, float value) { return a == b ? 0.0f : Mathf_Clamp01((value - a) / (b - a)); }
inline float Mathf_StepTowards(float current, float target, float maxDelta)
{
    if (Mathf_Abs(target - current) <= maxDelta)
        return target;
    return current + Mathf_Sign(target - current) * maxDelta;
}
inline float Mathf_Repeat(float t, float length)
{
    const float r = t - Mathf_Floor(t / length) * length;
    return r < 0.0f ? 0.0f : (r > length ? length : r);
}
// Mathf.Epsilon: FloatLimits reports flush-to-zero, so the smallest normal float.
float Mathf_get_Epsilon();
bool Mathf_Approximately(float a, float b);
float Mathf_SmoothApproach(float current, float target, float* velocity, float smoothTime, float maxSpeed, float deltaTime);
// Through the internal calls of the same names.
float Mathf_GammaToLinearSpace(float value);
float Mathf_LinearToGammaSpace(float value);

// ---- Matrix4x4 --------------------------------------------------------------
void Matrix4x4_ctor(Matrix4x4_t* self, Vector4_t column0, Vector4_t column1, Vector4_t column2, Vector4_t column3);
Vector4_t Matrix4x4_GetColumn(Matrix4x4_t* self, int32_t index);
Vector3_t Matrix4x4_MultiplyPoint3x4(Matrix4x4_t* self, Vector3_t point);
Matrix4x4_t Matrix4x4_get_identity();
Matrix4x4_t Matrix4x4_get_zero();
bool Matrix4x4_Equals(Matrix4x4_t* self, VurdelObject* other);
int32_t Matrix4x4_GetHashCode(Matrix4x4_t* self);
VurdelString* Matrix4x4_ToString(Matrix4x4_t* self);
}

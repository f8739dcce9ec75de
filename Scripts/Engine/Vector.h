/*
 * Provides the value arithmetic on two, three and four floats that scripts and native callers
 * share. Most functions build on a short chain: the squared length feeds the length, and the
 * length feeds normalising, clamping and distance, while `==` takes the squared length of a
 * difference. The inline functions keep no state; the constants declared at the end are read from
 * static storage filled in Vector.cpp. Operators take and return copies, whereas functions with a
 * self pointer work on the caller's struct.
 */
#pragma once
#include <cmath>

#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// Vector2, Vector3 and Vector4: pure managed arithmetic, inline so that
// callers compile it in place. Lengths add squares left to right and take a
// single-precision root; `==` is approximate, Equals exact.
namespace KestuEngine
{
// 1e-5: a vector no longer than this normalises to zero.
constexpr float kVectorNormalizeEpsilon = 1e-5f;
// 1e-10 in single precision: `==` tests the squared distance against it.
constexpr float kVectorEqualitySqrEpsilon = 9.99999944e-11f;

// ---- Vector2 ----------------------------------------------------------------
inline Vector2_t Vector2_op_Addition(Vector2_t a, Vector2_t b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2_t Vector2_op_Subtraction(Vector2_t a, Vector2_t b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2_t Vector2_op_Multiply(Vector2_t a, float d) { return {a.x * d, a.y * d}; }
// Division by zero does not raise: under IEEE rules a non-zero component becomes infinite and 0 /
// 0 becomes NaN.
inline Vector2_t Vector2_op_Division(Vector2_t a, float d) { return {a.x / d, a.y / d}; }
inline Vector2_t Vector2_Scale(Vector2_t a, Vector2_t b) { return {a.x * b.x, a.y * b.y}; }
inline float Vector2_Dot(Vector2_t a, Vector2_t b) { return a.x * b.x + a.y * b.y; }
// The squares are single-precision, so a component around 1e20 overflows to infinity here, and the
// length is then infinite too.
inline float Vector2_get_sqrMagnitude(Vector2_t* self) { return self->x * self->x + self->y * self->y; }
inline float Vector2_get_magnitude(Vector2_t* self) { return std::sqrt(Vector2_get_sqrMagnitude(self)); }
// Works in place. (3, 4) has length 5 and becomes (0.6, 0.8).
inline void Vector2_Normalize(Vector2_t* self)
{
    // The length is stored before *self is overwritten, so both components are divided by the same
    // value. A NaN length fails the comparison and gives zero, just as a tiny vector does.
    const float m = Vector2_get_magnitude(self);
    *self = m > kVectorNormalizeEpsilon ? Vector2_op_Division(*self, m) : Vector2_t{0.0f, 0.0f};
}
inline Vector2_t Vector2_get_normalized(Vector2_t* self)
{
    // Normalising a copy leaves the caller's vector unchanged.
    Vector2_t copy = *self;
    Vector2_Normalize(&copy);
    return copy;
}
inline bool Vector2_op_Equality(Vector2_t a, Vector2_t b)
{
    // The squared length is read through a pointer, so the difference needs a named variable.
    Vector2_t d = Vector2_op_Subtraction(a, b);
    // A difference of 0.000005 in x squares to 2.5e-11 and counts as equal; 0.00002 squares to
    // 4e-10 and does not. NaN is never below the limit, so a vector containing NaN is unequal even
    // to itself.
    return Vector2_get_sqrMagnitude(&d) < kVectorEqualitySqrEpsilon;
}
// The exact negation of `==`, so NaN components make this true.
inline bool Vector2_op_Inequality(Vector2_t a, Vector2_t b) { return !Vector2_op_Equality(a, b); }
inline Vector2_t Vector2_op_Implicit_FromVector3(Vector3_t v) { return {v.x, v.y}; }
inline Vector3_t Vector2_op_Implicit_ToVector3(Vector2_t v) { return {v.x, v.y, 0.0f}; }

// ---- Vector3 ----------------------------------------------------------------
inline Vector3_t Vector3_op_Addition(Vector3_t a, Vector3_t b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3_t Vector3_op_Subtraction(Vector3_t a, Vector3_t b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3_t Vector3_op_Multiply(Vector3_t a, float d) { return {a.x * d, a.y * d, a.z * d}; }
inline Vector3_t Vector3_op_Division(Vector3_t a, float d) { return {a.x / d, a.y / d, a.z / d}; }
inline float Vector3_Dot(Vector3_t a, Vector3_t b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Vector3_SqrMagnitude(Vector3_t v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline float Vector3_Magnitude(Vector3_t v) { return std::sqrt(Vector3_SqrMagnitude(v)); }
inline float Vector3_get_sqrMagnitude(Vector3_t* self) { return Vector3_SqrMagnitude(*self); }
inline float Vector3_get_magnitude(Vector3_t* self) { return Vector3_Magnitude(*self); }
// The order of a and b does not matter, because the difference is squared.
inline float Vector3_Distance(Vector3_t a, Vector3_t b) { return Vector3_Magnitude(Vector3_op_Subtraction(a, b)); }
inline Vector3_t Vector3_Normalize(Vector3_t v)
{
    const float m = Vector3_Magnitude(v);
    // Returns a new value, unlike Vector2_Normalize, which changes its argument in place.
    return m > kVectorNormalizeEpsilon ? Vector3_op_Division(v, m) : Vector3_t{0.0f, 0.0f, 0.0f};
}
inline Vector3_t Vector3_get_normalized(Vector3_t* self) { return Vector3_Normalize(*self); }
inline Vector3_t Vector3_ClampLength(Vector3_t v, float maxLength)
{
    // Comparing squares spares a root for vectors already within the limit, which come back
    // unchanged. With maxLength 2, (3, 4, 0) has 25 > 4 and becomes (1.2, 1.6, 0). A vector over
    // the limit but no longer than 1e-5 normalises to zero, so zero is returned.
    if (Vector3_SqrMagnitude(v) > maxLength * maxLength)
        return Vector3_op_Multiply(Vector3_Normalize(v), maxLength);
    return v;
}
inline Vector3_t Vector3_Lerp(Vector3_t a, Vector3_t b, float t)
{
    // Clamping keeps the result between a and b. From x = 2 to x = 10, t = 0.25 gives 4, and t =
    // 1.5 is treated as 1 and gives 10.
    t = Mathf_Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// Works on each component separately, so the result may equal neither input: (1, 5, 2) and (3, 4,
// 2) give (1, 4, 2).
inline Vector3_t Vector3_Min(Vector3_t a, Vector3_t b) { return {Mathf_Min(a.x, b.x), Mathf_Min(a.y, b.y), Mathf_Min(a.z, b.z)}; }
inline Vector3_t Vector3_Max(Vector3_t a, Vector3_t b) { return {Mathf_Max(a.x, b.x), Mathf_Max(a.y, b.y), Mathf_Max(a.z, b.z)}; }
inline bool Vector3_op_Equality(Vector3_t a, Vector3_t b) { return Vector3_SqrMagnitude(Vector3_op_Subtraction(a, b)) < kVectorEqualitySqrEpsilon; }
inline bool Vector3_op_Inequality(Vector3_t a, Vector3_t b) { return !Vector3_op_Equality(a, b); }

// ---- Vector4 ----------------------------------------------------------------
inline Vector4_t Vector4_op_Subtraction(Vector4_t a, Vector4_t b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4_t Vector4_op_Division(Vector4_t a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
inline float Vector4_Dot(Vector4_t a, Vector4_t b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Vector4_SqrMagnitude(Vector4_t v) { return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w; }
inline float Vector4_get_sqrMagnitude(Vector4_t* self) { return Vector4_SqrMagnitude(*self); }
inline bool Vector4_op_Equality(Vector4_t a, Vector4_t b) { return Vector4_SqrMagnitude(Vector4_op_Subtraction(a, b)) < kVectorEqualitySqrEpsilon; }
// w becomes 0, so it adds nothing to a later dot product or length.
inline Vector4_t Vector4_op_Implicit_FromVector3(Vector3_t v) { return {v.x, v.y, v.z, 0.0f}; }

// ---- out of line: indexers, constants, Equals, GetHashCode, ToString ------
float Vector2_get_Item(Vector2_t* self, int32_t index);
// The index must be 0 or 1; anything else raises. Vector3 takes 0 to 2 and Vector4 0 to 3.
void Vector2_set_Item(Vector2_t* self, int32_t index, float value);
Vector2_t Vector2_get_zero();
Vector2_t Vector2_get_one();
Vector2_t Vector2_get_up();
Vector2_t Vector2_get_right();
bool Vector2_Equals(Vector2_t* self, VurdelObject* other);
int32_t Vector2_GetHashCode(Vector2_t* self);
VurdelString* Vector2_ToString(Vector2_t* self);

float Vector3_get_Item(Vector3_t* self, int32_t index);
void Vector3_set_Item(Vector3_t* self, int32_t index, float value);
Vector3_t Vector3_get_zero();
Vector3_t Vector3_get_one();
Vector3_t Vector3_get_up();
Vector3_t Vector3_get_down();
Vector3_t Vector3_get_left();
Vector3_t Vector3_get_right();
Vector3_t Vector3_get_forward();
Vector3_t Vector3_get_back();
bool Vector3_Equals(Vector3_t* self, VurdelObject* other);
int32_t Vector3_GetHashCode(Vector3_t* self);
VurdelString* Vector3_ToString(Vector3_t* self);

float Vector4_get_Item(Vector4_t* self, int32_t index);
void Vector4_set_Item(Vector4_t* self, int32_t index, float value);
Vector4_t Vector4_get_zero();
bool Vector4_Equals(Vector4_t* self, VurdelObject* other);
int32_t Vector4_GetHashCode(Vector4_t* self);
VurdelString* Vector4_ToString(Vector4_t* self);
}

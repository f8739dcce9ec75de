/*
 * Does the rotation arithmetic that needs no engine call inline, and declares the rest. The inline
 * functions take operands by copy and keep no state; both comparison operators rest on the dot
 * product.
 */
#pragma once
#include "Scripts/Engine/ScriptValueTypes.h"

// Quaternion: managed products and comparisons; construction, interpolation
// and inversion through internal calls.
namespace KestuEngine
{
// 0.999999 in single precision: `==` tests the dot product against it.
constexpr float kQuaternionEqualityDot = 0.999999f;
// π / 180 in single precision.
constexpr float kDegreesToRadians = 0.0174532924f;

// The brackets fix the order of the additions. Regrouping could change the last bits and tip a
// comparison close to the threshold.
inline float Quaternion_Dot(Quaternion_t a, Quaternion_t b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
// For unit quaternions, q and -q describe the same rotation but give a dot product of -1, so they
// compare unequal. A NaN component also gives false, and therefore true for `!=`.
inline bool Quaternion_op_Equality(Quaternion_t a, Quaternion_t b) { return Quaternion_Dot(a, b) > kQuaternionEqualityDot; }
inline bool Quaternion_op_Inequality(Quaternion_t a, Quaternion_t b) { return !Quaternion_op_Equality(a, b); }
// The order matters: applied to a vector, the product a * b turns it by b first and then by a.
inline Quaternion_t Quaternion_op_Multiply(Quaternion_t a, Quaternion_t b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// The rotation matrix of a unit quaternion applied as is: no normalisation.
inline Vector3_t Quaternion_op_MultiplyVector(Quaternion_t q, Vector3_t p)
{
    // Doubling once turns matrix terms such as 2(xy - wz) into x * Y - w * Z. For q = (0, 0,
    // 0.7071, 0.7071), z * Z and w * Z are both about 1, so the point (1, 0, 0) goes to about (0,
    // 1, 0).
    const float X = q.x * 2.0f, Y = q.y * 2.0f, Z = q.z * 2.0f;
    return {(1.0f - (q.y * Y + q.z * Z)) * p.x + (q.x * Y - q.w * Z) * p.y + (q.x * Z + q.w * Y) * p.z,
            (q.x * Y + q.w * Z) * p.x + (1.0f - (q.x * X + q.z * Z)) * p.y + (q.y * Z - q.w * X) * p.z,
            (q.x * Z - q.w * Y) * p.x + (q.y * Z + q.w * X) * p.y + (1.0f - (q.x * X + q.y * Y)) * p.z};
}

Quaternion_t Quaternion_get_identity();
Quaternion_t Quaternion_AngleAxis(float angle, Vector3_t axis);
Quaternion_t Quaternion_LookRotation(Vector3_t forward, Vector3_t upwards);
Quaternion_t Quaternion_LookRotation1(Vector3_t forward);
Quaternion_t Quaternion_Lerp(Quaternion_t a, Quaternion_t b, float t);
Quaternion_t Quaternion_Inverse(Quaternion_t rotation);
Quaternion_t Quaternion_Euler(float x, float y, float z);
Quaternion_t Quaternion_Internal_FromEulerRad(Vector3_t euler);
bool Quaternion_Equals(Quaternion_t* self, VurdelObject* other);
int32_t Quaternion_GetHashCode(Quaternion_t* self);
VurdelString* Quaternion_ToString(Quaternion_t* self);
}

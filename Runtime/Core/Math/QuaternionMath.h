#pragma once
#include "Runtime/Core/Math/Quaternion.h"

class Matrix3x3f;
class Matrix4x4f;

// Rotation orders, named by the order the axes are applied in.
enum RotationOrder
{
    kOrderXYZ = 0, // Z * Y * X
    kOrderXZY = 1, // Y * Z * X
    kOrderYZX = 2, // X * Z * Y
    kOrderYXZ = 3, // Z * X * Y
    kOrderZXY = 4, // Y * X * Z
    kOrderZYX = 5, // X * Y * Z
    kRotationOrderCount = 6,
};

// The rotation of a unit quaternion. The 4 x 4 form has zero translation.
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out);
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out);
// From the 3 x 3 part of a rotation matrix; the result is normalised.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out);

// Angles in radians; an order outside 0-5 gives a zero quaternion.
Quaternionf EulerToQuaternion(const Vector3f& euler, int order);
// Radians. Near gimbal lock the middle angle is +-pi/2, the last applied angle
// 0 and the first applied angle carries the rest. Other orders give zero.
Vector3f QuaternionToEuler(const Quaternionf& q, int order);

// Basis with columns right, up, forward. Fails (identity) when forward is
// near zero or parallel to up; fails leaving out unchanged when the basis
// comes out non-orthonormal.
bool LookRotationToBasis(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);
// Fails without writing out when the basis fails.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out);

// Rotation of unit vector from onto unit vector to; opposite vectors give a
// half turn about an axis perpendicular to from.
void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& out);
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);

// Spherical interpolation along the shorter arc; nearly parallel inputs are
// interpolated linearly and normalised.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);
// Linear interpolation along the shorter arc, normalised.
Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t);

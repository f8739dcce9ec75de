/*
 * Converts vectors and quaternions between the engine's types and the kit's by copying components
 * in the same order, with no change of axes, scale or handedness.
 */
#pragma once
#include "PlatformLayer/PhysX/PxMath.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// Engine values to the kit's and back.
inline physx::PxVec3 ToKit(const Vector3f& v) { return physx::PxVec3(v.x, v.y, v.z); }
inline physx::PxQuat ToKit(const Quaternionf& q) { return physx::PxQuat(q.x, q.y, q.z, q.w); }
inline Vector3f FromKit(const physx::PxVec3& v) { return Vector3f(v.x, v.y, v.z); }
inline Quaternionf FromKit(const physx::PxQuat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

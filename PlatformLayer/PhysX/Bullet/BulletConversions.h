#pragma once
#include <LinearMath/btTransform.h>

#include "PlatformLayer/PhysX/PxMath.h"

// Kit values to Bullet's and back. Bullet is built with single-precision
// reals here, so the conversions copy floats.
namespace physx::kit
{
inline btVector3 ToBullet(const PxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBullet(const PxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBullet(const PxTransform& t) { return btTransform(ToBullet(t.q), ToBullet(t.p)); }

inline PxVec3 FromBullet(const btVector3& v) { return PxVec3(v.x(), v.y(), v.z()); }
inline PxQuat FromBullet(const btQuaternion& q) { return PxQuat(q.x(), q.y(), q.z(), q.w()); }
inline PxTransform FromBullet(const btTransform& t) { return PxTransform(FromBullet(t.getOrigin()), FromBullet(t.getRotation())); }
}

#pragma once
#include "PlatformLayer/PhysX/PxFoundation.h"

// The kit's fixed numbers.
namespace physx
{
// Materials a physics object holds at once (indices are 16-bit, one reserved).
constexpr PxU32 kMaxMaterialCount = 65535;
// Seconds a body stays awake after a wake-up or a step with energy above its threshold.
constexpr PxReal kWakeCounterResetValue = 0.4f;
// Solver iterations a body may ask for.
constexpr PxU32 kMaxSolverIterations = 255;
// Contact points kept per pair of shapes (Bullet's manifold size).
constexpr PxU32 kMaxContactsPerPair = 4;
}

/*
 * Pulls the collision and trigger settings back into the ranges that the simulation works with.
 */
#include <algorithm>

#include "Runtime/Core/Math/FiniteValues.h"

#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"

namespace
{
constexpr float kMinRadiusScale = 0.01f;
} // namespace

void CollisionModule::CheckConsistency()
{
    m_Dampen.ClampScalar(0.0f, 1.0f);
    m_Bounce.ClampScalar(0.0f, 2.0f);
    m_EnergyLossOnCollision.ClampScalar(0.0f, 1.0f);
    // Max with the bound first sends NaN to the bound; std::max would keep it.
    maxKillSpeed = Max(0.0f, maxKillSpeed);
    // Runs after maxKillSpeed is settled, because that is the upper bound here: a minimum of 8
    // against a maximum of 5 becomes 5.
    minKillSpeed = Min(maxKillSpeed, FiniteOr(minKillSpeed, 0.0f));
    radiusScale = Max(kMinRadiusScale, radiusScale);
    maxCollisionShapes = std::max(maxCollisionShapes, 0);
    colliderForce = Max(0.0f, colliderForce);
}

void TriggerModule::CheckConsistency() { radiusScale = Max(kMinRadiusScale, radiusScale); }

#include <algorithm>

#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"

namespace
{
constexpr float kMinRadiusScale = 0.01f;

// Only the scalar is clamped; the optimized form follows it.
void ClampCurveScalar(MinMaxCurve& curve, float low, float high)
{
    curve.SetScalar(std::clamp(curve.GetScalar(), low, high));
    curve.RebuildReady();
}
} // namespace

void CollisionModule::CheckConsistency()
{
    ClampCurveScalar(m_Dampen, 0.0f, 1.0f);
    ClampCurveScalar(m_Bounce, 0.0f, 2.0f);
    ClampCurveScalar(m_EnergyLossOnCollision, 0.0f, 1.0f);
    maxKillSpeed = std::max(maxKillSpeed, 0.0f);
    minKillSpeed = std::min(minKillSpeed, maxKillSpeed);
    radiusScale = std::max(radiusScale, kMinRadiusScale);
    maxCollisionShapes = std::max(maxCollisionShapes, 0);
    colliderForce = std::max(colliderForce, 0.0f);
}

void TriggerModule::CheckConsistency() { radiusScale = std::max(radiusScale, kMinRadiusScale); }

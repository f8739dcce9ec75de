#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class Transform;
struct ParticleCollisionData;

// Collisions with planes or the world, their response and their events.
class CollisionModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(CollisionModule)

public:
    static constexpr int kPlaneCount = 6;

    CollisionModule() { Reset(); }
    // Activation and the per-frame world data (filled with the module).
    void AwakeFromSeed(uint32_t /*systemSeed*/) {}
    void PrepareMainThread() {}
    // After every read: the curve scalars into their ranges, then the kill
    // speeds, the radius scale, the shape budget and the force.
    void CheckConsistency();
    void Reset()
    {
        enabled = false;
        type = 0;
        collisionMode = 0;
        colliderForce = 0.0f;
        multiplyColliderForceByCollisionAngle = true;
        multiplyColliderForceByParticleSpeed = false;
        multiplyColliderForceByParticleSize = false;
        for (PPtr<Transform>& plane : planes)
            plane = PPtr<Transform>();
        m_Dampen.Reset(kMinMaxCurveConstant, 0.0f);
        m_Bounce.Reset(kMinMaxCurveConstant, 1.0f);
        m_EnergyLossOnCollision.Reset(kMinMaxCurveConstant, 0.0f);
        minKillSpeed = 0.0f;
        maxKillSpeed = 10000.0f;
        radiusScale = 1.0f;
        collidesWith = ~0u;
        maxCollisionShapes = 256;
        quality = 0;
        voxelSize = 0.5f;
        collisionMessages = false;
        collidesWithDynamic = true;
        interiorCollisions = false;
    }

    int32_t type = 0;
    int32_t collisionMode = 0;
    float colliderForce = 0.0f;
    bool multiplyColliderForceByCollisionAngle = false;
    bool multiplyColliderForceByParticleSpeed = false;
    bool multiplyColliderForceByParticleSize = false;
    PPtr<Transform> planes[kPlaneCount]; // plane0 .. plane5
    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    float minKillSpeed = 0.0f;
    float maxKillSpeed = 0.0f;
    float radiusScale = 0.0f;
    uint32_t collidesWith = 0; // layer mask
    int32_t maxCollisionShapes = 0;
    int32_t quality = 0;
    float voxelSize = 0.0f;
    bool collisionMessages = false;
    bool collidesWithDynamic = false;
    bool interiorCollisions = false;
    ParticleCollisionData* collisionData = nullptr;
    RandomState4 random = SameLaneRandomState4(0);
};

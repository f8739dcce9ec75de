#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class CellDirectionCache;
class IRaycast;
class ParticleBuffer;
class Transform;
struct ParticleCollisionRecord;
struct ParticleQuerySettings;
struct ParticleUpdateData;

// Collisions with planes or the world, their response and their events.
class CollisionModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(CollisionModule)

public:
    static constexpr int kPlaneCount = 6;

    CollisionModule() { Reset(); }
    ~CollisionModule() override;
    // Activation and restart: lane i of the generator from the seed + 367 i.
    void AwakeFromSeed(uint32_t systemSeed);
    // Main thread, before the update job: the planes in world space, and
    // the cache the first time medium or low quality world collision needs it.
    void Prepare(ParticleUpdateData& data);
    bool UsesCache() const { return cache != nullptr && type == 1 && quality >= 1; }
    // The event pass of a step: the particles from `first` on that collide
    // during the step bounce, lose lifetime, die when too slow or too fast,
    // and fire the collision sub-emitters.
    void Update(ParticleUpdateData& data, ParticleBuffer& buffer, size_t first, float stepTime);
    // The physics query's settings from the module's.
    ParticleQuerySettings QuerySettings() const;
    // A swept sphere per particle against the physics world: its hits (in the
    // simulation space) and the pushes on rigidbodies. With the cache only the
    // query window's particles are swept (a fixed-length probe each); the
    // window and the update's budget move on, and the other particles take
    // the cached plane of their cell and direction.
    void CollideWorld(ParticleUpdateData& data, const ParticleBuffer& buffer, size_t first, float stepTime, IRaycast& raycast,
                      dynamic_array<ParticleCollisionRecord>& hits);
    // The response to the hits, last to first; with `retest` (cached hits)
    // a hit counts only when the particle's own motion crosses its plane.
    void RespondToCollisions(ParticleUpdateData& data, ParticleBuffer& buffer, const dynamic_array<ParticleCollisionRecord>& hits, float stepTime,
                             bool retest);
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
    // Medium and low quality: the planes found per cell and direction, made
    // on first need and kept with the module.
    CellDirectionCache* cache = nullptr;
    RandomState4 random = SameLaneRandomState4(0);
};

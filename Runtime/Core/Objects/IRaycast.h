#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/InstanceID.h"

template <typename T>
class dynamic_array;
class Collider;
class GameObject;
class Rigidbody;

// One hit of a world query, as scripts see it (48 bytes). The face index is
// the source triangle on a concave mesh and -1 on anything else; the
// collider is native here and becomes its script object when handed over.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceIndex;
    float distance;
    float barycentric[2];
    Collider* collider;
};
static_assert(sizeof(RaycastHit) == 48 && offsetof(RaycastHit, faceIndex) == 24 && offsetof(RaycastHit, distance) == 28 &&
                  offsetof(RaycastHit, barycentric) == 32 && offsetof(RaycastHit, collider) == 40,
              "scripts read the hit record by these offsets");

// Whether a query reports triggers.
enum QueryTriggerInteraction : int32_t
{
    // The physics settings' queries-hit-triggers flag decides.
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2,
};

// Four particle segments, one per lane, in world space.
struct ParticleSegmentGroup
{
    int32_t particleIndex[4];
    float startX[4], startY[4], startZ[4];
    float endX[4], endY[4], endZ[4];
    float radius[4];
};

// The same with a result per lane: 1 when the lane touches a listed collider.
struct ParticleTestGroup : ParticleSegmentGroup
{
    int32_t result[4];
};

struct ParticleCollisionRecord
{
    int32_t particleIndex;
    Vector3f start;
    Vector3f direction;
    Vector3f normal;
    Vector3f point;
    InstanceID colliderID;
    // The collider's rigidbody, or the collider itself when it has none.
    InstanceID bodyOrColliderID;
};

struct ParticleForceRecord
{
    Vector3f force;
    Vector3f point;
    Rigidbody* body;
};

struct ParticleQuerySettings
{
    uint32_t layerMask;
    // Colliders a batch considers at most; below 1 nothing is queried.
    int32_t candidateCapacity;
    float colliderForce;
    uint8_t includeDynamicColliders;
    uint8_t multiplyByParticleSize;
    uint8_t multiplyByParticleSpeed;
    uint8_t multiplyByCollisionAngle;
};

struct ParticleStepParameters
{
    float deltaTime;
};

// How other subsystems (the camera's mouse events, particle collision) query
// the physics world without depending on it (GetIRaycast,
// ModuleInterfaces.h). Main thread.
class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // Sphere sweeps of a batch of particle segments against the world: a
    // collision record per lane that hits, and force records for the bodies hit.
    virtual void BatchSweepParticles(const ParticleStepParameters& step, const dynamic_array<ParticleSegmentGroup>& groups, int32_t particleCount,
                                     const ParticleQuerySettings& settings, dynamic_array<ParticleCollisionRecord>& collisions,
                                     dynamic_array<ParticleForceRecord>& forces) = 0;
    virtual void ApplyParticleForces(const dynamic_array<ParticleForceRecord>& forces) = 0;
    // Writes every lane's result: whether its segment touches one of the colliders.
    virtual void BatchTestColliders(ParticleTestGroup* groups, int32_t groupCount, Collider* const* colliders, int32_t colliderCount) = 0;
    virtual bool RaycastClosest(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance) = 0;
    // Appends every hit, in the order found.
    virtual void RaycastAllInto(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits, float maxDistance) = 0;
    // The hit collider's rigidbody's game object, else the collider's; null without a collider.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
};

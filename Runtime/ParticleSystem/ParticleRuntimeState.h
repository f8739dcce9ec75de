#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/InstanceID.h"

struct ParticleMainSettings;

// Play states of a particle system.
enum ParticlePlayState : int32_t
{
    kParticleStopped = 0,
    kParticlePlaying = 1,
    kParticlePaused = 2,
};

// Emissions the procedural update records instead of stepping, spawned in
// closed form at the end of the update.
struct ParticlePendingEmission
{
    float cycleTime = 0.0f;
    float age = 0.0f;
    float carry = 0.0f;
    float interval = 0.0f;
    int32_t count = 0;
    uint64_t rateCount = 0;
};

// A force a colliding particle exerts on a rigidbody, applied on the main
// thread once the frame's jobs are done.
struct ParticleColliderForce
{
    InstanceID body = kInstanceIDNone;
    Vector3f position;
    Vector3f force;
};

// The emission bookkeeping: rate spacing, the fractional particle carried
// to the next count, and the generator of emission randomness.
struct ParticleEmissionState
{
    float spacing = 0.0f;
    float carry = 0.0f;
    Rand random{0};
};

// What a particle system knows about its play and its emitter beyond the
// serialized settings; never saved. Written by the system's update job and,
// with the job completed, on the main thread.
//
// The first lines hold what the main thread's preparation writes and the
// job only reads, one matrix to a line; the job's own writes start on a line
// of their own. A preparation that finds these values unchanged leaves the
// lines shared instead of taking them from the thread that ran the update.
struct alignas(64) ParticleRuntimeState
{
    ParticleRuntimeState();

    // Cycle time += d; looping wraps once past the cycle length, otherwise
    // the cycle time stops at it.
    void AdvanceCycle(const ParticleMainSettings& settings, float d);

    Matrix4x4f emitterMatrix = Matrix4x4f::identity;
    Matrix4x4f emitterInSpaceMatrix = Matrix4x4f::identity;
    Matrix4x4f inverseEmitterMatrix = Matrix4x4f::identity;
    Matrix3x3f emitterRotation = Matrix3x3f::identity;
    Vector3f shapeScale{1.0f, 1.0f, 1.0f};
    Vector3f particleScale{1.0f, 1.0f, 1.0f};
    // Whether inverseEmitterMatrix is the inverse of emitterMatrix as the
    // last preparation computed it: true keeps it while the matrix stays.
    bool inverseMatchesEmitter = false;
    bool isSubEmitter = false;
    // The rigidbody the emitter velocity comes from, when there is one.
    bool rigidbodySourceOn = false;
    // Set by a read that changed the scaling mode, announced by the frame end.
    bool transformNotificationPending = false;
    // Filled by world collision jobs, applied and emptied by the frame start.
    dynamic_array<ParticleColliderForce> colliderForces;
    Vector3f previousEmitterPosition{0.0f, 0.0f, 0.0f};
    Vector3f previousBodyPosition{0.0f, 0.0f, 0.0f};
    Vector3f bodyPosition{0.0f, 0.0f, 0.0f};
    Vector3f bodyVelocity{0.0f, 0.0f, 0.0f};

    alignas(64) float accumulatedTime = 0.0f;
    float startDelayLeft = 0.0f;
    int32_t playState = kParticleStopped;
    bool needsRestart = true;
    bool emissionStopped = false;
    int64_t raycastBudgetOfUpdate = 0;
    // Where the next cached world collision query starts among the particles.
    int64_t collisionWindowStart = 0;
    bool procedural = true;
    bool cullingBlocked = false;
    bool culled = false;
    bool resetEmitterVelocity = true;
    double cullTime = 0.0;
    double stopTime = 0.0;
    Vector3f emitterVelocity{0.0f, 0.0f, 0.0f};
    // Simulation-space bounds: minimum x, y, z, then maximum x, y, z.
    float localBounds[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float sizeBound = 0.0f;
    float cycleTime = 0.0f;
    dynamic_array<ParticlePendingEmission> pendingEmissions;
    ParticleEmissionState emission;
};

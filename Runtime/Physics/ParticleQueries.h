#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/IRaycast.h"

// Particle collision with the physics world: whole batches of segments
// against one broad query, groups of four lanes culled by bounds before any
// per-lane sphere sweep. Main thread.

// Lanes that hit get a collision record (the nearest hit; a particle that
// starts inside a collider is pushed out, its normal reversed), and bodies
// hit while the world plays get a force record.
void BatchSweepParticles(const ParticleStepParameters& step, const dynamic_array<ParticleSegmentGroup>& groups, int32_t particleCount,
                         const ParticleQuerySettings& settings, dynamic_array<ParticleCollisionRecord>& collisions,
                         dynamic_array<ParticleForceRecord>& forces);
// Each non-zero force at its point on its body, unless the body is kinematic or out of the scene.
void ApplyParticleForces(const dynamic_array<ParticleForceRecord>& forces);
// Every lane of a group that meets a listed collider gets its result: 1 on a touch, else 0.
void BatchTestColliders(ParticleTestGroup* groups, int32_t groupCount, Collider* const* colliders, int32_t colliderCount);

#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

class CollisionModule;
class Matrix4x4f;
class ParticleBuffer;
struct ParticleCollisionRecord;
struct ParticleUpdateData;

// An infinite plane: p lies on it when normal . p + distance = 0.
struct CollisionPlane
{
    Vector3f normal;
    float distance;
    int32_t instanceID; // the plane transform's
};

// Main thread, before the update job: the live plane transforms, in field
// order, as world-space planes in the update data (job memory, freed with it).
void PrepareCollisionPlanes(const CollisionModule& module, ParticleUpdateData& data);
// In the job: the planes into the simulation space of a local-space system.
void TransformCollisionPlanes(ParticleUpdateData& data, const Matrix4x4f& worldToLocal);
// A hit for every particle from `first` on within reach of a plane it moves
// into: the first such plane in order wins. A particle moving along a plane
// or away from it does not collide with it.
void CollideWithPlanes(const CollisionPlane* planes, int64_t planeCount, const ParticleBuffer& buffer, size_t first, float radiusFactor,
                       dynamic_array<ParticleCollisionRecord>& hits);
// The particle's collision radius factor times its size: the current size
// where kept, else the start size; the largest axis with sizes per axis.
float ParticleCollisionSize(const ParticleBuffer& buffer, size_t i);

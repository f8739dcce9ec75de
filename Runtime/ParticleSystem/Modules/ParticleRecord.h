#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

class ParticleBuffer;

// A self-contained copy of one particle, thirty 4-byte words, for passes
// that read a single particle (a particle's light, its trail's colour) and
// for the renderer side.
struct ParticleRecord
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f animatedVelocity{0.0f, 0.0f, 0.0f};
    Vector3f emitterVelocity{0.0f, 0.0f, 0.0f}; // at birth; 0 without that group
    Vector3f rotationAxis{0.0f, 1.0f, 0.0f}; // (0, 1, 0) without that group
    Vector3f rotation{0.0f, 0.0f, 0.0f}; // x and y 0 without 3D rotation
    Vector3f angularVelocity{0.0f, 0.0f, 0.0f}; // written only with that group
    Vector3f size{0.0f, 0.0f, 0.0f}; // y and z equal x without 3D size
    ColorRGBA32 color{0, 0, 0, 0};
    uint32_t randomSeed = 0;
    float remainingLifetime = 0.0f; // seconds
    float startLifetime = 0.0f; // seconds
    float subEmitterAccumulator[2] = {0.0f, 0.0f}; // those not in use 0
};
static_assert(sizeof(ParticleRecord) == 30 * 4, "thirty words, no padding");

// Records out[0 .. count) from the particles first .. first + count of the
// buffer, which must hold them. Any thread: reads only the buffer.
void CopyParticlesToRecords(const ParticleBuffer& buffer, ParticleRecord* out, size_t count, size_t first);

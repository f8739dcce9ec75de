#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

class EmissionModule;
class ParticleBuffer;
struct ParticleEmissionState;
struct ParticleUpdateData;

// What one parent particle hands a sub-emitter: where it is and how it
// moves in world space, the values it passes on, and how many particles to
// spawn over which time.
struct SubEmitterEmitRequest
{
    ParticleEmissionState* emission = nullptr;
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f}; // velocity plus animated velocity
    ColorRGBA32 color{255, 255, 255, 255};
    Vector3f size{1.0f, 1.0f, 1.0f};
    Vector3f rotation{0.0f, 0.0f, 0.0f};
    Vector3f rotationAxis{0.0f, 0.0f, 0.0f};
    int64_t count = 0;
    int64_t secondCount = 0; // the rate particles among them, spread over the step
    int32_t entryIndex = 0; // in the update's whole entry block
    float timeStep = 0.0f;
    float time = 0.0f;
    float parentTime = 0.0f; // the parent's time still to simulate
};

// The inherit bits of a sub-emitter entry.
enum SubEmitterInherit : int32_t
{
    kSubEmitterInheritColor = 1,
    kSubEmitterInheritSize = 2,
    kSubEmitterInheritRotation = 4,
};

// A particle's position and velocity (plus animated velocity) in world space.
void GetParticleWorldState(const ParticleUpdateData& data, const ParticleBuffer& buffer, size_t particle, Vector3f& position, Vector3f& velocity);
// The inherited values of the request from the particle, as the bits ask.
void FillInheritedValues(SubEmitterEmitRequest& request, const ParticleBuffer& buffer, size_t particle, int32_t properties);
// A collision or death event's count: drawn between the first burst's two
// counts; 0 without bursts.
int64_t CountFromFirstBurst(const EmissionModule& emission, ParticleEmissionState& state);

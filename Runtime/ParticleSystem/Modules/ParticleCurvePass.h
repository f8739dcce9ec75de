#pragma once
#include <cstddef>
#include <cstdint>

class MinMaxCurve;
class ParticleBuffer;
struct ParticleSpeedMap;

// Where a module samples its curves: at the particle's normalized age, or,
// with a speed map, at its mapped speed.
struct ParticleCurveTime
{
    const ParticleSpeedMap* speed = nullptr;
};

// The size pass of one size module over particles 0 .. end: current size[a] =
// source[a] × max(0, curve a at (t, r)), the source being the current size
// when fromCurrent, else the start size. Axis x alone, or x, y and z with 3D
// sizes; the curves are x, y, z (all three the same without separate axes).
void ScaleParticleSizes(const MinMaxCurve* const (&curves)[3], ParticleCurveTime time, uint32_t stream, bool fromCurrent,
                        ParticleBuffer& buffer, size_t end);

// The angular-velocity pass of one rotation module over first .. end:
// angular velocity[a] += sign × curve a at (t, rv), for z alone or (with
// separate axes) x, y and z. The sign is -1 where the particle's direction
// value is not above flipProbability.
void AddParticleSpin(const MinMaxCurve* const (&curves)[3], bool separateAxes, ParticleCurveTime time, uint32_t stream, float flipProbability,
                     ParticleBuffer& buffer, size_t first, size_t end);

// The stream of the rotation direction value, shared by the initial module's
// emission and both rotation modules.
constexpr uint32_t kParticleRotationDirectionStream = 0xFF2BB1A4u;

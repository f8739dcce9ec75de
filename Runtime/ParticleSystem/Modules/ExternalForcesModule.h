#pragma once
#include <cstddef>

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ParticleUpdateData;

// The scene's wind zones pushing the particles, scaled by `multiplier`.
class ExternalForcesModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ExternalForcesModule)

public:
    ExternalForcesModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        multiplier = 1.0f;
    }
    // Main thread, before the update job: one snapshot per listed wind zone
    // in the update's records (job-temporary memory, freed with them), and
    // the wind time (WindZones.cpp holds the list).
    static void CaptureWindZones(ParticleUpdateData& data);
    // The update job's pass over particles first .. end: each directional
    // zone adds its direction times its strength, the multiplier and the
    // particle's step (`dts`, or `dt` for all) to the velocity; a spherical
    // zone that reaches the system's bounds pulls the particles inside its
    // radius towards its centre, weakening with the squared distance.
    void Update(const ParticleUpdateData& data, ParticleBuffer& buffer, size_t first, size_t end, float dt, const float* dts) const;

    float multiplier = 0.0f;
};

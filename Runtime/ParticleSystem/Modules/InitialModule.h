#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class Matrix4x4f;
class ParticleBuffer;
struct ParticleMainSettings;
struct ParticlePendingEmission;

// The start values of every new particle; always treated as enabled.
class InitialModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(InitialModule)

public:
    // The most particles a system may hold, whatever a file or a script asks.
    static constexpr int32_t kMaxParticlesCap = 4194304;

    InitialModule() { Reset(); }
    // Activation and restart: lane i of the generator from the seed + 367 i.
    void AwakeFromSeed(uint32_t systemSeed) { random = SeedRandom4(systemSeed); }
    // After every transfer: lifetimes, speeds, sizes, gravity and the particle
    // budget inside their ranges, the curves' cubic forms rebuilt.
    void CheckConsistency();
    // The world's gravity (not yet times the modifier), or zero for a zero
    // modifier. Without physics (0, -9.81, 0) and a warning once per process.
    Vector3f GetGravity() const;
    // Start values of the particles first .. count of the buffer, emitted at
    // cycle time `time`, from the emitter matrix (the identity in local space).
    // Runs on the update's thread: steps the module's generator.
    void Spawn(const ParticleMainSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& emitterMatrix, size_t first, float time);
    // Start values of one recorded emission's particles, aged by the time
    // since it, written at `*counter` on (which grows by what was written):
    // a group of four all of whose particles would already be dead takes one
    // draw and is skipped. The buffer holds room for every recorded particle;
    // `since` (one entry per buffer slot) takes each written particle's time
    // since its emission.
    void SpawnProcedural(const ParticleMainSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& emitterMatrix, const Vector3f& emitterVelocity,
                         const ParticlePendingEmission& record, size_t* counter, float* since);
    // The gravity pass of the first per-particle pass, particles first .. end
    // with each one's step (dts[i - first], or dt for all when dts is null).
    // Gravity is turned into the simulation space by the inverse emitter
    // rotation unless the space is world.
    void Update(const ParticleMainSettings& settings, const Matrix4x4f& inverseEmitterMatrix, float cycleTime, ParticleBuffer& buffer, size_t first,
                size_t end, float dt, const float* dts, bool rotationModules) const;
    void Reset()
    {
        enabled = true;
        startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
        startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
        startColor.Reset(kMinMaxGradientColor);
        for (MinMaxCurve* curve : {&startSize, &startSizeY, &startSizeZ})
            curve->Reset(kMinMaxCurveConstant, 1.0f);
        for (MinMaxCurve* curve : {&startRotationX, &startRotationY, &startRotation})
            curve->Reset(kMinMaxCurveConstant, 0.0f);
        randomizeRotationDirection = 0.0f;
        inheritVelocity = 0.0f;
        maxNumParticles = 1000;
        size3D = false;
        rotation3D = false;
        gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
    }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    float randomizeRotationDirection = 0.0f;
    // Read from old files only, to enable the InheritVelocity module.
    float inheritVelocity = 0.0f;
    int32_t maxNumParticles = 0;
    bool size3D = false;
    bool rotation3D = false;
    MinMaxCurve gravityModifier;
    RandomState4 random = SameLaneRandomState4(0);
    // Values a parent particle hands a sub-emitter's spawn; defaults otherwise.
    ColorRGBA32 overrideTint{255, 255, 255, 255};
    Vector3f overrideSize{1.0f, 1.0f, 1.0f};
    Vector3f overrideRotation{0.0f, 0.0f, 0.0f};
    Vector3f overrideAxis{0.0f, 0.0f, 0.0f};
};

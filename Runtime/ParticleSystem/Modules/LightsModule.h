#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class Light;
class Matrix4x4f;
class ParticleBuffer;
struct ActiveLight;
struct LightCullingParameters;
struct ParticleModuleSet;
struct SharedLightData;

// Random streams of the lights' per-particle factors.
constexpr uint32_t kLightsRangeStream = static_cast<uint32_t>(-1432315862);
constexpr uint32_t kLightsIntensityStream = 1532700938u;

// Real-time lights on a share (`ratio`) of the particles, copied from a template `light`.
class LightsModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(LightsModule)

public:
    LightsModule() { Reset(); }
    ~LightsModule() { ReleaseLights(); }
    // After every transfer: ratio into 0..1, no negative curve scalar or
    // light budget (LightsModule.cpp).
    void CheckConsistency();
    // Activation seeds the generator; clean-up releases every record.
    void AwakeFromSeed(uint32_t systemSeed) { SeedRandom(systemSeed); }
    void Cleanup() { ReleaseLights(); }
    // Main thread, before each update: the template light resolved.
    void PrepareMainThread();
    // The template's shared parameters for this update (null: none); a
    // template of another light than the pool's destroys every record.
    void UpdateTemplate(Light* templateLight);
    // The template data released and every record destroyed.
    void ReleaseLights();
    void SeedRandom(uint32_t seed);
    // Sets or clears the carries-a-light bit of the new particles.
    void SelectParticles(ParticleBuffer& buffer, size_t first, size_t count);
    // Places a record on every particle whose bit is set, after recycling
    // every record nobody else holds. meshes: widths of three sizes take
    // their cube root.
    void UpdateParticles(const ParticleModuleSet& modules, const Matrix4x4f& emitterMatrix, bool worldSimulation, const Vector3f& systemScale,
                         bool meshes, const ParticleBuffer& buffer);
    // Every active record held by nobody else back to the pool.
    void RecycleLights();
    // Hands the visible active records of the type to a camera's list, one
    // reference each, at most maxLights (0: all).
    void AddVisibleLights(const LightCullingParameters& parameters, dynamic_array<ActiveLight>& lights, uint64_t* added, int32_t type) const;
    size_t GetActiveCount() const { return m_Active.size(); }
    size_t GetPooledCount() const { return m_Free.size(); }
    const SharedLightData* GetActiveRecord(size_t index) const { return m_Active[index]; }
    // The template light and the generator are kept: a reset to defaults
    // does not forget which light the particles copy.
    void Reset()
    {
        ReleaseLights();
        m_RatioAccumulator = 0.0f;
        m_TemplateIdentity = kInstanceIDNone;
        enabled = false;
        ratio = 0.0f;
        randomDistribution = true;
        color = true;
        range = true;
        intensity = true;
        rangeCurve.Reset(kMinMaxCurveConstant, 1.0f);
        intensityCurve.Reset(kMinMaxCurveConstant, 1.0f);
        maxLights = 20;
    }

    float ratio = 0.0f;
    PPtr<Light> light;
    bool randomDistribution = false;
    bool color = false;
    bool range = false;
    bool intensity = false;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    int32_t maxLights = 0;
    Rand random{0};

private:
    float m_RatioAccumulator = 0.0f;
    SharedLightData* m_Template = nullptr;
    InstanceID m_TemplateIdentity = kInstanceIDNone;
    dynamic_array<SharedLightData*> m_Active{kMemParticles};
    dynamic_array<SharedLightData*> m_Free{kMemParticles};
};


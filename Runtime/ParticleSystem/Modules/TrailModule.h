#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class Matrix4x4f;
class ParticleBuffer;

// Random streams of the trail's per-particle choices.
constexpr uint32_t kTrailLifetimeStream = 884714267u;
constexpr uint32_t kTrailRatioStream = static_cast<uint32_t>(-1967131808);
constexpr uint32_t kTrailWidthStream = static_cast<uint32_t>(-19123109);
constexpr uint32_t kTrailColorOverLifetimeStream = 1494990940u;
constexpr uint32_t kTrailColorOverTrailStream = 1827843104u;

// Trails behind a share (`ratio`) of the particles.
class TrailModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(TrailModule)

public:
    TrailModule() { Reset(); }
    // After every transfer: ratio into 0..1, the lifetime scalar into 0..1,
    // no negative vertex distance or width scalar (TrailModule.cpp).
    void CheckConsistency();
    void Reset()
    {
        enabled = false;
        ratio = 1.0f;
        lifetime.Reset(kMinMaxCurveConstant, 1.0f);
        minVertexDistance = 0.2f;
        textureMode = 0;
        worldSpace = false;
        dieWithParticles = true;
        sizeAffectsWidth = true;
        sizeAffectsLifetime = false;
        inheritParticleColor = true;
        generateLightingData = false;
        colorOverLifetime.Reset(kMinMaxGradientColor);
        widthOverTrail.Reset(kMinMaxCurveConstant, 1.0f);
        colorOverTrail.Reset(kMinMaxGradientColor);
        resetTrails = false;
        trailClock = 0.0f;
    }

    // One recording pass over the particles from `from` on: expired points
    // go, then the particles that have a trail and moved farther than the
    // minimum distance from their newest point take a new one, stamped with
    // the trail clock (advanced by dt first). Points are in simulation space,
    // or in world space with `worldSpace` for a system that simulates
    // locally (through the emitter matrix).
    void RecordPoints(const Matrix4x4f& emitterMatrix, bool worldSimulation, ParticleBuffer& buffer, size_t from, float dt);
    // Every particle's trail emptied.
    static void ClearTrails(ParticleBuffer& buffer);
    // Whether the particle's seed gives it a trail under `ratio`.
    bool HasTrail(uint32_t randomSeed) const;

    float ratio = 0.0f;
    MinMaxCurve lifetime;
    float minVertexDistance = 0.0f;
    int32_t textureMode = 0;
    bool worldSpace = false;
    bool dieWithParticles = false;
    bool sizeAffectsWidth = false;
    bool sizeAffectsLifetime = false;
    bool inheritParticleColor = false;
    bool generateLightingData = false;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;

    // Run-time state: set by a transfer that changes worldSpace, it empties
    // the trails at the next recording pass; the clock only grows.
    bool resetTrails = false;
    float trailClock = 0.0f;
};

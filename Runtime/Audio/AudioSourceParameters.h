#pragma once
// What an audio source derives each frame from its transform, the active
// listener and its settings, and the formulas it uses: the rolloff modes,
// the curve lookup, the reverb level and the Doppler pitch. The formulas are
// plain functions so the benchmark and the tests reach them directly.
#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

// Settings: class version, defaults and clamps.
constexpr int kAudioSourceVersion = 4;
constexpr int32_t kDefaultSourcePriority = 128;
constexpr int32_t kMaxSourcePriority = 256;            // 0 most important .. 256 least
constexpr float kDefaultSourceMaxDistance = 500.0f;
constexpr float kMaxSourcePitch = 3.0f;                // -3..3
constexpr float kMaxDopplerLevel = 5.0f;               // 0..5
constexpr float kMinDistanceGap = 1e-6f;               // MaxDistance stays this far above MinDistance
constexpr float kMaxReverbZoneMix = 1.1f;              // the reverb zone mix curve's one key: 0..1.1

// Rolloff modes.
constexpr int32_t kRolloffLogarithmic = 0;
constexpr int32_t kRolloffLinear = 1;
constexpr int32_t kRolloffCustom = 2;

// The Doppler model: the speed of sound in units per second, and the least pitch factor.
constexpr float kSpeedOfSound = 340.0f;
constexpr float kMinDopplerFactor = 1e-6f;
// Reverb room levels in millibels: none, and the most a mix above 1 adds.
constexpr int32_t kNoReverbLevel = -10000;
// The least distance the logarithmic rolloff divides by.
constexpr float kMinRolloffDistance = 1e-6f;

// The per-frame parameters of a source; zeroed at construction and by Reset.
struct SourceParameterCache
{
    Vector3f position;
    Vector3f velocity;
    float distance;
    Vector3f relativeVelocity;
    Vector3f listenerToSource;
    float spatialBlendLevel;
    float spread;
    float stereoPan;
    float minDistance;
    float maxDistance;
    int32_t reverbLevel;
    float dopplerPitch;
    float dopplerLevel;
    Matrix4x4f sourceMatrix;
    Matrix4x4f listenerMatrix;
    int32_t outputChannels;
    float distanceAttenuation;
    int32_t groupChangeCount;
    float volume;
    bool mute;
    int32_t priority;
};

// A custom curve's value at a distance: the first key's value when the curve
// has exactly one key or maxDistance is not positive, else the curve at
// distance / maxDistance. A curve without keys gives 0.
float EvaluateSourceCurve(const AnimationCurve& curve, float distance, float maxDistance);

// The distance attenuation of a rolloff mode, clamped to 0..1. rolloffScale
// is the manager's "Rolloff Scale" (logarithmic mode only).
float ComputeRolloffAttenuation(int32_t mode, float distance, float minDistance, float maxDistance, float rolloffScale,
                                const AnimationCurve& customCurve);

// The channel's reverb room level for a reverb zone mix, in millibels; no
// reverb when the zones are bypassed or the mix is 0 or less.
int32_t ComputeReverbLevel(float reverbZoneMix, bool bypassReverbZones);

// The pitch factor of the source's motion relative to the listener.
float ComputeDopplerPitch(float dopplerLevel, float spatialBlend, float dopplerFactor, const Vector3f& listenerToSource,
                          const Vector3f& relativeVelocity);

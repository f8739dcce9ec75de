#pragma once
#include <cstdint>

// Light types, render modes and lightmapping modes as every light consumer
// reads them.
enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};
enum LightRenderMode : int32_t
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,    // always per pixel
    kLightRenderModeNotImportant = 2, // never per pixel
};
enum LightmappingMode : int32_t
{
    kLightmappingRealtime = 0,
    kLightmappingMixed = 1,
    kLightmappingBaked = 2,
};
// Bits of a light's lightmapping flags; 0 is read as kLightmappingFlagsDefault.
constexpr int32_t kLightmappingFlagRealtime = 1 << 0;
constexpr int32_t kLightmappingFlagBaked = 1 << 1;
constexpr int32_t kLightmappingFlagMixed = 1 << 2;
constexpr int32_t kLightmappingFlagShadowmask = 1 << 3;
constexpr int32_t kLightmappingFlagsDefault = 0x10001;
constexpr int32_t kLightmappingFlagsArea = 0x20002;

// The stored form's version.
constexpr int32_t kLightTransferVersion = 1;

// The distance falloff: full below 80 % of the range (squared: the single
// float nearest 0.8 * 0.8), fading linearly to 0 at the range.
constexpr float kLightFadeStart = 0.64000005f;
constexpr float kLightFadeSpan = -0.35999995f;
constexpr float kLightFalloffFactor = 25.0f;
// Entries of the falloff table handed to the GI runtime.
constexpr int kLightFalloffTableSize = 16;

// Importance offsets of the render modes, and the weight of a shadowed light.
constexpr float kImportantLightBoost = 1000.0f;
constexpr float kShadowedLightBrightnessFactor = 16.0f;

// Light culling: lights per job at least, and the most ranges of one cull.
constexpr int kMinimumLightsPerCullingJob = 16;
constexpr int kMaxLightCullingJobs = 16;
// Light lists: node-light pairs one job should take, the most jobs, and the
// pairs per node a job's array has room for before it grows.
constexpr int kNodeLightPairsPerJob = 500;
constexpr int kMaxLightListJobs = 16;
constexpr int kInitialPairsPerNode = 5;
// Bit of a node's light offset: its list holds offscreen lights.
constexpr uint32_t kLightListOffscreenBit = 0x80000000u;

// Forward lights: vertex lights of a base pass and of the vertex-lit path.
constexpr int kMaxForwardVertexLights = 4;
constexpr int kMaxVertexLitLights = 8;

// A spot light's or any light's least intensity, range and angle that culling admits.
constexpr float kMinimumLightIntensity = 0.001f;
constexpr float kMinimumSpotRange = 0.001f;
constexpr float kMinimumSpotAngle = 0.001f;
constexpr float kMinimumPointRange = 1e-8f;
// An area light's range: where its contribution falls to this.
constexpr float kAreaLightCutoff = 0.005f;

// A light's command-buffer events: 0 and 1 around its shadow map, 2 and 3
// around its screen-space shadow mask, 4 and 5 around each shadow pass.
constexpr int32_t kLightEventCount = 6;
constexpr int32_t kLightEventBeforeScreenspaceMask = 2;
constexpr int32_t kLightEventAfterScreenspaceMask = 3;

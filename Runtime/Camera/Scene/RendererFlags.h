#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/RendererGroupLimits.h"

// The renderer flag word (24 bits) that every renderer carries and every
// render node copies, and the renderer numbers around it.

// Renderer types, the flag word's low 6 bits. Types below 10 belong to
// components of game objects.
enum RendererType : uint32_t
{
    kRendererMesh = 1,
    kRendererSprite = 3,
    kRendererParticleSystem = 7,
    kRendererCanvasBatch = 10,
};
// The last type that is a component of a game object.
constexpr uint32_t kLastComponentRendererType = 9;
// Types the renderer update manager and the per-type visibility lists hold.
constexpr int kRendererUpdateTypeCount = 11;

constexpr uint32_t kRendererFlagsMask = 0xFFFFFF;
constexpr int kRendererCastShadowsShift = 6;
constexpr uint32_t kRendererCastShadowsMask = 3u << kRendererCastShadowsShift;
constexpr int kRendererReceiveShadowsShift = 8;
constexpr uint32_t kRendererReceiveShadowsBit = 1u << kRendererReceiveShadowsShift;
constexpr uint32_t kRendererHasLastPositionBit = 1u << 9;
constexpr int kRendererMotionVectorsShift = 10;
constexpr uint32_t kRendererMotionVectorsMask = 3u << kRendererMotionVectorsShift;
constexpr uint32_t kRendererVisibleBit = 1u << 12;
// The renderer supplies its own probe data (its light-probe index names it).
constexpr uint32_t kRendererCustomSHBit = 1u << 13;
constexpr int kRendererReflectionProbeUsageShift = 14;
constexpr uint32_t kRendererReflectionProbeUsageMask = 3u << kRendererReflectionProbeUsageShift;
constexpr int kRendererLightProbeUsageShift = 16;
constexpr uint32_t kRendererLightProbeUsageMask = 3u << kRendererLightProbeUsageShift;

// What a new renderer starts with besides its type: shadows cast and
// received, motion vectors per object (bits 6, 8 and 10).
constexpr uint32_t kBaseRendererDefaultFlags = 0x540;

// Light-probe usage values.
enum LightProbeUsage : uint32_t
{
    kLightProbeUsageOff = 0,
    kLightProbeUsageBlendProbes = 1,
    kLightProbeUsageProxyVolume = 2,
    kLightProbeUsageCustom = 3,
};

// Sorting layer in the high half, order in the low half, each biased by 32768.
constexpr uint32_t kDefaultRendererSortKey = 0x80008000u;
// Render-group index in the top 20 bits (0xFFFFF none), order in the low 12.
constexpr uint32_t kDefaultSortOverrideWord = 0xFFFFF000u;
constexpr int kRenderGroupIndexShift = 12;
constexpr uint32_t kRenderGroupOrderMask = 0xFFFu;

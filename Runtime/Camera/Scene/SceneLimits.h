#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/GameObjectLimits.h"

// Limits and bit layouts of the scene culling records.

// Layers a node or a camera mask can name.
constexpr int kNumLayers = 32;
// Planes a culling record holds; the sixth is the far plane.
constexpr int kMaxCullingPlanes = 6;
constexpr int kFarCullingPlane = 5;
// Culling sources of one cull: the renderer scene's static and dynamic
// parts, the scene's intermediate renderers, the camera's intermediate
// renderers and the one an optional GI culling interface would add.
constexpr int kCullingSourceCount = 5;
// Renderers one camera-culling job takes at least.
constexpr int kMinimumRenderersPerCullingJob = 256;
// Spheres one culling-group job takes at least.
constexpr int kMinimumSpheresPerCullingGroupJob = 256;
// Renderers one render-node preparation job takes at least.
constexpr int kMinimumRenderersPerPrepareJob = 128;
// Entries of the renderer-type preparation registry (renderer type: low 6
// bits of the renderer's type field, refused from 16 up).
constexpr int kRenderNodePrepareTypeCount = 16;
constexpr uint16_t kRendererTypeMask = 0x3F;

// Culling-flag word of a scene node: bits 0-27 LOD group index (0 = none),
// bit 28 the game object handles "OnWillRenderObject", bit 29 excluded (a
// removal is pending), bits 30-31 the shadow-casting mode.
constexpr uint32_t kSceneNodeLODGroupMask = 0x0FFFFFFFu;
constexpr uint32_t kSceneNodeWillRenderObjectBit = 1u << 28;
constexpr uint32_t kSceneNodeExcludedBit = 1u << 29;
constexpr int kSceneNodeShadowModeShift = 30;
constexpr uint32_t kSceneNodeShadowModeMask = 3u << kSceneNodeShadowModeShift;

// Shadow-casting modes.
enum ShadowCastingMode : uint32_t
{
    kShadowCastingOff = 0,
    kShadowCastingOn = 1,
    kShadowCastingTwoSided = 2,
    kShadowCastingShadowsOnly = 3,
};

// The scene mask a new node and a camera's culling start from:
// kDefaultSceneCullingMask of GameObjectLimits.h.

// Layer cull modes of a culling record.
constexpr int32_t kLayerCullPlanar = 1;
constexpr int32_t kLayerCullSpherical = 2;

// Visibility byte of a renderer-scene slot.
constexpr uint8_t kVisibleThisFrame = 1u << 0;
constexpr uint8_t kVisibleLastFrame = 1u << 1;
constexpr uint8_t kBecameVisibleSent = 1u << 2;

// Lightmap indices at and above this one name no baked lightmap (0xFFFE
// realtime only, 0xFFFF none).
constexpr uint16_t kLightmapIndexRealtimeOnly = 0xFFFE;
constexpr uint16_t kLightmapIndexNone = 0xFFFF;

// Culling-group state byte: bit 7 visible, bits 0-6 the distance band.
constexpr uint8_t kCullingGroupVisibleBit = 0x80;
constexpr uint8_t kCullingGroupBandMask = 0x7F;

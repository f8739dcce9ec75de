#pragma once
#include <cstdint>

// Cascades of a directional light's map (1, 2 or 4 are used).
constexpr int kMaxShadowCascades = 4;
// Faces of a point light's cube map.
constexpr int kShadowCubeFaceCount = 6;
// Planes of a light's caster-culling volume.
constexpr int kMaxShadowCasterCullingPlanes = 10;
// Nodes per caster culling job, at least.
constexpr int kMinimumCastersPerCullingJob = 4096;

// Render-texture formats of a shadow map.
constexpr int32_t kShadowMapColorFormatARGB32 = 0;
constexpr int32_t kShadowMapColorFormatDepth = 1;
constexpr int32_t kShadowMapColorFormatShadowMap = 3;
constexpr int32_t kShadowMapColorFormatRHalf = 15;
constexpr int32_t kShadowMapColorFormatRFloat = 14;
constexpr int32_t kShadowMapColorFormatRGFloat = 12;
// Depth buffers: 16-bit, or 24-bit with stencil.
constexpr int32_t kShadowMapDepth16 = 1;
constexpr int32_t kShadowMapDepth24 = 2;

#pragma once
// What receivers of a light's shadows sample with: the cascades' world-to-
// shadow matrices, the split distances and spheres, the cascade scales and
// the shadow keywords. Main thread, or a render job on its own pass context.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

struct ShaderPassContext;
class GfxDevice;

// Built-in keyword indices of the shadow keywords.
constexpr int32_t kShadowKeywordDepth = 5;
constexpr int32_t kShadowKeywordScreen = 6;
constexpr int32_t kShadowKeywordCube = 7;
constexpr int32_t kShadowKeywordSoft = 8;
constexpr int32_t kShadowKeywordSplitSpheres = 9;
constexpr int32_t kShadowKeywordSingleCascade = 10;

// kestu_WorldToShadow1..3 (the light loop sets 0), the splits near
// (distances 0..3) and far (1..4), the split spheres with their squared
// radii, the cascade scales, and SHADOWS_SINGLE_CASCADE below two cascades.
void SetCascadedShadowReceiverValues(GfxDevice& device, const Matrix4x4f matrices[4], int32_t cascadeCount, const float splitDistances[5],
                                     const Vector4f splitSpheres[4], ShaderPassContext& passContext);
// SHADOWS_SOFT, SHADOWS_SPLIT_SPHERES and exactly one of SHADOWS_SCREEN,
// SHADOWS_CUBE (point lights) and SHADOWS_DEPTH.
void SetShadowKeywords(ShaderPassContext& passContext, int32_t lightType, int32_t shadowType, int32_t shadowProjection, bool screenSpace,
                       bool softAllowed);
// All six shadow keywords off.
void ClearShadowKeywords(ShaderPassContext& passContext);

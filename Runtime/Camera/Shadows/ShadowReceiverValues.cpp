/*
 * Passes a light's finished shadow data to the receiving shaders: cascade matrices, split ranges
 * and spheres go into the device's built-in parameters, and the shadow variant is chosen through
 * keywords in the pass context. Setting and clearing keywords are separate steps, so keywords stay
 * on until they are replaced or cleared.
 */
#include "Runtime/Camera/Shadows/ShadowReceiverValues.h"

#include <cmath>
#include <initializer_list>

#include "Runtime/Camera/Lighting/LightingLimits.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Length of the matrix's first row: texels per world unit of the cascade.
float CascadeScale(const Matrix4x4f& m)
{
    const float x = m.Get(0, 0);
    const float y = m.Get(0, 1);
    const float z = m.Get(0, 2);
    // The small constant keeps the ratios finite when an unused cascade's matrix is all zero.
    return std::sqrt(x * x + y * y + z * z) + 1e-6f;
}
} // namespace

void SetCascadedShadowReceiverValues(GfxDevice& device, const Matrix4x4f matrices[4], int32_t cascadeCount, const float splitDistances[5],
                                     const Vector4f splitSpheres[4], ShaderPassContext& passContext)
{
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    // matrices[0] is not written here; it only serves as the reference for the cascade scales
    // below.
    builtins.Matrix(kShaderMatWorldToShadow1) = matrices[1];
    builtins.Matrix(kShaderMatWorldToShadow2) = matrices[2];
    builtins.Matrix(kShaderMatWorldToShadow3) = matrices[3];
    // Both vectors come from the same five distances, so each cascade's far end is exactly the
    // next one's near end.
    builtins.Vector(kShaderVecLightSplitsNear) = Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]);
    builtins.Vector(kShaderVecLightSplitsFar) = Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]);
    const BuiltinShaderVectorParam spheres[4] = {kShaderVecShadowSplitSpheres0, kShaderVecShadowSplitSpheres1, kShaderVecShadowSplitSpheres2,
                                                 kShaderVecShadowSplitSpheres3};
    for (int32_t i = 0; i < 4; ++i)
        builtins.Vector(spheres[i]) = splitSpheres[i];
    builtins.Vector(kShaderVecShadowSplitSqRadii) = Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w);
    const float first = CascadeScale(matrices[0]);
    // If cascade 0 spans 10 units and cascade 1 spans 40 on equal tiles, the second scale is 4.
    builtins.Vector(kShaderVecShadowCascadeScales) =
        Vector4f(1.0f, first / CascadeScale(matrices[1]), first / CascadeScale(matrices[2]), first / CascadeScale(matrices[3]));
    builtins.dirty = true;
    passContext.keywords.Set(kShadowKeywordSingleCascade, cascadeCount < 2);
}

void SetShadowKeywords(ShaderPassContext& passContext, int32_t lightType, int32_t shadowType, int32_t shadowProjection, bool screenSpace,
                       bool softAllowed)
{
    passContext.keywords.Set(kShadowKeywordSoft, shadowType == 2 && softAllowed);
    passContext.keywords.Set(kShadowKeywordSplitSpheres, shadowProjection == 1 && shadowType != 0 && lightType == kLightDirectional);
    // Exactly one of the three map keywords ends up on. Screen space wins over the light type, so
    // a point light gets the cube variant only without it.
    const int32_t one = screenSpace ? kShadowKeywordScreen : lightType == kLightPoint ? kShadowKeywordCube : kShadowKeywordDepth;
    for (int32_t keyword : {kShadowKeywordDepth, kShadowKeywordScreen, kShadowKeywordCube})
        passContext.keywords.Set(keyword, keyword == one);
}

void ClearShadowKeywords(ShaderPassContext& passContext)
{
    // Walks the keyword ids as a range, so a shadow keyword must lie between these two to be
    // cleared.
    for (int32_t keyword = kShadowKeywordDepth; keyword <= kShadowKeywordSingleCascade; ++keyword)
        passContext.keywords.Disable(keyword);
}

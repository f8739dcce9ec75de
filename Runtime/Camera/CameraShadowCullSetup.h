#pragma once
// The camera values of a cull that needs lighting: what light culling and
// the shadow code read of the camera (its matrices, clip and shadow
// distances, planes and cull sphere). Camera culling fills them whether or
// not shadow code is present. Main thread.
#include <cstdint>

class Camera;
class Shader;
struct CameraShadowCullInfo;
struct SceneCullingParameters;

// Fills the camera values. shadowDistance is min(far clip, quality
// distance); a shadowProjection of 1 gives the record a cull sphere.
void SetupCameraShadowCullInfo(const Camera& camera, Shader* replacementShader, int32_t replacementTag, const SceneCullingParameters& parameters,
                               int32_t shadowProjection, CameraShadowCullInfo& info, float shadowDistance);

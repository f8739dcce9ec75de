#pragma once
// The screen-space collection of a directional light's cascaded shadow map:
// one full-screen pass of the graphics settings' screen-space-shadows shader
// turns the map into a screen-sized shadow mask that receivers sample with
// SHADOWS_SCREEN instead of the map. Main thread.
#include <cstdint>

class Camera;
class RenderTexture;
struct SharedLightData;
struct ShaderPassContext;

// The mask, and the shadow map when the step kept it (for a VR-eye camera
// only; otherwise the map has gone back to the pool and must not be
// released again).
struct ScreenSpaceShadowsResult
{
    RenderTexture* mask = nullptr;
    RenderTexture* keptShadowMap = nullptr;
};

// The parts of the camera and device the collection depends on, as the
// light loop hands them.
struct ScreenSpaceShadowsInput
{
    Camera* camera = nullptr;
    // Its light events 2 and 3 run before and after the mask; null runs none.
    SharedLightData* light = nullptr;
    RenderTexture* shadowMap = nullptr;
    int32_t shadowType = 0;        // 0 none, 1 hard, 2 soft
    int32_t shadowProjection = 0;  // the quality level's; 1 = split spheres
    uint32_t activationFlags = 0;  // for activating the mask
    // A camera rendering into a VR eye texture, with the eye's size and
    // whether it is an array. No camera renders into one here, but the sizes
    // follow the eye when one does.
    bool vrEye = false;
    int32_t eyeWidth = 0;
    int32_t eyeHeight = 0;
    bool eyeArray = false;
};

// Collects the mask into the temporary texture "Screenspace ShadowMap" and
// sets the receiver keywords in the pass context. With the feature off (or
// no usable shader) it logs once, releases the shadow map (except for a VR
// eye) and returns no mask.
ScreenSpaceShadowsResult RenderScreenSpaceShadows(const ScreenSpaceShadowsInput& input, ShaderPassContext& passContext);

class Shader;
// The collection pass of the shader for the switches: the first pass of its
// active sub-shader tagged ShadowmapFilter with the value that fits; pass 0
// when none does.
int32_t SelectScreenSpaceShadowsPass(const Shader& shader, bool soft, bool forceInverse);
// Soft collection: the light's shadows are soft and the build, the quality
// level and the device all allow soft shadows.
bool ScreenSpaceShadowsAreSoft(int32_t shadowType);
// Whether the camera's projection needs the inverse projection in the
// fragment shader: an explicit projection whose last row is not (0, 0, 0, 1).
bool ScreenSpaceShadowsForceInverseProjection(const Camera& camera);
// Size of the mask: (-1, -1) (screen size) unless the camera renders into a
// VR eye, then the camera's viewport share of the eye, rounded.
void ScreenSpaceShadowMaskSize(const ScreenSpaceShadowsInput& input, int32_t& width, int32_t& height);

// Drops the cached collection material (the clean-up at shut-down).
void CleanupScreenSpaceShadows();

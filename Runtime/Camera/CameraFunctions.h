#pragma once
#include <cstdint>

class Object;
struct CullResults;

// What the camera registry asks of a camera. The camera unit registers the
// functions at start-up (the registry's unit does not link cameras); a null
// entry is the camera's default answer. Main thread.
struct CameraPerformEyeRender;

struct RenderManagerCameraFunctions
{
    float (*getDepth)(Object& camera) = nullptr;                // 0
    bool (*hasTargetTexture)(Object& camera) = nullptr;         // the target texture resolves: false
    int32_t (*getTargetDisplay)(Object& camera) = nullptr;      // 0
    bool (*isEnabled)(Object& camera) = nullptr;                // false: never rendered
    void (*cull)(Object& camera, CullResults& results) = nullptr;
    void (*render)(Object& camera, CullResults& results, int32_t renderFlags, CameraPerformEyeRender* eyeRender) = nullptr;
    void (*updateVelocity)(Object& camera) = nullptr;
    void (*clearIntermediateRenderers)(Object& camera) = nullptr;
    // Option bit 4: the camera keeps previous-frame matrices.
    bool (*needsPreviousMatrices)(Object& camera) = nullptr;    // false
    void (*copyPreviousViewProjection)(Object& camera) = nullptr;
    bool (*isAspectAutomatic)(Object& camera) = nullptr;        // false
    void (*resetAspect)(Object& camera) = nullptr;
    // Consecutive cameras with equal keys share a camera stack.
    uint64_t (*getStackKey)(Object& camera) = nullptr;          // 0: one stack
    bool (*rendersStereo)(Object& camera) = nullptr;            // false
    void (*renderStereo)(Object& camera, CullResults& results, int32_t renderFlags) = nullptr;
    // Whether the VR module accepts stereo rendering for the camera.
    bool (*acceptsStereo)(Object& camera) = nullptr;            // false: a stereo camera is not rendered
    // A live custom render pipeline takes the display's cameras as one array.
    bool (*hasCustomPipeline)() = nullptr;                       // false
    void (*renderCustomPipeline)(Object* const* cameras, int32_t count) = nullptr;
    // Whether display d is active while its cameras render.
    bool (*isDisplayActive)(int32_t display) = nullptr;         // true
    // Reflection probes of the off-screen walk: refresh, default reflection, realtime probes.
    void (*updateReflectionProbes)() = nullptr;
};

void SetRenderManagerCameraFunctions(const RenderManagerCameraFunctions& functions);
const RenderManagerCameraFunctions& GetRenderManagerCameraFunctions();

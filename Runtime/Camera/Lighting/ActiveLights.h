#pragma once
#include <cstdint>

#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Rect.h"

class GfxDevice;
class Light;
struct CullResults;

// One light as one camera sees it. Holds one reference to the light's
// record for the frame, so later changes to the light leave it as culled.
struct ActiveLight
{
    SharedLightData* light = nullptr;
    int32_t bakedOcclusionChannel = -1;
    int32_t bakedOcclusionCompanion = 0;
    int32_t lightmappingFlags = 0;  // as read (0 stands for 0x10001)
    int32_t shadowedLightIndex = -1;
    bool shadowsVisible = false;
    bool onscreen = false;
    int32_t lightmappingMode = kLightmappingRealtime;
    uint32_t cullingMask = 0;
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    AABB bounds = AABB::zero;
    Rectf screenRects[2] = {};  // per eye, viewport units
    bool stereo = false;
    bool hasCookie = false;
    LightTextureInfo cookieInfo;
    int32_t renderMode = kLightRenderModeAuto;
    int32_t type = kLightPoint;
    Vector4f boundingSphere = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);  // centre and radius
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float range = 0.0f;
    float brightness = 0.0f;
    bool offscreen = false;
    float fade = 1.0f;
};

// A camera's lights of one cull, in this order: the main light (when any),
// the other directional lights, onscreen spot lights, spot lights added by
// callbacks, onscreen point lights, added point lights, offscreen spot
// lights, offscreen point lights. Clearing releases the references.
struct ActiveLights
{
    ActiveLights() : lights(kMemTempJobAlloc) {}
    ~ActiveLights() { Clear(); }
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;
    void Clear();

    dynamic_array<ActiveLight> lights;
    bool hasMainLight = false;
    uint64_t directionalCount = 0;  // the main light included
    uint64_t spotCount = 0;         // onscreen and added
    uint64_t pointCount = 0;
    uint64_t offscreenSpotCount = 0;
    uint64_t offscreenPointCount = 0;
    bool directionalShadows = false;
    bool directionalShadowmask = false;  // some directional light's flags have bit 3
    bool localShadowmask = false;        // the same for an onscreen local light
    bool screenSpaceShadows = false;     // the main light's shadows are collected in screen space

    const ActiveLight* GetMainLight() const { return hasMainLight && !lights.empty() ? &lights[0] : nullptr; }
};

// The part of a light cull that the light-culling callbacks read: the
// camera's view plane (normal forward through the camera), far distance,
// whether shadows are possible at all and its culling mask.
struct LightCullingParameters
{
    Plane viewPlane = Plane(Vector3f(0.0f, 0.0f, 1.0f), 0.0f);
    float farClip = 0.0f;
    bool shadowsPossible = false;
    uint32_t cullingMask = 0xFFFFFFFFu;
    const CameraShadowCullInfo* cameraInfo = nullptr;
};
// From the camera's shadow record.
void SetupLightCullingParameters(const CameraShadowCullInfo& info, LightCullingParameters& parameters);

// Whether a light can light anything a camera of that culling mask sees:
// not baked, a shared layer, bright enough, and a point light with some
// range or a spot light with range and angle.
bool IsLightActive(const LightDataFields& light, uint32_t cameraCullingMask);

// Among directional lights, the brightest (x 16 with shadows) that is not
// render mode 2; the first of equals. -1 when none qualifies.
int32_t SelectMainLight(Light* const* lights, int32_t count);
// The directional part: main light first, then the others in order.
void AddDirectionalLights(Light* const* lights, int32_t count, ActiveLights& output);

// What one camera's light cull reads; the planes and info stay alive until
// the fence is done. results is handed to the callbacks only.
struct LightCullingInput
{
    const Plane* cullingPlanes = nullptr;
    int32_t cullingPlaneCount = 0;
    uint64_t sceneMask = kDefaultSceneCullingMask;
    const CameraShadowCullInfo* cameraInfo = nullptr;
    CullResults* results = nullptr;
};
// Main thread: gathers the manager's lights (bringing each up to date),
// fills the directional part, runs the light-culling callbacks, then
// schedules the frustum tests (at most 16 jobs of at least 16 lights) and,
// after them, the job that fills the local part. Nothing is scheduled and
// the lights stay empty without managed lights and callbacks. The output is
// written until the fence is done.
void ScheduleCameraLightCulling(const LightCullingInput& input, ActiveLights& output, JobFence& fence, const JobFence& dependsOn);
// Whether a cull finds anything to do: a managed light or a callback.
bool HasLightsToCull();

// The light's screen rectangle (viewport units) in one eye and whether it is
// onscreen there: its volume clipped in front of the camera and projected.
// Any thread.
bool ComputeLightScreenRect(const CameraShadowCullInfo& info, const LightDataFields& light, const Matrix4x4f& worldToClip, Rectf& rect);

// Shadow receivers of the light bounds can be in view: inside the shadow
// cull sphere, or in front of the shadow far plane without one.
bool LightShadowCullTest(const CameraShadowCullInfo& info, const AABB& bounds);

// The light's rectangle of the device's eye (eye 0 unless stereo) scaled to
// the viewport, offset by its origin unless bit 0 of flags is set, as the
// scissor rectangle. ApplyLightScissor sets a rectangle or switches the test off.
void SetLightScissorRect(const Rectf rects[2], bool stereo, const Rectf& viewport, uint32_t flags, GfxDevice& device);
void ApplyLightScissor(bool enable, const RectInt& rect, GfxDevice& device);

// The callbacks other units add lights through: run on the main thread once
// for spot lights (type 0) and once for point lights (type 2) of every cull;
// each appends records (holding a reference each) and raises the count.
// The list is the global callbacks record's lightCulling.
using LightCullingCallbacks = CallbackArray<const LightCullingParameters&, CullResults*, dynamic_array<ActiveLight>&, uint64_t*, int32_t>;
LightCullingCallbacks& GetLightCullingCallbacks();

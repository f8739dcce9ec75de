#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Matrix4x4.h"

// Indices of surviving nodes, ascending. The storage belongs to whoever made
// the list (a cull's lists live under TempJobAlloc with the cull's results).
struct IndexList
{
    int32_t* indices = nullptr;
    int32_t size = 0;
    int32_t reservedSize = 0;

    IndexList() = default;
    IndexList(int32_t* storage, int32_t count, int32_t capacity) : indices(storage), size(count), reservedSize(capacity) {}
    int32_t operator[](int32_t i) const { return indices[i]; }
};

// One culling source: nodes and their bounds in parallel arrays.
struct CullingSource
{
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int32_t count = 0;
};

// One LOD data set: per LOD group, its active-level mask for this camera and
// the fade between its two visible levels.
struct LODDataSet
{
    const uint8_t* activeMasks = nullptr;
    uint32_t groupCount = 0;
    const float* fades = nullptr;
};

// What culling takes from a camera (or from a light's shadow set-up): the
// planes, masks and per-layer distances, and the level-of-detail view.
struct CullingParameters
{
    bool orthographic = false;
    Vector3f lodPosition = Vector3f(0.0f, 0.0f, 0.0f);
    float lodFieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    int32_t cameraPixelHeight = 0;

    Plane cullingPlanes[kMaxCullingPlanes] = {};
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    uint64_t sceneMask = kDefaultSceneCullingMask;
    // Planar: the far plane's base distance plus the layer's distance.
    // Spherical: the layer's raw distance (0 = no limit).
    float layerCullDistances[kNumLayers] = {};
    int32_t layerCullMode = 0;
    Matrix4x4f cullingMatrix;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
};

// The plain form shadow culling uses: the given level-of-detail view and
// planes, no per-layer distances, the mask, only the top scene-mask bit.
void InitCullingParameters(CullingParameters& parameters, bool orthographic, const Vector3f& lodPosition, float lodFieldOfView, float orthographicSize,
                           int32_t cameraPixelHeight, uint32_t cullingMask, const Plane* planes, int32_t planeCount);

// The inputs of one camera's (or light's) culling: its parameters, the
// culling sources and the level-of-detail data, and what the request asks
// for beyond the frustum.
struct SceneCullingParameters : CullingParameters
{
    CullingSource renderers[kCullingSourceCount];
    const LODDataSet* lodDataSets = nullptr;
    uint32_t lodDataSetCount = 0;

    const void* occlusionData = nullptr;
    bool useOcclusionCulling = false;
    bool useShadowmask = false;
    bool cullShadowCasters = false;
    bool stereo = false;
    int32_t renderPath = 0;
    // The request's two further words, passed through.
    int32_t requestWords[2] = {};
};

class Shader;

// The camera's values that shadow and light culling read, taken once per
// cull (TempJobAlloc, with the cull's results): where it is and looks, its
// clip distances and matrices, the planes of its view with the far plane at
// the camera's far clip and at the shadow distance, and the optional shadow
// cull sphere. Copied whole into every light's shadow-map job.
struct CameraShadowCullInfo
{
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    Matrix4x4f cullClipToWorld = Matrix4x4f::identity;
    // The matrix the shadow culling planes come from: the camera's own, or
    // one rebuilt from field of view and aspect for an oblique projection.
    Matrix4x4f cullWorldToClip = Matrix4x4f::identity;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    Matrix4x4f eyeWorldToClip[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f standardProjection = Matrix4x4f::identity;
    Matrix4x4f cachedWorldToClip = Matrix4x4f::identity;
    uint32_t cullingMask = 0xFFFFFFFFu;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f forward = Vector3f(0.0f, 0.0f, 1.0f);  // zero for a degenerate view
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    bool stereo = false;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    int32_t viewportPixelHeight = 0;
    float farPlaneBaseDistance = 0.0f;
    Plane cameraPlanes[kMaxCullingPlanes] = {};
    Plane shadowPlanes[kMaxCullingPlanes] = {};
    // shadowPlanes[5]: receivers lie in front of it.
    Plane shadowFarPlane = Plane(Vector3f(0.0f, 0.0f, -1.0f), 0.0f);
    Vector3f cullSphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    float cullSphereRadius = 1e15f;
    float cullSphereRadiusSq = 1e30f;
    bool useCullSphere = false;
    float shadowDistance = 0.0f;
    float projectionNear = 0.3f;
    float projectionFar = 1000.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    float shadowDistanceFraction = 0.0f;
    float layerCullDistances[kNumLayers] = {};
    bool layerCullSpherical = false;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
    const SceneCullingParameters* sceneCulling = nullptr;
};

struct ShadowCullParameters
{
    const CameraShadowCullInfo* cameraInfo = nullptr;
    uint8_t excludeLightmapped = 0;
    uint32_t lightCullingMask = 0xFFFFFFFFu;
};

// One cull's visible lists, one per culling source, each sized to its
// source's count.
struct CullingOutput
{
    IndexList visible[kCullingSourceCount];
};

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

// One LOD data set: per LOD group, its active-level mask for this camera.
struct LODDataSet
{
    const uint8_t* activeMasks = nullptr;
    uint32_t groupCount = 0;
};

// The inputs of one camera's (or light's) culling.
struct SceneCullingParameters
{
    // Camera header: what the shadow culling reads of the camera.
    Vector3f lodPosition = Vector3f(0.0f, 0.0f, 0.0f);
    float lodBias = 1.0f;

    Plane cullingPlanes[kMaxCullingPlanes] = {};
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    uint64_t sceneMask = kDefaultSceneCullingMask;
    // Planar: the far plane's base distance plus the layer's distance.
    // Spherical: the layer's raw distance (0 = no limit).
    float layerCullDistances[kNumLayers] = {};
    int32_t layerCullMode = 0;
    Matrix4x4f worldToClipMatrix;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);

    CullingSource renderers[kCullingSourceCount];
    const LODDataSet* lodDataSets = nullptr;
    uint32_t lodDataSetCount = 0;

    const void* occlusionData = nullptr;
    uint8_t cullLights = 0;
    uint8_t stereo = 0;
    uint8_t shadowsEnabled = 0;
    int32_t cullingRequest = 0;
};

// The camera's shadow values the caster tests read.
struct CameraShadowCullInfo
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Plane shadowFarPlane = Plane(Vector3f(0.0f, 0.0f, -1.0f), 0.0f);
    float farPlaneBaseDistance = 0.0f;
    float layerCullDistances[kNumLayers] = {};
    bool layerCullSpherical = false;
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

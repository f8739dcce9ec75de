#pragma once
// One shadowed light's shadow map for one frame: what RenderShadowMaps sets
// up (size, formats, cascade split distances, the camera values), what the
// matrix job adds (casters with their cascade masks, caster draws, cascade,
// cube-face and spot matrices) and what the map drawing and the receivers
// read. Reference counted: made with two references, one for the matrix job
// and one for the caller; the last release, on any thread, frees it.
#include <atomic>
#include <cstdint>

#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Shadows/ShadowLimits.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class Shader;
struct SharedLightData;
class SharedMaterialData;

// One directional cascade as the matrix job fits it.
struct ShadowCascade
{
    uint32_t valid = 0;  // has matrices and is rendered
    Matrix4x4f lightToWorld = Matrix4x4f::identity;  // right, up, forward columns and origin
    Matrix4x4f view = Matrix4x4f::identity;          // world to light view, looking down -z
    Matrix4x4f projection = Matrix4x4f::identity;    // orthographic
    Matrix4x4f worldToClip = Matrix4x4f::identity;   // device projection x view
    Matrix4x4f worldToShadow = Matrix4x4f::identity; // texture space, before the atlas offset
    Vector3f sphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    float sphereRadius = -1e9f;  // sphere-fitted cascades only
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

// One drawable material slot of a caster.
struct ShadowCasterDraw
{
    int32_t subMeshIndex = 0;
    int32_t subShaderIndex = 0;
    Shader* shader = nullptr;
    const SharedMaterialData* material = nullptr;
};

// One caster node: bit i of cascadeMask draws it into cascade i; its draws
// are casterDraws[firstDraw, endDraw).
struct ShadowCaster
{
    const AABB* bounds = nullptr;
    int32_t nodeIndex = 0;  // in the header's render nodes
    uint32_t cascadeMask = 1;
    int64_t firstDraw = 0;
    int64_t endDraw = 0;
};

// One cube face of a point light.
struct ShadowCubeFace
{
    Matrix4x4f view = Matrix4x4f::identity;
    Matrix4x4f projection = Matrix4x4f::identity;
    Vector3f direction = Vector3f(0.0f, 0.0f, 1.0f);
};

class ShadowMapJobHeader
{
public:
    // Two references; takes one of the light's. casterBounds stays alive
    // (the cull's results) while the header is used.
    ShadowMapJobHeader(MemoryLabel label, const CameraShadowCullInfo& cameraInfo, SharedLightData& light, const MinMaxAABB* casterBounds);
    virtual ~ShadowMapJobHeader();
    ShadowMapJobHeader(const ShadowMapJobHeader&) = delete;
    ShadowMapJobHeader& operator=(const ShadowMapJobHeader&) = delete;

    void Retain() { referenceCount.fetch_add(1, std::memory_order_relaxed); }
    // Any thread; the last release frees the header under its label.
    void Release();

    MemoryLabel memoryLabel;
    std::atomic<int32_t> referenceCount;
    SharedLightData* light;
    const MinMaxAABB* casterBounds;
    int32_t shadowProjection = 0;  // 1 = sphere-fitted cascades
    int32_t width = 0;
    int32_t height = 0;
    bool isCube = false;
    int32_t resolutionShift = 0;     // 3 - the resolution setting
    int32_t explicitResolution = 0;  // <= 0: automatic
    float nearPlaneOffset = 0.0f;
    int32_t colorFormat = kShadowMapColorFormatShadowMap;
    int32_t depthFormat = kShadowMapDepth16;
    // Only with shadowProjection 1: the camera's standard projection and
    // camera-to-world.
    Matrix4x4f fitProjection = Matrix4x4f::identity;
    Matrix4x4f fitCameraToWorld = Matrix4x4f::identity;
    MinMaxAABB usedCasterBounds;  // the casters the job keeps
    // What a close-fitted cascade clips the view slice by before extruding
    // it toward the light: the receivers' box when the light loop gives
    // one, else the casters'.
    MinMaxAABB fitBounds;
    CameraShadowCullInfo cameraInfo;
    dynamic_array<ShadowCaster> casters;
    dynamic_array<ShadowCasterDraw> casterDraws;

    // Copied from the light by the matrix job.
    int32_t lightType = 0;
    float range = 0.0f;
    int32_t shadowType = 0;
    float bias = 0.0f;
    float normalBias = 0.0f;
    Vector3f lightPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f lightDirection = Vector3f(0.0f, 0.0f, 1.0f);

    RenderNodeQueue renderNodes;  // the visible casters' nodes
    ShadowCascade cascades[kMaxShadowCascades];
    // Per cascade, with the atlas offset; zero past cascadeCount (depth 1
    // everywhere with reversed depth).
    Matrix4x4f worldToShadow[kMaxShadowCascades];
    JobFence jobFence;  // the matrix job
    Vector4f splitSpheres[kMaxShadowCascades];  // centre and squared radius
    float splitDistances[kMaxShadowCascades + 1] = {};
    float splitFractions[kMaxShadowCascades + 1] = {};
    int32_t cascadeColumns = 1;
    int32_t cascadeRows = 1;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t cascadesComputed = 0;
    int32_t cascadeCount = 1;  // 1, 2 or 4
    ShadowCubeFace pointFaces[kShadowCubeFaceCount];
    Matrix4x4f spotView = Matrix4x4f::identity;
    Matrix4x4f spotProjection = Matrix4x4f::identity;
    bool tierCascades = false;
    bool hasShadows = false;
    bool hasSoftShadows = false;
    bool reversedDepth = false;
    int32_t qualityShadows = 0;
    float qualityShadowDistance = 0.0f;
};

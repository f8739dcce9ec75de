#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"

class BaseRenderer;
class RenderNodeQueue;
class ShaderPropertySheet;
struct SharedMaterialData;

struct RenderNodeMaterial
{
    SharedMaterialData* material;   // one reference held by the node
    int32_t customRenderQueue;      // -1 none
};

// One visible renderer as the render loops draw it: a self-contained copy
// of what its draws need, filled by the renderer's fill function.
struct RenderNode
{
    Matrix4x4f worldMatrix;
    Matrix4x4f previousWorldMatrix;
    AABB worldAABB;
    AABB localAABB;
    int32_t transformType;

    // Renderer settings.
    ShaderPropertySheet* customProperties;  // one reference held by the node
    uint32_t lightmapIndices;               // low half static (0xFFFF none, 0xFFFE realtime only), high half realtime
    int32_t probeIndex;                     // last tetrahedron, or the fixed probe
    uint32_t lightProbeBits;                // bits 16-17 usage, bit 13 fixed probe
    uint16_t staticBatchFirstSubMesh;
    uint16_t staticBatchSubMeshCount;       // 0: not statically batched
    uint8_t flags;                          // bits 6-7 shadow mode, bits 2-5 compared by caster drawing
    uint32_t batchingField;
    int8_t matrixDeterminantSign;           // -1, 0, +1

    int32_t zero0;
    uint32_t layer;
    int32_t materialCount;
    int32_t zero1;
    float lodFade;
    int32_t zero2;
    int32_t propertySheetValues[2];
    int16_t lightProbeProxyVolumeIndex;     // -1 none
    int16_t zero3;
    int16_t reflectionProbeIndices[2];      // the first -1 when none

    float probeWeights[4];
    int32_t probeTetrahedron;

    RenderNodeMaterial* materials;          // materialCount entries

    // Called with the queue and the node index when the queue goes away.
    void (*cleanup)(RenderNodeQueue& queue, int32_t nodeIndex);
    void* callbackData[4];
    uint64_t reserved64;
    int32_t rendererType;
    BaseRenderer* renderer;
};

// How a node's shared references are released; the material and property
// units register them at start-up. Null: nothing to release.
struct RenderNodeReleaseFunctions
{
    void (*releasePropertySheet)(ShaderPropertySheet* sheet) = nullptr;
    void (*releaseMaterial)(SharedMaterialData* material) = nullptr;
};
RenderNodeReleaseFunctions& GetRenderNodeReleaseFunctions();

#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

class RenderNodeQueue;
class ShaderPropertySheet;
class SharedMaterialData;

struct RenderNodeMaterial
{
    SharedMaterialData* material;   // one reference held by the node, null without a default material
    int32_t customRenderQueue;      // -1 none
};
static_assert(sizeof(RenderNodeMaterial) == 16, "a node takes 16 bytes per material slot");

// Where the node's light probes are sampled: four tetrahedron weights, one
// further value and the tetrahedron (or the renderer's own probe) index.
struct RenderNodeProbeCell
{
    float weights[4];
    float extra;
    int32_t tetrahedronIndex;
};

// One draw of a batch: a node and the sub-mesh it draws.
struct RenderNodeBatchEntry
{
    int32_t nodeIndex;
    int32_t subMeshIndex;
};

// What a batch draw callback gets: entries of nodes that share one pass, in
// draw order, and whether the pass's queue lets them be combined on the CPU.
struct RenderNodeBatch
{
    const RenderNodeBatchEntry* entries;
    int32_t count;
    bool allowDynamicBatching;
};

// Bit of a node's batching flags (the low byte of batchingData[0]): the node
// is never combined with others on the CPU.
constexpr uint32_t kRenderNodeDoNotDynamicBatch = 1u << 2;

// The draw callbacks a type fill stores. A single draw gets the pass's
// channel mask and the sub-mesh; the release runs when the queue goes away,
// while the node still holds its property sheet and materials.
using RenderNodeSingleDraw = void (*)(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t channels, int32_t subMesh);
using RenderNodeDrawWithOwnData = void (*)(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t channels, int32_t subMesh, void* data);
using RenderNodeBatchDraw = void (*)(RenderNodeQueue& queue, const void* batch, uint32_t channels);
using RenderNodeRelease = void (*)(RenderNodeQueue& queue, int32_t nodeIndex);

// One visible renderer as the render loops draw it: a self-contained copy
// of what its draws need, so neither the loops nor their jobs touch the
// renderer again.
struct RenderNode
{
    Matrix4x4f worldMatrix;
    Matrix4x4f previousWorldMatrix;
    AABB worldAABB;
    AABB localAABB;
    uint32_t transformType;

    // Copied from the renderer as one block, in the renderer's order.
    StaticBatchInfo staticBatchInfo;
    uint32_t rendererSortKey;
    uint32_t sortOverrideWord;
    ShaderPropertySheet* customProperties;  // one reference held by the node
    Vector4f lightmapTilingOffset;
    Vector4f lightmapTilingOffsetDynamic;
    uint16_t lightmapIndex;                 // 0xFFFE and above: none
    uint16_t lightmapIndexDynamic;
    int32_t lightProbeIndex;
    uint32_t flags;                         // the renderer's flag word

    int32_t nodeKind;                       // 1 a callback node
    int32_t layer;
    int32_t materialCount;
    int32_t meshKey;                        // what identifies the geometry (a mesh's ID)
    float lodFade;
    float sortingFudge;
    uint32_t propertySheetContentHash;
    uint32_t propertySheetLayoutHash;
    int16_t proxyVolumeIndex;               // -1 none
    uint16_t sortTieBreak;
    int16_t reflectionProbeIndices[2];      // -1 none
    AABB probeSampleBounds;
    RenderNodeProbeCell probeCell;

    RenderNodeMaterial* materials;          // materialCount slots from the queue's pages, or null
    void* customData;                       // the type fill's draw data
    RenderNodeSingleDraw singleDraw;
    RenderNodeDrawWithOwnData drawWithOwnData;
    RenderNodeBatchDraw batchDraw;
    RenderNodeRelease release;
    uint32_t batchingData[2];               // low byte of the first: the batching flags
    InstanceID rendererInstanceID;          // the owning component for types up to 9, else 0
    BaseRenderer* renderer;
};

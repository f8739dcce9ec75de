#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"

class MeshVertexFormat;
struct ParticleMeshBatchTable;
class PageAllocator;
class ParticleSystemRenderer;
class RenderNodeQueue;
struct RenderNode;
struct RenderNodePrepareContext;

// What a particle render node draws: a copy of the renderer's geometry
// record of the camera's frame, taken when the node is filled.
struct ParticleNodeData
{
    DynamicVBOChunkHandle chunk;
    DynamicVBOChunkHandle trailChunk;
    MeshVertexFormat* vertexFormat = nullptr;
    uint32_t stride = 0;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
    uint32_t particleCount = 0;
    int32_t renderMode = 0;
    int32_t maskInteraction = 0;
    // Mesh particles: the batches the job wrote (in the renderer), read
    // once the chunk is finished.
    const ParticleMeshBatchTable* meshBatches = nullptr;
    uint32_t trailVertexCount = 0;
    uint32_t trailByteOffset = 0;
    bool trailLighting = false; // 52-byte trail vertices with normal and tangent
};

// The material slot that draws trails; every other slot draws particles.
constexpr int32_t kParticleTrailMaterialIndex = 1;

// One draw of a node list: the node and its material slot.
struct ParticleDrawEntry
{
    int32_t nodeIndex;
    int32_t materialIndex;
};

// The list draws, the rows of the callback tables: meshes and quads, each
// plain, inside and outside a sprite mask. Identity world matrix (the
// geometry is in world space), the row's stencil state, the trails of the
// trail slot in one draw, then the particles: one draw per mesh batch, or
// all quad ranges of the list in one draw with the first node's chunk.
using ParticleListDraw = void (*)(RenderNodeQueue& queue, const ParticleDrawEntry* entries, int32_t count, uint32_t channels);
extern const ParticleListDraw kParticleListDraws[6];

// The node's particle part: the data block from the allocator, the sorting
// bias, the callbacks of row m_MaskInteraction for meshes or 3 + that for
// the other modes, batchable with the vertex-stream hash as batch key.
void FinishParticleRenderNode(const ParticleSystemRenderer& renderer, PageAllocator& allocator, RenderNode& node);
// The row a renderer's nodes draw with.
int32_t GetParticleDrawRow(int32_t renderMode, int32_t maskInteraction);

// The render-node preparation of renderer kind 7 (main thread and job).
void PrepareParticleRenderNodes(RenderNodePrepareContext& context);
void PrepareParticleRenderNodesJob(RenderNodePrepareContext& context);
void RegisterParticleRenderNodes();

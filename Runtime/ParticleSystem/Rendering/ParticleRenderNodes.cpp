/*
 * Turns particle renderers into render nodes and draws those nodes through callbacks. Preparation
 * walks a run of scene nodes, copies each usable renderer's geometry record into a block hung on
 * the node's customData, and picks the callbacks by a row made of mesh or quad and the mask
 * interaction. At draw time a callback wraps its node or batch into a list of entries and calls
 * the list draw of the same row. That draw sets the shared device state, then draws trails, then
 * meshes or quads from the copied records.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleRenderNodes.h"

#include <new>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Sprites/SpriteRenderNodes.h"
#include "Runtime/Graphics/Textures/SpriteRenderFunctions.h"
#include "Runtime/ParticleSystem/Rendering/ParticleQuadIndices.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int32_t kNodeKindCallback = 1;
// Position 12, normal 12, colour 4, UV 8 and tangent 16 bytes make 52; without normal and tangent
// 24 remain.
constexpr uint32_t kTrailLightingStride = 52;
constexpr uint32_t kTrailPlainStride = 24;

// The static trail vertex formats: position, normal, colour, UV, tangent
// with lighting data; position, colour, UV without.
StaticMeshVertexFormat s_TrailLightingFormat(143);
StaticMeshVertexFormat s_TrailPlainFormat(13);

// Gives null for an index outside the queue or a node without data, and the draws skip such
// entries. The cast relies on customData having been set by FinishParticleRenderNode.
const ParticleNodeData* DataOf(const RenderNodeQueue& queue, int32_t nodeIndex)
{
    if (nodeIndex < 0 || nodeIndex >= queue.GetNodeCount())
        return nullptr;
    return static_cast<const ParticleNodeData*>(queue.GetNodes()[nodeIndex].customData);
}

VertexDeclaration* DeclarationOf(MeshVertexFormat* format, uint32_t channels)
{
    return format != nullptr ? format->GetVertexDeclaration(channels, nullptr, 0) : nullptr;
}

// Gathers the trail-slot entries into one draw call. The first contributing node supplies the
// chunk and the first range's stride picks the vertex format, so the listed trails have to share
// both. The index fields stay 0 because a trail range carries vertices only.
void DrawTrails(DynamicVBO& vbo, RenderNodeQueue& queue, const ParticleDrawEntry* entries, int32_t count, uint32_t channels,
                dynamic_array<DynamicVBODrawRange>& ranges)
{
    const ParticleNodeData* first = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        const ParticleNodeData* data = DataOf(queue, entries[i].nodeIndex);
        if (entries[i].materialIndex != kParticleTrailMaterialIndex || data == nullptr || data->particleCount == 0 || data->trailVertexCount == 0)
            continue;
        first = first != nullptr ? first : data;
        ranges.push_back({data->trailLighting ? kTrailLightingStride : kTrailPlainStride, data->trailByteOffset, data->trailVertexCount, 0, 0});
    }
    // The order of the tests matters: first is null exactly when no range was added.
    if (ranges.empty() || !vbo.IsHandleValid(first->trailChunk))
        return;
    StaticMeshVertexFormat& format = ranges[0].stride == kTrailLightingStride ? s_TrailLightingFormat : s_TrailPlainFormat;
    vbo.DrawChunk(first->trailChunk, channels, format.GetChannelMask(), DeclarationOf(format.GetVertexFormat(), channels), ranges.data(),
                  static_cast<int32_t>(ranges.size()));
}

// Does not check the index itself; callers come here after DataOf has accepted it.
void ApplyNodeProperties(GfxDevice& device, const RenderNodeQueue& queue, int32_t nodeIndex)
{
    if (const ShaderPropertySheet* sheet = queue.GetNodes()[nodeIndex].customProperties)
        device.SetShaderPropertiesShared(*sheet);
}

// Draws entry by entry, since each node has its own properties and its own batch table. Trail
// entries are left to DrawTrails.
void DrawMeshes(GfxDevice& device, DynamicVBO& vbo, RenderNodeQueue& queue, const ParticleDrawEntry* entries, int32_t count, uint32_t channels)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const ParticleNodeData* data = DataOf(queue, entries[i].nodeIndex);
        if (entries[i].materialIndex == kParticleTrailMaterialIndex || data == nullptr || data->particleCount == 0)
            continue;
        ApplyNodeProperties(device, queue, entries[i].nodeIndex);
        // The job writes the table it cut: wait for it before reading.
        device.FinishPendingGeometryChunk();
        if (data->meshBatches == nullptr || data->meshBatches->batchCount == 0 || !vbo.IsHandleValid(data->chunk))
            continue;
        const ParticleMeshBatchTable& table = *data->meshBatches;
        VertexDeclaration* declaration = DeclarationOf(data->vertexFormat, channels);
        const uint32_t available = data->vertexFormat != nullptr ? data->vertexFormat->GetChannelMask() : 0u;
        // The table stores running ends, so a batch starts where the one before it ended. Ends of
        // (100, 300) and (250, 900) make the second batch 150 vertices from vertex 100 and 600
        // indices from index byte 600.
        uint32_t vertexStart = 0, indexStart = 0;
        for (uint32_t b = 0; b < table.batchCount && b < static_cast<uint32_t>(kMaxParticleMeshBatches); ++b)
        {
            const uint32_t vertexEnd = table.ends[2 * b], indexEnd = table.ends[2 * b + 1];
            const DynamicVBODrawRange range{data->stride, data->vertexByteOffset + data->stride * vertexStart, vertexEnd - vertexStart,
                                            data->indexByteOffset + 2 * indexStart, indexEnd - indexStart};
            if (vertexEnd > vertexStart && indexEnd > indexStart)
                vbo.DrawChunk(data->chunk, channels, available, declaration, &range, 1);
            // The starts advance even when an empty batch was not drawn, which keeps the following
            // batch in place.
            vertexStart = vertexEnd;
            indexStart = indexEnd;
        }
    }
}

// Collects the quad ranges of the whole list and issues them in one call with the first
// contributing node's chunk, format and declaration. Offsets of later nodes are therefore read
// against that chunk, and their vertices must have the same layout.
void DrawQuads(GfxDevice& device, DynamicVBO& vbo, RenderNodeQueue& queue, const ParticleDrawEntry* entries, int32_t count, uint32_t channels,
               dynamic_array<DynamicVBODrawRange>& ranges)
{
    const ParticleNodeData* first = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        const ParticleNodeData* data = DataOf(queue, entries[i].nodeIndex);
        // A trails-only renderer can still report particles, so its mode is tested as well as its
        // count.
        if (entries[i].materialIndex == kParticleTrailMaterialIndex || data == nullptr || data->renderMode == kParticleRenderModeNone ||
            data->particleCount == 0)
            continue;
        first = first != nullptr ? first : data;
        ApplyNodeProperties(device, queue, entries[i].nodeIndex);
        AppendParticleQuadRanges(data->particleCount, data->stride, data->vertexByteOffset, data->indexByteOffset, ranges);
    }
    if (ranges.empty() || !vbo.IsHandleValid(first->chunk))
        return;
    const uint32_t available = first->vertexFormat != nullptr ? first->vertexFormat->GetChannelMask() : 0u;
    vbo.DrawChunk(first->chunk, channels, available, DeclarationOf(first->vertexFormat, channels), ranges.data(), static_cast<int32_t>(ranges.size()));
}

template <bool kMeshes, int32_t kInteraction>
void DrawParticleList(RenderNodeQueue& queue, const ParticleDrawEntry* entries, int32_t count, uint32_t channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    DynamicVBO* vbo = device != nullptr ? device->GetDynamicVBO() : nullptr;
    if (vbo == nullptr || entries == nullptr || count <= 0)
        return;
    device->SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    // Without a mask interaction the stencil state is left as the caller set it.
    if (kInteraction != kParticleMaskNone)
        SetStencilStateRefOne(*device, GetSpriteMaskStencilState(*device, kInteraction));
    dynamic_array<DynamicVBODrawRange> ranges(kMemTempAlloc);
    // Two ranges per entry is a starting size and not a limit: one entry of 40000 particles
    // appends three.
    ranges.reserve(2 * static_cast<size_t>(count));
    DrawTrails(*vbo, queue, entries, count, channels, ranges);
    // Trail ranges must be gone before DrawQuads appends its own, because it draws the whole array
    // from the particle chunk.
    ranges.resize_uninitialized(0);
    if (kMeshes)
        DrawMeshes(*device, *vbo, queue, entries, count, channels);
    else
        DrawQuads(*device, *vbo, queue, entries, count, channels, ranges);
}

// The callback signature has no place for a row, so the row is a template argument and each
// instance becomes a plain function pointer. A single node is drawn as a list of one.
template <int32_t kRow>
void DrawParticleNode(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t channels, int32_t materialIndex)
{
    const ParticleDrawEntry entry{nodeIndex, materialIndex};
    kParticleListDraws[kRow](queue, &entry, 1, channels);
}

// Reads the batch data as a BatchRendererBatch and copies its entries into temporary
// ParticleDrawEntry values. The submesh index serves as the material slot, so a value of 1 marks a
// trail draw here too.
template <int32_t kRow>
void DrawParticleNodeBatch(RenderNodeQueue& queue, const void* batchData, uint32_t channels)
{
    const BatchRendererBatch* descriptor = static_cast<const BatchRendererBatch*>(batchData);
    if (descriptor == nullptr || descriptor->batch.entries == nullptr || descriptor->batch.count <= 0)
        return;
    dynamic_array<ParticleDrawEntry> entries(kMemTempAlloc);
    entries.reserve(static_cast<size_t>(descriptor->batch.count));
    for (int32_t i = 0; i < descriptor->batch.count; ++i)
        entries.push_back({descriptor->batch.entries[i].nodeIndex, descriptor->batch.entries[i].subMeshIndex});
    kParticleListDraws[kRow](queue, entries.data(), static_cast<int32_t>(entries.size()), channels);
}

// Indexed by GetParticleDrawRow, like the batch table below; entry n has to forward to row n of
// kParticleListDraws.
const RenderNodeSingleDraw kSingleDraws[6] = {&DrawParticleNode<0>, &DrawParticleNode<1>, &DrawParticleNode<2>,
                                              &DrawParticleNode<3>, &DrawParticleNode<4>, &DrawParticleNode<5>};
const RenderNodeBatchDraw kBatchDraws[6] = {&DrawParticleNodeBatch<0>, &DrawParticleNodeBatch<1>, &DrawParticleNodeBatch<2>,
                                            &DrawParticleNodeBatch<3>, &DrawParticleNodeBatch<4>, &DrawParticleNodeBatch<5>};

// Consumes scene nodes until the end or the first one that is not a particle system, which stays
// at context.position. Excluded and failed renderers use up a position but no output slot: of
// three renderers with the middle one excluded, two nodes are written side by side.
void FillParticleRun(RenderNodePrepareContext& context, bool mainThread)
{
    for (; context.position < context.end; ++context.position)
    {
        const SceneNode& sceneNode = context.SceneNodeAt(context.position);
        BaseRenderer* base = sceneNode.renderer;
        if (base == nullptr || base->GetRendererType() != kRendererParticleSystem)
            return;
        if (sceneNode.IsExcluded())
            continue;
        // Valid only after the renderer type test above.
        ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(static_cast<Renderer*>(base));
        RenderNode* node = context.GetNodeForWrite(context.writeCursor);
        if (node == nullptr)
            return;
        BaseRenderer::FillRenderNodeBasics(renderer, renderer.m_TransformInfo, *node, context.LODFadeOf(sceneNode));
        BaseRenderer::DisableNodeProbes(*node);
        const bool materials = mainThread ? BaseRenderer::FillRenderNodeMaterials(renderer, *context.allocator, *node)
                                          : BaseRenderer::FillRenderNodeMaterialsJob(renderer, *context.allocator, *node);
        if (!materials)
        {
            // Resetting the node would lose the pointer to the property sheet, so its reference is
            // released first. The write cursor stays put, and the next renderer fills this slot
            // again.
            if (node->customProperties != nullptr)
                node->customProperties->Release();
            *node = RenderNode();
            // Only the job path records the renderer in the context; on the main thread the
            // renderer is simply skipped.
            if (!mainThread)
                RenderNodePrepareJob::AppendRendererReference(context);
            continue;
        }
        // Comes after the materials have succeeded, so no data block is allocated for a dropped
        // node.
        FinishParticleRenderNode(renderer, *context.allocator, *node);
        ++context.writeCursor;
    }
}
} // namespace

// Rows 0 to 2 draw meshes and 3 to 5 draw quads, each in the order of the mask interaction values.
// GetParticleDrawRow computes the row from this layout, so the two must change together.
const ParticleListDraw kParticleListDraws[6] = {&DrawParticleList<true, 0>,  &DrawParticleList<true, 1>,  &DrawParticleList<true, 2>,
                                                &DrawParticleList<false, 0>, &DrawParticleList<false, 1>, &DrawParticleList<false, 2>};

int32_t GetParticleDrawRow(int32_t renderMode, int32_t maskInteraction)
{
    // Checked renderers keep the interaction in 0..2; anything else draws plain.
    const int32_t interaction = maskInteraction >= 0 && maskInteraction < kParticleMaskInteractionCount ? maskInteraction : 0;
    // A mesh renderer with interaction 2 gets row 2, a billboard with interaction 1 gets row 4.
    // The trails-only mode also takes a quad row, where DrawQuads skips its particles.
    return renderMode == kParticleRenderModeMesh ? interaction : 3 + interaction;
}

void FinishParticleRenderNode(const ParticleSystemRenderer& renderer, PageAllocator& allocator, RenderNode& node)
{
    // The block lives in allocator memory and the node gets no release callback below, so no
    // destructor is run for it from here. Fields added to the struct should not own anything.
    ParticleNodeData* data = new (allocator.Allocate(sizeof(ParticleNodeData))) ParticleNodeData();
    const ParticleGeometryOutput& output = renderer.GetGeometryOutput();
    data->chunk = output.chunk;
    data->trailChunk = output.trailChunk;
    data->vertexFormat = output.vertexFormat;
    data->stride = output.stride;
    data->vertexByteOffset = output.vertexByteOffset;
    data->indexByteOffset = output.indexByteOffset;
    data->particleCount = output.particleCount;
    data->renderMode = output.renderMode;
    data->maskInteraction = renderer.GetMaskInteraction();
    data->trailVertexCount = output.trailCount;
    data->trailByteOffset = output.trailByteOffset;
    data->trailLighting = output.trailLighting;
    // Points into the renderer instead of copying, because the geometry job may still be writing
    // the table. The renderer's output must stay alive and in place until the node is drawn.
    data->meshBatches = output.renderMode == kParticleRenderModeMesh ? &output.drawnMeshBatches : nullptr;
    node.customData = data;
    node.sortingFudge = renderer.GetSortingFudge();
    node.nodeKind = kNodeKindCallback;
    const int32_t row = GetParticleDrawRow(renderer.GetRenderMode(), renderer.GetMaskInteraction());
    node.singleDraw = kSingleDraws[row];
    node.batchDraw = kBatchDraws[row];
    node.drawWithOwnData = nullptr;
    node.release = nullptr;
    node.batchingData[0] = kNodeBatchingDynamic;
    // Keeps different vertex layouts out of one batch, which the list draws need because they take
    // the format from a single node.
    node.batchingData[1] = renderer.GetVertexLayout().streamsHash;
}

void PrepareParticleRenderNodes(RenderNodePrepareContext& context) { FillParticleRun(context, true); }

// The job variant differs in how materials are filled and in recording renderers whose materials
// fail.
void PrepareParticleRenderNodesJob(RenderNodePrepareContext& context) { FillParticleRun(context, false); }

void RegisterParticleRenderNodes()
{
    RegisterRenderNodePrepareCallbacks(kRendererParticleSystem, &PrepareParticleRenderNodes, &PrepareParticleRenderNodesJob, nullptr, nullptr);
}

#include "Runtime/Graphics/Renderers/MeshRendererBatch.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/WorldTriangleCulling.h"
#include "Runtime/Graphics/Geometry/BatchFaceCulling.h"
#include "Runtime/Graphics/Geometry/BatchVertexTransform.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Kinds of SetDrawBatchKind around the two combined paths.
constexpr int32_t kDrawBatchNone = 0;
constexpr int32_t kDrawBatchStatic = 1;
constexpr int32_t kDrawBatchDynamic = 2;
// A mesh's quads expanded on the stack up to this many triangle indices.
constexpr uint32_t kStackQuadIndices = 768;

// One entry as the batch draw sees it: its node, its sub-mesh and the
// streams and range the mesh code prepared for the pass.
struct PreparedEntry
{
    const RenderNode* node;
    const MeshRenderingData* data;
    const SubMesh* subMesh;
    int32_t nodeIndex;
    int32_t subMeshIndex;
    MeshDrawStreams streams;
    DrawBuffersRange range;
};

// How many entries ahead a batch fetches what an entry reads: its render
// node first, then (from the fetched node) the node's mesh draw data.
constexpr int32_t kNodeFetchAhead = 12;
constexpr int32_t kMeshDataFetchAhead = 6;

void FetchLine(const void* line)
{
#if defined(__x86_64__)
    // A hint the compiler keeps even where it would drop __builtin_prefetch.
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(line)));
#else
    __builtin_prefetch(line);
#endif
}

// A batch's nodes and their draw data lie in no order in memory; a big
// batch reads more of them than the caches hold, and every entry waited on
// memory for its node and then for its draw data in turn. They are fetched
// some entries ahead instead.
void FetchAhead(RenderNodeQueue& queue, const RenderNodeBatchEntry* entries, int32_t count, int32_t index)
{
    const int32_t nodeCount = queue.GetNodeCount();
    if (index + kNodeFetchAhead < count)
    {
        const int32_t node = entries[index + kNodeFetchAhead].nodeIndex;
        if (node >= 0 && node < nodeCount)
        {
            const char* start = reinterpret_cast<const char*>(&queue.GetNode(node));
            for (size_t offset = 0; offset < sizeof(RenderNode); offset += 64)
                FetchLine(start + offset);
            FetchLine(start + sizeof(RenderNode) - 1);
        }
    }
    if (index + kMeshDataFetchAhead < count)
    {
        const int32_t node = entries[index + kMeshDataFetchAhead].nodeIndex;
        if (node >= 0 && node < nodeCount)
        {
            if (const void* data = queue.GetNode(node).customData; data != nullptr)
                FetchLine(data);
        }
    }
}

// The last entry prepared in one batch call. What the mesh code prepares
// for a pass depends only on the mesh and geometry buffers a renderer's draw
// data names, the sub-mesh and the pass: a run of renderers of one mesh
// prepares it once.
struct PrepareCache
{
    bool valid = false;
    MeshRenderingData data;
    int32_t subMeshIndex = 0;
    const SubMesh* subMesh = nullptr;
    MeshDrawStreams streams;
    DrawBuffersRange range;
};

// Draw data naming the same meshes and buffers; the renderer differs.
bool SameMeshData(const MeshRenderingData& a, const MeshRenderingData& b)
{
    return a.sharedData == b.sharedData && a.additionalSharedData == b.additionalSharedData && a.buffers == b.buffers &&
           a.additionalBuffers == b.additionalBuffers && a.geometryBuffers[0] == b.geometryBuffers[0] && a.geometryBuffers[1] == b.geometryBuffers[1];
}

bool Prepare(RenderNodeQueue& queue, const RenderNodeBatchEntry* entries, int32_t count, int32_t index, uint32_t channelMask, PrepareCache& cache,
             PreparedEntry& out)
{
    FetchAhead(queue, entries, count, index);
    const RenderNodeBatchEntry& entry = entries[index];
    if (entry.nodeIndex < 0 || entry.nodeIndex >= queue.GetNodeCount())
        return false;
    const RenderNode& node = queue.GetNode(entry.nodeIndex);
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(node.customData);
    if (data == nullptr || data->sharedData == nullptr || data->sharedData->m_SubMeshes.empty())
        return false;
    if (!cache.valid || !SameMeshData(*data, cache.data) || entry.subMeshIndex != cache.subMeshIndex)
    {
        cache.valid = false;
        if (!Mesh::PrepareSubMeshDrawParams(*data, channelMask, entry.subMeshIndex, cache.streams, cache.range, 0))
            return false;
        const dynamic_array<SubMesh>& subMeshes = data->sharedData->m_SubMeshes;
        cache.subMesh = &subMeshes[std::min<size_t>(static_cast<size_t>(std::max(entry.subMeshIndex, 0)), subMeshes.size() - 1)];
        cache.data = *data;
        cache.subMeshIndex = entry.subMeshIndex;
        cache.valid = true;
    }
    out.streams = cache.streams;
    out.range = cache.range;
    out.node = &node;
    out.data = data;
    out.subMesh = cache.subMesh;
    out.nodeIndex = entry.nodeIndex;
    out.subMeshIndex = entry.subMeshIndex;
    return true;
}

bool SameBuffers(const MeshDrawStreams& a, const MeshDrawStreams& b)
{
    if (a.streams.indexBuffer != b.streams.indexBuffer || a.streams.streamCount != b.streams.streamCount || a.declaration != b.declaration)
        return false;
    for (int32_t i = 0; i < a.streams.streamCount; ++i)
    {
        if (a.streams.streams[i].buffer != b.streams.streams[i].buffer || a.streams.streams[i].stride != b.streams.streams[i].stride)
            return false;
    }
    return true;
}

uint32_t StripExtra(int32_t topology, uint32_t extra) { return topology == kPrimitiveTriangleStrip ? extra : 0; }

// Indices a sub-mesh adds to a combined batch: quads as triangles.
uint32_t BatchedIndices(const SubMesh& subMesh) { return subMesh.topology == kPrimitiveQuads ? subMesh.indexCount / 4 * 6 : subMesh.indexCount; }

bool IsBatchableRendererType(uint32_t flags)
{
    const uint32_t type = flags & kRendererTypeMask;
    return type == kRendererMesh || type >= kRendererCanvasBatch;
}

// ---- static batches -----------------------------------------------------------------

void DrawStaticBatchRanges(GfxDevice& device, const PreparedEntry* entries, int32_t count)
{
    device.SetDrawBatchKind(kDrawBatchStatic);
    device.SetWorldMatrixAndType(entries[0].node->worldMatrix, 0);
    DrawBuffersRange stackRanges[kStaticBatchStackRanges];
    DrawBuffersRange* ranges = stackRanges;
    if (static_cast<uint32_t>(count) > kStaticBatchStackRanges)
        ranges = static_cast<DrawBuffersRange*>(KESTU_MALLOC(kMemTempAlloc, sizeof(DrawBuffersRange) * static_cast<size_t>(count)));
    int32_t rangeCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // The prepared range is already the triangle-converted one where the
        // active stages need it. Only triangle lists merge, and only in the
        // index space they are drawn from.
        const DrawBuffersRange& range = entries[i].range;
        if (rangeCount > 0)
        {
            DrawBuffersRange& last = ranges[rangeCount - 1];
            if (last.topology == kPrimitiveTriangles && range.topology == kPrimitiveTriangles &&
                range.firstIndexByte == last.firstIndexByte + 2 * last.indexCount)
            {
                const uint32_t first = std::min(last.firstVertex, range.firstVertex);
                const uint32_t end = std::max(last.firstVertex + last.vertexCount, range.firstVertex + range.vertexCount);
                last.indexCount += range.indexCount;
                last.firstVertex = first;
                last.vertexCount = end - first;
                continue;
            }
        }
        ranges[rangeCount++] = range;
    }
    const MeshDrawStreams& streams = entries[0].streams;
    device.DrawBuffers(streams.streams.indexBuffer, streams.streams.streams, streams.streams.streamCount, ranges, rangeCount, streams.declaration,
                       streams.availableChannels);
    if (ranges != stackRanges)
        KESTU_FREE(kMemTempAlloc, ranges);
    device.SetDrawBatchKind(kDrawBatchNone);
}

// ---- dynamic batches ------------------------------------------------------------------

// The vertices a dynamic batch writes: the first mesh's channels within the
// pass's mask, plus the ones the pass needs that it lacks and the device
// fills by default.
struct BatchLayout
{
    VertexChannelsInfo layout;
    uint32_t channels;
    uint32_t stride;
};

BatchLayout MakeLayoutFor(const PreparedEntry& head, uint32_t channelMask)
{
    const VertexData& vertices = head.data->sharedData->m_VertexData;
    const uint32_t available = vertices.GetChannelMask() & channelMask;
    BatchLayout out;
    out.channels = available | (channelMask & ~available & GetGraphicsCaps().defaultStreamChannels);
    out.stride = MakeBatchVertexLayout(vertices.GetChannels(), out.channels, out.layout);
    return out;
}

bool CanWrite(const PreparedEntry& entry, const BatchLayout& layout)
{
    DynamicBatchVertexSource source;
    MakeBatchVertexSource(*entry.data->sharedData, source, 0);
    return CanTransformBatchVertices(source, layout.layout, layout.stride);
}

// One mesh of a job record, everything the job needs to write it.
struct BatchJobMesh
{
    DynamicBatchVertexSource source;
    Matrix4x4f matrix;
    const uint16_t* indices;
    uint32_t indexCount;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t flags;
};

// A job's share of the chunk: its vertices from startVertex on and exactly
// the indices its meshes write, its strip run joined only inside the record.
struct BatchJobRecord
{
    GeometryJobChunkItem head;
    VertexChannelsInfo layout;
    uint32_t startVertex;
    uint32_t meshCount;
    uint32_t stride;
    GfxPrimitiveType topology;
    // With cullFaces, the triangles the draw would cull are dropped; the
    // positions lie at positionOffset in each vertex.
    bool cullFaces;
    uint32_t positionOffset;
    BatchFaceCulling culling;
    BatchJobMesh meshes[kDynamicBatchMaxRecordMeshes];
};

// The items of one pass, null-terminated so that the release finds them all.
GeometryJobChunkItem** AllocatePassItems(uint32_t capacity)
{
    const size_t bytes = sizeof(GeometryJobChunkItem*) * (capacity + 1);
    GeometryJobChunkItem** items = static_cast<GeometryJobChunkItem**>(KESTU_MALLOC(kMemTempJobAlloc, bytes));
    std::memset(items, 0, bytes);
    return items;
}

void ReleasePassItems(void* jobData)
{
    GeometryJobChunkItem** items = static_cast<GeometryJobChunkItem**>(jobData);
    for (GeometryJobChunkItem** item = items; *item != nullptr; ++item)
        KESTU_FREE(kMemTempJobAlloc, *item);
    KESTU_FREE(kMemTempJobAlloc, items);
}

// Writes one record into its range of the chunk. Job thread.
void DynamicBatchJob(void* jobData, unsigned index)
{
    BatchJobRecord& record = *reinterpret_cast<BatchJobRecord*>(static_cast<GeometryJobChunkItem**>(jobData)[index]);
    // A chunk that could not be had leaves the destinations null.
    uint8_t* vertices = static_cast<uint8_t*>(record.head.vertexPointer);
    uint16_t* const indexStart = record.head.indexPointer;
    if (vertices == nullptr || (record.head.indexCount > 0 && indexStart == nullptr))
        return;
    const bool strips = record.topology == kPrimitiveTriangleStrip;
    uint16_t* indices = indexStart;
    uint32_t baseVertex = record.startVertex;
    for (uint32_t m = 0; m < record.meshCount; ++m)
    {
        const BatchJobMesh& mesh = record.meshes[m];
        const uint16_t* source = mesh.indices;
        uint32_t count = mesh.indexCount;
        uint16_t stackTriangles[kStackQuadIndices];
        uint16_t* heapTriangles = nullptr;
        if (record.topology == kPrimitiveQuads && count != 0)
        {
            const uint32_t triangles = count / 4 * 6;
            uint16_t* expanded = stackTriangles;
            if (triangles > kStackQuadIndices)
                expanded = heapTriangles = static_cast<uint16_t*>(KESTU_MALLOC(kMemTempJobAlloc, triangles * sizeof(uint16_t)));
            count = ExpandQuadIndices(mesh.indices, count, expanded);
            source = expanded;
        }
        uint16_t* const meshIndices = indices;
        if (indices != nullptr && count != 0)
            indices += AppendBatchIndices(indices, source, count, mesh.firstVertex, baseVertex, strips, indices != indexStart);
        if (heapTriangles != nullptr)
            KESTU_FREE(kMemTempJobAlloc, heapTriangles);
        TransformBatchVertices(mesh.matrix, mesh.source, mesh.firstVertex, mesh.vertexCount, record.layout, record.stride, vertices, mesh.flags);
        if (record.cullFaces && meshIndices != nullptr)
            DropCulledBatchTriangles(record.culling, vertices + record.positionOffset, record.stride, baseVertex, mesh.vertexCount, meshIndices,
                                     static_cast<uint32_t>(indices - meshIndices));
        vertices += static_cast<size_t>(mesh.vertexCount) * record.stride;
        baseVertex += mesh.vertexCount;
    }
}

void DrawDynamicBatchJobs(GfxDevice& device, const PreparedEntry* entries, int32_t count, uint32_t channelMask, const BatchLayout& batchLayout)
{
    device.SetDrawBatchKind(kDrawBatchDynamic);
    const PreparedEntry& first = entries[0];
    const GfxPrimitiveType topology = static_cast<GfxPrimitiveType>(first.subMesh->topology);
    const bool strips = topology == kPrimitiveTriangleStrip;
    const VertexChannelsInfo& layout = batchLayout.layout;
    const uint32_t stride = batchLayout.stride;
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    // A software rasteriser shades every vertex a triangle names before it
    // culls the triangle: triangles the draw would cull are dropped as the
    // vertices are written, and only the vertices of the others get shaded.
    WorldTriangleCulling drawCulling = {Matrix4x4f::identity, 0.0f};
    const ChannelInfo& position = layout[kShaderChannelVertex];
    const bool cullFaces = (topology == kPrimitiveTriangles || topology == kPrimitiveQuads) && position.stream == 0 &&
                           position.format == kVertexFormatFloat && position.dimension >= 3 && GetWorldTriangleCulling(device, drawCulling);
    const BatchFaceCulling culling = MakeBatchFaceCulling(drawCulling);

    const uint32_t workers = static_cast<uint32_t>(std::max(GetJobWorkerCount(), 1));
    const uint32_t budget = std::max(kDynamicBatchMaxIndices / workers, kDynamicBatchMinJobIndices);
    dynamic_array<SharedMeshData*> held(kMemTempAlloc);
    held.reserve(static_cast<size_t>(count));

    int32_t next = 0;
    while (next < count)
    {
        GeometryJobChunkItem** items = AllocatePassItems(kDynamicBatchMaxJobRecords);
        uint32_t recordCount = 0;
        BatchJobRecord* record = nullptr;
        uint32_t recordIndices = 0;
        uint32_t passIndices = 0;
        uint32_t passVertices = 0;
        for (; next < count; ++next)
        {
            const PreparedEntry& entry = entries[next];
            const SubMesh& subMesh = *entry.subMesh;
            const uint32_t indexCount = BatchedIndices(subMesh);
            // The record's own first strip starts its run, so it never reads
            // what another record wrote.
            const uint32_t reserved = BatchIndexCount(indexCount, strips, record != nullptr && record->meshCount > 0);
            if (passIndices + reserved >= kDynamicBatchMaxIndices || passVertices + subMesh.vertexCount > kDynamicBatchMaxVertices)
                break;
            if (record == nullptr)
            {
                if (recordCount == kDynamicBatchMaxJobRecords)
                    break;
                record = static_cast<BatchJobRecord*>(KESTU_MALLOC(kMemTempJobAlloc, sizeof(BatchJobRecord)));
                std::memset(static_cast<void*>(record), 0, sizeof(BatchJobRecord));
                record->layout = layout;
                record->startVertex = passVertices;
                record->stride = stride;
                record->topology = topology;
                record->cullFaces = cullFaces;
                record->positionOffset = position.offset;
                record->culling = culling;
                record->head.vertexStride = static_cast<int32_t>(stride);
                items[recordCount++] = &record->head;
                recordIndices = 0;
            }
            entry.data->sharedData->AddRef();
            held.push_back(entry.data->sharedData);
            BatchJobMesh& mesh = record->meshes[record->meshCount++];
            MakeBatchVertexSource(*entry.data->sharedData, mesh.source, 0);
            mesh.matrix = entry.node->worldMatrix;
            const uint16_t* meshIndices = entry.data->sharedData->GetIndices();
            const uint32_t meshIndexCount = entry.data->sharedData->GetIndexCount();
            const uint32_t firstIndex = subMesh.firstByte / 2;
            const bool inside = firstIndex <= meshIndexCount && subMesh.indexCount <= meshIndexCount - firstIndex;
            mesh.indices = inside ? meshIndices + firstIndex : nullptr;
            mesh.indexCount = inside ? subMesh.indexCount : 0;
            mesh.firstVertex = subMesh.firstVertex;
            mesh.vertexCount = subMesh.vertexCount;
            // Scaled transforms turn normals by the inverse transpose.
            mesh.flags = (channelMask & kShaderChannelMaskNormal) != 0 && (entry.node->transformType & 2u) != 0 ? kBatchInverseTransposeNormals : 0u;
            const uint32_t meshReserved = inside ? reserved : 0;
            record->head.vertexCount += static_cast<int32_t>(subMesh.vertexCount);
            record->head.indexCount += static_cast<int32_t>(meshReserved);
            recordIndices += meshReserved;
            passIndices += meshReserved;
            passVertices += subMesh.vertexCount;
            if (recordIndices >= budget || record->meshCount == kDynamicBatchMaxRecordMeshes)
                record = nullptr;
        }
        if (recordCount == 0)
        {
            ReleasePassItems(items);
            break;
        }

        // Ranges of the pass: a strip run per record, else one.
        dynamic_array<DynamicVBODrawRange> ranges(kMemTempAlloc);
        uint32_t firstIndex = 0;
        for (uint32_t r = 0; r < recordCount; ++r)
        {
            const GeometryJobChunkItem& item = *items[r];
            if (strips && item.indexCount > 0)
                ranges.push_back(DynamicVBODrawRange{stride, 0, passVertices, firstIndex * 2, static_cast<uint32_t>(item.indexCount)});
            firstIndex += static_cast<uint32_t>(item.indexCount);
        }
        if (!strips)
            ranges.push_back(DynamicVBODrawRange{stride, 0, passVertices, 0, passIndices});

        DynamicVBOChunkHandle chunk;
        const GfxPrimitiveType chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
        device.ScheduleGeometryJobs(nullptr, &DynamicBatchJob, &ReleasePassItems, items, recordCount, chunkTopology, chunk);
        if (first.node->customProperties != nullptr)
            device.SetShaderPropertiesShared(*first.node->customProperties);
        device.SetWorldMatrix(Matrix4x4f::identity);
        if (DynamicVBO* vbo = device.GetDynamicVBO(); vbo != nullptr && !ranges.empty())
            vbo->DrawChunk(chunk, channelMask, batchLayout.channels, declaration, ranges.data(), static_cast<int32_t>(ranges.size()));
    }
    device.SetDrawBatchKind(kDrawBatchNone);
    for (SharedMeshData* data : held)
        device.ReleaseSharedMeshData(data);
}

// Whether an entry's renderer, and its mesh under the pass's mask, let it
// start or join a dynamic batch.
bool CanJoinDynamicBatchNode(const PreparedEntry& entry)
{
    return entry.node->staticBatchInfo.subMeshCount == 0 && (entry.node->batchingData[0] & kRenderNodeDoNotDynamicBatch) == 0;
}

bool CanJoinDynamicBatchMesh(const PreparedEntry& entry, uint32_t gapMask)
{
    const SubMesh& subMesh = *entry.subMesh;
    return entry.data->additionalBuffers == nullptr && subMesh.topology != kPrimitiveLineStrip &&
           CanDynamicBatchMesh(*entry.data->sharedData, gapMask, subMesh.vertexCount);
}

bool CanJoinDynamicBatch(const PreparedEntry& entry, uint32_t gapMask) { return CanJoinDynamicBatchNode(entry) && CanJoinDynamicBatchMesh(entry, gapMask); }
} // namespace

void RenderMeshRendererBatch(RenderNodeQueue& queue, const void* batchData, uint32_t channelMask)
{
    const RenderNodeBatch* batch = static_cast<const RenderNodeBatch*>(batchData);
    GfxDevice* devicePointer = GetGfxDevicePtr();
    if (batch == nullptr || batch->entries == nullptr || batch->count <= 0 || devicePointer == nullptr)
        return;
    GfxDevice& device = *devicePointer;
    const RenderNodeBatchEntry* entries = batch->entries;
    const int32_t count = batch->count;

    if (entries[0].nodeIndex >= 0 && entries[0].nodeIndex < queue.GetNodeCount())
    {
        if (const ShaderPropertySheet* sheet = queue.GetNode(entries[0].nodeIndex).customProperties)
            device.SetShaderPropertiesShared(*sheet);
    }
    const uint32_t gapMask = FillChannelGaps(channelMask);

    dynamic_array<PreparedEntry> run(kMemTempAlloc);
    PrepareCache cache;
    int32_t i = 0;
    while (i < count)
    {
        PreparedEntry head;
        if (!Prepare(queue, entries, count, i, channelMask, cache, head))
        {
            ++i;
            continue;
        }
        run.clear();
        run.push_back(head);
        const uint32_t headChannels = head.streams.availableChannels & channelMask;
        const int32_t topology = head.subMesh->topology;

        if (head.node->staticBatchInfo.subMeshCount != 0)
        {
            uint64_t indices = head.subMesh->indexCount + StripExtra(topology, 3);
            int32_t j = i + 1;
            for (PreparedEntry next; j < count && Prepare(queue, entries, count, j, channelMask, cache, next); ++j)
            {
                if (next.node->staticBatchInfo.subMeshCount == 0 || next.node->meshKey != head.node->meshKey || next.subMesh->topology != topology ||
                    !SameBuffers(next.streams, head.streams) || (next.streams.availableChannels & channelMask) != headChannels)
                    break;
                indices += next.subMesh->indexCount + StripExtra(topology, 3);
                if (indices > kStaticBatchMaxIndices)
                    break;
                run.push_back(next);
            }
            DrawStaticBatchRanges(device, run.data(), static_cast<int32_t>(run.size()));
            i += static_cast<int32_t>(run.size());
            continue;
        }

        if (batch->allowDynamicBatching && head.subMesh->indexCount + StripExtra(topology, 1) < kDynamicBatchMaxIndices &&
            CanJoinDynamicBatch(head, gapMask) && CanWrite(head, MakeLayoutFor(head, channelMask)))
        {
            const VertexChannelsInfo& reference = head.data->sharedData->m_VertexData.GetChannels();
            const BatchLayout layout = MakeLayoutFor(head, channelMask);
            uint64_t vertices = head.subMesh->vertexCount;
            uint64_t indices = BatchedIndices(*head.subMesh) + StripExtra(topology, 3);
            // The mesh checks of the last joined entry hold for the next one of
            // the same meshes and sub-mesh.
            const MeshRenderingData* checkedData = head.data;
            int32_t checkedSubMesh = head.subMeshIndex;
            for (int32_t j = i + 1; j < count; ++j)
            {
                PreparedEntry next;
                if (!Prepare(queue, entries, count, j, channelMask, cache, next) || !IsBatchableRendererType(next.node->flags) ||
                    !CanJoinDynamicBatchNode(next))
                    break;
                if (!SameMeshData(*next.data, *checkedData) || next.subMeshIndex != checkedSubMesh)
                {
                    if (next.subMesh->topology != topology || !CanJoinDynamicBatchMesh(next, gapMask) ||
                        !HasCompatibleChannelFormats(*next.data->sharedData, gapMask, reference) ||
                        (next.streams.availableChannels & channelMask) != headChannels || !CanWrite(next, layout))
                        break;
                    checkedData = next.data;
                    checkedSubMesh = next.subMeshIndex;
                }
                vertices += next.subMesh->vertexCount;
                indices += BatchedIndices(*next.subMesh) + StripExtra(topology, 3);
                if (vertices > kDynamicBatchMaxVertices || indices > kDynamicBatchMaxIndices)
                    break;
                run.push_back(next);
            }
            if (run.size() >= 2 && vertices != 0 && indices != 0)
            {
                DrawDynamicBatchJobs(device, run.data(), static_cast<int32_t>(run.size()), channelMask, layout);
                i += static_cast<int32_t>(run.size());
                continue;
            }
        }

        device.SetWorldMatrixAndType(head.node->worldMatrix, head.node->transformType);
        if (head.node->singleDraw != nullptr)
            head.node->singleDraw(queue, head.nodeIndex, channelMask, head.subMeshIndex);
        ++i;
    }
}

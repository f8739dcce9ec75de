/*
 * Streams vertex and index data through the device's scratch buffer and draws it from there. The
 * allocation methods find or create a chunk's record with GetChunkData and cut a region for it.
 * DrawChunk turns byte positions into vertex counts for the base class, and DrawChunkInternal
 * shifts the ranges to the chunk's regions and issues the draw. The records sit in file-level
 * tables that BeginFrame empties, so a chunk has to be drawn before its table is cleared.
 */
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/DefaultVertexStreams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/MetalDeviceState.h"

namespace
{
constexpr size_t kInitialChunkRecords = 64;

// Chunk records by the parity of their frame, and one table for the chunks
// of buffers made off the main thread; shared by every instance, as the
// chunk counters are.
std::vector<MetalDynamicVBOChunk> s_Chunks[3];

std::vector<MetalDynamicVBOChunk>& ChunksFor(uint32_t frameID)
{
    // The off-main-thread bit is tested first, so such a handle lands in table 2 whatever its
    // parity. Otherwise frame 7 uses table 1 and frame 8 table 0, and starting frame 8 leaves
    // frame 7's records in place.
    return (frameID & kDynamicVBOOffMainThreadFrameBit) != 0 ? s_Chunks[2] : s_Chunks[frameID & 1];
}

MetalDynamicVBOChunk NewChunk()
{
    MetalDynamicVBOChunk chunk;
    chunk.topology = -1;
    return chunk;
}
}

MetalDynamicVBO::MetalDynamicVBO(GfxDevice& device, MetalDeviceState& state) : DynamicVBO(device), m_State(state)
{
    for (std::vector<MetalDynamicVBOChunk>& table : s_Chunks)
        table.reserve(kInitialChunkRecords);
}

MetalDynamicVBO::~MetalDynamicVBO()
{
    for (std::vector<MetalDynamicVBOChunk>& table : s_Chunks)
        std::vector<MetalDynamicVBOChunk>().swap(table);
}

void MetalDynamicVBO::BeginFrame(uint32_t frameID)
{
    DynamicVBO::BeginFrame(frameID);
    // Clearing drops the records' references to their buffers.
    s_Chunks[frameID & 1].clear();
    s_Chunks[2].clear();
}

// The result points into a vector, so it is valid only until the table grows or is cleared. A
// negative index gives null even with create set.
DynamicVBOChunk* MetalDynamicVBO::GetChunkData(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.chunkIndex < 0)
        return nullptr;
    std::vector<MetalDynamicVBOChunk>& table = ChunksFor(handle.frameID);
    const size_t index = static_cast<size_t>(handle.chunkIndex);
    if (index >= table.size())
    {
        if (!create)
            return nullptr;
        // With a capacity of 64, index 70 reserves max(71, 128) = 128 records and index 200
        // reserves 201. The resize below fills the gap up to the index with fresh records whose
        // topology is -1.
        if (index + 1 > table.capacity())
            table.reserve(std::max(index + 1, table.capacity() * 2));
        table.resize(index + 1, NewChunk());
    }
    return &table[index];
}

void* MetalDynamicVBO::AllocateRegion(uint32_t bytes, DynamicVBOChunkHandle& handle, bool indices)
{
    MetalDynamicVBOChunk* chunk = static_cast<MetalDynamicVBOChunk*>(GetChunkData(handle, true));
    if (chunk == nullptr)
        return nullptr;
    // Both regions are aligned to the vertex stride.
    void* memory = m_State.scratch->Allocate(bytes, indices ? &chunk->indices : &chunk->vertices, chunk->stride);
    GfxDeviceStats::BufferTraffic& traffic = GetDevice().GetFrameStats().GetDrawStats().traffic;
    ++(indices ? traffic.indexAllocations : traffic.vertexAllocations);
    (indices ? traffic.indexBytes : traffic.vertexBytes) += bytes;
    return memory;
}

void* MetalDynamicVBO::AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    return AllocateRegion(bytes, handle, false);
}

void* MetalDynamicVBO::AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    return AllocateRegion(bytes, handle, true);
}

void MetalDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels, VertexDeclaration* declaration,
                                const DynamicVBODrawRange* ranges, int32_t rangeCount)
{
    // Guards the read of ranges[0] and the division by its stride; such input goes to the base
    // unchanged.
    if (ranges == nullptr || rangeCount <= 0 || ranges[0].stride == 0)
    {
        DynamicVBO::DrawChunk(handle, requiredChannels, availableChannels, declaration, ranges, rangeCount);
        return;
    }
    // The caller's array is const, so a copy is converted. Each range is divided by the first
    // one's stride: with 32-byte vertices, byte 96 becomes vertex 3.
    std::vector<DynamicVBODrawRange> inVertices(ranges, ranges + rangeCount);
    for (DynamicVBODrawRange& range : inVertices)
        range.firstVertexByte /= ranges[0].stride;
    DynamicVBO::DrawChunk(handle, requiredChannels, availableChannels, declaration, inVertices.data(), rangeCount);
}

void MetalDynamicVBO::DrawChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels,
                                        VertexDeclaration* declaration, const DrawBuffersRange* ranges, int32_t rangeCount, uint32_t stride)
{
    const MetalDynamicVBOChunk* chunk = static_cast<const MetalDynamicVBOChunk*>(GetChunkData(handle, false));
    if (chunk == nullptr || !chunk->vertices.buffer || stride == 0 || rangeCount <= 0)
        return;
    const bool indexed = chunk->hasIndices && chunk->indices.buffer;

    GfxBufferDesc vertexDesc = {};
    vertexDesc.size = chunk->vertices.size;
    vertexDesc.target = kGfxBufferTargetVertex;
    vertexDesc.usage = kGfxBufferUsageDynamic;
    BufferMetal vertexWrapper(m_State, vertexDesc, chunk->vertices);
    GfxBufferDesc indexDesc = vertexDesc;
    indexDesc.size = chunk->indices.size;
    indexDesc.target = kGfxBufferTargetIndex;
    BufferMetal indexWrapper(m_State, indexDesc, chunk->indices);

    std::vector<DrawBuffersRange> deviceRanges(ranges, ranges + rangeCount);
    // Exact because AllocateRegion aligned the region to the stride: offset 640 with stride 32
    // gives vertex 20. An indexed range gets 20 added to its baseVertex, while a non-indexed range
    // starting at vertex 5 now starts at 25.
    const uint32_t regionFirstVertex = chunk->vertices.offset / stride;
    uint64_t vertexExtent = 0;
    for (DrawBuffersRange& range : deviceRanges)
    {
        if (indexed)
        {
            range.firstIndexByte += chunk->indices.offset;
            range.baseVertex += static_cast<int32_t>(regionFirstVertex);
        }
        else
        {
            range.firstVertex += regionFirstVertex;
        }
        // One past the last vertex reached, counted from the start of the buffer and not of the
        // region: firstVertex 25 with 10 vertices gives 35. The 64-bit sum does not wrap before it
        // is clamped to UINT32_MAX below.
        vertexExtent = std::max<uint64_t>(vertexExtent, static_cast<uint64_t>(range.baseVertex) + range.firstVertex + range.vertexCount);
    }

    VertexStreamSet streams;
    streams.indexBuffer = indexed ? &indexWrapper : nullptr;
    streams.streamCount = 1;
    streams.streams[0] = VertexStreamSource{&vertexWrapper, stride, 0};
    AddDefaultVertexStreams(GetDevice(), streams, static_cast<uint32_t>(std::min<uint64_t>(vertexExtent, UINT32_MAX)), requiredChannels, availableChannels);
    GetDevice().DrawBuffers(streams.indexBuffer, streams.streams, streams.streamCount, deviceRanges.data(), rangeCount, declaration, requiredChannels);
}

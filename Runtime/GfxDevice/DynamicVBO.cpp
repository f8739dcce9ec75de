/*
 * Hands out per-frame chunks of vertex and index memory and checks that each handle is used only
 * in the frame that made it. GetChunk numbers the handle, fills the variant's record and gets
 * memory through the hooks; ReleaseChunk stores the written counts and converts quads where
 * needed; DrawChunk turns the caller's ranges into device ranges. Two static counter pairs, one
 * for buffers made on the main thread and one for the others, supply chunk indices and frame IDs.
 * Advancing a pair's frame ID is what makes its older handles invalid.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <algorithm>

#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// A chunk counter and the frame it counts in. The main thread's pair moves
// with NextMainThreadFrame; the other pair belongs to buffers made off the
// main thread and moves with their BeginFrame.
struct ChunkCounters
{
    int32_t chunkCounter;
    uint32_t frameID;
};
constinit ChunkCounters s_MainThreadCounters = {0, 0};
constinit ChunkCounters s_OffMainThreadCounters = {0, 0};

ChunkCounters& CountersFor(bool offMainThread) { return offMainThread ? s_OffMainThreadCounters : s_MainThreadCounters; }

// The acquire load pairs with the release in BeginFrame and NextMainThreadFrame: a thread that
// sees the new frame ID also sees the chunk counter reset stored before it.
uint32_t LoadFrameID(const ChunkCounters& counters) { return __atomic_load_n(&counters.frameID, __ATOMIC_ACQUIRE); }
}

DynamicVBO::DynamicVBO(GfxDevice& device)
    : m_Device(device), m_QuadIndices(kMemTempAlloc), m_LastChunkResult(false), m_CreatedOffMainThread(!CurrentThreadIsMainThread())
{
}

DynamicVBO::~DynamicVBO() = default;

uint32_t DynamicVBO::NextMainThreadFrame()
{
    // The counter goes back to 0 before the frame ID moves, so that the new ID is published after
    // the reset.
    __atomic_store_n(&s_MainThreadCounters.chunkCounter, 0, __ATOMIC_RELAXED);
    return __atomic_fetch_add(&s_MainThreadCounters.frameID, 1u, __ATOMIC_ACQ_REL);
}

uint32_t DynamicVBO::GetCurrentFrameID() const { return LoadFrameID(CountersFor(m_CreatedOffMainThread)) & ~kDynamicVBOOffMainThreadFrameBit; }

bool DynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    // The origin bit is masked off, since GetCurrentFrameID answers without it; the index test
    // comes first because an unset handle has frame ID 0, which can equal the current frame.
    return handle.chunkIndex != -1 && (handle.frameID & ~kDynamicVBOOffMainThreadFrameBit) == GetCurrentFrameID();
}

bool DynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology, DynamicVBOChunkHandle& handle)
{
    m_Device.FinishPendingGeometryChunk();

    // A handle still valid in this frame keeps its chunk index, so a repeated request reuses the
    // same record instead of taking another number.
    if (!IsHandleValid(handle))
    {
        ChunkCounters& counters = CountersFor(m_CreatedOffMainThread);
        // The atomic add gives concurrent callers different indices; relaxed order is enough
        // because only the number's uniqueness matters.
        handle.chunkIndex = __atomic_fetch_add(&counters.chunkCounter, 1, __ATOMIC_RELAXED);
        handle.frameID = GetCurrentFrameID() | (m_CreatedOffMainThread ? kDynamicVBOOffMainThreadFrameBit : 0u);
        handle.vertexPointer = nullptr;
        handle.indexPointer = nullptr;
    }

    if (DynamicVBOChunk* chunk = GetChunkData(handle, true))
    {
        chunk->hasIndices = indexCount > 0 ? 1 : 0;
        chunk->stride = stride;
        chunk->vertexCount = vertexCount;
        chunk->indexCount = indexCount;
        chunk->topology = topology;
    }

    bool succeeded = true;
    // Without native quads the caller's indices go to the CPU array m_QuadIndices, and device
    // index memory is requested only at release, when the number of quads is known.
    const bool collectQuads = topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuad;
    if (collectQuads)
    {
        m_QuadIndices.resize_uninitialized(indexCount);
        handle.indexPointer = m_QuadIndices.data();
    }

    // The product is taken in 64 bits: a stride of 65536 with 65536 vertices is 2^32, which would
    // wrap to 0 in 32 bits and pass for an empty request.
    const uint64_t vertexBytes = static_cast<uint64_t>(stride) * vertexCount;
    if (vertexBytes > UINT32_MAX)
        succeeded = false;
    else if (vertexBytes > 0)
    {
        handle.vertexPointer = AllocateVertexMemory(static_cast<uint32_t>(vertexBytes), handle);
        succeeded = handle.vertexPointer != nullptr;
    }
    if (succeeded && !collectQuads && indexCount > 0)
    {
        handle.indexPointer = AllocateIndexMemory(indexCount * static_cast<uint32_t>(sizeof(uint16_t)), handle);
        succeeded = handle.indexPointer != nullptr;
    }

    if (!succeeded)
    {
        // The record keeps no geometry, so that a draw of the handle draws nothing.
        if (DynamicVBOChunk* chunk = GetChunkData(handle, false))
        {
            chunk->vertexCount = 0;
            chunk->indexCount = 0;
        }
        // The write is ended with zero counts even on failure, so the hook also runs for a chunk
        // whose vertex memory was obtained but whose index memory was not.
        EndChunkWrite(handle, 0, 0);
        handle.vertexPointer = nullptr;
        handle.indexPointer = nullptr;
        m_QuadIndices.clear_dealloc();
    }
    m_LastChunkResult = succeeded;
    return succeeded;
}

bool DynamicVBO::ConvertQuadsToTriangles(DynamicVBOChunkHandle& handle, DynamicVBOChunk& chunk)
{
    // A caller that claims more indices than it asked for gets only those it
    // had room to write.
    const uint32_t quadVertices = chunk.hasIndices ? std::min<uint32_t>(chunk.indexCount, static_cast<uint32_t>(m_QuadIndices.size())) : chunk.vertexCount;
    // Whole quads only: 10 vertices give 2 quads and 12 triangle indices, and the last 2 vertices
    // are left out.
    const uint32_t quads = quadVertices / 4;
    // Nothing to convert: DrawChunk skips a chunk with no vertices, or an indexed one with no
    // indices, whatever its topology.
    if (quadVertices == 0)
        return true;
    const uint32_t triangleIndices = quads * 6;
    uint16_t* out = nullptr;
    if (triangleIndices > 0)
    {
        out = static_cast<uint16_t*>(AllocateIndexMemory(triangleIndices * static_cast<uint32_t>(sizeof(uint16_t)), handle));
        if (out == nullptr)
        {
            m_QuadIndices.clear_dealloc();
            return false;
        }
    }
    for (uint32_t q = 0; q < quads; ++q)
    {
        uint16_t i[4];
        // A chunk without indices gets sequential ones, so its second quad uses vertices 4 to 7.
        for (uint32_t k = 0; k < 4; ++k)
            i[k] = chunk.hasIndices ? m_QuadIndices[q * 4 + k] : static_cast<uint16_t>(q * 4 + k);
        // Both triangles share the diagonal from corner 0 to corner 2 and keep the quad's winding:
        // 4 5 6 7 becomes 4 5 6 and 4 6 7.
        const uint16_t triangles[6] = {i[0], i[1], i[2], i[0], i[2], i[3]};
        std::copy(triangles, triangles + 6, out + q * 6);
    }
    handle.indexPointer = out;
    // From here on the record describes an indexed triangle list, even if the quads had no
    // indices; DrawChunk reads these fields to build its ranges.
    chunk.topology = kPrimitiveTriangles;
    chunk.hasIndices = 1;
    chunk.indexCount = triangleIndices;
    m_QuadIndices.clear_dealloc();
    return true;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (!IsHandleValid(handle))
        return;
    DynamicVBOChunk* chunk = GetChunkData(handle, false);
    // A variant without a record for the handle still has its write ended, with the caller's
    // counts as given.
    if (chunk == nullptr)
    {
        EndChunkWrite(handle, vertexCount, indexCount);
        return;
    }
    chunk->vertexCount = vertexCount;
    chunk->indexCount = indexCount;
    if (chunk->topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuad && !ConvertQuadsToTriangles(handle, *chunk))
    {
        // No room for the triangle indices: the chunk keeps no geometry.
        chunk->vertexCount = 0;
        chunk->indexCount = 0;
    }
    // The counts come from the record because conversion may have changed them: 4 quad indices are
    // passed on as 6.
    EndChunkWrite(handle, chunk->vertexCount, chunk->indexCount);
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels, VertexDeclaration* declaration,
                           const DynamicVBODrawRange* ranges, int32_t rangeCount)
{
    m_Device.FinishPendingGeometryChunk();
    if (!IsHandleValid(handle))
        return;
    const DynamicVBOChunk* chunk = GetChunkData(handle, false);
    if (chunk == nullptr || (chunk->hasIndices && chunk->indexCount == 0) || chunk->vertexCount == 0)
        return;

    // The default range starts at the chunk's beginning and covers the released counts, not the
    // requested ones.
    const DynamicVBODrawRange whole = {chunk->stride, 0, chunk->vertexCount, 0, chunk->indexCount};
    if (ranges == nullptr || rangeCount <= 0)
    {
        ranges = &whole;
        rangeCount = 1;
    }
    dynamic_array<DrawBuffersRange> deviceRanges(kMemTempAlloc);
    deviceRanges.resize_initialized(static_cast<size_t>(rangeCount), DrawBuffersRange{});
    for (int32_t i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& range = deviceRanges[static_cast<size_t>(i)];
        range.topology = chunk->topology;
        range.vertexCount = ranges[i].vertexCount;
        if (chunk->hasIndices)
        {
            range.firstIndexByte = ranges[i].firstIndexByte;
            range.indexCount = ranges[i].indexCount;
            range.baseVertex = static_cast<int32_t>(ranges[i].firstVertexByte);
        }
        else
        {
            range.firstVertex = ranges[i].firstVertexByte;
        }
    }
    // One stride serves the whole call, so ranges of different strides need separate DrawChunk
    // calls.
    DrawChunkInternal(handle, requiredChannels, availableChannels, declaration, deviceRanges.data(), rangeCount, ranges[0].stride);
}

void DynamicVBO::BeginFrame(uint32_t frameID)
{
    __atomic_store_n(&s_OffMainThreadCounters.chunkCounter, 0, __ATOMIC_RELAXED);
    // The argument is the frame that ended: if NextMainThreadFrame answers 7, the main thread's
    // pair is at 8, and passing 7 here puts the other pair at 8 as well.
    __atomic_store_n(&s_OffMainThreadCounters.frameID, frameID + 1, __ATOMIC_RELEASE);
}

// The base hooks supply no record and no memory, so a request for vertices or device indices fails
// unless a variant overrides them.
DynamicVBOChunk* DynamicVBO::GetChunkData(const DynamicVBOChunkHandle&, bool) { return nullptr; }
void* DynamicVBO::AllocateVertexMemory(uint32_t, DynamicVBOChunkHandle&) { return nullptr; }
void* DynamicVBO::AllocateIndexMemory(uint32_t, DynamicVBOChunkHandle&) { return nullptr; }
void DynamicVBO::DrawChunkInternal(const DynamicVBOChunkHandle&, uint32_t, uint32_t, VertexDeclaration*, const DrawBuffersRange*, int32_t, uint32_t) {}
void DynamicVBO::EndChunkWrite(DynamicVBOChunkHandle&, uint32_t, uint32_t) {}

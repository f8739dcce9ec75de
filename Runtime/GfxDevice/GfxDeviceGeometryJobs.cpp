/*
 * Runs jobs that fill vertex and index memory, in two ways. AddGeometryJobs maps ranges of given
 * buffers and keeps a record per handle, which EndGeometryJob or EndAllGeometryJobs waits for and
 * unmaps. ScheduleGeometryJobs instead shares one dynamic chunk among its items and leaves it
 * pending until FinishPendingGeometryChunk releases it. Both wait on a fence before giving memory
 * back, because the jobs write straight into it.
 */
#include <cstring>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGeometry.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"

// Euclid's method: 12 and 8 leave 4, then 8 and 4 leave 0, so the result is 4. If one argument is
// 0, the other is returned.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b)
{
    while (b != 0)
    {
        const uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

uint32_t LeastCommonMultiple(uint32_t a, uint32_t b)
{
    if (a == 0 || b == 0)
        return 0;
    // Dividing first keeps the intermediate value small: 12 / 4 * 8 = 24.
    return a / GreatestCommonDivisor(a, b) * b;
}

namespace
{
// Waits for the jobs before unmapping what they write to. Clearing the buffers makes a second call
// on the same record harmless, which EndAllGeometryJobs relies on when it walks records that are
// already finished.
void FinishRecord(GfxDevice& device, GeometryJobRecord& record)
{
    SyncFence(record.fence);
    if (record.vertexBuffer != nullptr)
        device.EndBufferWrite(record.vertexBuffer, static_cast<size_t>(record.vertexBytes));
    if (record.indexBuffer != nullptr)
        device.EndBufferWrite(record.indexBuffer, static_cast<size_t>(record.indexBytes));
    record.vertexBuffer = nullptr;
    record.indexBuffer = nullptr;
    record.vertexBytes = 0;
    record.indexBytes = 0;
}

// Maps one buffer range of an item; the record keeps only what was mapped,
// so that a failed map is never unmapped.
void* MapItemRange(GfxDevice& device, GfxBuffer* buffer, uint32_t offset, uint32_t bytes, GfxBuffer*& recordBuffer, int32_t& recordBytes)
{
    if (buffer == nullptr)
        return nullptr;
    void* pointer = device.BeginBufferWrite(buffer, offset, bytes);
    if (pointer != nullptr)
    {
        recordBuffer = buffer;
        recordBytes = static_cast<int32_t>(bytes);
    }
    return pointer;
}
} // namespace

// Maps each item's ranges, stores the pointers in its output and starts its job. The record is
// found by the index part of the handle, so the handle must be ended later to unmap the buffers.
void GfxDevice::AddGeometryJobs(GeometryJobFunc jobFunction, const GeometryJobBufferItem* items, uint32_t count)
{
    if (items == nullptr || count == 0)
        return;
    GfxDeviceGeometry& geometry = *m_Geometry;
    // Without a job queue (tools, some tests) the jobs run here, in order.
    const bool queued = GetJobQueue() != nullptr;
    JobBatchDispatcher batch;
    for (uint32_t i = 0; i < count; ++i)
    {
        const GeometryJobBufferItem& item = items[i];
        const uint32_t index = item.handle & VersionedIndexPool::kIndexMask;
        // Records grow on demand; the reference below is taken only afterwards, since growing may
        // move the array.
        if (index >= geometry.records.size())
            geometry.records.resize_initialized(index + 1, GeometryJobRecord{});
        GeometryJobRecord& record = geometry.records[index];
        GeometryJobOutput* output = item.output;
        void* vertices = MapItemRange(*this, item.vertexBuffer, item.vertexOffset, item.vertexBytes, record.vertexBuffer, record.vertexBytes);
        void* indices = MapItemRange(*this, item.indexBuffer, item.indexOffset, item.indexBytes, record.indexBuffer, record.indexBytes);
        // Filled in before the job is scheduled, as the job receives this output. The byte counts
        // are those requested even if mapping failed, so a job has to test the pointers.
        if (output != nullptr)
        {
            output->vertexPointer = vertices;
            output->vertexBytes = static_cast<int32_t>(item.vertexBytes);
            output->indexPointer = indices;
            output->indexBytes = static_cast<int32_t>(item.indexBytes);
        }
        // Without a job function the ranges stay mapped, and the caller can write them itself
        // until the handle is ended.
        if (jobFunction == nullptr)
            continue;
        if (queued)
            batch.ScheduleJob(record.fence, jobFunction, output);
        else
            jobFunction(output);
    }
    batch.Kick();
}

// A stale or already ended handle is ignored, so it can't finish a record that now belongs to a
// newer handle. A valid handle that never reached AddGeometryJobs may have no record and is just
// released.
void GfxDevice::EndGeometryJob(uint32_t handle)
{
    GfxDeviceGeometry& geometry = *m_Geometry;
    if (!geometry.handles.IsValid(handle))
        return;
    geometry.handles.Release(handle);
    const uint32_t index = handle & VersionedIndexPool::kIndexMask;
    if (index < geometry.records.size())
        FinishRecord(*this, geometry.records[index]);
}

void GfxDevice::EndAllGeometryJobs()
{
    GfxDeviceGeometry& geometry = *m_Geometry;
    for (GeometryJobRecord& record : geometry.records)
        FinishRecord(*this, record);
    geometry.handles.ReleaseAll();
}

// Waits for the graphics jobs only, and only where the services report them enabled. The fences in
// the geometry records are left alone.
void GfxDevice::WaitGeometryJobFences()
{
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if (services.graphicsJobsEnabled != nullptr && services.graphicsJobsEnabled())
        SyncGraphicsJobs();
}

VersionedIndexPool& GfxDevice::GetGeometryJobPool() { return m_Geometry->handles; }

// Places all items in one chunk, gives each its pointers and runs the job for each item. Without a
// chunk the jobs still run, with null pointers, so job functions must cope with those.
void GfxDevice::ScheduleGeometryJobs(GeometryJobFinishFunc finishFunction, GeometryJobForEachFunc jobFunction, GeometryJobFunc releaseFunction,
                                     GeometryJobChunkItem* const* items, uint32_t count, GfxPrimitiveType topology, DynamicVBOChunkHandle& chunk)
{
    // There is room for only one pending chunk, so the previous one must be finished before it is
    // overwritten.
    FinishPendingGeometryChunk();
    if (items == nullptr)
        count = 0;

    uint32_t commonStride = count > 0 ? 1 : 0;
    uint64_t vertexBytes = 0;
    uint64_t indexCount = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t stride = static_cast<uint32_t>(items[i]->vertexStride > 0 ? items[i]->vertexStride : 0);
        // The chunk has a single stride, so it takes one that is a multiple of each item's own.
        commonStride = LeastCommonMultiple(commonStride, stride);
        // Each item starts at a multiple of its stride, so its data can be addressed by a whole
        // vertex number. With 3 vertices of 12 bytes, then 2 of 16, the second starts at 48 rather
        // than 36 and ends at 80.
        if (stride != 0)
            vertexBytes = (vertexBytes + stride - 1) / stride * stride;
        vertexBytes += static_cast<uint64_t>(stride) * static_cast<uint32_t>(items[i]->vertexCount > 0 ? items[i]->vertexCount : 0);
        indexCount += static_cast<uint32_t>(items[i]->indexCount > 0 ? items[i]->indexCount : 0);
    }
    // Rounded up to cover the tail: 80 bytes at the common stride 48 give 2 chunk vertices.
    const uint64_t vertexCount = commonStride != 0 ? (vertexBytes + commonStride - 1) / commonStride : 0;

    bool obtained = false;
    DynamicVBO* vbo = GetDynamicVBO();
    if ((vertexCount != 0 || indexCount != 0) && vbo != nullptr && vertexCount <= UINT32_MAX && indexCount <= UINT32_MAX)
        obtained = vbo->GetChunk(commonStride, static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(indexCount), topology, chunk);

    uint8_t* vertexBase = obtained ? static_cast<uint8_t*>(chunk.vertexPointer) : nullptr;
    uint16_t* indexBase = obtained ? static_cast<uint16_t*>(chunk.indexPointer) : nullptr;
    uint64_t vertexCursor = 0;
    uint64_t indexCursor = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        GeometryJobChunkItem& item = *items[i];
        const uint32_t stride = static_cast<uint32_t>(item.vertexStride > 0 ? item.vertexStride : 0);
        const uint32_t vertices = static_cast<uint32_t>(item.vertexCount > 0 ? item.vertexCount : 0);
        const uint32_t indices = static_cast<uint32_t>(item.indexCount > 0 ? item.indexCount : 0);
        // Must round just as the sizing loop did, or the items would run past the space requested.
        if (obtained && stride != 0)
            vertexCursor = (vertexCursor + stride - 1) / stride * stride;
        item.vertexPointer = vertexBase != nullptr && vertices != 0 ? vertexBase + vertexCursor : nullptr;
        item.indexPointer = indexBase != nullptr && indices != 0 ? indexBase + indexCursor : nullptr;
        vertexCursor += static_cast<uint64_t>(stride) * vertices;
        indexCursor += indices;
    }

    JobFence fence;
    if (count > 0 && jobFunction != nullptr)
    {
        if (GetJobQueue() != nullptr)
            ScheduleJobForEach(fence, jobFunction, const_cast<GeometryJobChunkItem**>(items), static_cast<int>(count), releaseFunction);
        else
        {
            // With no queue the items run here in order, and the release function follows the
            // last, as it needs all of them done.
            for (uint32_t i = 0; i < count; ++i)
                jobFunction(const_cast<GeometryJobChunkItem**>(items), i);
            if (releaseFunction != nullptr)
                releaseFunction(const_cast<GeometryJobChunkItem**>(items));
        }
    }

    if (obtained)
    {
        PendingGeometryChunk& pending = m_Geometry->pending;
        pending.chunk = chunk;
        pending.vertexCount = static_cast<uint32_t>(vertexCount);
        pending.indexCount = static_cast<uint32_t>(indexCount);
        pending.fence = fence;
        // scheduled running ahead of finished is what marks a chunk as pending.
        ++pending.scheduled;
    }
    // Called even if no job was scheduled; the fence is then an empty one.
    if (finishFunction != nullptr)
        finishFunction(fence);
    fence = JobFence();
}

void GfxDevice::FinishPendingGeometryChunk()
{
    if (m_Geometry == nullptr)
        return;
    PendingGeometryChunk& pending = m_Geometry->pending;
    if (pending.scheduled == pending.finished)
        return;
    // Jobs may still be writing into the chunk, so this wait has to come before its release.
    SyncFence(pending.fence);
    // Counted as finished before the release, which may ask for chunks again.
    DynamicVBOChunkHandle chunk = pending.chunk;
    const uint32_t vertexCount = pending.vertexCount;
    const uint32_t indexCount = pending.indexCount;
    pending.chunk = DynamicVBOChunkHandle();
    pending.vertexCount = 0;
    pending.indexCount = 0;
    ++pending.finished;
    // Asks only for an existing dynamic VBO, so none is created just to release a chunk. A handle
    // it no longer recognises is dropped.
    DynamicVBO* vbo = GetDynamicVBOIfExists();
    if (vbo != nullptr && vbo->IsHandleValid(chunk))
        vbo->ReleaseChunk(chunk, vertexCount, indexCount);
}

#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/VersionedIndexPool.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxBuffer;

// Producers of dynamic geometry fill vertex and index memory on job threads.
// Two kinds: jobs that write into ranges of the producer's own buffers
// (AddGeometryJobs, finished per handle by EndGeometryJob), and jobs that share
// one chunk of the device's streaming buffer (ScheduleGeometryJobs, finished
// before the streaming buffer is used again). Mapping, unmapping and the
// bookkeeping run on the thread that owns the device; the job functions run on
// job threads and write only the memory mapped for their own item.

// What a buffer job writes through; the device fills it before the job runs
// (a null pointer when the buffer could not be mapped), and it is the job's data.
struct GeometryJobOutput
{
    void* vertexPointer;
    void* indexPointer;
    int32_t vertexBytes;
    int32_t indexBytes;
};

// One job of AddGeometryJobs: the handle it was given by the device's pool and
// the ranges of the producer's buffers it fills (a null buffer: none).
struct GeometryJobBufferItem
{
    uint32_t handle;
    GeometryJobOutput* output;
    GfxBuffer* vertexBuffer;
    uint32_t vertexOffset;
    uint32_t vertexBytes;
    GfxBuffer* indexBuffer;
    uint32_t indexOffset;
    uint32_t indexBytes;
};

// The head of one job of ScheduleGeometryJobs; producers put their own data
// after it. The device fills the pointers (null when the item has no vertices
// or indices, or when no chunk could be had).
struct GeometryJobChunkItem
{
    void* vertexPointer;
    uint16_t* indexPointer;
    int32_t vertexCount;
    int32_t indexCount;
    int32_t vertexStride;
};

// The device's record of one buffer job, per record index.
struct GeometryJobRecord
{
    GfxBuffer* vertexBuffer;
    GfxBuffer* indexBuffer;
    int32_t vertexBytes;
    int32_t indexBytes;
    JobFence fence;
};

// The streaming-buffer chunk the last ScheduleGeometryJobs handed to its jobs.
// The counters differ while its jobs may still write.
struct PendingGeometryChunk
{
    DynamicVBOChunkHandle chunk;
    uint32_t vertexCount;
    uint32_t indexCount;
    JobFence fence;
    uint32_t scheduled;
    uint32_t finished;
};

// The greatest common divisor and the least common multiple of two strides;
// a stride of 0 makes the multiple 0.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b);
uint32_t LeastCommonMultiple(uint32_t a, uint32_t b);

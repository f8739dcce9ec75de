// The jobs of one canvas rebuild: bounds (per range, then a combine that
// compacts), sort, batch, and the device's geometry job that writes the
// shared buffers. Each step owns its arrays and frees what the next does not
// need; the geometry job frees the rest.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/CanvasBatchData.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasGeometry.h"
#include "Runtime/UI/CanvasPropertyNames.h"
#include "Runtime/UI/CanvasUpdate.h"
#include "Runtime/UI/CanvasVertexFormat.h"

namespace UI
{
namespace
{
struct RangeResult
{
    int32_t validCount;
    int32_t vertices;
    int32_t indices;
    MinMaxAABB bounds;
};

// One schedule's shared data, freed by the geometry job.
struct CanvasJobData
{
    const RenderInstruction* instructions;
    int32_t instructionCount;
    CanvasJobParameters parameters;
    CanvasBatchData* batchData;
    float canvasAlpha;
    bool linearColorSpace;
    JobRange ranges[kCanvasMaxJobRanges];
    RangeResult results[kCanvasMaxJobRanges];
    int32_t rangeCount;
    int32_t slotsPerInstruction;  // the most elements one instruction makes
    CanvasElement* unsorted;
    CanvasElement* sorted;
    CanvasDrawRecord* records;
    int32_t elementCount;
    int32_t vertexTotal;
    int32_t indexTotal;
    MinMaxAABB bounds;
};

// What the device hands the geometry job: the output comes first, so the
// job's data pointer is the record's. A large canvas's records are written
// in pieces, each from the vertex and index counts before it.
struct CanvasGeometryJobData
{
    GeometryJobOutput output;
    JobFence batchFence;
    CanvasJobData* shared;
    int32_t channelFlags;
    JobRange pieces[kCanvasMaxJobRanges];
    size_t pieceFirstVertex[kCanvasMaxJobRanges];
    size_t pieceFirstIndex[kCanvasMaxJobRanges];
};

template <class T>
T* AllocateArray(size_t count)
{
    return static_cast<T*>(KESTU_MALLOC_ALIGNED(kMemTempJobAlloc, std::max<size_t>(count, 1) * sizeof(T), alignof(T) < 16 ? 16 : alignof(T)));
}

void BoundsJob(void* userData, unsigned rangeIndex)
{
    CanvasJobData& data = *static_cast<CanvasJobData*>(userData);
    const JobRange& range = data.ranges[rangeIndex];
    RangeResult& result = data.results[rangeIndex];
    result = RangeResult{0, 0, 0, MinMaxAABB()};
    CanvasElement* out = data.unsorted + range.start * static_cast<uint64_t>(data.slotsPerInstruction);
    for (uint64_t i = range.start; i < range.start + range.count; ++i)
    {
        const RenderInstruction& instruction = data.instructions[i];
        const int32_t subMeshes = instruction.nestedCanvas != 0 ? 1 : std::max(instruction.subMeshCount, 1);
        for (int32_t k = 0; k < subMeshes && k < kMaxCanvasSubMeshes; ++k)
        {
            CanvasElement& element = out[result.validCount];
            if (!BuildCanvasElement(instruction, k, data.parameters.screenSpace, element))
                continue;
            ++result.validCount;
            result.vertices += static_cast<int32_t>(element.subMesh.vertexCount);
            result.indices += static_cast<int32_t>(element.subMesh.indexCount);
            result.bounds.Encapsulate(element.canvasAABB.m_Min);
            result.bounds.Encapsulate(element.canvasAABB.m_Max);
        }
    }
}

// Ranges wrote from their first instruction's first slot on; moving them
// down in range order never overwrites a slot not yet moved (and a canvas
// of one element per instruction, all drawn, moves nothing).
void CombineBounds(void* userData)
{
    CanvasJobData& data = *static_cast<CanvasJobData*>(userData);
    int32_t count = 0;
    for (int32_t r = 0; r < data.rangeCount; ++r)
    {
        const RangeResult& result = data.results[r];
        CanvasElement* from = data.unsorted + data.ranges[r].start * static_cast<uint64_t>(data.slotsPerInstruction);
        if (from != data.unsorted + count && result.validCount > 0)
            std::memmove(static_cast<void*>(data.unsorted + count), from, sizeof(CanvasElement) * static_cast<size_t>(result.validCount));
        count += result.validCount;
        data.vertexTotal += result.vertices;
        data.indexTotal += result.indices;
        if (result.bounds.IsValid())
        {
            data.bounds.Encapsulate(result.bounds.m_Min);
            data.bounds.Encapsulate(result.bounds.m_Max);
        }
    }
    for (int32_t i = 0; i < count; ++i)
        data.unsorted[i].index = i;
    data.elementCount = count;
}

void SortJob(void* userData)
{
    CanvasJobData& data = *static_cast<CanvasJobData*>(userData);
    const int32_t bucket =
        ComputeCanvasBucketSize(data.bounds, data.elementCount, data.parameters.normalizedBucketSize, data.parameters.minimumBucketSize);
    data.sorted = AllocateArray<CanvasElement>(static_cast<size_t>(data.elementCount));
    SortCanvasRenderersForBatching(data.unsorted, data.elementCount, data.sorted, bucket);
    KESTU_FREE(kMemTempJobAlloc, data.unsorted);
    data.unsorted = nullptr;
}

void BatchJob(void* userData)
{
    CanvasJobData& data = *static_cast<CanvasJobData*>(userData);
    data.records = AllocateArray<CanvasDrawRecord>(static_cast<size_t>(data.elementCount));
    BuildCanvasBatches(*data.batchData, data.sorted, data.records, data.elementCount, 1.0f, 1.0f, 1.0f, data.canvasAlpha, data.linearColorSpace);
    KESTU_FREE(kMemTempJobAlloc, data.sorted);
    data.sorted = nullptr;
}

// A canvas below the size where workers pay: bounds (one range), combine,
// sort and batch in that order on the calling thread.
void RunStepsHere(void* userData)
{
    BoundsJob(userData, 0);
    CombineBounds(userData);
    SortJob(userData);
    BatchJob(userData);
}

void ReleaseRecordMeshes(CanvasDrawRecord* records, uint64_t first, uint64_t count)
{
    for (uint64_t i = first; i < first + count; ++i)
        if (records[i].valid != 0 && records[i].meshData != nullptr)
            records[i].meshData->Release();
}

// Writes records [first, first + count) after the given counts, then drops
// their mesh references.
void WriteRecords(CanvasGeometryJobData& job, uint64_t first, uint64_t count, size_t firstVertex, size_t firstIndex)
{
    CanvasJobData& data = *job.shared;
    if (job.output.vertexPointer != nullptr && job.output.indexPointer != nullptr)
        WriteCanvasGeometryFrom(data.records + first, static_cast<int32_t>(count), job.channelFlags, data.linearColorSpace,
                                static_cast<uint8_t*>(job.output.vertexPointer), static_cast<size_t>(job.output.vertexBytes),
                                static_cast<uint16_t*>(job.output.indexPointer), static_cast<size_t>(job.output.indexBytes), firstVertex, firstIndex);
    ReleaseRecordMeshes(data.records, first, count);
}

void GeometryPieceJob(void* userData, unsigned piece)
{
    CanvasGeometryJobData& job = *static_cast<CanvasGeometryJobData*>(userData);
    WriteRecords(job, job.pieces[piece].start, job.pieces[piece].count, job.pieceFirstVertex[piece], job.pieceFirstIndex[piece]);
}

// Pieces for the workers when the canvas has enough records and every
// record fits the buffers (otherwise writing stops at the first that does
// not, which only one writer in order knows); 1 when written in one go.
int32_t PlanGeometryPieces(CanvasGeometryJobData& job)
{
    const CanvasJobData& data = *job.shared;
    if (GetJobQueue() == nullptr || data.elementCount < 2 * kCanvasMinRecordsPerGeometryJob || job.output.vertexPointer == nullptr ||
        job.output.indexPointer == nullptr)
        return 1;
    const int32_t byWorkers = GetJobWorkerCount() + 1;
    const int32_t bySize = data.elementCount / kCanvasMinRecordsPerGeometryJob;
    const int32_t pieces = SplitIntoJobRangesForJobCount(job.pieces, data.elementCount, std::min({byWorkers, bySize, kCanvasMaxJobRanges}));
    size_t vertices = 0;
    size_t indices = 0;
    int32_t next = 0;
    for (int32_t i = 0; i < data.elementCount; ++i)
    {
        if (next < pieces && job.pieces[next].start == static_cast<uint64_t>(i))
        {
            job.pieceFirstVertex[next] = vertices;
            job.pieceFirstIndex[next] = indices;
            ++next;
        }
        const CanvasDrawRecord& record = data.records[i];
        if (record.valid == 0 || record.meshData == nullptr)
            continue;
        if (record.vertexCount < 0 || record.indexCount < 0)
            return 1;
        vertices += static_cast<size_t>(record.vertexCount);
        indices += static_cast<size_t>(record.indexCount);
    }
    const size_t stride = static_cast<size_t>(GetCanvasVertexStride(job.channelFlags));
    if (vertices * stride > static_cast<size_t>(job.output.vertexBytes) || indices * 2 > static_cast<size_t>(job.output.indexBytes))
        return 1;
    return pieces;
}

void GeometryJob(void* userData)
{
    CanvasGeometryJobData* job = static_cast<CanvasGeometryJobData*>(userData);
    SyncFenceNoClear(job->batchFence);
    CanvasJobData* data = job->shared;
    const int32_t pieces = data->elementCount > 0 ? PlanGeometryPieces(*job) : 1;
    if (pieces > 1)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &GeometryPieceJob, job, pieces);
        SyncFence(fence);
    }
    else
    {
        WriteRecords(*job, 0, static_cast<uint64_t>(std::max(data->elementCount, 0)), 0, 0);
    }
    KESTU_FREE(kMemTempJobAlloc, data->records);
    KESTU_DELETE(data, kMemTempJobAlloc);
    KESTU_DELETE(job, kMemTempJobAlloc);
}

void Schedule(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn)
{
    if (GetJobQueue() == nullptr)
    {
        function(userData);
        return;
    }
    ScheduleJobDepends(fence, function, userData, dependsOn);
}

// Reused when the canvas is its only holder and it is large enough.
void EnsureBuffer(SharedGfxBuffer*& holder, uint64_t bytes, uint32_t target)
{
    if (bytes == 0)
        return;
    if (holder != nullptr && holder->IsSoleReference() && holder->GetBuffer() != nullptr && holder->GetBuffer()->GetBufferSize() >= bytes)
        return;
    if (holder != nullptr)
    {
        holder->Release();
        holder = nullptr;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    GfxBufferDesc desc{};
    desc.size = bytes;
    desc.target = target;
    desc.usage = kGfxBufferUsageDynamic;
    GfxBuffer* buffer = device->CreateBuffer(desc, nullptr, 0);
    if (buffer != nullptr)
        holder = KESTU_NEW(SharedGfxBuffer, kMemGfxDevice)(kMemGfxDevice, buffer);
}

void SetUpVertexFormat(CanvasBatchData& data, int32_t flags)
{
    if (data.channelFlags == flags && (data.declaration != nullptr || GetGfxDevicePtr() == nullptr))
        return;
    data.channelFlags = flags;
    data.layout = MakeCanvasVertexLayout(flags);
    data.vertexStride = GetCanvasVertexStride(flags);
    // Every channel the layout has is written, so the device's declaration
    // of the layout is the one to draw with (and it goes with the device).
    data.declaration = nullptr;
    if (GfxDevice* device = GetGfxDevicePtr())
        data.declaration = device->GetVertexDeclaration(data.layout);
}

// Materials are looked up here, on the main thread: the bounds job only
// reads the answer. Runs of one material cost one lookup. Answers the most
// elements one instruction makes (a submesh each, a marker one).
int32_t ResolveLiveMaterials(RenderInstruction* instructions, int32_t count)
{
    int32_t lastID = 0;
    bool lastLive = false;
    int32_t slots = 1;
    for (int32_t i = 0; i < count; ++i)
    {
        RenderInstruction& instruction = instructions[i];
        instruction.liveMaterials = 0;
        if (instruction.nestedCanvas == 0)
            slots = std::max(slots, std::min(instruction.subMeshCount, kMaxCanvasSubMeshes));
        for (int32_t k = 0; k < instruction.subMeshCount && k < kMaxCanvasSubMeshes; ++k)
        {
            const int32_t id = instruction.materials[k];
            if (id != lastID || id == 0)
            {
                lastID = id;
                Object* object = id != 0 ? Object::IDToPointer(id) : nullptr;
                lastLive = object != nullptr && object->IsDerivedFrom(&NativeType::Material);
            }
            if (lastLive)
                instruction.liveMaterials |= static_cast<uint8_t>(1u << k);
        }
    }
    return slots;
}
} // namespace

void EndCanvasGeometryJob(CanvasBatchData& data)
{
    if (data.geometryJob != 0)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->EndGeometryJob(data.geometryJob);
        data.geometryJob = 0;
    }
    SyncFence(data.fence);
}

void ReleaseCanvasBatchData(CanvasBatchData& data)
{
    EndCanvasGeometryJob(data);
    for (CanvasDrawCall& call : data.drawCalls)
        if (call.properties != nullptr)
            call.properties->Release();
    for (SharedGfxBuffer** holder : {&data.vertexBuffer, &data.indexBuffer})
    {
        if (*holder != nullptr)
            (*holder)->Release();
        *holder = nullptr;
    }
    data.drawCalls.clear_dealloc();
    data.batches.clear_dealloc();
    data.drawCallCount = 0;
    data.batchCount = 0;
    data.declaration = nullptr;
    data.channelFlags = -1;
}

void ScheduleCanvasJobs(CanvasBatchData& batchData, int32_t instructionCount, RenderInstruction* instructions, int32_t vertexTotal,
                        int32_t indexTotal, const CanvasJobParameters& parameters)
{
    EndCanvasGeometryJob(batchData);
    batchData.batchCount = 0;
    batchData.drawCallCount = 0;
    batchData.ownBounds = MinMaxAABB();
    GetCanvasPropertyNames();

    SetUpVertexFormat(batchData, parameters.channelFlags);
    const uint64_t vertexBytes = static_cast<uint64_t>(batchData.vertexStride) * static_cast<uint64_t>(std::max(vertexTotal, 0));
    const uint64_t indexBytes = 2ull * static_cast<uint64_t>(std::max(indexTotal, 0));
    EnsureBuffer(batchData.vertexBuffer, vertexBytes, kGfxBufferTargetVertex);
    EnsureBuffer(batchData.indexBuffer, indexBytes, kGfxBufferTargetIndex);
    if (instructionCount <= 0 || vertexTotal <= 0 || indexTotal <= 0 || instructions == nullptr)
        return;

    const int32_t slots = ResolveLiveMaterials(instructions, instructionCount);
    CanvasJobData* data = KESTU_NEW(CanvasJobData, kMemTempJobAlloc)();
    data->slotsPerInstruction = slots;
    data->instructions = instructions;
    data->instructionCount = instructionCount;
    data->parameters = parameters;
    data->batchData = &batchData;
    data->canvasAlpha = std::floor(parameters.groupAlpha * 255.0f + 0.5f) / 255.0f;
    data->linearColorSpace = GetActiveColorSpace() == kLinearColorSpace;
    data->unsorted = AllocateArray<CanvasElement>(static_cast<size_t>(instructionCount) * static_cast<size_t>(slots));
    if (GetJobQueue() == nullptr || instructionCount < kCanvasMinInstructionsForWorkers)
    {
        // Below the size where workers pay: every step here, in order.
        data->ranges[0] = JobRange{0, static_cast<uint64_t>(instructionCount), 1};
        data->rangeCount = 1;
        RunStepsHere(data);
    }
    else
    {
        // Separate jobs, so that the calling thread, waiting on the fence,
        // can take the sort and the batching as soon as they are ready (on
        // a loaded machine it is often the thread that is running): one job
        // doing them after the last range was slower in alternating runs.
        data->rangeCount = SplitIntoJobRanges(data->ranges, instructionCount, kCanvasMinInstructionsPerJob);
        JobFence boundsFence;
        JobFence sortFence;
        ScheduleJobForEach(boundsFence, &BoundsJob, data, data->rangeCount, &CombineBounds);
        ScheduleJobDepends(sortFence, &SortJob, data, boundsFence);
        ScheduleJobDepends(batchData.fence, &BatchJob, data, sortFence);
    }

    CanvasGeometryJobData* job = KESTU_NEW(CanvasGeometryJobData, kMemTempJobAlloc)();
    job->batchFence = batchData.fence;
    job->shared = data;
    job->channelFlags = parameters.channelFlags;
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && batchData.vertexBuffer != nullptr && batchData.indexBuffer != nullptr)
    {
        batchData.geometryJob = device->GetGeometryJobPool().Allocate();
        const GeometryJobBufferItem item{batchData.geometryJob,
                                         &job->output,
                                         batchData.vertexBuffer->GetBuffer(),
                                         0,
                                         static_cast<uint32_t>(vertexBytes),
                                         batchData.indexBuffer->GetBuffer(),
                                         0,
                                         static_cast<uint32_t>(indexBytes)};
        device->AddGeometryJobs(&GeometryJob, &item, 1);
    }
    else
    {
        // Nothing to write into: the job only releases what the batch job left.
        JobFence cleanup;
        Schedule(cleanup, &GeometryJob, job, batchData.fence);
        if (GetJobQueue() != nullptr)
            batchData.fence = cleanup;
    }
}
} // namespace UI

#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/VersionedIndexPool.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class VertexDeclaration;

// The open dynamic batch of BeginDynamicBatching; zero while none is open.
struct DynamicBatchState
{
    uint64_t startTicks;
    uint32_t channelMask;
    uint32_t availableChannels;
    uint64_t maxVertices;
    uint64_t maxIndices;   // as triangles for quads
    uint32_t verticesWritten;
    uint32_t indicesWritten;
    uint32_t meshes;
    GfxPrimitiveType topology;
    uint32_t stride;
    VertexChannelsInfo layout;
    VertexDeclaration* declaration;
    DynamicVBOChunkHandle chunk;
    uint8_t* vertexWrite;
    uint16_t* indexWrite;
    bool active;
};

// The device's geometry state: buffer-job records by handle index, the
// handles, the chunk of the last scheduled chunk jobs and the dynamic batch.
struct GfxDeviceGeometry
{
    explicit GfxDeviceGeometry(MemoryLabel label) : records(label), handles(label), pending(), batch() { records.reserve(kInitialRecords); }

    static constexpr size_t kInitialRecords = 128;

    dynamic_array<GeometryJobRecord> records;
    VersionedIndexPool handles;
    PendingGeometryChunk pending;
    DynamicBatchState batch;
};

#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// What draw benchmarks measure on: the recording device with its log off
// on the draw paths, counting draws, and a streaming buffer in plain memory.

// A streaming buffer in plain memory that hands every chunk to the device's
// DrawBuffers, with no log: the costs left are the batching's own.
class PlainDynamicVBO : public DynamicVBO
{
public:
    explicit PlainDynamicVBO(GfxDevice& device) : DynamicVBO(device), m_Vertices(1 << 20), m_Indices(1 << 16) {}

protected:
    DynamicVBOChunk* GetChunkData(const DynamicVBOChunkHandle&, bool) override { return &m_Chunk; }
    void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle&) override { return bytes <= m_Vertices.size() ? m_Vertices.data() : nullptr; }
    void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle&) override
    {
        return bytes <= m_Indices.size() * sizeof(uint16_t) ? m_Indices.data() : nullptr;
    }
    void DrawChunkInternal(const DynamicVBOChunkHandle&, uint32_t, uint32_t availableChannels, VertexDeclaration* declaration,
                           const DrawBuffersRange* ranges, int32_t rangeCount, uint32_t stride) override
    {
        const VertexStreamSource stream{nullptr, stride, 0};
        GetDevice().DrawBuffers(nullptr, &stream, 1, ranges, rangeCount, declaration, availableChannels);
    }

private:
    DynamicVBOChunk m_Chunk;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

// The recording device without its log on the paths measured (the log
// formats every matrix it sees): draws are counted, the rest is the base's.
class CountingDevice : public RecordingGfxDevice
{
public:
    void DrawBuffers(GfxBuffer*, const VertexStreamSource*, int32_t, const DrawBuffersRange*, int32_t, VertexDeclaration*, uint32_t) override
    {
        ++draws;
    }
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType) override { GfxDevice::SetWorldMatrixAndType(matrix, transformType); }
    void SetWorldMatrix(const Matrix4x4f& matrix) override { GfxDevice::SetWorldMatrix(matrix); }
    void SetInvertWindingFromTransform(bool) override {}
    void BeginDynamicBatching(uint32_t channelMask, uint32_t availableChannels, uint32_t stride, VertexDeclaration* declaration, uint64_t maxVertices,
                              uint64_t maxIndices, GfxPrimitiveType topology) override
    {
        GfxDevice::BeginDynamicBatching(channelMask, availableChannels, stride, declaration, maxVertices, maxIndices, topology);
    }
    void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexSource& vertices, uint32_t firstVertex, uint32_t vertexCount,
                          const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags, uint32_t vertexFlags) override
    {
        GfxDevice::DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, transformFlags, vertexFlags);
    }
    void EndDynamicBatching(uint32_t transformType) override { GfxDevice::EndDynamicBatching(transformType); }
    DynamicVBO* CreateDynamicVBO() override { return KESTU_NEW(PlainDynamicVBO, kMemGfxDevice)(*this); }

    int64_t draws = 0;
};


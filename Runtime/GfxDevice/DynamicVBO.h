#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class VertexDeclaration;

// What a caller keeps of one chunk: valid only in the frame that made it.
struct DynamicVBOChunkHandle
{
    void* vertexPointer = nullptr;
    void* indexPointer = nullptr;
    int32_t chunkIndex = -1; // -1: none
    uint32_t frameID = 0;    // top bit: made by a buffer created off the main thread
};
// The frame ID's bit that marks a handle of a buffer created off the main thread.
constexpr uint32_t kDynamicVBOOffMainThreadFrameBit = 0x80000000u;
static_assert(sizeof(DynamicVBOChunkHandle) == 24, "chunk handles are 24 bytes");

// One draw of a chunk, in bytes and counts relative to the chunk. Only the
// first range's stride is used.
struct DynamicVBODrawRange
{
    uint32_t stride;
    uint32_t firstVertexByte;
    uint32_t vertexCount;
    uint32_t firstIndexByte;
    uint32_t indexCount;
};

// A chunk as a variant keeps it.
struct DynamicVBOChunk
{
    uint8_t hasIndices = 0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t topology = -1; // GfxPrimitiveType; -1 until the chunk is requested
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
};

// The device's streaming geometry allocator: code that builds vertices every
// frame asks for a chunk of vertex and index memory, writes it, releases it
// with the counts written and draws it, all in one frame:
//     GetChunk, write through the handle's pointers, ReleaseChunk, DrawChunk (any number of times).
// The base runs those steps; a variant supplies the memory and the draw
// through the hooks. The device owns one, made by CreateDynamicVBO.
//
// Chunk indices come from an atomic counter, so several threads may request
// chunks of one frame; each writes only its own chunk. A buffer made off the
// main thread (behind a device client) counts its chunks and frames apart.
class DynamicVBO
{
public:
    explicit DynamicVBO(GfxDevice& device);
    virtual ~DynamicVBO();
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Memory for vertexCount vertices of the stride and indexCount 16-bit
    // indices; false (both pointers null) when it cannot be had. A handle of
    // an earlier frame, or an unset one, gets a new chunk index.
    virtual bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology, DynamicVBOChunkHandle& handle);
    // The counts actually written; quads become triangles here on devices
    // that cannot draw quads.
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);
    // Null ranges (or a count of 0) draw the whole chunk.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels, VertexDeclaration* declaration,
                           const DynamicVBODrawRange* ranges, int32_t rangeCount);
    // The frame that ended; the off-main-thread counters start the next one.
    virtual void BeginFrame(uint32_t frameID);

    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const;
    bool GetLastChunkResult() const { return m_LastChunkResult; }
    bool IsCreatedOffMainThread() const { return m_CreatedOffMainThread; }
    // The frame the buffer's counters are in (without the top bit).
    uint32_t GetCurrentFrameID() const;

    // Ends the main thread's frame: resets its chunk counter, advances its
    // frame id and answers the previous one, which the caller hands to the
    // device's DynamicVBOEndFrame. Main thread.
    static uint32_t NextMainThreadFrame();

protected:
    // The variant's record of the handle's chunk; create makes it on first use.
    virtual DynamicVBOChunk* GetChunkData(const DynamicVBOChunkHandle& handle, bool create);
    virtual void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle);
    virtual void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle);
    // Ranges already in device form (DrawBuffersRange) relative to the chunk.
    virtual void DrawChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels,
                                   VertexDeclaration* declaration, const DrawBuffersRange* ranges, int32_t rangeCount, uint32_t stride);
    virtual void EndChunkWrite(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount);

    GfxDevice& GetDevice() const { return m_Device; }

private:
    bool ConvertQuadsToTriangles(DynamicVBOChunkHandle& handle, DynamicVBOChunk& chunk);

    GfxDevice& m_Device;
    // Indices of a quads chunk, collected here until the release converts them.
    dynamic_array<uint16_t> m_QuadIndices;
    bool m_LastChunkResult;
    bool m_CreatedOffMainThread;
};

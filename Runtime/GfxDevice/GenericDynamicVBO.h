#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

// How a GenericDynamicVBO places its chunks.
enum DynamicVBOBufferMode : int32_t
{
    kDynamicVBOBufferPerChunk = 1,  // one exactly sized buffer per allocation
    kDynamicVBOSubAllocate = 2,     // consecutive chunks in shared buffers, sizes in powers of two
};

// The streaming buffer over ordinary device buffers (CreateBuffer,
// BeginBufferWrite, EndBufferWrite, DrawBuffers). In sub-allocation mode a
// frame fills its buffers front to back, and the next frame starts again at
// the first buffer; buffers are never smaller than the minimum sizes.
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, DynamicVBOBufferMode mode, uint32_t minimumVertexBytes, uint32_t minimumIndexBytes);
    ~GenericDynamicVBO() override;

    void BeginFrame(uint32_t frameID) override;

    DynamicVBOBufferMode GetBufferMode() const { return m_Mode; }
    const dynamic_array<GfxBuffer*>& GetVertexBuffers() const { return m_Vertices.buffers; }
    const dynamic_array<GfxBuffer*>& GetIndexBuffers() const { return m_Indices.buffers; }

protected:
    DynamicVBOChunk* GetChunkData(const DynamicVBOChunkHandle& handle, bool create) override;
    void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels, VertexDeclaration* declaration,
                           const DrawBuffersRange* ranges, int32_t rangeCount, uint32_t stride) override;
    void EndChunkWrite(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;

private:
    // One kind of memory (vertices or indices): its buffers, where the frame
    // writes, and the smallest buffer it makes.
    struct BufferSet
    {
        explicit BufferSet(uint32_t target, uint32_t minimum);
        dynamic_array<GfxBuffer*> buffers;
        uint32_t writeOffset;
        int64_t currentIndex; // -1: no buffer yet
        uint32_t minimumSize;
        uint32_t target;      // GfxBufferTarget
    };

    void* Allocate(BufferSet& set, uint32_t bytes, uint32_t stride, GfxBuffer*& chunkBuffer);
    GfxBuffer* EnsureBuffer(BufferSet& set, size_t slot, uint32_t bytes);
    void DeleteBuffers(BufferSet& set);

    DynamicVBOBufferMode m_Mode;
    BufferSet m_Vertices;
    BufferSet m_Indices;
};

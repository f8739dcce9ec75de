#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

class MetalDeviceState;

// A chunk as the Metal streaming buffer keeps it: the base's record and the
// two regions of the device's scratch buffer.
struct MetalDynamicVBOChunk : DynamicVBOChunk
{
    MetalBufferAllocation vertices;
    MetalBufferAllocation indices;
};

// The streaming vertex and index buffer over the device's scratch buffer:
// every chunk is a region cut from the frame's scratch buffer, aligned to
// the chunk's vertex stride, and drawn through wrappers of those regions.
class MetalDynamicVBO : public DynamicVBO
{
public:
    MetalDynamicVBO(GfxDevice& device, MetalDeviceState& state);
    ~MetalDynamicVBO() override;

    void BeginFrame(uint32_t frameID) override;
    // The caller's ranges give their first vertex in bytes; the Metal draw
    // counts vertices from there, so they are converted before the base
    // builds the device ranges.
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels, VertexDeclaration* declaration,
                   const DynamicVBODrawRange* ranges, int32_t rangeCount) override;

protected:
    DynamicVBOChunk* GetChunkData(const DynamicVBOChunkHandle& handle, bool create) override;
    void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    // Ranges count vertices from the chunk's start: the regions' byte
    // offsets become vertices (the regions are stride-aligned) and are
    // added to each range's base vertex or first vertex.
    void DrawChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels, VertexDeclaration* declaration,
                           const DrawBuffersRange* ranges, int32_t rangeCount, uint32_t stride) override;

private:
    void* AllocateRegion(uint32_t bytes, DynamicVBOChunkHandle& handle, bool indices);

    MetalDeviceState& m_State;
};

#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDeviceClient;

// The streaming vertex buffer of a threaded client: chunks are written into
// staging arrays on the rendering thread and cross the stream in 4096-byte
// pieces when released, so a chunk may be larger than the ring. While the
// client calls the real device itself (it holds the device), every call goes
// to the real device's own buffer.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology, DynamicVBOChunkHandle& handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels, VertexDeclaration* declaration,
                   const DynamicVBODrawRange* ranges, int32_t rangeCount) override;

    bool HoldsStagedData() const { return !m_Vertices.empty() || !m_Indices.empty(); }

protected:
    void* AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle& handle) override;

private:
    DynamicVBO* RealBuffer() const;

    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_Vertices{kMemGfxThread};
    dynamic_array<uint16_t> m_Indices{kMemGfxThread};
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    uint32_t m_Stride = 0;
    uint32_t m_RenderMode = 0;
    bool m_ChunkValid = false;
};

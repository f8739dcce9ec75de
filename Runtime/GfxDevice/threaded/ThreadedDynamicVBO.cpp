#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include <cstring>

#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client) : DynamicVBO(client), m_Client(client) {}

DynamicVBO* ThreadedDynamicVBO::RealBuffer() const
{
    GfxDevice* real = m_Client.GetRealDevice();
    return real != nullptr ? real->GetDynamicVBO() : nullptr;
}

bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology, DynamicVBOChunkHandle& handle)
{
    if (!m_Client.IsSerializing())
    {
        DynamicVBO* real = RealBuffer();
        return real != nullptr && real->GetChunk(stride, maxVertices, maxIndices, topology, handle);
    }
    m_Stride = stride;
    m_RenderMode = static_cast<uint32_t>(topology);
    // The base numbers the chunk from the main thread's sequence and sizes the staging arrays through the hooks below.
    bool made = DynamicVBO::GetChunk(stride, maxVertices, maxIndices, topology, handle);
    if (made && maxIndices != 0 && handle.indexPointer != m_Indices.data())
    {
        // Quads collected by the base for conversion: the render thread converts, so stage them as written.
        m_Indices.resize_uninitialized(maxIndices);
        handle.indexPointer = m_Indices.data();
    }
    made = made && (maxVertices == 0 || handle.vertexPointer != nullptr) && (maxIndices == 0 || handle.indexPointer != nullptr);
    m_ChunkValid = made;
    return made;
}

void* ThreadedDynamicVBO::AllocateVertexMemory(uint32_t bytes, DynamicVBOChunkHandle&)
{
    m_Vertices.resize_uninitialized(bytes);
    return m_Vertices.data();
}

void* ThreadedDynamicVBO::AllocateIndexMemory(uint32_t bytes, DynamicVBOChunkHandle&)
{
    m_Indices.resize_uninitialized(bytes / sizeof(uint16_t));
    return m_Indices.data();
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Client.IsSerializing())
    {
        if (DynamicVBO* real = RealBuffer())
            real->ReleaseChunk(handle, vertexCount, indexCount);
        return;
    }
    m_VertexCount = vertexCount;
    m_IndexCount = indexCount;
    m_ChunkValid = false;
    // Written past what was asked for: only the staged bytes exist.
    const bool fits = uint64_t(vertexCount) * m_Stride <= m_Vertices.size() && indexCount <= m_Indices.size();
    const bool empty = vertexCount == 0 || (indexCount == 0 && !m_Indices.empty());
    if (!empty && fits)
    {
        GfxReleaseChunkRecord chunk{};
        chunk.stride = m_Stride;
        chunk.vertexCount = vertexCount;
        chunk.indexCount = indexCount;
        chunk.renderMode = m_RenderMode;
        std::memcpy(chunk.chunk, &handle, sizeof(chunk.chunk));
        GfxEncode::DynamicVBOReleaseChunk(m_Client.GetCommandWriter(), chunk, m_Vertices.data(), m_Indices.data());
    }
    else if (!fits)
    {
        m_VertexCount = 0;
    }
    m_Vertices.clear_dealloc();
    m_Indices.clear_dealloc();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requiredChannels, uint32_t availableChannels,
                                   VertexDeclaration* declaration, const DynamicVBODrawRange* ranges, int32_t rangeCount)
{
    // As a direct buffer does: the geometry job writing the chunk ends and the
    // chunk is released first, so its bytes reach the device (or the stream)
    // before the draw that reads them.
    m_Client.FinishPendingGeometryChunk();
    if (!m_Client.IsSerializing())
    {
        DynamicVBO* real = RealBuffer();
        if (real != nullptr)
            real->DrawChunk(handle, requiredChannels, availableChannels, RealDeclarationOf(declaration, *m_Client.GetRealDevice()), ranges, rangeCount);
        return;
    }
    m_Client.BeforeDrawCall();
    if (ranges != nullptr && rangeCount > 0 ? ranges[0].vertexCount == 0 : m_VertexCount == 0)
        return;
    GfxDrawChunkRecord draw{};
    draw.argument2 = requiredChannels;
    draw.argument3 = availableChannels;
    draw.declaration = declaration;
    std::memcpy(draw.chunk, &handle, sizeof(draw.chunk));
    draw.rangeCount = ranges != nullptr && rangeCount > 0 ? static_cast<uint32_t>(rangeCount) : 0;
    GfxEncode::DynamicVBODrawChunk(m_Client.GetCommandWriter(), draw, ranges);
}

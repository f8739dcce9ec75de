/*
 * Turns single vertex calls into draws from the device's dynamic vertex buffer. Begin opens a
 * chunk, the setters change the current vertex, AddVertex copies that whole vertex into the chunk,
 * and End draws what has gathered. When a chunk fills up mid-batch, AddVertex draws it and opens
 * the next, so a batch can outgrow one chunk. The write pointer doubles as the open flag: while it
 * is null, vertices are ignored and End does nothing.
 */
#include "Runtime/GfxDevice/ImmediateModeBuilder.h"

#include <cstddef>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexChannels.h"

namespace
{
constexpr uint32_t kVertexStride = sizeof(ImmediateModeBuilder::Vertex);
// Vertices written before the last of a full chunk: the strip's saved one.
constexpr uint32_t kStripCarryAt = ImmediateModeBuilder::kChunkVertices - 1;

// The seven channels of the vertex record, limited to the mask.
VertexChannelsInfo LayoutForMask(uint32_t mask)
{
    using Vertex = ImmediateModeBuilder::Vertex;
    struct Channel
    {
        ShaderChannel channel;
        size_t offset;
        uint8_t dimension;
    };
    static constexpr Channel kChannels[] = {
        {kShaderChannelVertex, offsetof(Vertex, position), 3},       {kShaderChannelNormal, offsetof(Vertex, normal), 3},
        {kShaderChannelColor, offsetof(Vertex, color), 4},           {kShaderChannelTexCoord0, offsetof(Vertex, texCoords[0]), 3},
        {kShaderChannelTexCoord1, offsetof(Vertex, texCoords[1]), 3}, {kShaderChannelTexCoord2, offsetof(Vertex, texCoords[2]), 3},
        {kShaderChannelTexCoord3, offsetof(Vertex, texCoords[3]), 3},
    };
    VertexChannelsInfo layout{};
    for (const Channel& channel : kChannels)
    {
        // Offsets stay those of the full 88-byte vertex whatever the mask, because AddVertex
        // writes whole vertices. The largest is 76, for the fourth texture coordinate, so the cast
        // to uint8_t loses nothing.
        if ((mask & (1u << channel.channel)) != 0)
            layout[channel.channel] = ChannelInfo{0, static_cast<uint8_t>(channel.offset), kVertexFormatFloat, channel.dimension};
    }
    return layout;
}
}

ImmediateModeBuilder::ImmediateModeBuilder(GfxDevice& device) : m_Device(device)
{
    ResetCurrentValues();
    // Neither vertex has initialisers in the class, so both get defined values here.
    m_Saved = m_Current;
}

void ImmediateModeBuilder::ResetCurrentValues()
{
    m_Current = Vertex{};
    for (float& component : m_Current.color)
        component = 1.0f;
}

// Leaves the current vertex alone, so colour, normal and texture coordinates carry on when a full
// chunk is replaced mid-batch.
bool ImmediateModeBuilder::OpenChunk()
{
    m_Chunk = DynamicVBOChunkHandle();
    m_Count = 0;
    DynamicVBO* vbo = m_Device.GetDynamicVBO();
    if (vbo == nullptr || !vbo->GetChunk(kVertexStride, kChunkVertices, 0, m_Mode, m_Chunk))
    {
        m_Write = nullptr;
        return false;
    }
    m_Write = static_cast<uint8_t*>(m_Chunk.vertexPointer);
    return m_Write != nullptr;
}

void ImmediateModeBuilder::Begin(GfxPrimitiveType mode, uint32_t channelMask)
{
    if (IsOpen())
        return;
    m_ChannelMask = channelMask == 0xFFFFFFFFu ? kAllChannels : channelMask;
    // Stored before OpenChunk, which passes the mode on to the buffer.
    m_Mode = mode;
    if (!OpenChunk())
        return;
    // Values set before Begin are lost here, so callers set them after it.
    ResetCurrentValues();
}

void ImmediateModeBuilder::AddVertex(float x, float y, float z)
{
    if (!IsOpen())
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    std::memcpy(m_Write, &m_Current, kVertexStride);
    m_Write += kVertexStride;
    ++m_Count;
    // At count 767 this saves the vertex at index 766; the one at index 767 is still in m_Current
    // when the chunk closes.
    if (m_Count == kStripCarryAt && m_Mode == kPrimitiveTriangleStrip)
        m_Saved = m_Current;
    // Closing a chunk as soon as it is full leaves room for a vertex on every entry. A batch that
    // ends exactly at 768 leaves End an empty chunk to close, or one with a strip's two carried
    // vertices.
    if (m_Count < kChunkVertices)
        return;
    // A full chunk: draw it and go on in a new one. A strip carries its last
    // two vertices over so that no triangle is lost at the seam.
    DrawAndClose();
    if (!OpenChunk() || m_Mode != kPrimitiveTriangleStrip)
        return;
    // Index 766 becomes index 0, both even, so the strip's alternating winding is kept. Each
    // further chunk takes 766 new vertices.
    std::memcpy(m_Write, &m_Saved, kVertexStride);
    std::memcpy(m_Write + kVertexStride, &m_Current, kVertexStride);
    m_Write += 2 * kVertexStride;
    m_Count = 2;
}

void ImmediateModeBuilder::SetNormal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeBuilder::SetColor(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeBuilder::SetTexCoordAll(float s, float t, float r)
{
    for (float* coordinate : m_Current.texCoords)
    {
        coordinate[0] = s;
        coordinate[1] = t;
        coordinate[2] = r;
    }
}

void ImmediateModeBuilder::SetTexCoord(int32_t unit, float s, float t, float r)
{
    if (unit < 0 || unit > 3)
        return;
    m_Current.texCoords[unit][0] = s;
    m_Current.texCoords[unit][1] = t;
    m_Current.texCoords[unit][2] = r;
}

void ImmediateModeBuilder::End()
{
    if (IsOpen())
        DrawAndClose();
}

void ImmediateModeBuilder::DrawAndClose()
{
    DynamicVBO* vbo = m_Device.GetDynamicVBO();
    const uint32_t primitives = GetPrimitiveCount(m_Count, m_Mode);
    bool canDraw = true;
    if (!m_Device.IsShaderActive(kShaderVertex))
    {
        LogMessageWithLocation("GL.End requires material.SetPass before!", 0, "", __LINE__, kLogModeError);
        canDraw = false;
    }
    VertexDeclaration* declaration = m_Device.GetVertexDeclaration(LayoutForMask(m_ChannelMask));
    if (vbo != nullptr)
    {
        // Released with the count actually written, before the draw and even when no draw follows,
        // so the chunk is not left held.
        vbo->ReleaseChunk(m_Chunk, m_Count, 0);
        if (canDraw && primitives >= 1)
            vbo->DrawChunk(m_Chunk, m_ChannelMask, m_ChannelMask, declaration, nullptr, 0);
    }
    m_Chunk = DynamicVBOChunkHandle();
    m_Write = nullptr;
    m_Count = 0;
}

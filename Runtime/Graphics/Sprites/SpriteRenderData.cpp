/*
 * Keeps a sprite's CPU geometry and its GPU copy in step through two dirty flags. UpdateMesh
 * recomputes the texture coordinates from the vertex positions and then asks for new buffers,
 * which CreateMeshBuffers uploads, so a draw needs them in that order. Both blocks are reference
 * counted, and each edit here first makes its block private, so holders of the old one keep what
 * they had. The resize functions leave the flags alone; whoever writes the new geometry finishes
 * with MarkGeometryChanged.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

// Both blocks exist from construction on. AcquireSharedMeshData and the resize functions
// dereference the mesh without a null test, so they must not be called after Release.
SpriteRenderData::SpriteRenderData() : m_MeshData(SharedMeshData::Create(kMemVertexData)), m_Buffers(MeshBuffers::Create(kMemSprites)) {}

void SpriteRenderData::Release()
{
    if (m_Buffers != nullptr)
    {
        m_Buffers->ReleaseAll();
        m_Buffers->Release();
        m_Buffers = nullptr;
    }
    if (m_MeshData != nullptr)
    {
        m_MeshData->Release();
        m_MeshData = nullptr;
    }
}

void SpriteRenderData::UnshareMeshData()
{
    if (m_MeshData == nullptr || m_MeshData->IsSoleReference())
        return;
    // The copy reads the old block, so this object's reference to it may go only afterwards.
    SharedMeshData* copy = SharedMeshData::CreateCopy(*m_MeshData);
    m_MeshData->Release();
    m_MeshData = copy;
}

void SpriteRenderData::UnshareMeshBuffers()
{
    // Unlike the mesh, nothing is copied: a shared record is swapped for an empty one, which
    // CreateMeshBuffers can refill from the CPU geometry.
    if (m_Buffers == nullptr || m_Buffers->IsSoleReference())
        return;
    // The old record's buffers stay with the nodes that still draw them.
    m_Buffers->Release();
    m_Buffers = MeshBuffers::Create(kMemVertexData);
}

SharedMeshData* SpriteRenderData::AcquireSharedMeshData() const
{
    m_MeshData->AddRef();
    return m_MeshData;
}

SharedMeshData* SpriteRenderData::AcquireUnsharedMeshData()
{
    UnshareMeshData();
    return AcquireSharedMeshData();
}

void GenerateSpriteUVs(const uint8_t* positions, uint32_t positionStride, uint8_t* uvs, uint32_t uvStride, uint32_t count, float textureWidth,
                       float textureHeight, const SpriteUVParams& p)
{
    // The packing rotation is a four-bit field, so values 4 to 15 can arrive here; they leave the
    // coordinates as they were.
    if (p.rotation > 3 || p.rotation < 0)
        return;
    const Vector4f& t = p.uvTransform;
    // The packed rectangle's edges in texture coordinates, needed for mirroring. With a texture
    // 256 wide, t.y 132, offset 0, both rectangles 64 wide and pivot 0.5, left is (132 - 32) / 256
    // = 0.390625 and right 0.640625. A vertex at x -0.32 with t.x 100 gets u 0.390625, which left
    // + right - u turns into 0.640625.
    const float left = (p.textureRectOffset.x + t.y - p.rectangle.width * p.pivot.x) / textureWidth;
    const float right = left + p.textureRect.width / textureWidth;
    const float bottom = (p.textureRectOffset.y + t.w - p.rectangle.height * p.pivot.y) / textureHeight;
    const float top = bottom + p.textureRect.height / textureHeight;
    for (uint32_t i = 0; i < count; ++i)
    {
        float position[2];
        // Copying bytes puts no alignment demand on the strides. Just x and y are read.
        std::memcpy(position, positions + static_cast<size_t>(i) * positionStride, sizeof(position));
        float uv[2] = {(position[0] * t.x + t.y) / textureWidth, (position[1] * t.z + t.w) / textureHeight};
        if ((p.rotation & 1) != 0)
            uv[0] = left + right - uv[0];
        if ((p.rotation & 2) != 0)
            uv[1] = bottom + top - uv[1];
        // Scaling comes after mirroring, because the edges above are in unscaled coordinates.
        uv[0] *= p.downscale;
        uv[1] *= p.downscale;
        std::memcpy(uvs + static_cast<size_t>(i) * uvStride, uv, sizeof(uv));
    }
}

void SpriteRenderData::UpdateMesh(const Vector2f& pivot, const Rectf& rectangle)
{
    if (!m_GeometryDirty)
        return;
    const Texture2D* resolved = texture.Get();
    // The flag stays set here, so a later call tries again once the texture resolves.
    if (resolved == nullptr)
        return;
    // Must precede the channel lookups: their pointers lead into the block, and a later copy would
    // leave them writing to the shared one.
    UnshareMeshData();
    SharedMeshData* data = AcquireSharedMeshData();
    const VertexData& vertices = data->m_VertexData;
    const VertexChannelData positions = vertices.GetChannelData(kShaderChannelVertex);
    const VertexChannelData uvs = vertices.GetChannelData(kShaderChannelTexCoord0);
    const ChannelInfo& positionInfo = vertices.GetChannel(kShaderChannelVertex);
    const ChannelInfo& uvInfo = vertices.GetChannel(kShaderChannelTexCoord0);
    // Only float positions and float pairs are the geometry sprites draw.
    const bool usable = positions.pointer != nullptr && uvs.pointer != nullptr && positionInfo.format == kVertexFormatFloat &&
                        positionInfo.dimension >= 2 && uvInfo.format == kVertexFormatFloat && uvInfo.dimension >= 2;
    if (usable)
    {
        const SpriteUVParams params{pivot, rectangle, uvTransform, textureRect, textureRectOffset, downscaleMultiplier, GetPackingRotation()};
        GenerateSpriteUVs(positions.pointer, positions.stride, uvs.pointer, uvs.stride, vertices.GetVertexCount(),
                          static_cast<float>(resolved->GetGPUWidth()), static_cast<float>(resolved->GetGPUHeight()), params);
    }
    data->Release();
    // Cleared even when the channels were unusable, so such a mesh is not tried again until
    // something sets the flag anew.
    m_GeometryDirty = false;
    m_BuffersDirty = true;
}

namespace
{
GfxBuffer* CreateNamedBuffer(GfxDevice& device, uint64_t size, uint32_t target, const void* data, const char* name)
{
    GfxBufferDesc desc = {};
    desc.size = size;
    desc.target = target;
    GfxBuffer* buffer = device.CreateBuffer(desc, data, 0);
    device.SetBufferName(buffer, name);
    return buffer;
}
} // namespace

void SpriteRenderData::CreateMeshBuffers()
{
    if (!m_BuffersDirty)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    // Without a device the flag stays set and the upload waits for a later call.
    if (device == nullptr)
        return;
    // ReleaseAll deletes the buffers in the record, so the record has to be private first or nodes
    // still drawing it would lose theirs.
    UnshareMeshBuffers();
    m_Buffers->ReleaseAll();
    SharedMeshData* data = AcquireSharedMeshData();
    const VertexData& vertices = data->m_VertexData;
    const uint32_t vertexCount = vertices.GetVertexCount();
    const uint8_t* bytes = vertices.GetDataPtr();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vertices.GetStream(s);
        if (vertexCount == 0 || stream.channelMask == 0 || bytes == nullptr)
            continue;
        // Widened to 64 bits before multiplying, so stride times count cannot wrap.
        m_Buffers->m_Streams[s].buffer = CreateNamedBuffer(*device, static_cast<uint64_t>(stream.stride) * vertexCount, kGfxBufferTargetVertex,
                                                           bytes + stream.offset, "Sprite-Mesh-VB");
        m_Buffers->m_Streams[s].stride = stream.stride;
    }
    m_Buffers->m_VertexFormat = GetMeshVertexFormatManager().GetFormat(vertices.GetChannels());
    const uint32_t indexCount = data->GetIndexCount();
    if (indexCount != 0)
        m_Buffers->m_IndexBuffer = CreateNamedBuffer(*device, static_cast<uint64_t>(indexCount) * 2, kGfxBufferTargetIndex, data->GetIndices(),
                                                     "Sprite-Mesh-IB");
    data->Release();
    m_BuffersDirty = false;
}

void SpriteRenderData::MarkGeometryChanged()
{
    // A shared record is replaced by an empty one; a private one is kept, and ReleaseAll then
    // empties it.
    UnshareMeshBuffers();
    if (m_Buffers != nullptr)
        m_Buffers->ReleaseAll();
    SetDirty();
}

void ResizeSpriteMeshVertices(SharedMeshData& mesh, uint32_t vertexCount, uint32_t channelMask)
{
    // The mask and its complement together cover each channel, so none outside the mask stays.
    mesh.m_VertexData.Resize(vertexCount, channelMask, ~channelMask, kDefaultStreamChannels, kDefaultChannelFormats);
}

void SpriteRenderData::ResizeVertices(uint32_t vertexCount, uint32_t channelMask)
{
    UnshareMeshData();
    ResizeSpriteMeshVertices(*m_MeshData, vertexCount, channelMask);
}

void SpriteRenderData::ResizeIndices(uint32_t indexCount)
{
    UnshareMeshData();
    // The buffer is sized in bytes: 6 indices take 12.
    m_MeshData->m_IndexBuffer.resize_initialized(static_cast<size_t>(indexCount) * 2, 0);
}

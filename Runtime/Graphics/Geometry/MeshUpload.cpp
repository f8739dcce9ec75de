/*
 * Uploads a mesh's vertices and indices to device buffers and puts together the streams, vertex
 * declaration and index range of a draw. UpdateMeshBuffers works through the dirty flags in
 * m_State, and turns strips and quads into extra triangle lists kept behind the original indices
 * in the same buffer. GetVertexStreams uploads first if needed and reads the mesh itself, while
 * GetMeshBuffersForDraw works from the buffers in a MeshRenderingData and uploads nothing. Both
 * share FillStreams, which collects the buffers, and FinishStreams, which adds defaults and the
 * declaration; the sub-mesh calls then choose between the original and the converted range.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"

MeshVertexFormat* GetNormalOnlyVertexFormat();

namespace
{
// The device may read upload data until it releases the shared data the
// upload took a reference on, so it need not copy it.
constexpr uint32_t kUploadDataStaysValid = kGfxBufferModeOwnedData;

GfxBufferDesc MakeBufferDesc(uint64_t size, uint32_t target, uint8_t state)
{
    // Starts from zero so that fields not set here compare equal in SameDesc.
    GfxBufferDesc desc = {};
    desc.size = size;
    desc.target = target;
    desc.usage = (state & kMeshDynamic) != 0 ? kGfxBufferUsageDynamic : kGfxBufferUsageStatic;
    desc.flags = (state & kMeshBufferUsageFlag) != 0 ? 1u : 0u;
    return desc;
}

// Size, target, usage and flags must all agree, so a change of vertex count or of the dynamic
// state leads to a new buffer.
bool SameDesc(const GfxBufferDesc& a, const GfxBufferDesc& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Updates in place when the buffer is dynamic and of the same description,
// else makes a new one.
GfxBuffer* UploadBuffer(GfxDevice& device, GfxBuffer* old, const GfxBufferDesc& desc, const void* data, uint32_t mode, const char* name)
{
    // An equal description is not enough: a buffer whose usage is neither 1 nor 2 is replaced even
    // when the size is unchanged.
    if (old != nullptr && SameDesc(old->GetDesc(), desc) && (old->GetDesc().usage == 1 || old->GetDesc().usage == 2))
    {
        device.UpdateBuffer(old, data, mode);
        return old;
    }
    // The old pointer is dead from here on, so the caller has to store the returned one in its
    // place.
    if (old != nullptr)
        device.DeleteBuffer(old);
    GfxBuffer* made = device.CreateBuffer(desc, data, mode);
    device.SetBufferName(made, name);
    return made;
}

// Appends the triangle lists of strip and quad sub-meshes to indices and
// records where each went.
void ConvertStripsAndQuadsToTriangles(dynamic_array<uint16_t>& indices, dynamic_array<SubMesh>& subMeshes, size_t cpuIndexCount)
{
    for (SubMesh& subMesh : subMeshes)
    {
        // Cleared before the tests below, so a sub-mesh that is skipped ends with a count of 0,
        // which makes RangeOf fall back to its original range.
        subMesh.convertedFirstByte = 0;
        subMesh.convertedIndexCount = 0;
        if (subMesh.topology != kPrimitiveTriangleStrip && subMesh.topology != kPrimitiveQuads)
            continue;
        const size_t first = subMesh.firstByte / 2;
        // Written as a subtraction so the sum cannot overflow. Of 10 CPU indices, a sub-mesh
        // starting at 6 with 6 indices is skipped, as only 4 remain. The bound is the CPU count,
        // not the size of the array, which grows with each converted sub-mesh.
        if (first > cpuIndexCount || subMesh.indexCount > cpuIndexCount - first)
            continue;
        const size_t start = indices.size();
        if (subMesh.topology == kPrimitiveTriangleStrip)
        {
            if (subMesh.indexCount < 3)
                continue;
            // Counted before growing the array, so that it gets exactly the room StripToTriangles
            // is to fill.
            const uint32_t triangles = CountStripTriangles(indices.data() + first, subMesh.indexCount);
            indices.resize_uninitialized(start + triangles * 3);
            // data() is asked again after the resize, which may have moved the storage the source
            // indices lie in too.
            StripToTriangles(indices.data() + first, subMesh.indexCount, indices.data() + start);
        }
        else
        {
            // Rounds down: 10 indices give 2 quads, and the last 2 indices are ignored.
            const uint32_t quads = subMesh.indexCount / 4;
            if (quads == 0)
                continue;
            indices.resize_uninitialized(start + quads * 6);
            // Both pointers are taken after the resize for the same reason as with strips.
            const uint16_t* in = indices.data() + first;
            uint16_t* out = indices.data() + start;
            for (uint32_t q = 0; q < quads; ++q, in += 4, out += 6)
            {
                // Splits along the diagonal from the first to the third corner and keeps the
                // winding: 4, 5, 6, 7 becomes 4, 5, 6 and 4, 6, 7.
                out[0] = in[0], out[1] = in[1], out[2] = in[2];
                out[3] = in[0], out[4] = in[2], out[5] = in[3];
            }
        }
        // Two bytes per index. One sub-mesh of 8 quad indices at the start gives start 8, so its
        // 12 converted indices begin at byte 16.
        subMesh.convertedFirstByte = static_cast<uint32_t>(start * 2);
        subMesh.convertedIndexCount = static_cast<uint32_t>(indices.size() - start);
    }
}

bool NeedsConversion(const SharedMeshData& data)
{
    // Fewer than two bytes hold no index, so there is nothing to convert.
    if (data.m_IndexBuffer.size() < 2)
        return false;
    for (const SubMesh& subMesh : data.m_SubMeshes)
        if (subMesh.topology == kPrimitiveQuads || subMesh.topology == kPrimitiveTriangleStrip)
            return true;
    return false;
}

void ClearStreams(MeshDrawStreams& out) { out = MeshDrawStreams{}; }

// Steps 3 to 6 of a draw's streams over a snapshot of the buffers.
bool FillStreams(const MeshBuffers& buffers, uint32_t vertexCount, const MeshBuffers* additional, uint32_t requiredChannels, MeshDrawStreams& out,
                 int32_t append, uint32_t& availableChannels, const MeshVertexFormat*& second)
{
    // With append 0 the set starts anew with this mesh's index buffer. Otherwise the streams are
    // added behind those already in out, and the index buffer there stays.
    if (append == 0)
    {
        out.streams = VertexStreamSet{};
        out.streams.indexBuffer = buffers.m_IndexBuffer;
    }
    // The mesh's own streams end at the first slot without a buffer, or when the set is full.
    for (const MeshStreamBuffer& stream : buffers.m_Streams)
    {
        if (stream.buffer == nullptr || out.streams.streamCount >= kMaxVertexStreams)
            break;
        out.streams.streams[out.streams.streamCount++] = VertexStreamSource{stream.buffer, stream.stride, 0};
    }
    // The callers have already turned away a mesh whose vertex format is null.
    availableChannels = buffers.m_VertexFormat->GetChannelMask();
    second = nullptr;
    if (additional != nullptr && additional->m_VertexFormat != nullptr)
    {
        int added = 0;
        for (const MeshStreamBuffer& stream : additional->m_Streams)
        {
            if (stream.buffer == nullptr || out.streams.streamCount >= kMaxVertexStreams)
                continue;
            out.streams.streams[out.streams.streamCount++] = VertexStreamSource{stream.buffer, stream.stride, 0};
            ++added;
        }
        // The additional format counts only if one of its streams was really bound; otherwise the
        // declaration would describe channels that no stream supplies.
        if (added > 0)
        {
            availableChannels |= additional->m_VertexFormat->GetChannelMask();
            second = additional->m_VertexFormat;
        }
    }
    (void)vertexCount;
    (void)requiredChannels;
    return true;
}

void FinishStreams(MeshVertexFormat* format, uint32_t vertexCount, uint32_t requiredChannels, uint32_t availableChannels,
                   const MeshVertexFormat* second, int32_t append, MeshDrawStreams& out)
{
    out.availableChannels = availableChannels;
    // An odd append leaves the set open: it gets neither default streams nor a declaration, only
    // the channel mask above.
    if ((append & 1) == 0)
    {
        // Supplies the channels that are required but not available. Without a device only this
        // step is left out.
        if (GfxDevice* device = GetGfxDevicePtr())
            AddDefaultVertexStreams(*device, out.streams, vertexCount, requiredChannels, availableChannels);
        out.declaration = format->GetVertexDeclaration(requiredChannels, second, 0);
    }
}
} // namespace

void Mesh::UpdateMeshBuffers()
{
    GfxDevice* device = GetGfxDevicePtr();
    // The dirty flags stay set, so a later call with a device still uploads.
    if (device == nullptr)
        return;
    dynamic_array<uint16_t> converted(kMemTempAlloc);
    bool convertedIndices = false;
    if ((m_State & kMeshIndicesDirty) != 0 && NeedsConversion(*m_SharedData))
    {
        // The indices are copied before unsharing, which may replace the data this pointer leads
        // into.
        const uint16_t* cpu = m_SharedData->GetIndices();
        converted.assign(cpu, cpu + m_SharedData->GetIndexCount());
        // The conversion writes the converted ranges into the sub-meshes, and another holder of
        // the same data must not see them change.
        UnshareMeshData();
        ConvertStripsAndQuadsToTriangles(converted, m_SharedData->m_SubMeshes, m_SharedData->GetIndexCount());
        convertedIndices = true;
    }

    // Taken after the conversion, so the reference is to the data that carries the new ranges. It
    // keeps the CPU memory alive while the device may read from it.
    SharedMeshData* uploaded = AcquireSharedMeshData();
    // The code below deletes and replaces buffers, so they must belong to this mesh alone.
    UnshareMeshBuffers();
    const char* name = GetName();

    if ((m_State & kMeshVerticesDirty) != 0)
    {
        const VertexData& vertices = uploaded->m_VertexData;
        const uint32_t vertexCount = vertices.GetVertexCount();
        const uint8_t* data = vertices.GetDataPtr();
        DeleteAuxiliaryBuffers();
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = vertices.GetStream(s);
            MeshStreamBuffer& target = m_Buffers->m_Streams[s];
            // Each stream in use gets its own buffer, cut from the one vertex block: a stride of
            // 32 and 100 vertices make 3200 bytes from stream.offset on.
            if (stream.channelMask != 0 && vertexCount > 0 && data != nullptr)
            {
                const GfxBufferDesc desc = MakeBufferDesc(static_cast<uint64_t>(stream.stride) * vertexCount, kGfxBufferTargetVertex, m_State);
                target.buffer = UploadBuffer(*device, target.buffer, desc, data + stream.offset, kUploadDataStaysValid, name);
                target.stride = stream.stride;
            }
            else
            {
                // A stream that is no longer used must lose its buffer and pointer, or FillStreams
                // would go on binding the old vertices.
                if (target.buffer != nullptr)
                    device->DeleteBuffer(target.buffer);
                target = MeshStreamBuffer{nullptr, 0};
            }
        }
        // Looked up from the same channel layout as the streams just uploaded, so that the
        // declaration matches the buffers.
        m_Buffers->m_VertexFormat = GetMeshVertexFormatManager().GetFormat(vertices.GetChannels());
    }

    if ((m_State & kMeshIndicesDirty) != 0)
    {
        if (uploaded->GetIndexCount() == 0)
        {
            if (m_Buffers->m_IndexBuffer != nullptr)
                device->DeleteBuffer(m_Buffers->m_IndexBuffer);
            m_Buffers->m_IndexBuffer = nullptr;
        }
        else
        {
            // The converted array holds the original indices followed by the triangle lists, so
            // both kinds of range address this one buffer.
            const size_t count = convertedIndices ? converted.size() : uploaded->GetIndexCount();
            const void* data = convertedIndices ? static_cast<const void*>(converted.data()) : static_cast<const void*>(uploaded->GetIndices());
            const GfxBufferDesc desc = MakeBufferDesc(static_cast<uint64_t>(count) * 2, kGfxBufferTargetIndex, m_State);
            // The converted indices live in a temporary array that ends with this function, so
            // mode 0 is passed for them and not the promise that the data stays valid.
            m_Buffers->m_IndexBuffer = UploadBuffer(*device, m_Buffers->m_IndexBuffer, desc, data, convertedIndices ? 0 : kUploadDataStaysValid, name);
        }
    }

    // The reference is given up through the device, which may still have to read the data, and not
    // released directly here.
    device->ReleaseSharedMeshData(uploaded);
    m_State &= static_cast<uint8_t>(~(kMeshVerticesDirty | kMeshIndicesDirty));
    DeleteAuxiliaryBuffers();
}

bool Mesh::GetVertexStreams(MeshDrawStreams& out, uint32_t requiredChannels, Mesh* additionalMesh, int32_t append)
{
    // A mesh that is neither readable nor keeps its vertices is drawn from the buffers it already
    // has, even if it is marked dirty.
    if ((m_IsReadable || m_KeepVertices) && HasDirtyBuffers())
        UpdateMeshBuffers();
    const uint32_t vertexCount = GetVertexCount();
    // The format is null until an upload has set it, for example while there is no device.
    if (m_Buffers->m_VertexFormat == nullptr || vertexCount == 0)
    {
        ClearStreams(out);
        return false;
    }
    uint32_t available = 0;
    const MeshVertexFormat* second = nullptr;
    FillStreams(*m_Buffers, vertexCount, additionalMesh != nullptr ? additionalMesh->m_Buffers : nullptr, requiredChannels, out, append, available,
                second);
    FinishStreams(m_Buffers->m_VertexFormat, vertexCount, requiredChannels, available, second, append, out);
    return out.streams.indexBuffer != nullptr || out.streams.streamCount > 0;
}

bool Mesh::GetMeshBuffersForDraw(const MeshRenderingData& data, uint32_t requiredChannels, MeshDrawStreams& out, int32_t append,
                                 bool useNormalStream)
{
    // The vertex count comes from the shared data in the snapshot and not from the mesh, so
    // buffers and count belong together.
    if (data.buffers == nullptr || data.sharedData == nullptr || data.buffers->m_VertexFormat == nullptr || data.sharedData->GetVertexCount() == 0)
    {
        ClearStreams(out);
        return false;
    }
    const uint32_t vertexCount = data.sharedData->GetVertexCount();
    uint32_t available = 0;
    const MeshVertexFormat* second = nullptr;
    FillStreams(*data.buffers, vertexCount, data.additionalBuffers, requiredChannels, out, append, available, second);
    if (data.geometryBuffers[0] != nullptr)
    {
        // Only the buffer of stream 0 is exchanged. Its stride and offset stay, so the replacement
        // must have the same vertex layout.
        out.streams.streams[0].buffer = data.geometryBuffers[0]->buffer;
        out.streams.streamCount = std::max(out.streams.streamCount, 1);
    }
    if (useNormalStream && data.geometryBuffers[1] != nullptr && out.streams.streamCount <= 3)
    {
        // The normals come as one more stream that borrows the stride of stream 0.
        out.streams.streams[out.streams.streamCount++] = VertexStreamSource{data.geometryBuffers[1]->buffer, out.streams.streams[0].stride, 0};
        // Added to both masks before FinishStreams, so the declaration includes the normal and no
        // default stream takes its place.
        requiredChannels |= kShaderChannelMaskNormal;
        available |= kShaderChannelMaskNormal;
        second = GetNormalOnlyVertexFormat();
    }
    FinishStreams(data.buffers->m_VertexFormat, vertexCount, requiredChannels, available, second, append, out);
    return out.streams.indexBuffer != nullptr || out.streams.streamCount > 0;
}

namespace
{
DrawBuffersRange RangeOf(const SubMesh& subMesh, bool useConverted)
{
    DrawBuffersRange range = {};
    // A count of 0 means that no list was made, so the sub-mesh is drawn with its own topology and
    // indices.
    const bool converted = useConverted && subMesh.convertedIndexCount != 0;
    range.topology = converted ? kPrimitiveTriangles : subMesh.topology;
    range.firstIndexByte = converted ? subMesh.convertedFirstByte : subMesh.firstByte;
    range.indexCount = converted ? subMesh.convertedIndexCount : subMesh.indexCount;
    range.baseVertex = 0;
    // The vertex range holds for both forms, because the conversion only repeats existing indices
    // and adds no vertices.
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    return range;
}

bool UsesConvertedList(const SubMesh& subMesh, bool tessellation)
{
    // With tessellation the strips use their triangle list and quads stay quads; without it the
    // quads use theirs and strips are drawn as strips.
    return tessellation ? subMesh.topology == kPrimitiveTriangleStrip : subMesh.topology == kPrimitiveQuads;
}
} // namespace

bool Mesh::PrepareSubMeshDrawParams(const MeshRenderingData& data, uint32_t requiredChannels, int32_t subMeshIndex, MeshDrawStreams& out,
                                    DrawBuffersRange& range, int32_t append)
{
    // Cleared first, so that the early returns leave an empty range behind.
    range = DrawBuffersRange{};
    if (!GetMeshBuffersForDraw(data, requiredChannels, out, append, false))
        return false;
    const dynamic_array<SubMesh>& subMeshes = data.sharedData->m_SubMeshes;
    // A mesh without sub-meshes has nothing to draw.
    if (subMeshes.empty())
        return false;
    // An index out of range is clamped: with 3 sub-meshes, -2 gives 0 and 7 gives 2. The test for
    // an empty list has to come first, as size() - 1 would wrap around.
    const size_t index = std::min<size_t>(static_cast<size_t>(std::max(subMeshIndex, 0)), subMeshes.size() - 1);
    GfxDevice* device = GetGfxDevicePtr();
    // One active hull or domain shader is enough to count as tessellation.
    const bool tessellation = device != nullptr && (device->IsShaderActive(kShaderHull) || device->IsShaderActive(kShaderDomain));
    const SubMesh& subMesh = subMeshes[index];
    range = RangeOf(subMesh, UsesConvertedList(subMesh, tessellation));
    return true;
}

// Gives the range without building streams, from the mesh's own data. The caller's convertStrips
// stands in for the tessellation test of PrepareSubMeshDrawParams: true picks the lists of strips,
// false those of quads. A mesh without sub-meshes gives an empty range, and the index is clamped
// in the same way.
DrawBuffersRange Mesh::GetSubMeshDrawRange(int32_t subMeshIndex, bool convertStrips) const
{
    const dynamic_array<SubMesh>& subMeshes = m_SharedData->m_SubMeshes;
    if (subMeshes.empty())
        return DrawBuffersRange{};
    const size_t index = std::min<size_t>(static_cast<size_t>(std::max(subMeshIndex, 0)), subMeshes.size() - 1);
    return RangeOf(subMeshes[index], UsesConvertedList(subMeshes[index], convertStrips));
}

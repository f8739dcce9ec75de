/*
 * Merges small meshes into one draw. BeginDynamicBatching reserves a dynamic vertex and index
 * chunk, each DynamicBatchMesh call writes transformed vertices and rebased indices behind the
 * earlier ones, and EndDynamicBatching releases the chunk and draws it. The three share the batch
 * state in m_Geometry, whose active flag turns the later calls into no-ops when no chunk was
 * obtained. The free functions above them do the index, quad and vertex layout arithmetic.
 */
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGeometry.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"

namespace
{
// Quads of a mesh expanded on the stack up to this many triangle indices,
// in the temporary allocator beyond.
constexpr uint32_t kStackQuadIndices = 1536;
}

// Must agree with what AppendBatchIndices writes, because DynamicBatchMesh checks the room with
// this count before it writes. A strip of 5 indices takes 6 as the first in the batch, and 5 + 2 +
// 1 = 8 after another.
uint32_t BatchIndexCount(uint32_t count, bool joinStrips, bool destinationHoldsIndices)
{
    if (!joinStrips || count == 0)
        return count;
    return count + (destinationHoldsIndices ? 2u : 0u) + (count % 2);
}

// Copies the indices so that firstVertex lands on destinationBaseVertex, and returns how many were
// written. When joining, destination[-1] must be the last index already in the batch.
uint32_t AppendBatchIndices(uint16_t* destination, const uint16_t* source, uint32_t count, uint32_t firstVertex, uint32_t destinationBaseVertex,
                            bool joinStrips, bool destinationHoldsIndices)
{
    if (count == 0)
        return 0;
    // May wrap on purpose, as the additions below are cut to 16 bits too. With base 10 and
    // firstVertex 100 the offset is 65446, and source index 105 becomes 65551 - 65536 = 15.
    const uint16_t offset = static_cast<uint16_t>(destinationBaseVertex - firstVertex);
    uint16_t* out = destination;
    if (joinStrips && destinationHoldsIndices)
    {
        // The previous strip's last index and this one's first make the two
        // degenerate triangles between the strips.
        const uint16_t last = destination[-1];
        *out++ = last;
        *out++ = static_cast<uint16_t>(source[0] + offset);
    }
    uint32_t i = 0;
    for (; i + 1 < count; i += 2)
    {
        out[i] = static_cast<uint16_t>(source[i] + offset);
        out[i + 1] = static_cast<uint16_t>(source[i + 1] + offset);
    }
    // The loop copies in pairs, so an odd count leaves one index over.
    if (i < count)
        out[i] = static_cast<uint16_t>(source[i] + offset);
    out += count;
    // Repeating the last index keeps the total even. The next strip then starts at an even
    // position, after its two joining indices, and its triangles keep their winding.
    if (joinStrips && (count % 2) != 0)
    {
        *out = out[-1];
        ++out;
    }
    return static_cast<uint32_t>(out - destination);
}

// Quad 0,1,2,3 becomes triangles 0,1,2 and 0,2,3. Indices past the last whole quad are dropped: 10
// give 2 quads and 12 indices. The arrays must not overlap, since the output runs ahead of the
// input.
uint32_t ExpandQuadIndices(const uint16_t* quads, uint32_t count, uint16_t* triangles)
{
    const uint32_t quadCount = count / 4;
    for (uint32_t q = 0; q < quadCount; ++q)
    {
        const uint16_t* in = quads + q * 4;
        uint16_t* out = triangles + q * 6;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = in[0];
        out[4] = in[2];
        out[5] = in[3];
    }
    return quadCount * 6;
}

// Packs the wanted channels into one interleaved vertex in channel order and returns its size in
// bytes. A channel keeps the reference mesh's format if it has one and takes the default
// otherwise. With the defaults, channels 0, 1 and 3 get offsets 0, 12 and 24, and the result is
// 32.
uint32_t MakeBatchVertexLayout(const VertexChannelsInfo& reference, uint32_t channels, VertexChannelsInfo& layout)
{
    struct Format
    {
        uint8_t format;
        uint8_t dimension;
    };
    static constexpr Format kDefaults[kShaderChannelCount] = {
        {kVertexFormatFloat, 3}, {kVertexFormatFloat, 3}, {kVertexFormatColor, 4}, {kVertexFormatFloat, 2},
        {kVertexFormatFloat, 2}, {kVertexFormatFloat, 2}, {kVertexFormatFloat, 2}, {kVertexFormatFloat, 4},
    };
    layout = VertexChannelsInfo{};
    uint32_t offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channels & (1u << channel)) == 0)
            continue;
        const ChannelInfo& from = reference[channel];
        const Format format = from.IsValid() ? Format{from.format, from.dimension} : kDefaults[channel];
        layout[channel] = ChannelInfo{0, static_cast<uint8_t>(offset), format.format, format.dimension};
        offset += GetVertexFormatSize(format.format) * format.dimension;
    }
    return offset;
}

bool IsBatchableVertexLayout(const VertexChannelsInfo& channels)
{
    // An absent channel passes; one that is present must hold floats.
    for (int channel : {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTangent})
    {
        if (channels[channel].IsValid() && channels[channel].format != kVertexFormatFloat)
            return false;
    }
    uint32_t texCoordBytes = 0;
    for (int channel = kShaderChannelTexCoord0; channel <= kShaderChannelTexCoord3; ++channel)
        texCoordBytes += channels[channel].GetSize();
    // Only the sum counts, not each set: sizes 6 and 6 pass with 12, while 8 and 6 fail with 14.
    return texCoordBytes % 4 == 0;
}

// Turns on each bit between the lowest and highest used colour or texture coordinate channel,
// leaving no hole among them. Bits 101000 become 111000: 100000 - 001000 gives 011000, and the
// highest bit is added back.
uint32_t FillChannelGaps(uint32_t channelMask)
{
    constexpr uint32_t kGapChannels = kShaderChannelMaskColor | kShaderChannelMaskTexCoords;
    const uint32_t used = channelMask & kGapChannels;
    // Also keeps zero away from __builtin_clz, whose result is undefined for it.
    if (used == 0)
        return channelMask;
    const uint32_t lowest = used & (~used + 1);
    const uint32_t highest = 1u << (31 - __builtin_clz(used));
    return channelMask | ((highest - lowest) | highest);
}

// ---- the device's batch -----------------------------------------------------------

void GfxDevice::BeginDynamicBatching(uint32_t channelMask, uint32_t availableChannels, uint32_t stride, VertexDeclaration* declaration,
                                     uint64_t maxVertices, uint64_t maxIndices, GfxPrimitiveType topology)
{
    DynamicBatchState& batch = m_Geometry->batch;
    batch = DynamicBatchState{};
    batch.startTicks = GetGfxTicks();
    batch.channelMask = channelMask;
    batch.availableChannels = availableChannels;
    batch.stride = stride;
    batch.declaration = declaration;
    batch.topology = topology;
    batch.maxVertices = maxVertices;
    // Room is counted after expansion: 400 quad indices need 600 as triangles.
    batch.maxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    const GfxPrimitiveType chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    DynamicVBO* vbo = GetDynamicVBO();
    // Checked before the casts below, which would otherwise cut the counts short.
    if (vbo == nullptr || batch.maxVertices > UINT32_MAX || batch.maxIndices > UINT32_MAX)
        return;
    batch.active = vbo->GetChunk(stride, static_cast<uint32_t>(batch.maxVertices), static_cast<uint32_t>(batch.maxIndices), chunkTopology, batch.chunk);
    batch.vertexWrite = static_cast<uint8_t*>(batch.chunk.vertexPointer);
    batch.indexWrite = static_cast<uint16_t*>(batch.chunk.indexPointer);
    if (batch.vertexWrite == nullptr || (batch.maxIndices != 0 && batch.indexWrite == nullptr))
        batch.active = false;
}

// Adds a mesh whole or not at all. The write pointers and counters move only at the end, so a
// rejected mesh leaves nothing behind that the next one won't overwrite. There is no return value
// to report a rejection.
void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexSource& vertices, uint32_t firstVertex, uint32_t vertexCount,
                                 const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags, uint32_t vertexFlags)
{
    DynamicBatchState& batch = m_Geometry->batch;
    if (!batch.active)
        return;
    const BatchVertexTransformFunc transform = GetGfxDeviceServices().transformBatchVertices;
    if (transform == nullptr || (indexCount != 0 && indices == nullptr))
        return;

    const bool quads = batch.topology == kPrimitiveQuads;
    const bool strips = batch.topology == kPrimitiveTriangleStrip;
    // Rounded down to whole quads, so 10 indices count as 8.
    const uint32_t sourceIndices = quads ? indexCount / 4 * 4 : indexCount;
    const uint32_t appended = BatchIndexCount(quads ? sourceIndices / 4 * 6 : sourceIndices, strips, batch.indicesWritten != 0);
    // The chunk holds what Begin asked for and no more: a mesh that would
    // pass either count stays out of the batch.
    if (batch.verticesWritten + static_cast<uint64_t>(vertexCount) > batch.maxVertices ||
        batch.indicesWritten + static_cast<uint64_t>(appended) > batch.maxIndices)
        return;
    // The first mesh fixes the formats of the batch's layout, which must fit the stride.
    if (batch.meshes == 0 && MakeBatchVertexLayout(vertices.channels, batch.availableChannels, batch.layout) > batch.stride)
        return;
    // Written as a subtraction because firstVertex + vertexCount could wrap; the first test keeps
    // the subtraction from going below zero.
    if (vertexCount > vertices.vertexCount || firstVertex > vertices.vertexCount - vertexCount)
        return;

    // Vertices first: a layout the transform cannot write leaves the mesh out whole.
    const uint32_t written = transform(matrix, vertices, firstVertex, vertexCount, batch.layout, batch.stride, batch.vertexWrite, transformFlags | vertexFlags);
    if (written != vertexCount)
        return;
    if (sourceIndices != 0)
    {
        const uint16_t* source = indices;
        uint32_t count = sourceIndices;
        uint16_t stackTriangles[kStackQuadIndices];
        uint16_t* heapTriangles = nullptr;
        if (quads)
        {
            const uint32_t triangles = sourceIndices / 4 * 6;
            uint16_t* expanded = stackTriangles;
            // The stack array holds 256 quads, as 256 * 6 = 1536; 257 quads need 1542 and go to
            // the allocator.
            if (triangles > kStackQuadIndices)
                expanded = heapTriangles = static_cast<uint16_t*>(KESTU_MALLOC(kMemTempAlloc, triangles * sizeof(uint16_t)));
            count = ExpandQuadIndices(indices, sourceIndices, expanded);
            source = expanded;
        }
        // verticesWritten is still the count before this mesh, which is the position of its first
        // vertex in the chunk. Advancing it earlier would shift each index.
        const uint32_t appendedIndices =
            AppendBatchIndices(batch.indexWrite, source, count, firstVertex, batch.verticesWritten, strips, batch.indicesWritten != 0);
        batch.indexWrite += appendedIndices;
        batch.indicesWritten += appendedIndices;
        if (heapTriangles != nullptr)
            KESTU_FREE(kMemTempAlloc, heapTriangles);
    }
    batch.vertexWrite += static_cast<size_t>(written) * batch.stride;
    batch.verticesWritten += written;
    ++batch.meshes;
}

// Closes the batch before anything else, so it can't be ended twice. The chunk is released with
// the counts really written, which may be below those reserved, and only then drawn.
void GfxDevice::EndDynamicBatching(uint32_t transformType)
{
    DynamicBatchState& batch = m_Geometry->batch;
    if (!batch.active)
        return;
    batch.active = false;
    DynamicVBO* vbo = GetDynamicVBO();
    if (vbo == nullptr)
        return;
    vbo->ReleaseChunk(batch.chunk, batch.verticesWritten, batch.indicesWritten);
    // The vertices were already transformed by each mesh's own matrix as they were copied, so a
    // world matrix other than identity would move them twice.
    SetWorldMatrixAndType(Matrix4x4f::identity, transformType);
    vbo->DrawChunk(batch.chunk, batch.channelMask, batch.availableChannels, batch.declaration, nullptr, 0);
    batch.chunk = DynamicVBOChunkHandle();

    // Quads went in as triangles, six indices for the two of each quad.
    const GfxPrimitiveType counted = batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : batch.topology;
    GfxDeviceStats::DrawStats& stats = m_Stats.GetDrawStats();
    stats.batching.batches += 1;
    stats.batching.batchedCalls += static_cast<int32_t>(batch.meshes);
    stats.batching.batchedTris += static_cast<int32_t>(GetPrimitiveCount(batch.indicesWritten, counted));
    stats.batching.batchedVerts += static_cast<int32_t>(batch.verticesWritten);
    stats.dynamicBatchingTicks += GetGfxTicks() - batch.startTicks;
}

bool GfxDevice::IsDynamicBatchActive() const { return m_Geometry->batch.active; }

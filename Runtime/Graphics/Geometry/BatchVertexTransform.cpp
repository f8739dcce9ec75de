#include "Runtime/Graphics/Geometry/BatchVertexTransform.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"

namespace
{
void InstallTransformService(void*) { GetGfxDeviceServices().transformBatchVertices = &TransformBatchVertices; }
void RemoveTransformService(void*)
{
    if (GetGfxDeviceServices().transformBatchVertices == &TransformBatchVertices)
        GetGfxDeviceServices().transformBatchVertices = nullptr;
}
const RegisterRuntimeInitializeAndCleanup s_TransformService(&InstallTransformService, &RemoveTransformService);

// Where channel c of vertex v of the source lies: base + v * stride.
struct SourceChannel
{
    const uint8_t* base;
    uint32_t stride;
};

SourceChannel SourceOf(const DynamicBatchVertexSource& source, int channel, uint32_t firstVertex)
{
    const ChannelInfo& info = source.channels[channel];
    if (!info.IsValid() || source.data == nullptr || info.stream >= kMaxVertexStreams)
        return SourceChannel{nullptr, 0};
    const StreamInfo& stream = source.streams[info.stream];
    return SourceChannel{source.data + stream.offset + static_cast<size_t>(firstVertex) * stream.stride + info.offset, stream.stride};
}

inline void LoadFloats(const uint8_t* p, uint32_t dimension, float out[4])
{
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    std::memcpy(out, p, dimension * sizeof(float));
}

void TransformPositions(const Matrix4x4f& m, SourceChannel from, uint32_t sourceDimension, uint8_t* to, uint32_t destinationStride,
                        uint32_t destinationDimension, uint32_t count)
{
    const float* e = m.GetPtr();
    for (uint32_t v = 0; v < count; ++v, from.base += from.stride, to += destinationStride)
    {
        float p[4];
        LoadFloats(from.base, sourceDimension, p);
        const float out[4] = {
            e[0] * p[0] + e[4] * p[1] + e[8] * p[2] + e[12] * p[3],
            e[1] * p[0] + e[5] * p[1] + e[9] * p[2] + e[13] * p[3],
            e[2] * p[0] + e[6] * p[1] + e[10] * p[2] + e[14] * p[3],
            e[3] * p[0] + e[7] * p[1] + e[11] * p[2] + e[15] * p[3],
        };
        std::memcpy(to, out, destinationDimension * sizeof(float));
    }
}

// Normals and tangents turn with the matrix's upper 3 x 3; a tangent keeps its w.
void TransformDirections(const Matrix4x4f& m, SourceChannel from, uint32_t sourceDimension, uint8_t* to, uint32_t destinationStride,
                         uint32_t destinationDimension, uint32_t count, bool normalize)
{
    const float* e = m.GetPtr();
    for (uint32_t v = 0; v < count; ++v, from.base += from.stride, to += destinationStride)
    {
        float d[4];
        LoadFloats(from.base, sourceDimension, d);
        float out[4] = {
            e[0] * d[0] + e[4] * d[1] + e[8] * d[2],
            e[1] * d[0] + e[5] * d[1] + e[9] * d[2],
            e[2] * d[0] + e[6] * d[1] + e[10] * d[2],
            d[3],
        };
        if (normalize)
        {
            const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
            if (length > 1e-12f)
            {
                const float inverse = 1.0f / length;
                out[0] *= inverse, out[1] *= inverse, out[2] *= inverse;
            }
        }
        std::memcpy(to, out, destinationDimension * sizeof(float));
    }
}

// The same format: the bytes both hold, zeros after them.
void CopyChannel(SourceChannel from, uint32_t sourceBytes, uint8_t* to, uint32_t destinationBytes, uint32_t destinationStride, uint32_t count)
{
    const uint32_t copied = sourceBytes < destinationBytes ? sourceBytes : destinationBytes;
    for (uint32_t v = 0; v < count; ++v, from.base += from.stride, to += destinationStride)
    {
        std::memcpy(to, from.base, copied);
        std::memset(to + copied, 0, destinationBytes - copied);
    }
}

void FillChannel(const void* value, uint32_t bytes, uint8_t* to, uint32_t destinationStride, uint32_t count)
{
    for (uint32_t v = 0; v < count; ++v, to += destinationStride)
        std::memcpy(to, value, bytes);
}
} // namespace

uint32_t TransformBatchVertices(const Matrix4x4f& matrix, const DynamicBatchVertexSource& source, uint32_t firstVertex, uint32_t vertexCount,
                                const VertexChannelsInfo& destination, uint32_t destinationStride, uint8_t* out, uint32_t flags)
{
    if (out == nullptr || firstVertex >= source.vertexCount)
        return 0;
    if (vertexCount > source.vertexCount - firstVertex)
        vertexCount = source.vertexCount - firstVertex;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& to = destination[channel];
        if (to.IsValid() && (to.stream != 0 || to.offset + to.GetSize() > destinationStride))
            return 0;
    }

    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& to = destination[channel];
        if (!to.IsValid())
            continue;
        uint8_t* write = out + to.offset;
        const ChannelInfo& info = source.channels[channel];
        const SourceChannel from = SourceOf(source, channel, firstVertex);
        const bool floats = info.format == kVertexFormatFloat && to.format == kVertexFormatFloat;
        const bool transformed = channel == kShaderChannelVertex || channel == kShaderChannelNormal || channel == kShaderChannelTangent;
        if (from.base == nullptr || (transformed ? !floats : info.format != to.format))
        {
            // White for a missing colour, zero for everything else.
            static constexpr uint8_t kWhite[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            static constexpr uint8_t kZero[16] = {};
            FillChannel(channel == kShaderChannelColor ? kWhite : kZero, to.GetSize(), write, destinationStride, vertexCount);
            continue;
        }
        const uint32_t sourceDimension = info.dimension < 4 ? info.dimension : 4u;
        const uint32_t destinationDimension = to.dimension < 4 ? to.dimension : 4u;
        switch (channel)
        {
            case kShaderChannelVertex:
                TransformPositions(matrix, from, sourceDimension, write, destinationStride, destinationDimension, vertexCount);
                break;
            case kShaderChannelNormal:
                TransformDirections(matrix, from, sourceDimension, write, destinationStride, destinationDimension, vertexCount,
                                    (flags & kBatchNormalizeNormals) != 0);
                break;
            case kShaderChannelTangent:
                TransformDirections(matrix, from, sourceDimension, write, destinationStride, destinationDimension, vertexCount, false);
                break;
            default: CopyChannel(from, info.GetSize(), write, to.GetSize(), destinationStride, vertexCount); break;
        }
    }
    return vertexCount;
}

void MakeBatchVertexSource(const SharedMeshData& mesh, DynamicBatchVertexSource& out, uint32_t userWord)
{
    const VertexData& vertices = mesh.m_VertexData;
    out.channels = vertices.GetChannels();
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        out.streams[stream] = vertices.GetStream(stream);
    out.data = vertices.GetDataPtr();
    out.vertexCount = vertices.GetVertexCount();
    out.userWord = userWord;
}

bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (vertexCount > kDynamicBatchMaxMeshVertices || !mesh.m_VertexData.HasData())
        return false;
    if (vertexCount * static_cast<uint32_t>(CountChannels(channelMask)) > kDynamicBatchMaxVertexChannels)
        return false;
    return mesh.m_VertexData.IsBatchableLayout();
}

bool HasCompatibleChannelFormats(const SharedMeshData& mesh, uint32_t channelMask, const VertexChannelsInfo& reference)
{
    const VertexChannelsInfo& channels = mesh.m_VertexData.GetChannels();
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        if (channels[channel].format != reference[channel].format || channels[channel].dimension != reference[channel].dimension)
            return false;
    }
    return true;
}

/*
 * Moves mesh vertices into a batch's vertex buffer on the CPU and decides which meshes qualify for
 * that. MakeBatchVertexSource describes a mesh's vertex block, MakeKernelArguments translates that
 * description and a destination layout into arguments for TransformVertices, and
 * TransformBatchVertices runs the kernel. CanTransformBatchVertices asks the same translation
 * without writing anything, so the two cannot disagree about a layout. The transform reaches the
 * device as a function pointer in its services, set and removed by the callbacks registered here.
 */
#include "Runtime/Graphics/Geometry/BatchVertexTransform.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/TransformVertices.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"

// TransformBatchVertices hands the caller's flag bits to the kernels without translating them, so
// a changed value on either side has to stop the build.
static_assert(uint32_t{kBatchDefaultNormal} == kTransformDefaultNormal && uint32_t{kBatchDefaultColor} == kTransformConstantColor &&
                  uint32_t{kBatchDefaultTexCoord0} == kTransformZeroBlock && uint32_t{kBatchDefaultTangent} == kTransformDefaultTangent &&
                  uint32_t{kBatchInverseTransposeNormals} == kTransformInverseTransposeNormals &&
                  uint32_t{kBatchNegativeDefaults} == kTransformNegativeDefaults && uint32_t{kBatchMirrorX} == kTransformMirrorX &&
                  uint32_t{kBatchMirrorY} == kTransformMirrorY,
              "batch flags are the vertex kernels' flags");

namespace
{
void InstallTransformService(void*) { GetGfxDeviceServices().transformBatchVertices = &TransformBatchVertices; }
void RemoveTransformService(void*)
{
    // The pointer is cleared only while it is still this function, so that a replacement installed
    // in the meantime survives.
    if (GetGfxDeviceServices().transformBatchVertices == &TransformBatchVertices)
        GetGfxDeviceServices().transformBatchVertices = nullptr;
}
const RegisterRuntimeInitializeAndCleanup s_TransformService(&InstallTransformService, &RemoveTransformService);

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

bool IsFloatChannel(const ChannelInfo& channel, uint8_t dimension) { return channel.format == kVertexFormatFloat && channel.dimension == dimension; }
bool SameFormat(const ChannelInfo& a, const ChannelInfo& b) { return a.format == b.format && a.dimension == b.dimension; }

// The vertex kernels' arguments for a source and a destination layout, or
// false when the kernels cannot write that layout from that source.
struct KernelArguments
{
    const uint8_t* positions;
    int32_t stride;
    // Byte offsets from the start of a vertex in the position's stream; -1 means the source
    // supplies none, and the flags then tell whether a default is generated.
    int32_t normalOffset;
    int32_t tangentOffset;
    const uint8_t* extra;
    uint32_t extraBytes;
    uint32_t extraStride;
    uint32_t flags;
};

bool MakeKernelArguments(const DynamicBatchVertexSource& source, uint32_t firstVertex, const VertexChannelsInfo& destination, uint32_t stride,
                         KernelArguments& out)
{
    const ChannelInfo& position = source.channels[kShaderChannelVertex];
    // The position has to sit at offset 0 because one pointer serves both as the position and as
    // the vertex start from which the normal and tangent offsets count.
    if (source.data == nullptr || !IsFloatChannel(position, 3) || position.offset != 0 || position.stream >= kMaxVertexStreams ||
        !IsFloatChannel(destination[kShaderChannelVertex], 3))
        return false;
    const StreamInfo& main = source.streams[position.stream];
    out = KernelArguments{source.data + main.offset + static_cast<size_t>(firstVertex) * main.stride, main.stride, -1, -1, nullptr, 0, 0, 0};

    // Normal and tangent ride in the position's stream; missing ones are generated.
    const int directions[2] = {kShaderChannelNormal, kShaderChannelTangent};
    const uint8_t dimensions[2] = {3, 4};
    const uint32_t defaults[2] = {kTransformDefaultNormal, kTransformDefaultTangent};
    int32_t* offsets[2] = {&out.normalOffset, &out.tangentOffset};
    for (int i = 0; i < 2; ++i)
    {
        const ChannelInfo& to = destination[directions[i]];
        // A direction the destination lacks is left out of the output even when the source has it.
        if (!to.IsValid())
            continue;
        const ChannelInfo& from = source.channels[directions[i]];
        if (!IsFloatChannel(to, dimensions[i]))
            return false;
        if (!from.IsValid())
            out.flags |= defaults[i];
        else if (IsFloatChannel(from, dimensions[i]) && from.stream == position.stream)
            *offsets[i] = from.offset;
        else
            return false;
    }

    // Colour and coordinates: a missing colour becomes the constant white and
    // a missing first coordinate the zero block, both written before the
    // copied block; the copied channels lie together in one source stream.
    uint32_t wanted = 0;
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
        wanted |= destination[channel].IsValid() ? 1u << channel : 0u;
    uint32_t copied = wanted;
    if ((wanted & kShaderChannelMaskColor) != 0 && !source.channels[kShaderChannelColor].IsValid())
    {
        // The constant is a single 32-bit word, so it fits only a four-component colour in the
        // packed colour format.
        if (destination[kShaderChannelColor].format != kVertexFormatColor || destination[kShaderChannelColor].dimension != 4)
            return false;
        out.flags |= kTransformConstantColor;
        copied &= ~kShaderChannelMaskColor;
    }
    if ((wanted & kShaderChannelMaskTexCoord0) != 0 && !source.channels[kShaderChannelTexCoord0].IsValid())
    {
        // The zero block is written ahead of the copied block. A colour that has to be copied
        // would therefore land behind the first coordinate instead of before it, and the layout is
        // refused; a constant colour causes no such conflict.
        if ((copied & kShaderChannelMaskColor) != 0 || !IsFloatChannel(destination[kShaderChannelTexCoord0], 2))
            return false;
        out.flags |= kTransformZeroBlock;
        copied &= ~kShaderChannelMaskTexCoord0;
    }
    if (copied != 0)
    {
        const int firstChannel = LowestChannel(copied);
        const ChannelInfo& head = source.channels[firstChannel];
        if (!head.IsValid() || head.stream >= kMaxVertexStreams)
            return false;
        uint32_t end = head.offset;
        // The channels must follow one another in channel order without gaps, since they are
        // copied as one block. A 4-byte colour at offset 24 and a two-float coordinate at 28 move
        // end from 24 to 28 to 36, giving 12 extra bytes. A wanted second to fourth coordinate
        // missing from the source fails here, as no default exists for it.
        for (int channel = firstChannel; channel <= kShaderChannelTexCoord3; ++channel)
        {
            if ((copied & (1u << channel)) == 0)
                continue;
            const ChannelInfo& from = source.channels[channel];
            if (!from.IsValid() || from.stream != head.stream || from.offset != end || !SameFormat(from, destination[channel]))
                return false;
            end += from.GetSize();
        }
        const StreamInfo& stream = source.streams[head.stream];
        out.extra = source.data + stream.offset + static_cast<size_t>(firstVertex) * stream.stride + head.offset;
        out.extraBytes = end - head.offset;
        out.extraStride = stream.stride;
        if (out.extraBytes % 4 != 0)
            return false;
    }
    const bool hasNormal = out.normalOffset >= 0;
    const bool hasTangent = out.tangentOffset >= 0;
    // The kernel writes its parts back to back, so a destination stride with padding or further
    // data does not match and is refused.
    return GetTransformedVertexSize(hasNormal, hasTangent, out.extra != nullptr, out.extraBytes, out.flags) == stride;
}
} // namespace

uint32_t TransformBatchVertices(const Matrix4x4f& matrix, const DynamicBatchVertexSource& source, uint32_t firstVertex, uint32_t vertexCount,
                                const VertexChannelsInfo& destination, uint32_t destinationStride, uint8_t* out, uint32_t flags)
{
    // This test also keeps the unsigned subtraction below from wrapping.
    if (out == nullptr || firstVertex >= source.vertexCount)
        return 0;
    // With 100 source vertices, firstVertex 90 and a request for 20, 10 are written and returned.
    // Callers must go by the returned count.
    if (vertexCount > source.vertexCount - firstVertex)
        vertexCount = source.vertexCount - firstVertex;
    KernelArguments arguments;
    if (vertexCount == 0 || !MakeKernelArguments(source, firstVertex, destination, destinationStride, arguments))
        return 0;
    // The default-attribute bits are held back from the caller's flags: they change the size of
    // the written vertex and may come only from the layout comparison.
    constexpr uint32_t kPassedFlags = kBatchInverseTransposeNormals | kBatchNegativeDefaults | kBatchMirrorX | kBatchMirrorY;
    const uint32_t kernelFlags = arguments.flags | (flags & kPassedFlags);
    const uint32_t color = (flags & kBatchColorFromUserWord) != 0 ? source.userWord : kOpaqueWhite;
    TransformVertices(out, matrix, static_cast<int32_t>(vertexCount), arguments.positions, arguments.normalOffset, arguments.tangentOffset,
                      arguments.stride, arguments.extra, MakeTransformExtraLayout(arguments.extraBytes, arguments.extraStride),
                      MakeTransformFlags(kernelFlags, color));
    return vertexCount;
}

bool CanTransformBatchVertices(const DynamicBatchVertexSource& source, const VertexChannelsInfo& destination, uint32_t destinationStride)
{
    KernelArguments arguments;
    // The first vertex only shifts the source pointers, so the answer for 0 holds for other
    // starting vertices too.
    return MakeKernelArguments(source, 0, destination, destinationStride, arguments);
}

void MakeBatchVertexSource(const SharedMeshData& mesh, DynamicBatchVertexSource& out, uint32_t userWord)
{
    const VertexData& vertices = mesh.m_VertexData;
    out.channels = vertices.GetChannels();
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        out.streams[stream] = vertices.GetStream(stream);
    // The source borrows the mesh's vertex block without copying it, so it must not be used after
    // that block is freed or reallocated.
    out.data = vertices.GetDataPtr();
    out.vertexCount = vertices.GetVertexCount();
    out.userWord = userWord;
}

bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (vertexCount > kDynamicBatchMaxMeshVertices || !mesh.m_VertexData.HasData())
        return false;
    // 225 vertices with 4 channels make exactly 900 and pass, while 226 make 904 and fail. The
    // vertex limit tested first keeps the product small.
    if (vertexCount * static_cast<uint32_t>(CountChannels(channelMask)) > kDynamicBatchMaxVertexChannels)
        return false;
    return mesh.m_VertexData.IsBatchableLayout();
}

bool HasCompatibleChannelFormats(const SharedMeshData& mesh, uint32_t channelMask, const VertexChannelsInfo& reference)
{
    const VertexChannelsInfo& channels = mesh.m_VertexData.GetChannels();
    // Position, normal and tangent are not compared, because MakeKernelArguments demands fixed
    // float formats for them.
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        if (channels[channel].format != reference[channel].format || channels[channel].dimension != reference[channel].dimension)
            return false;
    }
    return true;
}

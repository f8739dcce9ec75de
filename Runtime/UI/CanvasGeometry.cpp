#include "Runtime/UI/CanvasGeometry.h"

#include <cstring>

#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasVertexFormat.h"

namespace UI
{
namespace
{
// One source channel of a record: where its first vertex lies and how to read it.
struct SourceChannel
{
    const uint8_t* pointer;
    uint32_t stride;
    uint8_t format;
    uint8_t dimension;
};

SourceChannel GetSource(const VertexData& data, int channel, uint32_t firstVertex)
{
    const ChannelInfo& info = data.GetChannel(channel);
    if (!info.IsValid() || !data.HasChannel(channel))
        return {nullptr, 0, 0, 0};
    const VertexChannelData at = data.GetChannelData(channel, firstVertex);
    return {at.pointer, at.stride, info.format, info.dimension};
}

// Reads up to four components into out, keeping out's defaults past the dimension.
inline void ReadComponents(const uint8_t* p, uint8_t format, uint8_t dimension, float* out, int wanted)
{
    const int count = dimension < wanted ? dimension : wanted;
    switch (format)
    {
    case kVertexFormatFloat:
        std::memcpy(out, p, sizeof(float) * static_cast<size_t>(count));
        break;
    case kVertexFormatFloat16:
        for (int i = 0; i < count; ++i)
        {
            uint16_t half;
            std::memcpy(&half, p + 2 * i, 2);
            out[i] = HalfToFloat(half);
        }
        break;
    case kVertexFormatColor:
    case kVertexFormatUNorm8:
        for (int i = 0; i < count; ++i)
            out[i] = p[i] / 255.0f;
        break;
    case kVertexFormatSNorm8:
        for (int i = 0; i < count; ++i)
        {
            const float v = static_cast<int8_t>(p[i]) / 127.0f;
            out[i] = v < -1.0f ? -1.0f : v;
        }
        break;
    case kVertexFormatUNorm16:
        for (int i = 0; i < count; ++i)
        {
            uint16_t v;
            std::memcpy(&v, p + 2 * i, 2);
            out[i] = v / 65535.0f;
        }
        break;
    case kVertexFormatSNorm16:
        for (int i = 0; i < count; ++i)
        {
            int16_t v;
            std::memcpy(&v, p + 2 * i, 2);
            const float f = v / 32767.0f;
            out[i] = f < -1.0f ? -1.0f : f;
        }
        break;
    default:
        break;
    }
}

struct LinearTable
{
    float values[256];
    LinearTable()
    {
        for (int i = 0; i < 256; ++i)
            values[i] = GammaToLinearSpace(i / 255.0f);
    }
};

const float* GetByteToLinearTable()
{
    static const LinearTable table;
    return table.values;
}

inline uint8_t PackChannel(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

inline void Store3(uint8_t*& out, float x, float y, float z)
{
    const float v[3] = {x, y, z};
    std::memcpy(out, v, 12);
    out += 12;
}
} // namespace

void WriteCanvasGeometry(const CanvasDrawRecord* records, int32_t count, int32_t flags, bool linear, uint8_t* vertices, size_t vertexBytes,
                         uint16_t* indices, size_t indexBytes)
{
    if (records == nullptr || vertices == nullptr || indices == nullptr)
        return;
    const size_t stride = static_cast<size_t>(GetCanvasVertexStride(flags));
    const bool writeNormal = (flags & kCanvasChannelNormal) != 0;
    const bool writeTangent = (flags & kCanvasChannelTangent) != 0;
    const bool writeUV[4] = {true, (flags & kCanvasChannelTexCoord1) != 0, (flags & kCanvasChannelTexCoord2) != 0, (flags & kCanvasChannelTexCoord3) != 0};
    const float* toLinear = GetByteToLinearTable();
    size_t vertexCursor = 0;
    size_t indexCursor = 0;
    for (int32_t r = 0; r < count; ++r)
    {
        const CanvasDrawRecord& record = records[r];
        if (record.valid == 0 || record.meshData == nullptr)
            continue;
        const size_t recordVertices = static_cast<size_t>(record.vertexCount);
        const size_t recordIndices = static_cast<size_t>(record.indexCount);
        if ((vertexCursor + recordVertices) * stride > vertexBytes || (indexCursor + recordIndices) * 2 > indexBytes)
            break;
        const VertexData& data = record.meshData->m_VertexData;
        const uint32_t first = static_cast<uint32_t>(record.firstVertex);
        const SourceChannel position = GetSource(data, kShaderChannelVertex, first);
        const SourceChannel normal = GetSource(data, kShaderChannelNormal, first);
        const SourceChannel color = GetSource(data, kShaderChannelColor, first);
        const SourceChannel tangent = GetSource(data, kShaderChannelTangent, first);
        SourceChannel uv[4];
        for (int i = 0; i < 4; ++i)
            uv[i] = GetSource(data, kShaderChannelTexCoord0 + i, first);
        const bool byteColor = color.pointer != nullptr && (color.format == kVertexFormatColor || color.format == kVertexFormatUNorm8) && color.dimension == 4;
        const Matrix4x4f& m = record.matrix;
        const ColorRGBAf& tint = record.finalColor;

        uint8_t* out = vertices + vertexCursor * stride;
        for (size_t v = 0; v < recordVertices; ++v)
        {
            float p[3] = {0.0f, 0.0f, 0.0f};
            if (position.pointer != nullptr)
                ReadComponents(position.pointer + v * position.stride, position.format, position.dimension, p, 3);
            Store3(out, m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                   m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
            if (writeNormal)
            {
                float n[3] = {0.0f, 0.0f, -1.0f};
                if (normal.pointer != nullptr)
                    ReadComponents(normal.pointer + v * normal.stride, normal.format, normal.dimension, n, 3);
                Store3(out, m[0] * n[0] + m[4] * n[1] + m[8] * n[2], m[1] * n[0] + m[5] * n[1] + m[9] * n[2], m[2] * n[0] + m[6] * n[1] + m[10] * n[2]);
            }
            uint8_t c[4] = {255, 255, 255, 255};
            if (byteColor)
            {
                std::memcpy(c, color.pointer + v * color.stride, 4);
            }
            else if (color.pointer != nullptr)
            {
                float f[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                ReadComponents(color.pointer + v * color.stride, color.format, color.dimension, f, 4);
                for (int i = 0; i < 4; ++i)
                    c[i] = PackChannel(f[i]);
            }
            const float cr = linear ? toLinear[c[0]] : c[0] / 255.0f;
            const float cg = linear ? toLinear[c[1]] : c[1] / 255.0f;
            const float cb = linear ? toLinear[c[2]] : c[2] / 255.0f;
            out[0] = PackChannel(cr * tint.r);
            out[1] = PackChannel(cg * tint.g);
            out[2] = PackChannel(cb * tint.b);
            out[3] = PackChannel(c[3] / 255.0f * tint.a);
            out += 4;
            for (int i = 0; i < 4; ++i)
            {
                if (!writeUV[i])
                    continue;
                float t[2] = {0.0f, 0.0f};
                if (uv[i].pointer != nullptr)
                    ReadComponents(uv[i].pointer + v * uv[i].stride, uv[i].format, uv[i].dimension, t, 2);
                std::memcpy(out, t, 8);
                out += 8;
            }
            if (writeTangent)
            {
                float t[4] = {1.0f, 0.0f, 0.0f, -1.0f};
                if (tangent.pointer != nullptr)
                    ReadComponents(tangent.pointer + v * tangent.stride, tangent.format, tangent.dimension, t, 4);
                const float w[4] = {m[0] * t[0] + m[4] * t[1] + m[8] * t[2], m[1] * t[0] + m[5] * t[1] + m[9] * t[2],
                                    m[2] * t[0] + m[6] * t[1] + m[10] * t[2], t[3]};
                std::memcpy(out, w, 16);
                out += 16;
            }
        }

        const uint16_t* source = record.meshData->GetIndices() + record.firstByte / 2;
        const int32_t offset = static_cast<int32_t>(vertexCursor) - record.drawCallFirstVertex;
        uint16_t* target = indices + indexCursor;
        for (size_t i = 0; i < recordIndices; ++i)
        {
            int32_t local = static_cast<int32_t>(source[i]) - record.firstVertex;
            if (local < 0 || local >= record.vertexCount)
                local = -offset;
            target[i] = static_cast<uint16_t>(offset + local);
        }
        vertexCursor += recordVertices;
        indexCursor += recordIndices;
    }
}
} // namespace UI

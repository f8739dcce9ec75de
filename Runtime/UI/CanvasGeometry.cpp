#include "Runtime/UI/CanvasGeometry.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

SourceChannel GetSource(const VertexData& data, int channel)
{
    const ChannelInfo& info = data.GetChannel(channel);
    if (!info.IsValid() || !data.HasChannel(channel))
        return {nullptr, 0, 0, 0};
    const VertexChannelData at = data.GetChannelData(channel, 0);
    return {at.pointer, at.stride, info.format, info.dimension};
}

// The channel moved to a record's first vertex.
inline SourceChannel At(const SourceChannel& channel, uint32_t firstVertex)
{
    SourceChannel moved = channel;
    if (moved.pointer != nullptr)
        moved.pointer += static_cast<size_t>(firstVertex) * channel.stride;
    return moved;
}

// The channels of one mesh's vertex data, looked up once for all the
// records that draw it in a row.
struct MeshChannels
{
    const VertexData* data = nullptr;
    SourceChannel position{};
    SourceChannel normal{};
    SourceChannel color{};
    SourceChannel tangent{};
    SourceChannel uv[4]{};
    bool byteColor = false;

    void Update(const VertexData& source)
    {
        if (data == &source)
            return;
        data = &source;
        position = GetSource(source, kShaderChannelVertex);
        normal = GetSource(source, kShaderChannelNormal);
        color = GetSource(source, kShaderChannelColor);
        tangent = GetSource(source, kShaderChannelTangent);
        for (int i = 0; i < 4; ++i)
            uv[i] = GetSource(source, kShaderChannelTexCoord0 + i);
        byteColor = color.pointer != nullptr && (color.format == kVertexFormatColor || color.format == kVertexFormatUNorm8) && color.dimension == 4;
    }
};

// Reads up to four components into out, keeping out's defaults past the dimension.
inline void ReadComponents(const uint8_t* p, uint8_t format, uint8_t dimension, float* out, int wanted)
{
    if (format == kVertexFormatFloat && dimension >= wanted)
    {
        std::memcpy(out, p, sizeof(float) * static_cast<size_t>(wanted));
        return;
    }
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

// 0..1 to a byte, rounded; below zero (and NaN) to 0, above one to 255.
inline uint8_t PackChannel(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

struct ByteTable
{
    float values[256];
    ByteTable()
    {
        for (int i = 0; i < 256; ++i)
            values[i] = static_cast<float>(i);
    }
};

// Each byte as a float, 0..255.
const float* GetByteValueTable()
{
    static const ByteTable table;
    return table.values;
}

// The byte colour c through the byte table (to 0..1 or 0..255) times the
// tint (already scaled to match), packed as four bytes in memory order.
#if defined(__SSE2__)
inline uint32_t TintColor(const uint8_t* c, const float* byteValue, __m128 tint)
{
    const __m128 value = _mm_mul_ps(_mm_set_ps(static_cast<float>(c[3]), byteValue[c[2]], byteValue[c[1]], byteValue[c[0]]), tint);
    // max(value, 0) gives 0 for NaN, as PackChannel does.
    const __m128 clamped = _mm_min_ps(_mm_max_ps(value, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    const __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    const __m128i words = _mm_packs_epi32(bytes, bytes);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#else
struct TintLanes
{
    float r, g, b, a;
};
inline uint32_t TintColor(const uint8_t* c, const float* byteValue, const TintLanes& tint)
{
    const uint8_t packed[4] = {PackChannel(byteValue[c[0]] * tint.r), PackChannel(byteValue[c[1]] * tint.g), PackChannel(byteValue[c[2]] * tint.b),
                               PackChannel(static_cast<float>(c[3]) * tint.a)};
    uint32_t word;
    std::memcpy(&word, packed, 4);
    return word;
}
#endif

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
    MeshChannels channels;
    for (int32_t r = 0; r < count; ++r)
    {
        const CanvasDrawRecord& record = records[r];
        if (record.valid == 0 || record.meshData == nullptr)
            continue;
        const size_t recordVertices = static_cast<size_t>(record.vertexCount);
        const size_t recordIndices = static_cast<size_t>(record.indexCount);
        if ((vertexCursor + recordVertices) * stride > vertexBytes || (indexCursor + recordIndices) * 2 > indexBytes)
            break;
        channels.Update(record.meshData->m_VertexData);
        const uint32_t first = static_cast<uint32_t>(record.firstVertex);
        const SourceChannel position = At(channels.position, first);
        const SourceChannel normal = At(channels.normal, first);
        const SourceChannel color = At(channels.color, first);
        const SourceChannel tangent = At(channels.tangent, first);
        SourceChannel uv[4];
        for (int i = 0; i < 4; ++i)
            uv[i] = At(channels.uv[i], first);
        const bool byteColor = channels.byteColor;
        const Matrix4x4f& m = record.matrix;
        const ColorRGBAf& tint = record.finalColor;
        // Byte to 0..1 with the tint folded in; the linear table already gives 0..1.
        const float scale = linear ? 1.0f : 1.0f / 255.0f;
        const float* byteValue = linear ? toLinear : GetByteValueTable();
#if defined(__SSE2__)
        const __m128 tints = _mm_set_ps(tint.a * (1.0f / 255.0f), tint.b * scale, tint.g * scale, tint.r * scale);
#else
        const TintLanes tints{tint.r * scale, tint.g * scale, tint.b * scale, tint.a * (1.0f / 255.0f)};
#endif

        uint8_t* out = vertices + vertexCursor * stride;
        const bool plain = flags == 0 && position.format == kVertexFormatFloat && position.dimension >= 3 && byteColor &&
                           uv[0].format == kVertexFormatFloat && uv[0].dimension >= 2;
        if (plain)
        {
            // The usual layout (position, byte colour, one float pair) read and
            // written directly, the matrix in locals that the byte stores
            // cannot alias and the colour packed into one word (byte-wise
            // stores read back as a wider word stall the store buffer).
            const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
            const float m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
            const uint8_t* positions = position.pointer;
            const uint8_t* colors = color.pointer;
            const uint8_t* coords = uv[0].pointer;
            const size_t positionStride = position.stride, colorStride = color.stride, coordStride = uv[0].stride;
            for (size_t v = 0; v < recordVertices; ++v, out += 24)
            {
                float p[3];
                std::memcpy(p, positions + v * positionStride, 12);
                const uint8_t* c = colors + v * colorStride;
                const float w[3] = {m0 * p[0] + m4 * p[1] + m8 * p[2] + m12, m1 * p[0] + m5 * p[1] + m9 * p[2] + m13,
                                    m2 * p[0] + m6 * p[1] + m10 * p[2] + m14};
                const uint32_t word = TintColor(c, byteValue, tints);
                std::memcpy(out, w, 12);
                std::memcpy(out + 12, &word, 4);
                std::memcpy(out + 16, coords + v * coordStride, 8);
            }
        }
        for (size_t v = 0; !plain && v < recordVertices; ++v)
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
            const uint32_t word = TintColor(c, byteValue, tints);
            std::memcpy(out, &word, 4);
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

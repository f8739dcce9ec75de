#include "Runtime/UI/CanvasGeometry.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Simd/Float4.h"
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

#if defined(__SSE2__)
using TintVector = __m128;
#else
using TintVector = TintLanes;
#endif

// Quads of one image repeat one vertex colour and most records one tint:
// the last packed colour is kept, valid while the tint is bit for bit the
// one it was packed with.
struct ColorCache
{
    float tint[4] = {};
    bool valid = false;
    uint32_t source = 0;
    uint32_t packed = 0;
};

inline uint32_t CachedTintColor(uint32_t word, const float* byteValue, TintVector tints, ColorCache& cache)
{
    if (cache.valid && cache.source == word)
        return cache.packed;
    uint8_t c[4];
    std::memcpy(c, &word, 4);
    cache.source = word;
    cache.packed = TintColor(c, byteValue, tints);
    cache.valid = true;
    return cache.packed;
}

inline bool IsFloatSource(const SourceChannel& channel, int dimension)
{
    return channel.format == kVertexFormatFloat && channel.dimension >= dimension;
}

// What a record's vertices are read from when every channel is either
// missing or stored as the layout wants it (floats, byte colour).
struct FastVertexSource
{
    const SourceChannel& position;
    const SourceChannel& normal;
    const SourceChannel& color;
    const SourceChannel& tangent;
    const SourceChannel* uv;
    bool writeNormal;
    bool writeTangent;
    const bool* writeUV;
};

inline bool IsFastSource(const FastVertexSource& source, bool byteColor)
{
    if (source.position.pointer == nullptr || !IsFloatSource(source.position, 3))
        return false;
    if (source.color.pointer != nullptr && !byteColor)
        return false;
    if (source.writeNormal && source.normal.pointer != nullptr && !IsFloatSource(source.normal, 3))
        return false;
    if (source.writeTangent && source.tangent.pointer != nullptr && !IsFloatSource(source.tangent, 4))
        return false;
    for (int i = 0; i < 4; ++i)
        if (source.writeUV[i] && source.uv[i].pointer != nullptr && !IsFloatSource(source.uv[i], 2))
            return false;
    return true;
}

inline const float* VertexFloats(const SourceChannel& channel, size_t v)
{
    return reinterpret_cast<const float*>(channel.pointer + v * channel.stride);
}

void LoadColumns(const Matrix4x4f& m, simd::Float4 (&c)[4])
{
    for (int i = 0; i < 4; ++i)
        c[i] = simd::Load(m.m_Data + 4 * i);
}

// Position, byte colour and first coordinate, all present: the usual layout.
// The products keep the scalar order (x, y, z, then the translation), so the
// bytes are those of the general loop. Loads take whole 16-byte groups
// (vertex blocks keep spare bytes after the last vertex); the 16-byte
// position store is overwritten by the colour after it.
void WritePlainVertices(const FastVertexSource& source, const Matrix4x4f& m, size_t count, const float* byteValue, TintVector tints,
                        ColorCache& cache, uint8_t* out)
{
    simd::Float4 c[4];
    LoadColumns(m, c);
    for (size_t v = 0; v < count; ++v, out += 24)
    {
        simd::Store(reinterpret_cast<float*>(out), simd::CombinePoint(c, simd::Load(VertexFloats(source.position, v))));
        uint32_t word;
        std::memcpy(&word, source.color.pointer + v * source.color.stride, 4);
        word = CachedTintColor(word, byteValue, tints, cache);
        std::memcpy(out + 12, &word, 4);
        std::memcpy(out + 16, source.uv[0].pointer + v * source.uv[0].stride, 8);
    }
}

// Any layout from a fast source: missing channels take their defaults (the
// normal and tangent defaults through the matrix once per record).
void WriteFastVertices(const FastVertexSource& source, const Matrix4x4f& m, size_t count, size_t stride, const float* byteValue, TintVector tints,
                       ColorCache& cache, uint8_t* out)
{
    simd::Float4 c[4];
    LoadColumns(m, c);
    static const float kNormal[4] = {0.0f, 0.0f, -1.0f, 0.0f};
    static const float kTangent[4] = {1.0f, 0.0f, 0.0f, -1.0f};
    float defaultNormal[4];
    float defaultTangent[4];
    simd::Store(defaultNormal, simd::Combine3(c, simd::Load(kNormal)));
    simd::Store(defaultTangent, simd::Combine3(c, simd::Load(kTangent)));
    defaultTangent[3] = kTangent[3];
    static const float kZero[2] = {0.0f, 0.0f};
    for (size_t v = 0; v < count; ++v, out += stride)
    {
        uint8_t* o = out;
        // Every 16-byte store here is followed by a field that overwrites its tail.
        simd::Store(reinterpret_cast<float*>(o), simd::CombinePoint(c, simd::Load(VertexFloats(source.position, v))));
        o += 12;
        if (source.writeNormal)
        {
            if (source.normal.pointer != nullptr)
                simd::Store(reinterpret_cast<float*>(o), simd::Combine3(c, simd::Load(VertexFloats(source.normal, v))));
            else
                std::memcpy(o, defaultNormal, 12);
            o += 12;
        }
        uint32_t word = 0xFFFFFFFFu;
        if (source.color.pointer != nullptr)
            std::memcpy(&word, source.color.pointer + v * source.color.stride, 4);
        word = CachedTintColor(word, byteValue, tints, cache);
        std::memcpy(o, &word, 4);
        o += 4;
        for (int i = 0; i < 4; ++i)
        {
            if (!source.writeUV[i])
                continue;
            std::memcpy(o, source.uv[i].pointer != nullptr ? source.uv[i].pointer + v * source.uv[i].stride : reinterpret_cast<const uint8_t*>(kZero), 8);
            o += 8;
        }
        if (source.writeTangent)
        {
            if (source.tangent.pointer != nullptr)
            {
                const float* t = VertexFloats(source.tangent, v);
                simd::Store3(o, simd::Combine3(c, simd::Load(t)));
                std::memcpy(o + 12, t + 3, 4);
            }
            else
            {
                std::memcpy(o, defaultTangent, 16);
            }
        }
    }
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
    // Byte to 0..1 with the tint folded in; the linear table already gives 0..1.
    const float* byteValue = linear ? GetByteToLinearTable() : GetByteValueTable();
    const float scale = linear ? 1.0f : 1.0f / 255.0f;
    ColorCache colorCache;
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
#if defined(__SSE2__)
        const __m128 tints = _mm_set_ps(tint.a * (1.0f / 255.0f), tint.b * scale, tint.g * scale, tint.r * scale);
#else
        const TintLanes tints{tint.r * scale, tint.g * scale, tint.b * scale, tint.a * (1.0f / 255.0f)};
#endif

        uint8_t* out = vertices + vertexCursor * stride;
        const FastVertexSource fastSource{position, normal, color, tangent, uv, writeNormal, writeTangent, writeUV};
        const bool fast = IsFastSource(fastSource, byteColor);
        if (fast)
        {
            // The colour cache stays good while the tint is the same bit for bit.
            float tintLanes[4];
            std::memcpy(tintLanes, &tints, sizeof(tintLanes));
            if (std::memcmp(tintLanes, colorCache.tint, sizeof(tintLanes)) != 0)
            {
                std::memcpy(colorCache.tint, tintLanes, sizeof(tintLanes));
                colorCache.valid = false;
            }
            if (flags == 0 && uv[0].pointer != nullptr && color.pointer != nullptr)
                WritePlainVertices(fastSource, m, recordVertices, byteValue, tints, colorCache, out);
            else
                WriteFastVertices(fastSource, m, recordVertices, stride, byteValue, tints, colorCache, out);
        }
        for (size_t v = 0; !fast && v < recordVertices; ++v)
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
        const int64_t firstVertex = record.firstVertex;
        const int64_t vertexCount = record.vertexCount;
        for (size_t i = 0; i < recordIndices; ++i)
        {
            // Outside the submesh: the draw's first vertex (0).
            const int64_t local = static_cast<int64_t>(source[i]) - firstVertex;
            target[i] = local >= 0 && local < vertexCount ? static_cast<uint16_t>(offset + local) : uint16_t{0};
        }
        vertexCursor += recordVertices;
        indexCursor += recordIndices;
    }
}
} // namespace UI

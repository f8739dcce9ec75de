#include "Runtime/UI/CanvasGeometry.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/UI/CanvasGeometryParts.h"

namespace UI
{
namespace CanvasGeometryDetail
{
void WriteOtherIndices(const CanvasDrawRecord& record, const uint16_t* source, uint16_t* target, int64_t offset)
{
    const int64_t firstVertex = record.firstVertex;
    const int64_t vertexCount = record.vertexCount;
    const size_t count = static_cast<size_t>(record.indexCount);
    size_t i = 0;
#if defined(__SSE2__)
    // Four at a time (the last four overlapping the ones before, which gives
    // the same values), in 32-bit lanes that hold every difference exactly.
    if (count >= 4 && firstVertex >= 0 && firstVertex <= 0xFFFF)
    {
        const __m128i first = _mm_set1_epi32(static_cast<int32_t>(firstVertex));
        const __m128i limit = _mm_set1_epi32(static_cast<int32_t>(vertexCount));
        const __m128i base = _mm_set1_epi32(static_cast<int32_t>(offset));
        const __m128i below = _mm_set1_epi32(-1);
        for (size_t at = 0; at < count; at += 4)
        {
            const size_t group = at + 4 <= count ? at : count - 4;
            const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + group));
            const __m128i local = _mm_sub_epi32(_mm_unpacklo_epi16(words, _mm_setzero_si128()), first);
            const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(local, below), _mm_cmplt_epi32(local, limit));
            const __m128i value = _mm_and_si128(_mm_add_epi32(local, base), inside);
            // The low 16 bits of each lane, sign-extended so that the signed pack keeps them.
            const __m128i low = _mm_srai_epi32(_mm_slli_epi32(value, 16), 16);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target + group), _mm_packs_epi32(low, low));
        }
        i = count;
    }
#endif
    for (; i < count; ++i)
    {
        // Outside the submesh: the draw's first vertex (0).
        const int64_t local = static_cast<int64_t>(source[i]) - firstVertex;
        target[i] = local >= 0 && local < vertexCount ? static_cast<uint16_t>(offset + local) : uint16_t{0};
    }
}
} // namespace CanvasGeometryDetail

namespace
{
using namespace CanvasGeometryDetail;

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


inline void Store3(uint8_t*& out, float x, float y, float z)
{
    const float v[3] = {x, y, z};
    std::memcpy(out, v, 12);
    out += 12;
}


// The products keep the scalar order (x, y, z, then the translation), so the
// bytes are those of the general loop. Loads take whole 16-byte groups
// (vertex blocks keep spare bytes after the last vertex).

// The 24-byte layout, every channel from the mesh.
inline void WritePlainVertices(const MeshChannels& channels, const CanvasDrawRecord& record, ColorCache& colors, uint8_t* out)
{
    simd::Float4 c[4];
    LoadColumns(record.matrix, c);
    const uint32_t first = static_cast<uint32_t>(record.firstVertex);
    const uint32_t end = first + static_cast<uint32_t>(record.vertexCount);
    for (uint32_t v = first; v < end; ++v, out += 24)
    {
        const simd::Float4 position = simd::CombinePoint(c, simd::Load(FloatsAt(channels.position, v)));
        uint32_t word;
        std::memcpy(&word, VertexAt(channels.color, v), 4);
        word = colors.Pack(word);
#if defined(__SSE2__)
        // The colour in lane 3: one 16-byte store and one 8-byte store a vertex.
        const __m128 color = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int32_t>(word)));
        const __m128 zc = _mm_unpackhi_ps(position.v, color);  // z, colour, w, colour
        _mm_storeu_ps(reinterpret_cast<float*>(out), _mm_shuffle_ps(position.v, zc, _MM_SHUFFLE(1, 0, 1, 0)));
#else
        simd::Store3(out, position);
        std::memcpy(out + 12, &word, 4);
#endif
        std::memcpy(out + 16, VertexAt(channels.uv[0], v), 8);
    }
}

// Any layout: the template vertex (the defaults, the normal and tangent
// ones through this record's matrix), then what the mesh has over it.
inline void WriteFastVertices(const MeshChannels& channels, FastLayout& layout, const CanvasDrawRecord& record, ColorCache& colors, uint8_t* out)
{
    simd::Float4 c[4];
    LoadColumns(record.matrix, c);
    static const float kNormal[4] = {0.0f, 0.0f, -1.0f, 0.0f};
    static const float kTangent[4] = {1.0f, 0.0f, 0.0f, -1.0f};
    if (layout.defaultNormal)
        simd::Store3(layout.defaults + 12, simd::Combine3(c, simd::Load(kNormal)));
    if (layout.defaultTangent)
    {
        simd::Store3(layout.defaults + layout.tangentOffset, simd::Combine3(c, simd::Load(kTangent)));
        std::memcpy(layout.defaults + layout.tangentOffset + 12, &kTangent[3], 4);
    }
    const uint32_t stride = layout.stride;
    const uint32_t first = static_cast<uint32_t>(record.firstVertex);
    const uint32_t end = first + static_cast<uint32_t>(record.vertexCount);
    const SourceChannel firstUV = channels.uv[layout.uvChannel[0]];
    const uint32_t firstUVOffset = layout.uvOffset[0];
    // The template after the position in four 16-byte pieces held in
    // registers (read back once, not per vertex, from the stores above);
    // the last ones move back to end flush with the vertex, repeating bytes.
    const bool pieces = stride >= 28;
    uint32_t at[4];
    simd::Float4 piece[4];
    for (int i = 0; i < 4; ++i)
    {
        at[i] = pieces ? std::min<uint32_t>(12 + 16 * i, stride - 16) : 12;
        piece[i] = simd::Load(reinterpret_cast<const float*>(layout.defaults + at[i]));
    }
    for (uint32_t v = first; v < end; ++v, out += stride)
    {
        // The position as a whole register, then the template over its fourth lane.
        simd::Store(reinterpret_cast<float*>(out), simd::CombinePoint(c, simd::Load(FloatsAt(channels.position, v))));
        if (pieces)
        {
            for (int i = 0; i < 4; ++i)
                simd::Store(reinterpret_cast<float*>(out + at[i]), piece[i]);
        }
        else
        {
            std::memcpy(out + 12, layout.defaults + 12, 12);
        }
        if (layout.normalFromMesh)
            simd::Store3(out + 12, simd::Combine3(c, simd::Load(FloatsAt(channels.normal, v))));
        uint32_t word = 0xFFFFFFFFu;
        if (channels.color.pointer != nullptr)
            std::memcpy(&word, VertexAt(channels.color, v), 4);
        word = colors.Pack(word);
        std::memcpy(out + layout.colorOffset, &word, 4);
        // Usually the mesh has the first coordinate only: that one in locals.
        if (layout.copiedUVs > 0)
            std::memcpy(out + firstUVOffset, firstUV.pointer + static_cast<size_t>(v) * firstUV.stride, 8);
        for (int i = 1; i < layout.copiedUVs; ++i)
            std::memcpy(out + layout.uvOffset[i], VertexAt(channels.uv[layout.uvChannel[i]], v), 8);
        if (layout.tangentFromMesh)
        {
            const float* t = FloatsAt(channels.tangent, v);
            simd::Store3(out + layout.tangentOffset, simd::Combine3(c, simd::Load(t)));
            std::memcpy(out + layout.tangentOffset + 12, t + 3, 4);
        }
    }
}

// The records that follow, while their meshes are laid out as the current
// one, in one loop over copies of the channels, the layout, the cursor and
// the caches: the vertex stores may alias anything whose address is taken,
// and locals keep them in registers. Answers the first record not taken.
template <bool kPlain>
int32_t WriteFastRun(const CanvasDrawRecord* records, int32_t r, int32_t count, MeshChannels& sharedChannels, const FastLayout& sharedLayout,
                     ColorCache& sharedColors, GeometryCursor& sharedCursor, IndexPattern& sharedPattern)
{
    MeshChannels channels = sharedChannels;
    FastLayout layout = sharedLayout;
    ColorCache colors = sharedColors;
    GeometryCursor cursor = sharedCursor;
    IndexPattern pattern = sharedPattern;
    for (; r < count; ++r)
    {
        const CanvasDrawRecord& record = records[r];
        if (record.valid == 0 || record.meshData == nullptr)
            continue;
        if (!cursor.Fits(record) || !channels.Rebase(record.meshData->m_VertexData))
            break;
        colors.SetFinalColor(record.finalColor);
        uint8_t* out = cursor.vertices + cursor.vertexCursor * cursor.stride;
        if constexpr (kPlain)
            WritePlainVertices(channels, record, colors, out);
        else
            WriteFastVertices(channels, layout, record, colors, out);
        WriteRecordIndices(record, cursor, pattern);
    }
    sharedChannels = channels;
    sharedColors = colors;
    sharedCursor = cursor;
    sharedPattern = pattern;
    return r;
}

// Every channel read component by component in whatever format the mesh
// keeps it.
void WriteConvertedVertices(const MeshChannels& channels, int32_t flags, const CanvasDrawRecord& record, ColorCache& colors, uint8_t* out)
{
    const bool writeNormal = (flags & kCanvasChannelNormal) != 0;
    const bool writeTangent = (flags & kCanvasChannelTangent) != 0;
    const bool writeUV[4] = {true, (flags & kCanvasChannelTexCoord1) != 0, (flags & kCanvasChannelTexCoord2) != 0, (flags & kCanvasChannelTexCoord3) != 0};
    const uint32_t first = static_cast<uint32_t>(record.firstVertex);
    const SourceChannel position = At(channels.position, first);
    const SourceChannel normal = At(channels.normal, first);
    const SourceChannel color = At(channels.color, first);
    const SourceChannel tangent = At(channels.tangent, first);
    SourceChannel uv[4];
    for (int i = 0; i < 4; ++i)
        uv[i] = At(channels.uv[i], first);
    const Matrix4x4f& m = record.matrix;
    const size_t recordVertices = static_cast<size_t>(record.vertexCount);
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
        if (channels.byteColor)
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
        const uint32_t word = TintColor(c, colors.byteValue, colors.tints);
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
}

// The path the writers take (a CanvasGeometryPath); tests force each.
std::atomic<int> g_GeometryPath{static_cast<int>(CanvasGeometryPath::kWidest)};

// What this processor runs: 0 the baseline only, 1 also AVX2, 2 also AVX-512.
int WidestLevel()
{
    static const int level = !HasAvx2Runs() ? 0 : HasAvx512Quads() ? 2 : 1;
    return level;
}

int LevelOf(CanvasGeometryPath path)
{
    switch (path)
    {
    case CanvasGeometryPath::kBaseline:
        return 0;
    case CanvasGeometryPath::kAvx2:
        return 1;
    case CanvasGeometryPath::kAvx512:
        return 2;
    default:
        return WidestLevel();
    }
}
} // namespace

bool SetCanvasGeometryPath(CanvasGeometryPath path)
{
    if (LevelOf(path) > WidestLevel())
        return false;
    g_GeometryPath.store(static_cast<int>(path), std::memory_order_relaxed);
    return true;
}

void WriteCanvasGeometry(const CanvasDrawRecord* records, int32_t count, int32_t flags, bool linear, uint8_t* vertices, size_t vertexBytes,
                         uint16_t* indices, size_t indexBytes)
{
    WriteCanvasGeometryFrom(records, count, flags, linear, vertices, vertexBytes, indices, indexBytes, 0, 0);
}

void WriteCanvasGeometryFrom(const CanvasDrawRecord* records, int32_t count, int32_t flags, bool linear, uint8_t* vertices, size_t vertexBytes,
                             uint16_t* indices, size_t indexBytes, size_t firstVertex, size_t firstIndex)
{
    if (records == nullptr || vertices == nullptr || indices == nullptr)
        return;
    GeometryCursor cursor{vertices, vertexBytes, indices, indexBytes, static_cast<size_t>(GetCanvasVertexStride(flags)), firstVertex, firstIndex};
    // Byte to 0..1 with the tint folded in; the linear table already gives 0..1.
    ColorCache colors{};
    colors.source = ColorCache::kNoSource;
    colors.byteValue = linear ? GetByteToLinearTable() : GetByteValueTable();
    colors.scale = linear ? 1.0f : 1.0f / 255.0f;
    MeshChannels channels;
    FastLayout layout;
    IndexPattern pattern;
    const int level = LevelOf(static_cast<CanvasGeometryPath>(g_GeometryPath.load(std::memory_order_relaxed)));
    for (int32_t r = 0; r < count; ++r)
    {
        const CanvasDrawRecord& record = records[r];
        if (record.valid == 0 || record.meshData == nullptr)
            continue;
        if (!cursor.Fits(record))
            break;
        const VertexData& data = record.meshData->m_VertexData;
        if (channels.data != &data)
        {
            channels.Update(data);
            layout.Make(channels, flags);
        }
        if (layout.usable)
        {
            // The run ends at a record of another mesh, or one that does not fit (the loop stops at it).
            if (level == 2)
                r = layout.plain ? WritePlainRunAvx512(records, r, count, channels, layout, colors, cursor, pattern)
                                 : WriteFastRunAvx512(records, r, count, channels, layout, colors, cursor, pattern);
            else if (level >= 1)
                r = layout.plain ? WritePlainRunAvx2(records, r, count, channels, layout, colors, cursor, pattern)
                                 : WriteFastRunAvx2(records, r, count, channels, layout, colors, cursor, pattern);
            else
                r = layout.plain ? WriteFastRun<true>(records, r, count, channels, layout, colors, cursor, pattern)
                                 : WriteFastRun<false>(records, r, count, channels, layout, colors, cursor, pattern);
            --r;
            continue;
        }
        colors.SetFinalColor(record.finalColor);
        WriteConvertedVertices(channels, flags, record, colors, vertices + cursor.vertexCursor * cursor.stride);
        WriteRecordIndices(record, cursor, pattern);
    }
}
} // namespace UI

#include "Runtime/UI/CanvasGeometryParts.h"

// The runs of the vectorised writers in 256-bit registers, two vertices a
// register, compiled for AVX2 function by function (the rest of the engine
// keeps the baseline) and taken only where the processor reports it. No
// fused multiply-add: the products and sums round as the baseline's do, so
// the bytes are the same.
#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define KESTU_CANVAS_AVX2 1
#include <immintrin.h>
#endif

namespace UI
{
namespace CanvasGeometryDetail
{
#if defined(KESTU_CANVAS_AVX2)
namespace
{
#define KESTU_AVX2 __attribute__((target("avx2")))

// Each matrix column in both halves.
KESTU_AVX2 inline void LoadColumnPairs(const Matrix4x4f& m, __m256 (&c)[4])
{
    for (int i = 0; i < 4; ++i)
        c[i] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(m.m_Data + 4 * i));
}

// Two vertices' 16-byte groups, the first in the low half.
KESTU_AVX2 inline __m256 LoadPair(const float* a, const float* b)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a)), _mm_loadu_ps(b), 1);
}

// c0 * x + c1 * y + c2 * z in each half, in the baseline's order.
KESTU_AVX2 inline __m256 CombinePairs3(const __m256 (&c)[4], __m256 v)
{
    const __m256 x = _mm256_mul_ps(c[0], _mm256_permute_ps(v, 0x00));
    const __m256 y = _mm256_mul_ps(c[1], _mm256_permute_ps(v, 0x55));
    const __m256 z = _mm256_mul_ps(c[2], _mm256_permute_ps(v, 0xAA));
    return _mm256_add_ps(_mm256_add_ps(x, y), z);
}
KESTU_AVX2 inline __m256 CombinePairsPoint(const __m256 (&c)[4], __m256 v) { return _mm256_add_ps(CombinePairs3(c, v), c[3]); }

KESTU_AVX2 inline void StoreLow(uint8_t* out, __m256 v) { _mm_storeu_ps(reinterpret_cast<float*>(out), _mm256_castps256_ps128(v)); }
KESTU_AVX2 inline void StoreHigh(uint8_t* out, __m256 v) { _mm_storeu_ps(reinterpret_cast<float*>(out), _mm256_extractf128_ps(v, 1)); }

// One vertex's colour, packed through the cache, over the last four bytes
// of its position group (stored just before).
inline void StoreColor(uint8_t* out, const SourceChannel& color, uint32_t v, ColorCache& colors)
{
    uint32_t word = 0xFFFFFFFFu;
    if (color.pointer != nullptr)
        std::memcpy(&word, VertexAt(color, v), 4);
    word = colors.Pack(word);
    std::memcpy(out, &word, 4);
}

// The 24-byte layout, every channel from the mesh: per vertex the position
// group, the colour over its fourth lane, the coordinates.
KESTU_AVX2 inline void WritePlainVerticesAvx2(const MeshChannels& channels, const CanvasDrawRecord& record, ColorCache& colors, uint8_t* out)
{
    __m256 c[4];
    LoadColumnPairs(record.matrix, c);
    const uint32_t first = static_cast<uint32_t>(record.firstVertex);
    const uint32_t end = first + static_cast<uint32_t>(record.vertexCount);
    uint32_t v = first;
    for (; v + 2 <= end; v += 2, out += 48)
    {
        const __m256 positions = CombinePairsPoint(c, LoadPair(FloatsAt(channels.position, v), FloatsAt(channels.position, v + 1)));
        StoreLow(out, positions);
        StoreHigh(out + 24, positions);
        StoreColor(out + 12, channels.color, v, colors);
        StoreColor(out + 36, channels.color, v + 1, colors);
        std::memcpy(out + 16, VertexAt(channels.uv[0], v), 8);
        std::memcpy(out + 40, VertexAt(channels.uv[0], v + 1), 8);
    }
    if (v < end)
    {
        const float* p = FloatsAt(channels.position, v);
        StoreLow(out, CombinePairsPoint(c, LoadPair(p, p)));
        StoreColor(out + 12, channels.color, v, colors);
        std::memcpy(out + 16, VertexAt(channels.uv[0], v), 8);
    }
}

// The template after the position in two registers: the layout's
// defaults, with the default normal and tangent through the matrix. Those
// are made again only when the matrix's first three columns change (most
// elements of a canvas share rotation and scale), as their bytes would
// differ: the stores and the reload then cost once, not per record.
struct TemplatePieces
{
    // 2: two 32-byte pieces, 1: two 16-byte ones, 0: the 12 bytes of the 24-byte layout.
    int kind;
    uint32_t second;  // where the second piece starts, flush with the vertex's end
    bool moved;       // whether bytes hold the defaults moved by columns
    __m256i columns[2];
    __m256 piece[2];
    alignas(32) uint8_t bytes[sizeof(FastLayout::defaults)];
};

KESTU_AVX2 inline void LoadTemplatePieces(TemplatePieces& pieces)
{
    if (pieces.kind == 2)
    {
        pieces.piece[0] = _mm256_loadu_ps(reinterpret_cast<const float*>(pieces.bytes + 12));
        pieces.piece[1] = _mm256_loadu_ps(reinterpret_cast<const float*>(pieces.bytes + pieces.second));
    }
    else
    {
        pieces.piece[0] = _mm256_castps128_ps256(_mm_loadu_ps(reinterpret_cast<const float*>(pieces.bytes + 12)));
        pieces.piece[1] = _mm256_castps128_ps256(_mm_loadu_ps(reinterpret_cast<const float*>(pieces.bytes + pieces.second)));
    }
}

KESTU_AVX2 inline void MakeTemplatePieces(const FastLayout& layout, TemplatePieces& pieces)
{
    const uint32_t stride = layout.stride;
    pieces.kind = stride >= 12 + 32 ? 2 : stride >= 12 + 16 ? 1 : 0;
    pieces.second = pieces.kind == 2 ? stride - 32 : pieces.kind == 1 ? stride - 16 : 12;
    pieces.moved = false;
    std::memcpy(pieces.bytes, layout.defaults, sizeof(pieces.bytes));
    LoadTemplatePieces(pieces);
}

// The default normal and tangent through the record's matrix, as the baseline moves them.
KESTU_AVX2 inline void PutRecordDefaults(const FastLayout& layout, const Matrix4x4f& m, TemplatePieces& pieces)
{
    if (!layout.defaultNormal && !layout.defaultTangent)
        return;
    // Bit for bit: products of -0 and 0 differ in sign.
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m.m_Data));
    const __m256i high = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m.m_Data + 8)));
    if (pieces.moved)
    {
        const __m256i differ = _mm256_or_si256(_mm256_xor_si256(low, pieces.columns[0]), _mm256_xor_si256(high, pieces.columns[1]));
        if (_mm256_testz_si256(differ, differ))
            return;
    }
    pieces.columns[0] = low;
    pieces.columns[1] = high;
    pieces.moved = true;
    simd::Float4 c[4];
    LoadColumns(m, c);
    static const float kNormal[4] = {0.0f, 0.0f, -1.0f, 0.0f};
    static const float kTangent[4] = {1.0f, 0.0f, 0.0f, -1.0f};
    if (layout.defaultNormal)
        simd::Store3(pieces.bytes + 12, simd::Combine3(c, simd::Load(kNormal)));
    if (layout.defaultTangent)
    {
        simd::Store3(pieces.bytes + layout.tangentOffset, simd::Combine3(c, simd::Load(kTangent)));
        std::memcpy(pieces.bytes + layout.tangentOffset + 12, &kTangent[3], 4);
    }
    LoadTemplatePieces(pieces);
}

KESTU_AVX2 inline void StoreTemplate(uint8_t* out, const TemplatePieces& pieces)
{
    if (pieces.kind == 2)
    {
        _mm256_storeu_ps(reinterpret_cast<float*>(out + 12), pieces.piece[0]);
        _mm256_storeu_ps(reinterpret_cast<float*>(out + pieces.second), pieces.piece[1]);
    }
    else if (pieces.kind == 1)
    {
        StoreLow(out + 12, pieces.piece[0]);
        StoreLow(out + pieces.second, pieces.piece[1]);
    }
    else
    {
        std::memcpy(out + 12, pieces.bytes + 12, 12);
    }
}

// What the mesh has over the template: colour, coordinates, and the normal
// and tangent through the matrix (from the pair's registers, half h).
KESTU_AVX2 inline void StoreMeshChannels(uint8_t* out, const MeshChannels& channels, const FastLayout& layout, uint32_t v, ColorCache& colors,
                                         const SourceChannel& firstUV, __m256 normals, __m256 tangents, int h)
{
    if (layout.normalFromMesh)
    {
        // All 16 bytes: the fourth lane is the colour's, written next.
        StoreLow(out + 12, h == 0 ? normals : _mm256_permute2f128_ps(normals, normals, 0x11));
    }
    StoreColor(out + layout.colorOffset, channels.color, v, colors);
    if (layout.copiedUVs > 0)
        std::memcpy(out + layout.uvOffset[0], firstUV.pointer + static_cast<size_t>(v) * firstUV.stride, 8);
    for (int i = 1; i < layout.copiedUVs; ++i)
        std::memcpy(out + layout.uvOffset[i], VertexAt(channels.uv[layout.uvChannel[i]], v), 8);
    if (layout.tangentFromMesh)
        StoreLow(out + layout.tangentOffset, h == 0 ? tangents : _mm256_permute2f128_ps(tangents, tangents, 0x11));
}

// Any layout: per vertex the position group, the template over its fourth
// lane, then the mesh's channels.
KESTU_AVX2 inline void WriteFastVerticesAvx2(const MeshChannels& channels, const FastLayout& layout, TemplatePieces& pieces,
                                             const CanvasDrawRecord& record, ColorCache& colors, uint8_t* out)
{
    __m256 c[4];
    LoadColumnPairs(record.matrix, c);
    PutRecordDefaults(layout, record.matrix, pieces);
    const uint32_t stride = layout.stride;
    const uint32_t first = static_cast<uint32_t>(record.firstVertex);
    const uint32_t end = first + static_cast<uint32_t>(record.vertexCount);
    const SourceChannel firstUV = channels.uv[layout.uvChannel[0]];
    const __m256 zero = _mm256_setzero_ps();
    for (uint32_t v = first; v < end; v += 2, out += 2 * stride)
    {
        // An odd last vertex goes through both halves; only the low one is stored.
        const uint32_t w = v + 1 < end ? v + 1 : v;
        const __m256 positions = CombinePairsPoint(c, LoadPair(FloatsAt(channels.position, v), FloatsAt(channels.position, w)));
        __m256 normals = zero;
        __m256 tangents = zero;
        if (layout.normalFromMesh)
            normals = CombinePairs3(c, LoadPair(FloatsAt(channels.normal, v), FloatsAt(channels.normal, w)));
        if (layout.tangentFromMesh)
        {
            const __m256 source = LoadPair(FloatsAt(channels.tangent, v), FloatsAt(channels.tangent, w));
            tangents = _mm256_blend_ps(CombinePairs3(c, source), source, 0x88);
        }
        StoreLow(out, positions);
        StoreTemplate(out, pieces);
        StoreMeshChannels(out, channels, layout, v, colors, firstUV, normals, tangents, 0);
        if (w == v)
            break;
        uint8_t* next = out + stride;
        StoreHigh(next, positions);
        StoreTemplate(next, pieces);
        StoreMeshChannels(next, channels, layout, w, colors, firstUV, normals, tangents, 1);
    }
}

// The records that follow while their meshes are laid out as the current
// one, as the baseline runs take them (copies in locals, the same stops).
template <bool kPlain>
KESTU_AVX2 int32_t WriteRunAvx2(const CanvasDrawRecord* records, int32_t r, int32_t count, MeshChannels& sharedChannels, const FastLayout& sharedLayout,
                                ColorCache& sharedColors, GeometryCursor& sharedCursor, IndexPattern& sharedPattern)
{
    MeshChannels channels = sharedChannels;
    const FastLayout& layout = sharedLayout;
    ColorCache colors = sharedColors;
    GeometryCursor cursor = sharedCursor;
    IndexPattern pattern = sharedPattern;
    TemplatePieces pieces;
    if constexpr (!kPlain)
        MakeTemplatePieces(layout, pieces);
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
            WritePlainVerticesAvx2(channels, record, colors, out);
        else
            WriteFastVerticesAvx2(channels, layout, pieces, record, colors, out);
        WriteRecordIndices(record, cursor, pattern);
    }
    sharedChannels = channels;
    sharedColors = colors;
    sharedCursor = cursor;
    sharedPattern = pattern;
    return r;
}
#undef KESTU_AVX2
} // namespace

bool HasAvx2Runs()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

int32_t WritePlainRunAvx2(const CanvasDrawRecord* records, int32_t r, int32_t count, MeshChannels& channels, const FastLayout& layout,
                          ColorCache& colors, GeometryCursor& cursor, IndexPattern& pattern)
{
    return WriteRunAvx2<true>(records, r, count, channels, layout, colors, cursor, pattern);
}

int32_t WriteFastRunAvx2(const CanvasDrawRecord* records, int32_t r, int32_t count, MeshChannels& channels, const FastLayout& layout,
                         ColorCache& colors, GeometryCursor& cursor, IndexPattern& pattern)
{
    return WriteRunAvx2<false>(records, r, count, channels, layout, colors, cursor, pattern);
}
#else
bool HasAvx2Runs() { return false; }

// Never taken: HasAvx2Runs answers false.
int32_t WritePlainRunAvx2(const CanvasDrawRecord*, int32_t r, int32_t, MeshChannels&, const FastLayout&, ColorCache&, GeometryCursor&, IndexPattern&)
{
    return r;
}
int32_t WriteFastRunAvx2(const CanvasDrawRecord*, int32_t r, int32_t, MeshChannels&, const FastLayout&, ColorCache&, GeometryCursor&, IndexPattern&)
{
    return r;
}
#endif
} // namespace CanvasGeometryDetail
} // namespace UI

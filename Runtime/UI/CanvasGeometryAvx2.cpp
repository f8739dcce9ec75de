#include "Runtime/UI/CanvasGeometryParts.h"

// The runs of the vectorised writers in wider registers: AVX2, two vertices
// a 256-bit register; and with AVX-512, the common quads of the 24-byte and
// 76-byte layouts a 512-bit register each. Compiled for those instructions
// function by function (the rest of the engine keeps the baseline) and
// taken only where the processor reports them. No fused multiply-add: the
// products and sums round as the baseline's do, so the bytes are the same.
#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define KESTU_CANVAS_AVX2 1
#include <immintrin.h>
#endif

// The 512-bit broadcast, splat and extracts start from an undefined register
// that GCC reports as possibly used uninitialised once they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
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

// Where a plain run reads a record's vertices: the three channels, each
// with its own stride or (kShared, one interleaved block) the position's.
template <bool kShared>
struct PlainSource
{
    const uint8_t* position;
    ptrdiff_t colorAt;  // from the position (kShared) or absolute
    ptrdiff_t uvAt;
    size_t positionStride;
    size_t colorStride;
    size_t uvStride;
    bool mirrored;  // laid out as the 24-byte layout: position, colour, coordinates, 24 bytes apart

    const uint8_t* Color(const uint8_t* p, size_t v) const
    {
        return kShared ? p + colorAt : reinterpret_cast<const uint8_t*>(colorAt) + v * colorStride;
    }
    const uint8_t* UV(const uint8_t* p, size_t v) const { return kShared ? p + uvAt : reinterpret_cast<const uint8_t*>(uvAt) + v * uvStride; }
};

template <bool kShared>
PlainSource<kShared> MakePlainSource(const MeshChannels& channels)
{
    PlainSource<kShared> source;
    source.position = channels.position.pointer;
    source.positionStride = channels.position.stride;
    source.colorStride = channels.color.stride;
    source.uvStride = channels.uv[0].stride;
    const uint8_t* base = kShared ? channels.position.pointer : nullptr;
    source.colorAt = channels.color.pointer - base;
    source.uvAt = channels.uv[0].pointer - base;
    source.mirrored = kShared && channels.color.pointer != nullptr && channels.uv[0].pointer != nullptr && source.positionStride == 24 &&
                      source.colorAt == 12 && source.uvAt == 16;
    return source;
}

// The 24-byte layout, every channel from the mesh: per vertex the position
// group, the colour over its fourth lane, the coordinates.
template <bool kShared>
KESTU_AVX2 inline void WritePlainVerticesAvx2(const PlainSource<kShared>& source, const CanvasDrawRecord& record, ColorCache& colors, uint8_t* out)
{
    __m256 c[4];
    LoadColumnPairs(record.matrix, c);
    size_t v = static_cast<size_t>(record.firstVertex);
    const size_t stride = source.positionStride;
    const uint8_t* p = source.position + v * stride;
    for (uint32_t n = static_cast<uint32_t>(record.vertexCount); n != 0; out += 48, p += 2 * stride, v += 2)
    {
        const bool single = n == 1;
        const uint8_t* q = single ? p : p + stride;
        const __m256 positions = CombinePairsPoint(c, LoadPair(reinterpret_cast<const float*>(p), reinterpret_cast<const float*>(q)));
        uint32_t word;
        std::memcpy(&word, source.Color(p, v), 4);
        word = colors.Pack(word);
        StoreLow(out, positions);
        std::memcpy(out + 12, &word, 4);
        std::memcpy(out + 16, source.UV(p, v), 8);
        if (single)
            break;
        std::memcpy(&word, source.Color(q, v + 1), 4);
        word = colors.Pack(word);
        StoreHigh(out + 24, positions);
        std::memcpy(out + 36, &word, 4);
        std::memcpy(out + 40, source.UV(q, v + 1), 8);
        n -= 2;
    }
}

#define KESTU_AVX512 __attribute__((target("avx2,avx512f")))

// The four vertices of a quad whose mesh lays them out as the 24-byte
// layout does (position, colour, coordinates, 24 bytes apart) in 512-bit
// registers: the four position groups gathered from two loads, moved
// together, and laid back with the coordinates between them. Answers false,
// writing nothing, when a vertex colour is not source (packed is its colour).
KESTU_AVX512 inline bool WriteMirroredQuadAvx512(const uint8_t* vertices, const Matrix4x4f& matrix, __m512i source, __m512i packed, uint8_t* out)
{
    const float* s = reinterpret_cast<const float*>(vertices);
    const __m512 a = _mm512_loadu_ps(s);
    const __m512 b = _mm512_maskz_loadu_ps(0x00FF, s + 16);  // the last 32 bytes only
    const __m512 groups = _mm512_permutex2var_ps(a, _mm512_setr_epi32(0, 1, 2, 3, 6, 7, 8, 9, 12, 13, 14, 15, 18, 19, 20, 21), b);
    const __mmask16 colorLanes = 0x8888;
    if (_mm512_mask_cmpneq_epi32_mask(colorLanes, _mm512_castps_si512(groups), source) != 0)
        return false;
    const float* m = matrix.m_Data;
    const __m512 x = _mm512_mul_ps(_mm512_broadcast_f32x4(_mm_loadu_ps(m)), _mm512_permute_ps(groups, 0x00));
    const __m512 y = _mm512_mul_ps(_mm512_broadcast_f32x4(_mm_loadu_ps(m + 4)), _mm512_permute_ps(groups, 0x55));
    const __m512 z = _mm512_mul_ps(_mm512_broadcast_f32x4(_mm_loadu_ps(m + 8)), _mm512_permute_ps(groups, 0xAA));
    __m512 moved = _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(x, y), z), _mm512_broadcast_f32x4(_mm_loadu_ps(m + 12)));
    moved = _mm512_mask_blend_ps(colorLanes, moved, _mm512_castsi512_ps(packed));
    // Lanes from 16 on are the source's: the coordinates.
    const __m512 low = _mm512_permutex2var_ps(moved, _mm512_setr_epi32(0, 1, 2, 3, 20, 21, 4, 5, 6, 7, 26, 27, 8, 9, 10, 11), a);
    const __m512 high = _mm512_permutex2var_ps(moved, _mm512_setr_epi32(16, 17, 12, 13, 14, 15, 22, 23, 0, 0, 0, 0, 0, 0, 0, 0), b);
    _mm512_storeu_ps(reinterpret_cast<float*>(out), low);
    _mm256_storeu_ps(reinterpret_cast<float*>(out + 64), _mm512_castps512_ps256(high));
    return true;
}

KESTU_AVX512 inline bool WriteMirroredQuadAvx512(const uint8_t* vertices, const Matrix4x4f& matrix, const ColorCache& colors, uint8_t* out)
{
    return colors.source != ColorCache::kNoSource &&
           WriteMirroredQuadAvx512(vertices, matrix, _mm512_set1_epi32(static_cast<int32_t>(colors.source)),
                                   _mm512_set1_epi32(static_cast<int32_t>(colors.packed)), out);
}

// The common records in a row, with nothing else in the loop: valid quads
// of the current block, mirrored, under the cached tint and vertex colour,
// whose indices are the kept pattern. Answers the first record that is not
// one (or does not fit), for the general loop; writes nothing for it.
// kInside: every index of the pattern lies inside its submesh (no mask).
template <bool kInside, bool kShared>
KESTU_AVX512 inline int32_t WriteCommonQuadRun(const CanvasDrawRecord* records, int32_t r, int32_t count, const VertexData* data,
                                               const PlainSource<kShared>& source, const ColorCache& colors, const IndexPattern& pattern,
                                               GeometryCursor& cursor, size_t vertexLimit, size_t indexLimit)
{
    const __m128i tint = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&colors.finalColor));
    const __m512i sourceColor = _mm512_set1_epi32(static_cast<int32_t>(colors.source));
    const __m512i packed = _mm512_set1_epi32(static_cast<int32_t>(colors.packed));
    const int32_t indexCount = pattern.indexCount;
    const uint8_t* const vertices = source.position;
    const size_t firstVertexCursor = cursor.vertexCursor;
    size_t vertexCursor = firstVertexCursor;
    uint8_t* out = cursor.vertices + vertexCursor * 24;
    uint16_t* target = cursor.indices + cursor.indexCursor;
    // The quads that still fit in both buffers.
    size_t room = std::min((vertexLimit - vertexCursor) / 4, (indexLimit - cursor.indexCursor) / static_cast<size_t>(indexCount));
    const CanvasDrawRecord* record = records + r;
    const CanvasDrawRecord* const end = records + count;
    int32_t checkedFirstByte = -1;
    for (; record != end; ++record)
    {
        if (record->valid == 0 || record->meshData == nullptr)
            continue;
        // The vertex count is checked with the pattern's range; a negative first byte goes to the general loop.
        if (room == 0 || record->indexCount != indexCount || record->firstByte < 0 || &record->meshData->m_VertexData != data)
            break;
        const __m128i differ = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&record->finalColor)), tint);
        if (!_mm_testz_si128(differ, differ))
            break;
        if (IndexPattern::VertexRange(*record) != pattern.vertexRange)
            break;
        // One block means one mesh: indices from a first byte already compared are the pattern's.
        if (record->firstByte != checkedFirstByte)
        {
            const uint16_t* indices = record->meshData->GetIndices() + static_cast<uint32_t>(record->firstByte) / 2;
            uint64_t head;
            uint64_t tail;
            std::memcpy(&head, indices, 8);
            std::memcpy(&tail, indices + indexCount - 4, 8);
            if (((head ^ pattern.head) | (tail ^ pattern.tail)) != 0)
                break;
            checkedFirstByte = record->firstByte;
        }
        if (!WriteMirroredQuadAvx512(vertices + static_cast<size_t>(record->firstVertex) * 24, record->matrix, sourceColor, packed, out))
            break;
        if constexpr (kInside)
            pattern.WriteInside(target, static_cast<int64_t>(vertexCursor) - record->drawCallFirstVertex);
        else
            pattern.Write(target, static_cast<int64_t>(vertexCursor) - record->drawCallFirstVertex);
        vertexCursor += 4;
        out += 96;
        target += indexCount;
        --room;
    }
    cursor.vertexCursor = vertexCursor;
    cursor.indexCursor += (vertexCursor - firstVertexCursor) / 4 * static_cast<size_t>(indexCount);
    return static_cast<int32_t>(record - records);
}

template <bool kShared>
KESTU_AVX512 inline int32_t WriteCommonQuads(const CanvasDrawRecord* records, int32_t r, int32_t count, const VertexData* data,
                                             const PlainSource<kShared>& source, const ColorCache& colors, const IndexPattern& pattern,
                                             GeometryCursor& cursor, size_t vertexLimit, size_t indexLimit)
{
    // The pattern's range holds the vertex count of the records it takes: quads only.
    if (!source.mirrored || colors.source == ColorCache::kNoSource || !colors.tinted || pattern.indexCount == 0 || pattern.vertexRange >> 32 != 4)
        return r;
    return pattern.AllInside() ? WriteCommonQuadRun<true>(records, r, count, data, source, colors, pattern, cursor, vertexLimit, indexLimit)
                               : WriteCommonQuadRun<false>(records, r, count, data, source, colors, pattern, cursor, vertexLimit, indexLimit);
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

// The common records of the 76-byte layout in a row, as WriteCommonQuads
// takes those of the 24-byte one, from meshes laid out as the 24-byte
// layout: per vertex its position group, then the template (with the
// cached colour and the vertex's coordinates put in) as one 64-byte store
// over the rest. Records whose matrix would move the default normal or
// tangent differently from the template's go to the general loop.
template <bool kShared>
KESTU_AVX512 inline int32_t WriteCommonWideQuads(const CanvasDrawRecord* records, int32_t r, int32_t count, const VertexData* data,
                                                 const PlainSource<kShared>& source, const FastLayout& layout, const TemplatePieces& pieces,
                                                 const ColorCache& colors, const IndexPattern& pattern, GeometryCursor& cursor, size_t vertexLimit,
                                                 size_t indexLimit)
{
    // The colour lane and the coordinates' lanes of the template (bytes 24 and 28 of the vertex).
    constexpr uint32_t kStride = 76;
    const bool moves = layout.defaultNormal || layout.defaultTangent;
    if (!source.mirrored || layout.stride != kStride || layout.normalFromMesh || layout.tangentFromMesh || layout.copiedUVs != 1 ||
        layout.uvChannel[0] != 0 || layout.colorOffset != 24 || layout.uvOffset[0] != 28 || colors.source == ColorCache::kNoSource || !colors.tinted ||
        pattern.indexCount == 0 || (moves && !pieces.moved))
        return r;
    const __m128i tint = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&colors.finalColor));
    const __m512i sourceColor = _mm512_set1_epi32(static_cast<int32_t>(colors.source));
    const __m512 packed = _mm512_castsi512_ps(_mm512_set1_epi32(static_cast<int32_t>(colors.packed)));
    const __m512 base = _mm512_mask_blend_ps(0x0008, _mm512_loadu_ps(reinterpret_cast<const float*>(pieces.bytes + 12)), packed);
    const int32_t indexCount = pattern.indexCount;
    size_t vertexCursor = cursor.vertexCursor;
    size_t indexCursor = cursor.indexCursor;
    // The quads that still fit in both buffers.
    size_t room = std::min((vertexLimit - vertexCursor) / 4, (indexLimit - indexCursor) / static_cast<size_t>(indexCount));
    int32_t checkedFirstByte = -1;
    for (; r < count; ++r)
    {
        const CanvasDrawRecord& record = records[r];
        if (record.valid == 0 || record.meshData == nullptr)
            continue;
        if (room == 0 || record.vertexCount != 4 || record.indexCount != indexCount || &record.meshData->m_VertexData != data)
            break;
        const __m128i differ = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&record.finalColor)), tint);
        if (!_mm_testz_si128(differ, differ))
            break;
        const float* m = record.matrix.m_Data;
        if (moves)
        {
            const __m256i low = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m)), pieces.columns[0]);
            const __m256i high = _mm256_xor_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 8))), pieces.columns[1]);
            const __m256i either = _mm256_or_si256(low, high);
            if (!_mm256_testz_si256(either, either))
                break;
        }
        if (IndexPattern::VertexRange(record) != pattern.vertexRange || record.firstByte < 0)
            break;
        // One block means one mesh: indices from a first byte already compared are the pattern's.
        if (record.firstByte != checkedFirstByte)
        {
            const uint16_t* indices = record.meshData->GetIndices() + static_cast<uint32_t>(record.firstByte) / 2;
            uint64_t head;
            uint64_t tail;
            std::memcpy(&head, indices, 8);
            std::memcpy(&tail, indices + indexCount - 4, 8);
            if (((head ^ pattern.head) | (tail ^ pattern.tail)) != 0)
                break;
            checkedFirstByte = record.firstByte;
        }
        const float* s = reinterpret_cast<const float*>(source.position + static_cast<size_t>(record.firstVertex) * 24);
        const __m512 a = _mm512_loadu_ps(s);
        const __m512 b = _mm512_maskz_loadu_ps(0x00FF, s + 16);
        const __m512 groups = _mm512_permutex2var_ps(a, _mm512_setr_epi32(0, 1, 2, 3, 6, 7, 8, 9, 12, 13, 14, 15, 18, 19, 20, 21), b);
        if (_mm512_mask_cmpneq_epi32_mask(0x8888, _mm512_castps_si512(groups), sourceColor) != 0)
            break;
        const __m512 x = _mm512_mul_ps(_mm512_broadcast_f32x4(_mm_loadu_ps(m)), _mm512_permute_ps(groups, 0x00));
        const __m512 y = _mm512_mul_ps(_mm512_broadcast_f32x4(_mm_loadu_ps(m + 4)), _mm512_permute_ps(groups, 0x55));
        const __m512 z = _mm512_mul_ps(_mm512_broadcast_f32x4(_mm_loadu_ps(m + 8)), _mm512_permute_ps(groups, 0xAA));
        const __m512 moved = _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(x, y), z), _mm512_broadcast_f32x4(_mm_loadu_ps(m + 12)));
        uint8_t* out = cursor.vertices + vertexCursor * kStride;
        double uv[4];
        for (int k = 0; k < 4; ++k)
            std::memcpy(&uv[k], s + 6 * k + 4, 8);
        _mm_storeu_ps(reinterpret_cast<float*>(out), _mm512_castps512_ps128(moved));
        _mm512_storeu_ps(reinterpret_cast<float*>(out + 12), _mm512_mask_blend_ps(0x0030, base, _mm512_castpd_ps(_mm512_set1_pd(uv[0]))));
        _mm_storeu_ps(reinterpret_cast<float*>(out + kStride), _mm512_extractf32x4_ps(moved, 1));
        _mm512_storeu_ps(reinterpret_cast<float*>(out + kStride + 12), _mm512_mask_blend_ps(0x0030, base, _mm512_castpd_ps(_mm512_set1_pd(uv[1]))));
        _mm_storeu_ps(reinterpret_cast<float*>(out + 2 * kStride), _mm512_extractf32x4_ps(moved, 2));
        _mm512_storeu_ps(reinterpret_cast<float*>(out + 2 * kStride + 12), _mm512_mask_blend_ps(0x0030, base, _mm512_castpd_ps(_mm512_set1_pd(uv[2]))));
        _mm_storeu_ps(reinterpret_cast<float*>(out + 3 * kStride), _mm512_extractf32x4_ps(moved, 3));
        _mm512_storeu_ps(reinterpret_cast<float*>(out + 3 * kStride + 12), _mm512_mask_blend_ps(0x0030, base, _mm512_castpd_ps(_mm512_set1_pd(uv[3]))));
        pattern.Write(cursor.indices + indexCursor, static_cast<int64_t>(vertexCursor) - record.drawCallFirstVertex);
        vertexCursor += 4;
        indexCursor += static_cast<size_t>(indexCount);
        --room;
    }
    cursor.vertexCursor = vertexCursor;
    cursor.indexCursor = indexCursor;
    return r;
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
// one, as the baseline runs take them (the same stops), with the state in
// locals: the vertex stores may alias anything whose address is taken.
template <bool kPlain, bool kShared, bool kQuads>
inline int32_t WriteRun(const CanvasDrawRecord* records, int32_t r, int32_t count, MeshChannels& sharedChannels, const FastLayout& sharedLayout,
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
    PlainSource<kShared> source = MakePlainSource<kShared>(channels);
    const VertexData* data = channels.data;
    // The fit in whole vertices and indices: (n + count) * size <= bytes exactly when n + count <= bytes / size.
    const size_t vertexLimit = cursor.vertexBytes / cursor.stride;
    const size_t indexLimit = cursor.indexBytes / 2;
    for (; r < count; ++r)
    {
        if constexpr (kQuads)
        {
            if constexpr (kPlain)
                r = WriteCommonQuads(records, r, count, data, source, colors, pattern, cursor, vertexLimit, indexLimit);
            else
                r = WriteCommonWideQuads(records, r, count, data, source, layout, pieces, colors, pattern, cursor, vertexLimit, indexLimit);
            if (r == count)
                break;
        }
        const CanvasDrawRecord& record = records[r];
        if (record.valid == 0 || record.meshData == nullptr)
            continue;
        const int32_t vertexCount = record.vertexCount;
        const int32_t indexCount = record.indexCount;
        // A negative count would wrap the sums.
        if ((vertexCount | indexCount) < 0 || cursor.vertexCursor + static_cast<size_t>(vertexCount) > vertexLimit ||
            cursor.indexCursor + static_cast<size_t>(indexCount) > indexLimit)
            break;
        if (&record.meshData->m_VertexData != data)
        {
            if (!channels.Rebase(record.meshData->m_VertexData))
                break;
            data = channels.data;
            source = MakePlainSource<kShared>(channels);
        }
        colors.SetFinalColor(record.finalColor);
        uint8_t* out = cursor.vertices + cursor.vertexCursor * cursor.stride;
        if constexpr (kQuads && kPlain)
        {
            if (!(vertexCount == 4 && source.mirrored &&
                  WriteMirroredQuadAvx512(source.position + static_cast<size_t>(record.firstVertex) * 24, record.matrix, colors, out)))
                WritePlainVerticesAvx2(source, record, colors, out);
        }
        else if constexpr (kPlain)
            WritePlainVerticesAvx2(source, record, colors, out);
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

// Whether the position, colour and first coordinates share one stride (one interleaved block).
bool SharedStride(const MeshChannels& channels)
{
    return channels.color.stride == channels.position.stride && channels.uv[0].stride == channels.position.stride;
}
} // namespace

bool HasAvx2Runs()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool HasAvx512Quads()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

// Each run with every helper inlined into it, compiled for its instructions.
__attribute__((target("avx2"), flatten)) int32_t WritePlainRunAvx2(const CanvasDrawRecord* records, int32_t r, int32_t count, MeshChannels& channels,
                                                                    const FastLayout& layout, ColorCache& colors, GeometryCursor& cursor,
                                                                    IndexPattern& pattern)
{
    return SharedStride(channels) ? WriteRun<true, true, false>(records, r, count, channels, layout, colors, cursor, pattern)
                                  : WriteRun<true, false, false>(records, r, count, channels, layout, colors, cursor, pattern);
}

__attribute__((target("avx2,avx512f"), flatten)) int32_t WritePlainRunAvx512(const CanvasDrawRecord* records, int32_t r, int32_t count,
                                                                              MeshChannels& channels, const FastLayout& layout, ColorCache& colors,
                                                                              GeometryCursor& cursor, IndexPattern& pattern)
{
    return SharedStride(channels) ? WriteRun<true, true, true>(records, r, count, channels, layout, colors, cursor, pattern)
                                  : WriteRun<true, false, false>(records, r, count, channels, layout, colors, cursor, pattern);
}

__attribute__((target("avx2"), flatten)) int32_t WriteFastRunAvx2(const CanvasDrawRecord* records, int32_t r, int32_t count, MeshChannels& channels,
                                                                   const FastLayout& layout, ColorCache& colors, GeometryCursor& cursor,
                                                                   IndexPattern& pattern)
{
    return WriteRun<false, false, false>(records, r, count, channels, layout, colors, cursor, pattern);
}

__attribute__((target("avx2,avx512f"), flatten)) int32_t WriteFastRunAvx512(const CanvasDrawRecord* records, int32_t r, int32_t count,
                                                                             MeshChannels& channels, const FastLayout& layout, ColorCache& colors,
                                                                             GeometryCursor& cursor, IndexPattern& pattern)
{
    return SharedStride(channels) ? WriteRun<false, true, true>(records, r, count, channels, layout, colors, cursor, pattern)
                                  : WriteRun<false, false, false>(records, r, count, channels, layout, colors, cursor, pattern);
}
#undef KESTU_AVX512
#undef KESTU_AVX2
#else
bool HasAvx2Runs() { return false; }
bool HasAvx512Quads() { return false; }

// Never taken: HasAvx2Runs answers false.
int32_t WritePlainRunAvx2(const CanvasDrawRecord*, int32_t r, int32_t, MeshChannels&, const FastLayout&, ColorCache&, GeometryCursor&, IndexPattern&)
{
    return r;
}
int32_t WritePlainRunAvx512(const CanvasDrawRecord*, int32_t r, int32_t, MeshChannels&, const FastLayout&, ColorCache&, GeometryCursor&, IndexPattern&)
{
    return r;
}
int32_t WriteFastRunAvx2(const CanvasDrawRecord*, int32_t r, int32_t, MeshChannels&, const FastLayout&, ColorCache&, GeometryCursor&, IndexPattern&)
{
    return r;
}
int32_t WriteFastRunAvx512(const CanvasDrawRecord*, int32_t r, int32_t, MeshChannels&, const FastLayout&, ColorCache&, GeometryCursor&, IndexPattern&)
{
    return r;
}
#endif
} // namespace CanvasGeometryDetail
} // namespace UI

#undef KESTU_CANVAS_AVX2
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

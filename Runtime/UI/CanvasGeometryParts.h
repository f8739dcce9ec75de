#pragma once
// The pieces the canvas vertex writers share: where a mesh's channels lie,
// how a layout is made, the colour and index caches and the cursors. Only the
// writers' own files include this.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasVertexFormat.h"

namespace UI
{
namespace CanvasGeometryDetail
{
// One source channel of a record: where its first vertex lies and how to read it.
struct SourceChannel
{
    const uint8_t* pointer;
    uint32_t stride;
    uint8_t format;
    uint8_t dimension;
};

inline SourceChannel GetSource(const VertexData& data, int channel)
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

    // Moves to source when it lays its vertices out as the current data
    // does (as every image's own quad does): only the block differs, and
    // what was decided from the layout stands. False otherwise.
    bool Rebase(const VertexData& source)
    {
        if (data == &source)
            return true;
        if (data == nullptr || data->GetDataPtr() == nullptr || source.GetDataPtr() == nullptr || source.GetChannelMask() != data->GetChannelMask() ||
            !(source.GetChannels() == data->GetChannels()))
            return false;
        for (int s = 0; s < kMaxVertexStreams; ++s)
            if (!(source.GetStream(s) == data->GetStream(s)))
                return false;
        const uint8_t* from = data->GetDataPtr();
        const uint8_t* to = source.GetDataPtr();
        for (SourceChannel* channel : {&position, &normal, &color, &tangent, &uv[0], &uv[1], &uv[2], &uv[3]})
            if (channel->pointer != nullptr)
                channel->pointer = to + (channel->pointer - from);
        data = &source;
        return true;
    }
};

// 0..1 to a byte, rounded; below zero (and NaN) to 0, above one to 255.
inline uint8_t PackChannel(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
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

#if defined(__SSE2__)
using TintVector = __m128;
#else
using TintVector = TintLanes;
#endif

// Byte colour to 0..1 (or 0..255 for the value table) times the tint, and
// the tint vector that folds the scale in.
inline TintVector MakeTints(const ColorRGBAf& tint, float scale)
{
#if defined(__SSE2__)
    return _mm_set_ps(tint.a * (1.0f / 255.0f), tint.b * scale, tint.g * scale, tint.r * scale);
#else
    return TintLanes{tint.r * scale, tint.g * scale, tint.b * scale, tint.a * (1.0f / 255.0f)};
#endif
}

// Bit for bit equal (two words each, where a call to memcmp would cost more than the vertices).
inline bool SameBits(const ColorRGBAf& a, const ColorRGBAf& b)
{
    static_assert(sizeof(ColorRGBAf) == 16, "four floats");
    uint64_t x[2];
    uint64_t y[2];
    std::memcpy(x, &a, 16);
    std::memcpy(y, &b, 16);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

// Quads of one image repeat one vertex colour and most records one tint:
// the last packed colour is kept, good while the record's final colour is
// bit for bit the one it was packed under.
struct ColorCache
{
    // What source holds while packed is stale: no 32-bit word equals it.
    static constexpr uint64_t kNoSource = uint64_t{1} << 32;

    const float* byteValue;
    float scale;
    ColorRGBAf finalColor;
    TintVector tints;
    bool tinted;
    uint64_t source;
    uint32_t packed;

    void SetFinalColor(const ColorRGBAf& color)
    {
        if (tinted && SameBits(color, finalColor))
            return;
        finalColor = color;
        tints = MakeTints(color, scale);
        tinted = true;
        source = kNoSource;
    }
    uint32_t Pack(uint32_t word)
    {
        if (source == word)
            return packed;
        uint8_t c[4];
        std::memcpy(c, &word, 4);
        source = word;
        packed = TintColor(c, byteValue, tints);
        return packed;
    }
};

inline bool IsFloatSource(const SourceChannel& channel, int dimension)
{
    return channel.pointer != nullptr && channel.format == kVertexFormatFloat && channel.dimension >= dimension;
}

// How the vectorised writer makes one mesh's vertices in the layout, when
// every channel is missing or stored as the layout wants it (float
// position, normal, coordinates and tangent; byte colour): the channels it
// copies or transforms and where they go, and a template vertex holding the
// defaults of the missing ones.
struct FastLayout
{
    bool usable = false;
    bool plain = false;  // the 24-byte layout with every channel in the mesh
    uint32_t stride = 0;
    uint32_t colorOffset = 0;
    uint32_t tangentOffset = 0;
    bool normalFromMesh = false;
    bool defaultNormal = false;
    bool tangentFromMesh = false;
    bool defaultTangent = false;
    int copiedUVs = 0;
    uint32_t uvOffset[4] = {};
    int uvChannel[4] = {};
    // The template vertex: zero coordinates where the mesh has none, and the
    // default normal and tangent, put in for each record's matrix.
    alignas(16) uint8_t defaults[96] = {};
    // Four template pieces after the position cover up to 12 + 64 bytes: the widest layout.
    static constexpr uint32_t kMaxFastStride = 76;

    void Make(const MeshChannels& channels, int32_t flags)
    {
        const bool writeNormal = (flags & kCanvasChannelNormal) != 0;
        const bool writeTangent = (flags & kCanvasChannelTangent) != 0;
        const bool writeUV[4] = {true, (flags & kCanvasChannelTexCoord1) != 0, (flags & kCanvasChannelTexCoord2) != 0,
                                 (flags & kCanvasChannelTexCoord3) != 0};
        stride = static_cast<uint32_t>(GetCanvasVertexStride(flags));
        std::memset(defaults, 0, sizeof(defaults));
        usable = IsFloatSource(channels.position, 3) && (channels.color.pointer == nullptr || channels.byteColor) &&
                 (!writeNormal || channels.normal.pointer == nullptr || IsFloatSource(channels.normal, 3)) &&
                 (!writeTangent || channels.tangent.pointer == nullptr || IsFloatSource(channels.tangent, 4)) && stride <= kMaxFastStride;
        copiedUVs = 0;
        uint32_t offset = 12;
        normalFromMesh = writeNormal && channels.normal.pointer != nullptr;
        defaultNormal = writeNormal && channels.normal.pointer == nullptr;
        offset += writeNormal ? 12 : 0;
        colorOffset = offset;
        offset += 4;
        for (int i = 0; i < 4; ++i)
        {
            if (!writeUV[i])
                continue;
            if (channels.uv[i].pointer != nullptr)
            {
                usable = usable && IsFloatSource(channels.uv[i], 2);
                uvOffset[copiedUVs] = offset;
                uvChannel[copiedUVs] = i;
                ++copiedUVs;
            }
            offset += 8;
        }
        tangentOffset = offset;
        tangentFromMesh = writeTangent && channels.tangent.pointer != nullptr;
        defaultTangent = writeTangent && channels.tangent.pointer == nullptr;
        plain = flags == 0 && channels.color.pointer != nullptr && copiedUVs == 1;
    }
};

// Where the writers are in the two buffers.
struct GeometryCursor
{
    uint8_t* vertices;
    size_t vertexBytes;
    uint16_t* indices;
    size_t indexBytes;
    size_t stride;
    size_t vertexCursor;
    size_t indexCursor;

    // Whether the record's vertices and indices fit after what is written.
    bool Fits(const CanvasDrawRecord& record) const
    {
        // A negative count would wrap the sums below.
        return record.vertexCount >= 0 && record.indexCount >= 0 &&
               (vertexCursor + static_cast<size_t>(record.vertexCount)) * stride <= vertexBytes &&
               (indexCursor + static_cast<size_t>(record.indexCount)) * 2 <= indexBytes;
    }
};

#if defined(__SSE2__)
// The indices of a small submesh (4 to 8) as local vertex numbers with a
// mask that is zero for those outside the submesh; records drawing the same
// submesh (every image's quad) then cost an add and a mask, in 16 bits,
// which is the truncation the indices take anyway.
struct IndexPattern
{
    // What the pattern was made from: the first and the last four source
    // indices, the submesh's vertex range and the count (whole words:
    // comparing words stored as halves would stall on the store).
    uint64_t head = 0;
    uint64_t tail = 0;
    uint64_t vertexRange = 0;
    int32_t indexCount = 0;
    __m128i local[2];  // the first four and the last four
    __m128i mask[2];

    static bool Fits(const CanvasDrawRecord& record) { return record.indexCount >= 4 && record.indexCount <= 8; }
    // The first vertex in the low half, the count in the high: the two fields in one load.
    static uint64_t VertexRange(const CanvasDrawRecord& record)
    {
        static_assert(offsetof(CanvasDrawRecord, vertexCount) == offsetof(CanvasDrawRecord, firstVertex) + 4, "adjacent fields");
        uint64_t range;
        std::memcpy(&range, &record.firstVertex, 8);
        return range;
    }

    // Each image has its own mesh with the same quad, so the key is the indices themselves.
    void Use(const CanvasDrawRecord& record, const uint16_t* source)
    {
        uint64_t first;
        uint64_t last;
        std::memcpy(&first, source, 8);
        std::memcpy(&last, source + record.indexCount - 4, 8);
        const uint64_t range = VertexRange(record);
        if (first == head && last == tail && range == vertexRange && record.indexCount == indexCount)
            return;
        head = first;
        tail = last;
        vertexRange = range;
        indexCount = record.indexCount;
        const int64_t firstVertex = record.firstVertex;
        const int64_t vertexCount = record.vertexCount;
        // Outside the 32-bit lanes' exact range: lane by lane.
        if (firstVertex < 0 || firstVertex > 0xFFFF)
        {
            for (int half = 0; half < 2; ++half)
            {
                alignas(16) uint16_t locals[8] = {};
                alignas(16) uint16_t masks[8] = {};
                const int32_t start = half == 0 ? 0 : indexCount - 4;
                for (int32_t k = 0; k < 4; ++k)
                {
                    const int64_t value = static_cast<int64_t>(source[start + k]) - firstVertex;
                    locals[k] = static_cast<uint16_t>(value);
                    masks[k] = value >= 0 && value < vertexCount ? 0xFFFFu : 0u;
                }
                local[half] = _mm_load_si128(reinterpret_cast<const __m128i*>(locals));
                mask[half] = _mm_load_si128(reinterpret_cast<const __m128i*>(masks));
            }
            return;
        }
        const __m128i start = _mm_set1_epi32(static_cast<int32_t>(firstVertex));
        const __m128i limit = _mm_set1_epi32(static_cast<int32_t>(vertexCount));
        const uint64_t words[2] = {first, last};
        for (int half = 0; half < 2; ++half)
        {
            const __m128i wide = _mm_unpacklo_epi16(_mm_cvtsi64_si128(static_cast<long long>(words[half])), _mm_setzero_si128());
            const __m128i value = _mm_sub_epi32(wide, start);
            const __m128i inside = _mm_andnot_si128(_mm_cmplt_epi32(value, _mm_setzero_si128()), _mm_cmplt_epi32(value, limit));
            // The low 16 bits of each lane, sign-extended so that the signed pack keeps them.
            local[half] = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(value, 16), 16), _mm_setzero_si128());
            mask[half] = _mm_packs_epi32(inside, _mm_setzero_si128());
        }
    }
    // Whether no index of the pattern lies outside its submesh (the four low words of both masks set).
    bool AllInside() const
    {
        const __m128i ones = _mm_set1_epi32(-1);
        return (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(mask[0], ones), _mm_cmpeq_epi16(mask[1], ones))) & 0xFF) == 0xFF;
    }
    // Write for a pattern AllInside: no mask to apply.
    void WriteInside(uint16_t* target, int64_t offset) const
    {
        const __m128i base = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(offset)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target), _mm_add_epi16(local[0], base));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + indexCount - 4), _mm_add_epi16(local[1], base));
    }
    // The last four overlap the first ones for fewer than 8, with the same values.
    void Write(uint16_t* target, int64_t offset) const
    {
        const __m128i base = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(offset)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target), _mm_and_si128(_mm_add_epi16(local[0], base), mask[0]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + indexCount - 4), _mm_and_si128(_mm_add_epi16(local[1], base), mask[1]));
    }
};
#else
struct IndexPattern
{
    static bool Fits(const CanvasDrawRecord&) { return false; }
    void Use(const CanvasDrawRecord&, const uint16_t*) {}
    void Write(uint16_t*, int64_t) const {}
};
#endif

// Indices of any count relative to the draw call, those outside the
// submesh at its first vertex: out of line, for the records the pattern does not take.
void WriteOtherIndices(const CanvasDrawRecord& record, const uint16_t* source, uint16_t* target, int64_t offset);

// The record's indices relative to its draw call; the cursors move past the record.
inline void WriteRecordIndices(const CanvasDrawRecord& record, GeometryCursor& cursor, IndexPattern& pattern)
{
    const uint16_t* source = record.meshData->GetIndices() + record.firstByte / 2;
    const int64_t offset = static_cast<int64_t>(cursor.vertexCursor) - record.drawCallFirstVertex;
    uint16_t* target = cursor.indices + cursor.indexCursor;
    if (IndexPattern::Fits(record))
    {
        pattern.Use(record, source);
        pattern.Write(target, offset);
    }
    else
    {
        WriteOtherIndices(record, source, target, offset);
    }
    cursor.vertexCursor += static_cast<size_t>(record.vertexCount);
    cursor.indexCursor += static_cast<size_t>(record.indexCount);
}

inline const uint8_t* VertexAt(const SourceChannel& channel, uint32_t vertex) { return channel.pointer + static_cast<size_t>(vertex) * channel.stride; }
inline const float* FloatsAt(const SourceChannel& channel, uint32_t vertex) { return reinterpret_cast<const float*>(VertexAt(channel, vertex)); }

inline void LoadColumns(const Matrix4x4f& m, simd::Float4 (&c)[4])
{
    for (int i = 0; i < 4; ++i)
        c[i] = simd::Load(m.m_Data + 4 * i);
}

// The wider-register runs (CanvasGeometryAvx2.cpp): the same bytes as the
// baseline runs, for processors that have the instructions.
bool HasAvx2Runs();
// The 24-byte runs with 512-bit quads where the processor has AVX-512 (and with it AVX2).
bool HasAvx512Quads();
int32_t WritePlainRunAvx512(const CanvasDrawRecord* records, int32_t r, int32_t count, MeshChannels& channels, const FastLayout& layout,
                            ColorCache& colors, GeometryCursor& cursor, IndexPattern& pattern);
int32_t WriteFastRunAvx512(const CanvasDrawRecord* records, int32_t r, int32_t count, MeshChannels& channels, const FastLayout& layout,
                           ColorCache& colors, GeometryCursor& cursor, IndexPattern& pattern);
int32_t WritePlainRunAvx2(const CanvasDrawRecord* records, int32_t r, int32_t count, MeshChannels& channels, const FastLayout& layout,
                          ColorCache& colors, GeometryCursor& cursor, IndexPattern& pattern);
int32_t WriteFastRunAvx2(const CanvasDrawRecord* records, int32_t r, int32_t count, MeshChannels& channels, const FastLayout& layout,
                         ColorCache& colors, GeometryCursor& cursor, IndexPattern& pattern);
} // namespace CanvasGeometryDetail
} // namespace UI

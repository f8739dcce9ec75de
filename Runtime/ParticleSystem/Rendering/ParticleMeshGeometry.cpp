/*
 * Writes the vertices and indices of mesh particles: one transformed copy of a mesh per particle,
 * in draw order, straight into the output buffers. The public functions pick a template by mesh
 * count and sheet use, and all end in GenerateWith. It decodes the meshes once, then for each
 * particle makes room in the batch, builds a transform, writes the copy in the default or custom
 * layout and appends the indices. A BatchCursor carries the running counts through these steps and
 * fills the batch table. The vertex size computed here must equal the output stride, and the batch
 * rule must match the one used for the main thread's cut.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleMeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Inlining.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJobData.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMeshBatches.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSorting.h"
#include "Runtime/ParticleSystem/Rendering/ParticleStreamWriter.h"

// Named rather than anonymous: batched builds join this file with others.
namespace ParticleMeshWriting
{
// Shared by NormalizedOr and the four-lane rotation; both must use the same limit to give the same
// result for a short axis.
constexpr float kTinyLength = 1e-5f;
constexpr int kUVSets = 4;

// A 3x3 matrix by columns.
struct Basis
{
    // Indexed column first, then row: c[1][0] is the x component of the second column. The
    // initialisers below therefore list columns, not rows.
    float c[3][3];
};

Basis Identity() { return {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}}; }

// Takes the upper 3x3 part and drops the translation. Matrix4x4f::Get wants the row first, hence
// the swapped indices. Scale in the matrix would be kept.
Basis RotationOf(const Matrix4x4f& m)
{
    Basis b;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            b.c[col][row] = m.Get(row, col);
    return b;
}

// The product applies b first and then a.
Basis Multiply(const Basis& a, const Basis& b)
{
    Basis r;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            r.c[col][row] = a.c[0][row] * b.c[col][0] + a.c[1][row] * b.c[col][1] + a.c[2][row] * b.c[col][2];
    return r;
}

// out must not overlap v, because out[0] is written before v[0] is read for the other two rows.
void Apply(const Basis& b, const float* v, float* out)
{
    out[0] = b.c[0][0] * v[0] + b.c[1][0] * v[1] + b.c[2][0] * v[2];
    out[1] = b.c[0][1] * v[0] + b.c[1][1] * v[1] + b.c[2][1] * v[2];
    out[2] = b.c[0][2] * v[0] + b.c[1][2] * v[1] + b.c[2][2] * v[2];
}

// v normalised, or the fall-back when it is at most 1e-5 long.
Vector3f NormalizedOr(const Vector3f& v, const Vector3f& fallback)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > kTinyLength ? Vector3f(v.x / length, v.y / length, v.z / length) : fallback;
}

// Builds right, up and forward columns; forward must already have unit length. Up (0, 1, 0) with
// forward (0, 0, 1) gives the identity. If forward is parallel to up, the cross product vanishes
// and right becomes the x axis: forward (0, 1, 0) then gets the up column (0, 0, -1).
Basis FromForward(const Vector3f& up, const Vector3f& forward)
{
    const Vector3f right = NormalizedOr(Cross(up, forward), Vector3f(1.0f, 0.0f, 0.0f));
    const Vector3f newUp = Cross(forward, right);
    return {{{right.x, right.y, right.z}, {newUp.x, newUp.y, newUp.z}, {forward.x, forward.y, forward.z}}};
}

// Angles are in radians. A positive quarter turn about x takes y to z; RotationY takes z to x and
// RotationZ takes x to y.
Basis RotationX(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return {{{1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c}}};
}
Basis RotationY(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return {{{c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c}}};
}
Basis RotationZ(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return {{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

// Rotation by angle a about the unit axis n.
Basis RotationAbout(const Vector3f& n, float a)
{
    // The axis has to be normalised by the caller, or the result would scale as well as turn. For
    // the axis (0, 0, 1) the columns reduce to those of RotationZ. The vector version below
    // repeats these products and sums in the same order, so a change here needs the same change
    // there.
    const float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    return {{{t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y},
             {t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x},
             {t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c}}};
}

// RotationAbout(NormalizedOr(axis, (0, 1, 0)), angle) of four particles,
// lane by lane with the same operations in the same order, so the bits
// match; the lanes overlap the square roots and divisions.
void RotationsAbout4(const float axisX[4], const float axisY[4], const float axisZ[4], const float angle[4], Basis out[4])
{
#if defined(__SSE2__)
    const __m128 x = _mm_loadu_ps(axisX), y = _mm_loadu_ps(axisY), z = _mm_loadu_ps(axisZ);
    const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
    // A lane of zero length, or one that is not a number, fails this comparison and takes the
    // fallback axis, as in NormalizedOr. The division still runs for such a lane, but its result
    // is masked out.
    const __m128 usable = _mm_cmpgt_ps(length, _mm_set1_ps(kTinyLength));
    const auto pick = [usable](__m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(usable, a), _mm_andnot_ps(usable, b)); };
    const __m128 nx = pick(_mm_div_ps(x, length), _mm_setzero_ps()), ny = pick(_mm_div_ps(y, length), _mm_set1_ps(1.0f)),
                 nz = pick(_mm_div_ps(z, length), _mm_setzero_ps());
    float cosines[4], sines[4];
    // Sine and cosine go through the standard library one lane at a time: SSE2 has no such
    // instructions, and another approximation would not match the scalar path bit for bit.
    for (int l = 0; l < 4; ++l)
        cosines[l] = std::cos(angle[l]), sines[l] = std::sin(angle[l]);
    const __m128 c = _mm_loadu_ps(cosines), s = _mm_loadu_ps(sines), t = _mm_sub_ps(_mm_set1_ps(1.0f), c);
    const auto m = [](__m128 a, __m128 b) { return _mm_mul_ps(a, b); };
    const __m128 tx = m(t, nx), ty = m(t, ny), tz = m(t, nz);
    const __m128 entries[3][3] = {{_mm_add_ps(m(tx, nx), c), _mm_add_ps(m(tx, ny), m(s, nz)), _mm_sub_ps(m(tx, nz), m(s, ny))},
                                  {_mm_sub_ps(m(tx, ny), m(s, nz)), _mm_add_ps(m(ty, ny), c), _mm_add_ps(m(ty, nz), m(s, nx))},
                                  {_mm_add_ps(m(tx, nz), m(s, ny)), _mm_sub_ps(m(ty, nz), m(s, nx)), _mm_add_ps(m(tz, nz), c)}};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
        {
            // Each register holds one matrix entry for four particles; the stores spread its lanes
            // over the four output matrices.
            float lanes[4];
            _mm_storeu_ps(lanes, entries[col][row]);
            for (int l = 0; l < 4; ++l)
                out[l].c[col][row] = lanes[l];
        }
#else
    for (int l = 0; l < 4; ++l)
        out[l] = RotationAbout(NormalizedOr(Vector3f(axisX[l], axisY[l], axisZ[l]), Vector3f(0.0f, 1.0f, 0.0f)), angle[l]);
#endif
}

// A mesh's channels as the writer reads them: contiguous, absent ones
// (and ones in a format the writer does not read) as zero, colour as white,
// each colour channel plus one, ready for the product with the particle's.
struct DecodedMesh
{
    dynamic_array<float> positions{kMemTempAlloc}; // 3 per vertex
    dynamic_array<float> normals{kMemTempAlloc};   // 3 per vertex
    dynamic_array<uint16_t> colors{kMemTempAlloc}; // 4 per vertex
    dynamic_array<float> uvs[kUVSets] = {dynamic_array<float>(kMemTempAlloc), dynamic_array<float>(kMemTempAlloc),
                                         dynamic_array<float>(kMemTempAlloc), dynamic_array<float>(kMemTempAlloc)}; // 2 per vertex
    dynamic_array<float> tangents{kMemTempAlloc};  // 4 per vertex
    // Positions and normals with each value repeated four times, ready to
    // scale the columns of a transform (12 per vertex).
    dynamic_array<float> positionSplats{kMemTempAlloc};
    dynamic_array<float> normalSplats{kMemTempAlloc};
};

// Each float is written to four neighbouring places, so a vertex (1, 2, 3) becomes 1 1 1 1 2 2 2 2
// 3 3 3 3 and vertex v starts at 12 * v. Every element is filled, which is why the resize can skip
// initialisation.
void SplatTriples(const dynamic_array<float>& triples, dynamic_array<float>& splats)
{
    splats.resize_uninitialized(triples.size() * 4);
    for (size_t k = 0; k < triples.size(); ++k)
        std::fill(splats.begin() + 4 * k, splats.begin() + 4 * k + 4, triples[k]);
}

// Returns the channel's first byte, or null when it is absent, has another format or has too few
// components. Extra components are accepted, as readers copy just the leading ones. The stride is
// set only on success, so test the pointer before using it.
const uint8_t* ChannelIf(const VertexData& data, int channel, uint8_t format, uint8_t dimension, uint32_t& stride)
{
    const ChannelInfo& info = data.GetChannel(channel);
    if (!data.HasChannel(channel) || info.format != format || info.dimension < dimension)
        return nullptr;
    const VertexChannelData where = data.GetChannelData(channel);
    stride = where.stride;
    return where.pointer;
}

void DecodeFloats(const VertexData& data, int channel, uint8_t dimension, uint32_t vertices, dynamic_array<float>& out)
{
    // Zero-filling first is what makes an absent or unreadable channel come out as zeros.
    out.resize_initialized(static_cast<size_t>(vertices) * dimension, 0.0f);
    uint32_t stride = 0;
    const uint8_t* source = ChannelIf(data, channel, kVertexFormatFloat, dimension, stride);
    if (source != nullptr)
        for (uint32_t v = 0; v < vertices; ++v)
            std::memcpy(out.data() + static_cast<size_t>(v) * dimension, source + static_cast<size_t>(v) * stride, 4u * dimension);
}

struct LayoutParts;
void DecodeMesh(const SharedMeshData* shared, uint32_t vertices, const LayoutParts& parts, bool anyUV, DecodedMesh& mesh);

// What every vertex of the layout carries.
struct LayoutParts
{
    bool normal = false, color = false, tangent = false;
    int uvSets = 0; // default layout: the sets written after the colour
};

// Derives the vertex contents from the built streams, which end at kParticleStreamEnd or at the
// array's size. A custom layout reports no UV sets here, since its UVs lie in the packed record;
// otherwise the count is capped at four.
LayoutParts PartsOf(const ParticleGeometryJobData& job)
{
    LayoutParts parts;
    for (int i = 0; i < kMaxParticleVertexStreams && job.builtStreams[i] != kParticleStreamEnd; ++i)
    {
        parts.normal |= job.builtStreams[i] == kParticleStreamNormal;
        parts.color |= job.builtStreams[i] == kParticleStreamColor;
        parts.tangent |= job.builtStreams[i] == kParticleStreamTangent;
    }
    parts.uvSets = job.useCustomVertexStreams ? 0 : (job.uvStreamCount < kUVSets ? job.uvStreamCount : kUVSets);
    return parts;
}

// Must add up exactly what the copy writers emit, because the default writer advances by its own
// stores and not by a stride. From two UV sets on, the default layout has two more floats for the
// sheet frame. Normal, colour and two UV sets give 12 + 12 + 4 + 16 + 8 = 52 bytes.
size_t VertexBytesOf(const LayoutParts& parts, const ParticleGeometryJobData& job)
{
    size_t bytes = 12 + (parts.normal ? 12 : 0) + (parts.color ? 4 : 0) + (parts.tangent ? 16 : 0);
    if (job.useCustomVertexStreams)
        return bytes + job.packedStreamBytes;
    return bytes + 8 * static_cast<size_t>(parts.uvSets) + (parts.uvSets >= 2 ? 8 : 0);
}

void DecodeMesh(const SharedMeshData* shared, uint32_t vertices, const LayoutParts& parts, bool anyUV, DecodedMesh& mesh)
{
    // An empty vertex description for a mesh without shared data, so that the same decoding path
    // fills in the defaults.
    static const VertexData s_None;
    const VertexData& data = shared != nullptr ? shared->m_VertexData : s_None;
    DecodeFloats(data, kShaderChannelVertex, 3, vertices, mesh.positions);
    SplatTriples(mesh.positions, mesh.positionSplats);
    if (parts.normal)
    {
        DecodeFloats(data, kShaderChannelNormal, 3, vertices, mesh.normals);
        SplatTriples(mesh.normals, mesh.normalSplats);
    }
    if (parts.tangent)
        DecodeFloats(data, kShaderChannelTangent, 4, vertices, mesh.tangents);
    if (parts.color)
    {
        // White is 255 plus one. The offset lets the later shift by 8 replace a division by 255:
        // 255 * 256 >> 8 is 255 again, so white leaves the particle's colour unchanged, while a
        // mesh value of 0, stored as 1, gives 0.
        mesh.colors.resize_initialized(static_cast<size_t>(vertices) * 4, 256);
        uint32_t stride = 0;
        if (const uint8_t* source = ChannelIf(data, kShaderChannelColor, kVertexFormatColor, 4, stride))
            for (uint32_t v = 0; v < vertices; ++v)
                for (int k = 0; k < 4; ++k)
                    mesh.colors[4 * static_cast<size_t>(v) + k] = static_cast<uint16_t>(source[static_cast<size_t>(v) * stride + k] + 1u);
    }
    // The UV arrays stay empty in this case. The writers then have no UV set to write and do not
    // read through their pointers.
    if (!anyUV)
        return;
    // A missing UV set repeats the nearest lower one present.
    int present = -1;
    // Runs upward so that a gap can copy a set already decoded. With only UV1 present, UV0 becomes
    // zeros while UV2 and UV3 repeat UV1.
    for (int j = 0; j < kUVSets; ++j)
    {
        uint32_t stride = 0;
        if (ChannelIf(data, kShaderChannelTexCoord0 + j, kVertexFormatFloat, 2, stride) != nullptr)
        {
            DecodeFloats(data, kShaderChannelTexCoord0 + j, 2, vertices, mesh.uvs[j]);
            present = j;
        }
        else if (present >= 0)
            mesh.uvs[j] = mesh.uvs[present];
        else
            mesh.uvs[j].resize_initialized(2 * static_cast<size_t>(vertices), 0.0f);
    }
}

// The sheet's remap of one particle's UV sets.
struct SheetRemap
{
    // While this is zero the other members may be unset. The writers test a set's bit before they
    // read its scale and offset.
    uint32_t mask = 0; // UV sets remapped
    float frame = 0.0f; // frame count x particle frame
    float scale[kUVSets][2];
    float offset[kUVSets][2];
};

// Fills scale and offset for all four sets from the particle's frame; sets outside the mask get
// scale 1 and offset 0. The caller must set the mask first.
void PrepareRemap(const ParticleGeometryJobData& job, const ParticleSheetState& sheet, float particleFrame, SheetRemap& remap)
{
    // A tile count of zero counts as one, which keeps the remainder and division below defined.
    const uint32_t tilesX = job.sheetWord & kParticleSheetTilesXMask ? job.sheetWord & kParticleSheetTilesXMask : 1u;
    remap.frame = job.sheetFrameCount * particleFrame;
    const float base = std::floor(remap.frame);
    for (int j = 0; j < kUVSets; ++j)
    {
        remap.scale[j][0] = remap.scale[j][1] = 1.0f;
        remap.offset[j][0] = remap.offset[j][1] = 0.0f;
        if ((remap.mask & (1u << j)) == 0)
            continue;
        // Set 0 shows the current frame and the higher sets the next one, so a shader can blend
        // the two. With 16 frames and a particle frame of 0.4, the frame is 6.4: set 0 uses 6 and
        // the others 7.
        const float frameIndex = base + (j > 0 ? 1.0f : 0.0f);
        if (sheet.mode == 1)
        {
            if (sheet.sprites == nullptr || sheet.spriteCount <= 0)
                continue;
            const float last = static_cast<float>(sheet.spriteCount - 1);
            // The index is held between 0 and the last sprite, so the frame after the last one
            // repeats the last sprite instead of reading past the array.
            const int k = static_cast<int>(frameIndex < last ? (frameIndex > 0.0f ? frameIndex : 0.0f) : last);
            const ParticleSheetSprite& s = sheet.sprites[k];
            remap.scale[j][0] = s.uMax - s.uMin;
            remap.scale[j][1] = s.vMax - s.vMin;
            remap.offset[j][0] = s.uMin;
            remap.offset[j][1] = s.vMin;
            continue;
        }
        // Tiles count from left to right and from the top row down, while v grows upward. On a
        // sheet of 4 by 4, frame 6 is column 2, row 1, with offset u = 0.5 and v = 1 - 2 * 0.25 =
        // 0.5.
        const uint32_t f = frameIndex > 0.0f ? static_cast<uint32_t>(frameIndex) : 0u;
        const float column = static_cast<float>(f % tilesX), row = static_cast<float>(f / tilesX);
        remap.scale[j][0] = job.sheetInverseTilesX;
        remap.scale[j][1] = job.sheetInverseTilesY;
        remap.offset[j][0] = column * job.sheetInverseTilesX;
        remap.offset[j][1] = 1.0f - (row + 1.0f) * job.sheetInverseTilesY;
    }
}

// What one particle's copy needs of its particle.
struct CopyTransform
{
    // The rotation with its columns scaled by particle size and system scale; it moves positions.
    Basis placement;
    // The rotation without scale; it turns normals, tangents and the particle's velocity.
    Basis normalMatrix;
    float pivot[3];
    Vector3f centre;
    // Red, green, blue, alpha from 0 to 255, widened for the product with the decoded mesh colour.
    uint32_t color[4];
};

// One particle's copy in the default layout, vertex by vertex in one pass
// (one write stream), for the layout's parts chosen at compile time.
template <bool kNormal, bool kColor, bool kTangent, bool kSheet>
uint8_t* WriteDefaultCopy(uint8_t* out, const DecodedMesh& d, size_t n, int uvSets, const CopyTransform& transform, const SheetRemap& remap)
{
    // Locals: the byte writes below could alias the caller's record, which
    // would make the compiler reload it for every vertex; and every value is
    // stored on its own, as a whole vector through a temporary would stall
    // on the store forwarding.
#if defined(__SSE2__)
    // The columns are read once into registers below; only the pivot is read per vertex.
    const CopyTransform& t = transform;
    const float pivotX = t.pivot[0], pivotY = t.pivot[1], pivotZ = t.pivot[2];
#else
    const CopyTransform t = transform;
    const float pivotX = t.pivot[0], pivotY = t.pivot[1], pivotZ = t.pivot[2];
#endif
    const Basis& a = t.placement;
    const Basis& b = t.normalMatrix;
    const float* positions = d.positions.data();
    const float* normals = d.normals.data();
    const uint16_t* colors = d.colors.data();
    const float* tangents = d.tangents.data();
    const float* uvs[kUVSets] = {d.uvs[0].data(), d.uvs[1].data(), d.uvs[2].data(), d.uvs[3].data()};
    // Bit 1 of the mask stands for UV1, the set that shows the next frame. If it is remapped, the
    // two extra floats carry the blend fraction and the full frame, such as 0.4 and 6.4; otherwise
    // both are zero.
    const bool sheetFrame = kSheet && (remap.mask & 2u) != 0;
    const float extra[2] = {sheetFrame ? remap.frame - std::floor(remap.frame) : 0.0f, sheetFrame ? remap.frame : 0.0f};
    // Copies bytes because the output pointer has no alignment or type guarantee, and moves it on
    // by one float.
    const auto put = [&out](float value) {
        std::memcpy(out, &value, 4);
        out += 4;
    };
#if defined(__SSE2__)
    // Position and normal as whole columns, each sum in the scalar order so
    // the bits match; a 16-byte store spills one float into the next field,
    // which the next store overwrites, so only a field that has one after it
    // is stored wide.
    constexpr bool kWidePosition = kNormal || kColor || kTangent;
    // UV sets do not count as a following field here, as their number is known only at run time.
    // With position and normal alone, the normal is written float by float, so the last vertex
    // cannot spill four bytes past the output.
    constexpr bool kWideNormal = kColor || kTangent;
    const __m128 a0 = _mm_setr_ps(a.c[0][0], a.c[0][1], a.c[0][2], 0.0f), a1 = _mm_setr_ps(a.c[1][0], a.c[1][1], a.c[1][2], 0.0f),
                 a2 = _mm_setr_ps(a.c[2][0], a.c[2][1], a.c[2][2], 0.0f), centre = _mm_setr_ps(t.centre.x, t.centre.y, t.centre.z, 0.0f);
    const __m128 b0 = _mm_setr_ps(b.c[0][0], b.c[0][1], b.c[0][2], 0.0f), b1 = _mm_setr_ps(b.c[1][0], b.c[1][1], b.c[1][2], 0.0f),
                 b2 = _mm_setr_ps(b.c[2][0], b.c[2][1], b.c[2][2], 0.0f);
    // Colour products stay below 65536 (255 x 256): 16-bit lanes hold them exactly.
    const __m128i particleColor = _mm_setr_epi16(static_cast<int16_t>(t.color[0]), static_cast<int16_t>(t.color[1]), static_cast<int16_t>(t.color[2]),
                                                 static_cast<int16_t>(t.color[3]), 0, 0, 0, 0);
    const auto turn = [](__m128 c0, __m128 c1, __m128 c2, __m128 x, __m128 y, __m128 z) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, x), _mm_mul_ps(c1, y)), _mm_mul_ps(c2, z));
    };
    const __m128 pivotX4 = _mm_set1_ps(pivotX), pivotY4 = _mm_set1_ps(pivotY), pivotZ4 = _mm_set1_ps(pivotZ);
    const float* positionSplats = d.positionSplats.data();
    const float* normalSplats = d.normalSplats.data();
#else
    constexpr bool kWidePosition = false;
    constexpr bool kWideNormal = false;
#endif
    for (size_t v = 0; v < n; ++v)
    {
#if defined(__SSE2__)
        if constexpr (kWidePosition)
        {
            const float* splat = positionSplats + 12 * v;
            const __m128 x = _mm_add_ps(_mm_loadu_ps(splat), pivotX4), y = _mm_add_ps(_mm_loadu_ps(splat + 4), pivotY4),
                         z = _mm_add_ps(_mm_loadu_ps(splat + 8), pivotZ4);
            // Stores 16 bytes but advances by 12; the field that follows overwrites the spilled
            // lane.
            _mm_storeu_ps(reinterpret_cast<float*>(out), _mm_add_ps(turn(a0, a1, a2, x, y, z), centre));
            out += 12;
        }
#endif
        if constexpr (!kWidePosition)
        {
            // The pivot shifts the vertex in the mesh's own axes, before rotation and scale, and
            // the centre is added last.
            const float x = positions[3 * v] + pivotX, y = positions[3 * v + 1] + pivotY, z = positions[3 * v + 2] + pivotZ;
            put(a.c[0][0] * x + a.c[1][0] * y + a.c[2][0] * z + t.centre.x);
            put(a.c[0][1] * x + a.c[1][1] * y + a.c[2][1] * z + t.centre.y);
            put(a.c[0][2] * x + a.c[1][2] * y + a.c[2][2] * z + t.centre.z);
        }
        if (kNormal)
        {
#if defined(__SSE2__)
            if constexpr (kWideNormal)
            {
                const float* splat = normalSplats + 12 * v;
                _mm_storeu_ps(reinterpret_cast<float*>(out), turn(b0, b1, b2, _mm_loadu_ps(splat), _mm_loadu_ps(splat + 4), _mm_loadu_ps(splat + 8)));
                out += 12;
            }
#endif
            if constexpr (!kWideNormal)
            {
                const float nx = normals[3 * v], ny = normals[3 * v + 1], nz = normals[3 * v + 2];
                put(b.c[0][0] * nx + b.c[1][0] * ny + b.c[2][0] * nz);
                put(b.c[0][1] * nx + b.c[1][1] * ny + b.c[2][1] * nz);
                put(b.c[0][2] * nx + b.c[1][2] * ny + b.c[2][2] * nz);
            }
        }
        if (kColor)
        {
            const uint16_t* c = colors + 4 * v;
#if defined(__SSE2__)
            // The low 16 bits hold the whole product, and the shift is a logical one, so products
            // above 32767 are not taken as negative. Lanes are at most 255 afterwards, so the
            // saturating pack changes nothing. A particle value of 200 and a mesh value of 127,
            // stored as 128, give 25600 >> 8 = 100.
            const __m128i product = _mm_srli_epi16(_mm_mullo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)), particleColor), 8);
            const uint32_t packed = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(product, product)));
#else
            const uint32_t packed = ((t.color[0] * c[0]) >> 8) | (((t.color[1] * c[1]) >> 8) << 8) | (((t.color[2] * c[2]) >> 8) << 16) |
                                    (((t.color[3] * c[3]) >> 8) << 24);
#endif
            std::memcpy(out, &packed, 4);
            out += 4;
        }
        for (int j = 0; j < uvSets; ++j)
        {
            float u = uvs[j][2 * v], w = uvs[j][2 * v + 1];
            if (kSheet && (remap.mask & (1u << j)) != 0)
            {
                u = remap.offset[j][0] + remap.scale[j][0] * u;
                w = remap.offset[j][1] + remap.scale[j][1] * w;
            }
            put(u);
            put(w);
            // The frame floats sit right after the second UV set, ahead of any third one, and are
            // written even when no sheet is used, because VertexBytesOf counts them.
            if (j == 1)
            {
                put(extra[0]);
                put(extra[1]);
            }
        }
        if (kTangent)
        {
            const float tx = tangents[4 * v], ty = tangents[4 * v + 1], tz = tangents[4 * v + 2];
            put(b.c[0][0] * tx + b.c[1][0] * ty + b.c[2][0] * tz);
            put(b.c[0][1] * tx + b.c[1][1] * ty + b.c[2][1] * tz);
            put(b.c[0][2] * tx + b.c[1][2] * ty + b.c[2][2] * tz);
            // The fourth tangent component is copied as it is; the rotation applies to the first
            // three.
            put(tangents[4 * v + 3]);
        }
    }
    return out;
}

using DefaultCopyWriter = uint8_t* (*)(uint8_t*, const DecodedMesh&, size_t, int, const CopyTransform&, const SheetRemap&);

// The table order must follow the index built below: 1 for normal, 2 for colour, 4 for tangent.
// Normal with colour gives 3, the writer with the flags true, true, false. The choice is made once
// per run, so the vertex loop has no branches on the layout.
template <bool kSheet>
DefaultCopyWriter PickDefaultCopy(const LayoutParts& parts)
{
    static const DefaultCopyWriter writers[8] = {
        &WriteDefaultCopy<false, false, false, kSheet>, &WriteDefaultCopy<true, false, false, kSheet>, &WriteDefaultCopy<false, true, false, kSheet>,
        &WriteDefaultCopy<true, true, false, kSheet>,   &WriteDefaultCopy<false, false, true, kSheet>, &WriteDefaultCopy<true, false, true, kSheet>,
        &WriteDefaultCopy<false, true, true, kSheet>,   &WriteDefaultCopy<true, true, true, kSheet>};
    return writers[(parts.normal ? 1 : 0) | (parts.color ? 2 : 0) | (parts.tangent ? 4 : 0)];
}

// One particle's copy in a custom layout, channel by channel: the built
// channels, then for each vertex the particle's packed record with that
// vertex's UV sets and corner index filled in, then the tangents.
template <bool kSheet>
void WriteCustomCopy(uint8_t* out, size_t stride, const DecodedMesh& d, size_t n, const LayoutParts& parts, const CopyTransform& t,
                     const SheetRemap& remap, const ParticleStreamSlots& slots, uint8_t* record, size_t recordAt, size_t packedBytes)
{
    // Points to the current channel within the first vertex. Each block writes one channel for all
    // vertices at steps of stride, then moves on by that channel's size, so the blocks must stay
    // in layout order.
    uint8_t* at = out;
    {
        const float* source = d.positions.data();
        for (size_t v = 0; v < n; ++v, source += 3)
        {
            const float local[3] = {source[0] + t.pivot[0], source[1] + t.pivot[1], source[2] + t.pivot[2]};
            float position[3];
            Apply(t.placement, local, position);
            position[0] += t.centre.x, position[1] += t.centre.y, position[2] += t.centre.z;
            std::memcpy(at + v * stride, position, 12);
        }
        at += 12;
    }
    if (parts.normal)
    {
        const float* source = d.normals.data();
        for (size_t v = 0; v < n; ++v, source += 3)
        {
            float turned[3];
            Apply(t.normalMatrix, source, turned);
            std::memcpy(at + v * stride, turned, 12);
        }
        at += 12;
    }
    if (parts.color)
    {
        const uint16_t* source = d.colors.data();
        const uint32_t pr = t.color[0], pg = t.color[1], pb = t.color[2], pa = t.color[3];
        for (size_t v = 0; v < n; ++v, source += 4)
        {
            const uint8_t color[4] = {static_cast<uint8_t>((pr * source[0]) >> 8), static_cast<uint8_t>((pg * source[1]) >> 8),
                                      static_cast<uint8_t>((pb * source[2]) >> 8), static_cast<uint8_t>((pa * source[3]) >> 8)};
            std::memcpy(at + v * stride, color, 4);
        }
        at += 4;
    }
    // The particle has a single record, which is patched again for every vertex and then copied.
    // The patches must therefore come before the copy at the end of the loop body.
    for (size_t v = 0; v < n; ++v)
    {
        // A null slot means the layout lacks that stream. A slot points into the first particle's
        // record, and recordAt moves it to this particle's.
        for (int j = 0; j < kUVSets; ++j)
            if (slots[kParticleStreamUV0 + j])
            {
                float uv[2] = {d.uvs[j][2 * v], d.uvs[j][2 * v + 1]};
                if (kSheet && (remap.mask & (1u << j)) != 0)
                {
                    uv[0] = remap.offset[j][0] + remap.scale[j][0] * uv[0];
                    uv[1] = remap.offset[j][1] + remap.scale[j][1] * uv[1];
                }
                std::memcpy(slots[kParticleStreamUV0 + j] + recordAt, uv, 8);
            }
        if (slots[kParticleStreamCornerIndex])
        {
            // The corner index is the vertex's number within the mesh, stored as a float.
            const float corner = static_cast<float>(v);
            std::memcpy(slots[kParticleStreamCornerIndex] + recordAt, &corner, 4);
        }
        std::memcpy(at + v * stride, record, packedBytes);
    }
    at += packedBytes;
    if (parts.tangent)
    {
        const float* source = d.tangents.data();
        for (size_t v = 0; v < n; ++v, source += 4)
        {
            float turned[4];
            Apply(t.normalMatrix, source, turned);
            turned[3] = source[3];
            std::memcpy(at + v * stride, turned, 16);
        }
    }
}

// Position of the writer in the output. The vertex and index totals run on over all batches,
// because the table stores ends from the start of the buffers; inBatch alone starts again at zero
// with each batch.
struct BatchCursor
{
    uint32_t batch = 0;
    uint32_t inBatch = 0; // vertices of the current batch
    uint32_t vertices = 0;
    uint32_t indices = 0;
};

// What every particle of one run shares.
struct MeshRun
{
    // For facing and velocity alignment this holds the identity and is not read, as
    // MeshOrientation builds a basis for each particle.
    Basis fixed; // the orientation of particles not turned each on its own
    Vector3f cameraPosition;
    Vector3f cameraUp;
    const ParticleFloats* sizes;
    bool frames;
    uint32_t sheetMask; // the UV sets the sheet remaps
};

// Gathers what stays the same for all particles, so the loop does not work it out again. The
// camera's position and up vector are the fourth and second columns of the inverse view matrix.
template <bool kSheet>
MeshRun MakeMeshRun(const ParticleGeometryJobData& job, const ParticleBuffer& particles, const ParticleGeometryScratch& scratch)
{
    MeshRun run;
    if (job.renderAlignment == kParticleAlignWorld || job.renderAlignment == kParticleAlignFacing || job.renderAlignment == kParticleAlignVelocity)
        run.fixed = Identity();
    else if (job.renderAlignment == kParticleAlignLocal)
        run.fixed = RotationOf(job.systemRotation);
    else
        run.fixed = RotationOf(job.inverseViewMatrix);
    run.cameraPosition = Vector3f(job.inverseViewMatrix.Get(0, 3), job.inverseViewMatrix.Get(1, 3), job.inverseViewMatrix.Get(2, 3));
    run.cameraUp = Vector3f(job.inverseViewMatrix.Get(0, 1), job.inverseViewMatrix.Get(1, 1), job.inverseViewMatrix.Get(2, 1));
    // Animated sizes replace the base sizes when they are switched on.
    run.sizes = particles.currentSizeOn ? particles.currentSize : particles.size;
    run.frames = kSheet && scratch.sheetFrames != nullptr;
    // Six bits are taken from the sheet word, but the loops here test only the lowest four, one
    // per UV set.
    run.sheetMask = (job.sheetWord >> 24) & 63u;
    return run;
}

// Closes the current batch before a mesh that would take it to the vertex
// limit. False once every batch is used.
KESTU_FORCE_INLINE inline bool MakeRoomInBatch(BatchCursor& cursor, uint32_t meshVertices, ParticleMeshBatchTable& table)
{
    // The same limit as in the main thread's walk, so in buffer order both cut at the same
    // particles. At 65520 vertices a mesh of 24 would reach 65544 and opens the next batch.
    if (cursor.inBatch + meshVertices < kParticleMeshBatchVertexLimit)
        return true;
    table.ends[2 * cursor.batch] = cursor.vertices;
    table.ends[2 * cursor.batch + 1] = cursor.indices;
    // When this returns false, the eighth batch's ends are already in the table and the cursor
    // stands past the last batch, which CloseLastBatch relies on.
    if (++cursor.batch == kMaxParticleMeshBatches)
        return false;
    cursor.inBatch = 0;
    return true;
}

// The particle's orientation before its own rotation.
KESTU_FORCE_INLINE inline Basis MeshOrientation(const ParticleGeometryJobData& job, const MeshRun& run, const Vector3f& c, const Vector3f& velocity)
{
    // The velocity is turned by the model matrix first. A particle that hardly moves has no
    // direction and faces along z.
    if (job.renderAlignment == kParticleAlignVelocity)
        return FromForward(Vector3f(0.0f, 1.0f, 0.0f), NormalizedOr(job.modelMatrix.MultiplyVector3(velocity), Vector3f(0.0f, 0.0f, 1.0f)));
    // Forward runs from the camera to the particle, so each particle gets its own basis. One at
    // the camera's position falls back to the z axis.
    if (job.renderAlignment == kParticleAlignFacing)
        return FromForward(run.cameraUp, NormalizedOr(Vector3f(c.x - run.cameraPosition.x, c.y - run.cameraPosition.y, c.z - run.cameraPosition.z),
                                                      Vector3f(0.0f, 0.0f, 1.0f)));
    return run.fixed;
}

// The particle's own rotation: three angles, or one about its axis, which
// is worked out for four particles of the draw order at a time into
// rotations.
KESTU_FORCE_INLINE inline Basis MeshRotation(size_t i, size_t count, uint32_t p, const ParticleGeometryJobData& job, const ParticleBuffer& particles,
                                             const ParticleGeometryScratch& scratch, Basis (&rotations)[4])
{
    // Three-angle rotation applies z first, then x, then y. The sign flips all three angles
    // together.
    if (particles.rotation3D)
    {
        const float sign = job.negateRotation3D ? -1.0f : 1.0f;
        return Multiply(Multiply(RotationY(sign * particles.rotation[1][p]), RotationX(sign * particles.rotation[0][p])),
                        RotationZ(sign * particles.rotation[2][p]));
    }
    // The rotations array is refilled at every fourth particle and read by the three that follow.
    // The caller must therefore pass i in steps of one from zero; a skipped call at a multiple of
    // four would leave old rotations in use.
    if (i % 4 == 0)
    {
        float axes[3][4], angles[4];
        for (size_t k = 0; k < 4; ++k)
        {
            // Past the end, the lane repeats particle i, so nothing is read beyond the arrays.
            // With six particles, the second group works on 4, 5, 4, 4.
            const size_t at = i + k < count ? i + k : i;
            const uint32_t q = scratch.sortPairs != nullptr ? scratch.sortPairs[at].index : static_cast<uint32_t>(at);
            // Without stored axes the particles turn about y.
            for (int axis = 0; axis < 3; ++axis)
                axes[axis][k] = particles.rotationAxisOn ? particles.rotationAxis[axis][q] : (axis == 1 ? 1.0f : 0.0f);
            angles[k] = particles.rotation[2][q];
        }
        RotationsAbout4(axes[0], axes[1], axes[2], angles, rotations);
    }
    return rotations[i % 4];
}

// Fills the copy's transform in place: copying a record just written field
// by field would wait on the store forwarding.
KESTU_FORCE_INLINE inline void FillCopyTransform(CopyTransform& t, const Basis& orientation, const Basis& rotation, const float (&size)[3],
                                                 const float (&pivot)[3], const Vector3f& c, ColorRGBA32 particleColor, const ParticleGeometryJobData& job)
{
    Basis& normalMatrix = t.normalMatrix;
    normalMatrix = Multiply(orientation, rotation);
    Basis& placement = t.placement;
    // Scaling the columns applies size along the mesh's own axes, before the rotation. Size (2, 1,
    // 1) with system scale (1, 1, 3) gives columns of length 2, 1 and 3.
    const float columnScale[3] = {size[0] * job.systemScale.x, size[1] * job.systemScale.y, size[2] * job.systemScale.z};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            placement.c[col][row] = normalMatrix.c[col][row] * columnScale[col];
    t.color[0] = particleColor.r, t.color[1] = particleColor.g, t.color[2] = particleColor.b, t.color[3] = particleColor.a;
    // pivot is a reference to an array, so sizeof gives all three floats and not the size of a
    // pointer.
    std::memcpy(t.pivot, pivot, sizeof(pivot));
    t.centre = c;
}

// The per-particle slots of a custom layout's record: centre, and the
// velocity turned with the mesh, and its length.
KESTU_FORCE_INLINE inline void PatchParticleRecord(const ParticleStreamSlots& slots, size_t recordAt, const Vector3f& c, const Vector3f& velocity,
                                                   const Basis& normalMatrix)
{
    // Overwrites these streams in the particle's staged record. It needs the finished normal
    // matrix and has to run before WriteCustomCopy, which copies the record to every vertex.
    float turned[3];
    const float v[3] = {velocity.x, velocity.y, velocity.z};
    Apply(normalMatrix, v, turned);
    if (slots[kParticleStreamCenter])
        std::memcpy(slots[kParticleStreamCenter] + recordAt, &c, 12);
    if (slots[kParticleStreamVelocity])
        std::memcpy(slots[kParticleStreamVelocity] + recordAt, turned, 12);
    if (slots[kParticleStreamSpeed])
    {
        const float speed = std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
        std::memcpy(slots[kParticleStreamSpeed] + recordAt, &speed, 4);
    }
}

// The mesh's indices, moved past the vertices already in the batch.
KESTU_FORCE_INLINE inline void WriteMeshIndices(uint16_t*& indexOut, const ParticleMeshSource& mesh, BatchCursor& cursor)
{
    // Indices count from the start of the batch, not of the buffer. The third copy of a 24-vertex
    // mesh has base 48, so its index 5 becomes 53. The cursor moves on only after the base is
    // taken.
    const uint16_t base = static_cast<uint16_t>(cursor.inBatch);
    for (uint32_t k = 0; k < mesh.indexCount; ++k)
        indexOut[k] = static_cast<uint16_t>(mesh.indices[k] + base);
    indexOut += mesh.indexCount;
    cursor.inBatch += mesh.vertexCount;
    cursor.vertices += mesh.vertexCount;
    cursor.indices += mesh.indexCount;
}

// The open batch, unless a batch change just emptied it.
void CloseLastBatch(BatchCursor& cursor, ParticleMeshBatchTable& table)
{
    // Skipped when all eight batches were closed in the loop, or when writing stopped just after a
    // new batch was opened. The first batch is recorded even if it is empty.
    if (cursor.batch < kMaxParticleMeshBatches && (cursor.inBatch > 0 || cursor.batch == 0))
    {
        table.ends[2 * cursor.batch] = cursor.vertices;
        table.ends[2 * cursor.batch + 1] = cursor.indices;
        ++cursor.batch;
    }
    table.batchCount = cursor.batch;
}

template <bool kRandom, bool kSheet>
size_t GenerateWith(const ParticleMeshOutput& output, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                    const ParticleBuffer& particles, const ParticleGeometryScratch& scratch, const ParticleMeshBatches& batches,
                    ParticleMeshBatchTable& table)
{
    // Cleared before the early returns, so a caller that gets 0 also finds no batches.
    table.batchCount = 0;
    const size_t count = particles.Count();
    const uint32_t meshCount = batches.meshCount < kMaxParticleMeshes ? batches.meshCount : kMaxParticleMeshes;
    if (count == 0 || meshCount == 0 || output.vertices == nullptr || output.indices == nullptr || scratch.colors == nullptr)
        return 0;
    const LayoutParts parts = PartsOf(job);
    const bool custom = job.useCustomVertexStreams;
    const size_t vertexBytes = VertexBytesOf(parts, job);
    // The comparison is repeated after the assertion so that a mismatch still writes nothing where
    // assertions are compiled out.
    Assert(vertexBytes == output.stride);
    if (vertexBytes != output.stride)
        return 0;

    // The per-particle records of a custom layout, in buffer order.
    const size_t packedBytes = custom ? job.packedStreamBytes : 0;
    // Rounds the particle count up to a multiple of four: 5 particles get room for 8 records.
    const size_t padded = (count + 3) & ~size_t(3);
    ParticleStagingArea staging(custom ? padded * packedBytes : 0);
    ParticleStreamSlots slots = {};
    if (custom)
        WriteParticleVertexStreams(staging.Data(), packedBytes, particles.rotation3D, job, particles, scratch, slots);

    // UVs are decoded if the default layout has UV sets or the custom record has a slot for one.
    // The slots must be filled by then, so the stream writer runs first.
    bool anyUV = parts.uvSets > 0;
    for (int j = 0; j < kUVSets; ++j)
        anyUV |= custom && slots[kParticleStreamUV0 + j] != nullptr;
    // Each mesh is decoded once here and read by all of its copies.
    DecodedMesh decoded[kMaxParticleMeshes];
    for (uint32_t m = 0; m < meshCount; ++m)
        DecodeMesh(batches.meshes[m].data, batches.meshes[m].vertexCount, parts, anyUV, decoded[m]);

    const MeshRun run = MakeMeshRun<kSheet>(job, particles, scratch);
    const DefaultCopyWriter writeDefault = PickDefaultCopy<kSheet>(parts);
    // Copies go straight into the output: the stores are combined on their
    // way out, and no copy goes through a second buffer.
    uint8_t* vertexOut = static_cast<uint8_t*>(output.vertices);
    uint16_t* indexOut = output.indices;
    BatchCursor cursor;
    Basis rotations[4];
    for (size_t i = 0; i < count; ++i)
    {
        // i is the place in draw order and p the particle's place in the buffer. Particle data,
        // colours, frames and staged records are indexed by p.
        const uint32_t p = scratch.sortPairs != nullptr ? scratch.sortPairs[i].index : static_cast<uint32_t>(i);
        // The pick depends on the particle's seed and not on its place, so sorting does not change
        // its mesh.
        const uint32_t m = kRandom ? ChooseParticleMesh(particles.randomSeed[p], meshCount) : 0u;
        const ParticleMeshSource& mesh = batches.meshes[m];
        if (!MakeRoomInBatch(cursor, mesh.vertexCount, table))
            break;
        // Never past the reservation, whatever order the particles come in.
        if (cursor.vertices + mesh.vertexCount > output.vertexCount || cursor.indices + mesh.indexCount > output.indexCount)
            break;

        float size[3] = {run.sizes[0][p], particles.size3D ? run.sizes[1][p] : run.sizes[0][p], particles.size3D ? run.sizes[2][p] : run.sizes[0][p]};
        // Such a particle keeps its place with all its vertices on one point. Leaving it out would
        // make the counts differ from the main thread's cut, which counts every particle.
        if (particles.age[p] >= 100.0f)
            size[0] = size[1] = size[2] = 0.0f;
        // The pivot in the mesh's axes: a quarter turn about x from the job's.
        const float pivot[3] = {job.pivot.x * size[0], -job.pivot.z * size[1], job.pivot.y * size[2]};
        const Vector3f c = job.modelMatrix.MultiplyPoint3(Vector3f(particles.position[0][p], particles.position[1][p], particles.position[2][p]));
        // Orientation and the velocity stream use the simulated and the animated velocity
        // together.
        const Vector3f velocity(particles.velocity[0][p] + particles.animatedVelocity[0][p], particles.velocity[1][p] + particles.animatedVelocity[1][p],
                                particles.velocity[2][p] + particles.animatedVelocity[2][p]);
        CopyTransform t;
        FillCopyTransform(t, MeshOrientation(job, run, c, velocity), MeshRotation(i, count, p, job, particles, scratch, rotations), size, pivot, c,
                          scratch.colors[p], job);
        // Starts with an empty mask, so without frames the writers leave the UVs as decoded.
        SheetRemap remap;
        if (run.frames)
        {
            remap.mask = run.sheetMask;
            PrepareRemap(job, sheet, scratch.sheetFrames[p], remap);
        }

        if (!custom)
            vertexOut = writeDefault(vertexOut, decoded[m], mesh.vertexCount, parts.uvSets, t, remap);
        else
        {
            // Staged records lie in buffer order, hence p and not i.
            const size_t recordAt = static_cast<size_t>(p) * packedBytes;
            PatchParticleRecord(slots, recordAt, c, velocity, t.normalMatrix);
            WriteCustomCopy<kSheet>(vertexOut, vertexBytes, decoded[m], mesh.vertexCount, parts, t, remap, slots, staging.Data() + recordAt, recordAt,
                                    packedBytes);
            vertexOut += static_cast<size_t>(mesh.vertexCount) * vertexBytes;
        }
        WriteMeshIndices(indexOut, mesh, cursor);
    }
    // Also reached after either break above, so the table describes exactly what was written.
    CloseLastBatch(cursor, table);
    return cursor.vertices;
}

template <bool kRandom>
size_t GenerateChoosingSheet(const ParticleMeshOutput& output, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                             const ParticleBuffer& particles, const ParticleGeometryScratch& scratch, const ParticleMeshBatches& batches,
                             ParticleMeshBatchTable& table)
{
    // The sheet writer only when the job has per-particle frames.
    if ((job.sheetWord & kParticleSheetFrames) != 0 && scratch.sheetFrames != nullptr)
        return GenerateWith<kRandom, true>(output, job, sheet, particles, scratch, batches, table);
    return GenerateWith<kRandom, false>(output, job, sheet, particles, scratch, batches, table);
}
} // namespace ParticleMeshWriting

// Every particle uses mesh 0 and the seeds are not read.
size_t GenerateSingleMeshParticles(const ParticleMeshOutput& output, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                                   const ParticleBuffer& particles, const ParticleGeometryScratch& scratch, const ParticleMeshBatches& batches,
                                   ParticleMeshBatchTable& table)
{
    return ParticleMeshWriting::GenerateChoosingSheet<false>(output, job, sheet, particles, scratch, batches, table);
}

// Picks a mesh for each particle by its seed; with one mesh it would give the same geometry as the
// single-mesh path.
size_t GenerateRandomMeshParticles(const ParticleMeshOutput& output, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                                   const ParticleBuffer& particles, const ParticleGeometryScratch& scratch, const ParticleMeshBatches& batches,
                                   ParticleMeshBatchTable& table)
{
    return ParticleMeshWriting::GenerateChoosingSheet<true>(output, job, sheet, particles, scratch, batches, table);
}

size_t GenerateMeshParticles(const ParticleMeshOutput& output, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                             const ParticleBuffer& particles, const ParticleGeometryScratch& scratch, const ParticleMeshBatches& batches,
                             ParticleMeshBatchTable& table)
{
    // Zero marks a renderer without usable meshes. The table is still cleared so that no earlier
    // batches remain in it.
    if (batches.meshCount == 0)
    {
        table.batchCount = 0;
        return 0;
    }
    return batches.meshCount == 1 ? GenerateSingleMeshParticles(output, job, sheet, particles, scratch, batches, table)
                                  : GenerateRandomMeshParticles(output, job, sheet, particles, scratch, batches, table);
}

/*
 * Places new particles on the triangles of the shape's mesh, one group of lanes at a time.
 * EmitFromMesh picks a triangle for each lane, then a corner, a point on an edge or a point
 * inside, according to placementMode. Corners are read through MeshChannels and moved into the
 * skinning snapshot's pose when there is one, then blended into a position, normal and colour.
 * WriteEmittedParticles receives the positions and directions, and the colours are multiplied in
 * afterwards. The code relies on the table, picker and held geometry that ShapeModule prepares, so
 * PrepareMeshData and a true CanEmitFromMesh have to come first.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/SkinJobRecord.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/MeshShapeSkinning.h"
#include "Runtime/ParticleSystem/Modules/ParticleShapeMath.h"
#include "Runtime/ParticleSystem/Modules/ShapeEmitCommon.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

namespace sm = particle_shape_math;
using shape_emit::EmitCall;
using shape_emit::Lanes3;

namespace
{
// One lane for each number of a random step, so a single step serves a whole group.
constexpr int kMeshLanes = kRandomLaneCount;
constexpr ColorRGBA32 kMeshWhite(255, 255, 255, 255);

// x * y / 255 rounded to nearest.
inline uint8_t MulByte(uint8_t x, uint8_t y)
{
    // The shifts stand in for a division by 255. For 128 * 255, t is 32768 and (32768 + 128) >> 8
    // is 128, so a factor of 255 leaves the other unchanged.
    const uint32_t t = static_cast<uint32_t>(x) * y + 128u;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

inline ColorRGBA32 MulColor(ColorRGBA32 c, uint8_t k) { return {MulByte(c.r, k), MulByte(c.g, k), MulByte(c.b, k), MulByte(c.a, k)}; }
inline ColorRGBA32 MulColor(ColorRGBA32 a, ColorRGBA32 b) { return {MulByte(a.r, b.r), MulByte(a.g, b.g), MulByte(a.b, b.b), MulByte(a.a, b.a)}; }

// The sum is formed in 32 bits, so 200 + 100 is cut to 255 instead of wrapping to 44.
inline uint8_t AddSaturated(uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::min(255u, static_cast<uint32_t>(a) + b)); }
inline ColorRGBA32 AddSaturated(ColorRGBA32 a, ColorRGBA32 b)
{
    return {AddSaturated(a.r, b.r), AddSaturated(a.g, b.g), AddSaturated(a.b, b.b), AddSaturated(a.a, b.a)};
}

// The three channels the samplers read; an absent normal reads (0, 0, 0)
// and an absent or ignored colour leaves the sub-mesh colour table to speak.
struct MeshChannels
{
    // These pointers refer to vertex data owned elsewhere, so the object must not outlive the
    // geometry it was built from.
    const uint8_t* position = nullptr;
    uint32_t positionStride = 0;
    const uint8_t* normal = nullptr;
    uint32_t normalStride = 0;
    const uint8_t* color = nullptr;
    uint32_t colorStride = 0;
    // Tells Color whether to convert four floats or to copy four bytes as they are.
    bool floatColor = false;

    // Gives null when the channel is absent, has another format or has too few components; extra
    // components are accepted because the readers copy a fixed size. stride is written only on
    // success.
    static const uint8_t* Channel(const VertexData& vertices, int channel, uint8_t format, uint8_t dimension, uint32_t& stride)
    {
        const ChannelInfo& info = vertices.GetChannel(channel);
        if (!vertices.HasChannel(channel) || info.format != format || info.dimension < dimension)
            return nullptr;
        const VertexChannelData data = vertices.GetChannelData(channel);
        stride = data.stride;
        return data.pointer;
    }

    MeshChannels(const VertexData& vertices, bool useColors)
    {
        position = Channel(vertices, kShaderChannelVertex, kVertexFormatFloat, 3, positionStride);
        normal = Channel(vertices, kShaderChannelNormal, kVertexFormatFloat, 3, normalStride);
        if (!useColors)
            return;
        // Floats are tried first, and floatColor is settled before the byte formats are, so it
        // stays false for those.
        color = Channel(vertices, kShaderChannelColor, kVertexFormatFloat, 4, colorStride);
        floatColor = color != nullptr;
        // Four bytes, as colour bytes or as plain unsigned bytes.
        if (color == nullptr)
            color = Channel(vertices, kShaderChannelColor, kVertexFormatColor, 4, colorStride);
        if (color == nullptr)
            color = Channel(vertices, kShaderChannelColor, kVertexFormatUNorm8, 4, colorStride);
    }

    Vector3f Position(uint32_t v) const
    {
        Vector3f p;
        // Copying the bytes puts no alignment demand on the stride. There is no range check on v;
        // the vertex count test in CanEmitFromMesh is what keeps it inside the buffer.
        std::memcpy(&p, position + static_cast<size_t>(v) * positionStride, sizeof(p));
        return p;
    }
    Vector3f Normal(uint32_t v) const
    {
        Vector3f n(0.0f, 0.0f, 0.0f);
        if (normal != nullptr)
            std::memcpy(&n, normal + static_cast<size_t>(v) * normalStride, sizeof(n));
        return n;
    }
    ColorRGBA32 Color(uint32_t v) const
    {
        // Unlike Normal, this has no fallback for a missing channel, so callers test color for
        // null first, as FetchMeshCorners does.
        const uint8_t* at = color + static_cast<size_t>(v) * colorStride;
        if (floatColor)
        {
            ColorRGBAf c;
            std::memcpy(&c, at, sizeof(c));
            return ColorRGBA32::FromColorRGBAf(c);
        }
        ColorRGBA32 c;
        std::memcpy(&c, at, sizeof(c));
        return c;
    }
};

struct Corner
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
};

// One corner of each lane's triangle (corner[l] of triangle[l]), deformed
// into the snapshot's pose when there is one.
void FetchMeshCorners(const MeshChannels& channels, const SkinJobRecord* snapshot, const dynamic_array<float>& blendWeights,
                      const MeshShapeTriangle* const triangles[kMeshLanes], const int corner[kMeshLanes], Corner out[kMeshLanes])
{
    uint32_t vertices[kMeshLanes];
    for (int l = 0; l < kMeshLanes; ++l)
    {
        // The vertex numbers are kept because the skinning call needs them along with the fetched
        // values.
        const uint32_t v = vertices[l] = triangles[l]->index[corner[l]];
        out[l] = {channels.Position(v), channels.Normal(v), channels.color != nullptr ? channels.Color(v) : kMeshWhite};
    }
    if (snapshot == nullptr)
        return;
    // Laid out as all x, then all y, then all z: with four lanes, the y of lane 2 sits at 4 * 1 +
    // 2 = 6. The read-back after skinning uses the same layout, and colours take no part.
    float positions[3 * kMeshLanes], normals[3 * kMeshLanes];
    for (int l = 0; l < kMeshLanes; ++l)
        for (int axis = 0; axis < 3; ++axis)
        {
            positions[kMeshLanes * axis + l] = out[l].position[axis];
            normals[kMeshLanes * axis + l] = out[l].normal[axis];
        }
    SkinMeshShapeCorners(*snapshot, blendWeights, vertices, positions, normals);
    for (int l = 0; l < kMeshLanes; ++l)
    {
        out[l].position = Vector3f(positions[l], positions[kMeshLanes + l], positions[2 * kMeshLanes + l]);
        out[l].normal = Vector3f(normals[l], normals[kMeshLanes + l], normals[2 * kMeshLanes + l]);
    }
}

// Each lane's triangle by area: the first record whose running sum reaches
// total x (1 - u).
void ChooseTrianglesByArea(const ShapeModule& m, RandomState4& generator, size_t picked[kMeshLanes])
{
    // Larger triangles cover a longer stretch of the running sum and so are hit more often. With
    // sums 1, 3, 8 and u = 0.25 the target is 8 * 0.75 = 6, which picks the third record.
    float u[kMeshLanes];
    sm::UnitLanes(generator, u);
    for (int l = 0; l < kMeshLanes; ++l)
        picked[l] = m.meshPicker.Pick(m.meshTotalArea * (1.0f - u[l]));
}
} // namespace

void shape_emit::EmitFromMesh(const ShapeModule& m, EmitCall& call)
{
    // Mode 0 uses corners, 1 edges and 2 the interior; another value returns before a random
    // number is drawn or a particle written.
    if (m.placementMode < 0 || m.placementMode > 2)
        return;
    const MeshChannels channels(m.heldGeometry->m_VertexData, m.m_UseMeshColors);
    if (channels.position == nullptr)
        return;
    const dynamic_array<MeshShapeTriangle>& table = m.meshTriangles;
    RandomState4& generator = call.generator;
    const SkinJobRecord* snapshot = m.type == kShapeSkinnedMeshRenderer ? m.skinningSnapshot : nullptr;
    dynamic_array<float> blendWeights(kMemTempAlloc);
    // Gathered once for the whole call, since the groups share one snapshot.
    if (snapshot != nullptr)
        GatherMeshShapeBlendWeights(*snapshot, blendWeights);
    // call.count is the end index, not the number of particles to add: with four lanes, first 10
    // and count 16 give groups at 10 and 14.
    for (size_t group = call.first; group < call.count; group += kMeshLanes)
    {
        Lanes3 p, d;
        ColorRGBA32 colors[kMeshLanes];
        size_t picked[kMeshLanes];
        // Filled in modes 1 and 2 alone; mode 0 must not read it.
        float weights[3][kMeshLanes];
        // The vertex mode reads its one corner alone.
        int vertexCorner[kMeshLanes] = {};
        if (m.placementMode == 0)
        {
            uint32_t triangles[kMeshLanes], corners[kMeshLanes];
            StepRandomLanes(generator, triangles);
            StepRandomLanes(generator, corners);
            for (int l = 0; l < kMeshLanes; ++l)
            {
                // Area plays no part in this mode. The table must not be empty, since a remainder
                // by zero is undefined.
                picked[l] = triangles[l] % static_cast<uint32_t>(table.size());
                vertexCorner[l] = static_cast<int>(corners[l] % 3u);
            }
        }
        else
        {
            ChooseTrianglesByArea(m, generator, picked);
            float u1[kMeshLanes];
            sm::UnitLanes(generator, u1);
            if (m.placementMode == 1)
                for (int l = 0; l < kMeshLanes; ++l)
                {
                    // One third of the samples on each edge, uniform along it.
                    const float s = (1.0f - u1[l]) * 3.0f;
                    auto c = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
                    // s walks the outline from corner 0 to 1, on to 2 and back to 0, and the
                    // weights add up to 1. s = 0.25 gives 0.75, 0.25, 0; s = 1.5 gives 0, 0.5,
                    // 0.5; s = 2.5 gives 0.5, 0, 0.5.
                    weights[0][l] = c(s - 2.0f) + c(1.0f - s);
                    weights[1][l] = c(s) - c(s - 1.0f);
                    weights[2][l] = c(s - 1.0f) - c(s - 2.0f);
                }
            else
            {
                float u2[kMeshLanes];
                sm::UnitLanes(generator, u2);
                for (int l = 0; l < kMeshLanes; ++l)
                {
                    float a = u1[l], b = u2[l];
                    // Pairs beyond the diagonal of the unit square are folded back into the
                    // triangle, which keeps the spread even. 0.75 and 0.5 become 0.25 and 0.5 with
                    // a third weight of 0.25; unfolded, the third would be -0.25.
                    if (a + b > 1.0f)
                    {
                        a = 1.0f - a;
                        b = 1.0f - b;
                    }
                    weights[0][l] = a;
                    weights[1][l] = b;
                    weights[2][l] = 1.0f - a - b;
                }
            }
        }
        const MeshShapeTriangle* triangles[kMeshLanes];
        for (int l = 0; l < kMeshLanes; ++l)
            triangles[l] = &table[picked[l]];
        Corner corners[3][kMeshLanes];
        if (m.placementMode == 0)
            FetchMeshCorners(channels, snapshot, blendWeights, triangles, vertexCorner, corners[0]);
        else
            for (int c = 0; c < 3; ++c)
            {
                // The same corner in each lane, so the three passes together collect whole
                // triangles. The list is written out for four lanes.
                const int corner[kMeshLanes] = {c, c, c, c};
                FetchMeshCorners(channels, snapshot, blendWeights, triangles, corner, corners[c]);
            }
        for (int l = 0; l < kMeshLanes; ++l)
        {
            Vector3f position(0.0f, 0.0f, 0.0f), normal(0.0f, 0.0f, 0.0f);
            ColorRGBA32 mixed(0, 0, 0, 0);
            if (m.placementMode == 0)
            {
                position = corners[0][l].position;
                normal = corners[0][l].normal;
                mixed = corners[0][l].color;
            }
            else
                for (int c = 0; c < 3; ++c)
                {
                    // Blending comes after skinning, so the point lies on the triangle as posed.
                    const float w = weights[c][l];
                    position += w * corners[c][l].position;
                    normal += w * corners[c][l].normal;
                    // The weight is truncated to a byte: 0.5 becomes 127, so two white corners at
                    // 0.5 add up to 254.
                    mixed = AddSaturated(mixed, MulColor(corners[c][l].color, static_cast<uint8_t>(w * 255.0f)));
                }
            // subMesh is the position among the included sub-meshes, the numbering
            // meshSubMeshColors uses. Vertex colours, when read, replace the table's colour.
            colors[l] = channels.color != nullptr ? mixed : m.meshSubMeshColors[triangles[l]->subMesh];
            // A negative offset moves the point against the normal. An unskinned mesh without
            // normals has a zero normal here, so the offset does nothing and the direction handed
            // on is zero.
            position += m.m_MeshNormalOffset * normal;
            p.x[l] = position.x, p.y[l] = position.y, p.z[l] = position.z;
            d.x[l] = normal.x, d.y[l] = normal.y, d.z[l] = normal.z;
        }
        WriteEmittedParticles(m, call, group, p, d, m.randomDirectionAmount);
        // The last group may be partly used: with four lanes, count 16 and group 14 leave 2, so no
        // colour past the end is touched.
        const size_t lanes = std::min<size_t>(kMeshLanes, call.count - group);
        // Tints the colour already in the buffer instead of replacing it, so white leaves it as it
        // was.
        for (size_t l = 0; l < lanes; ++l)
            call.buffer.color[group + l] = MulColor(call.buffer.color[group + l], colors[l]);
    }
}

/*
 * Turns a mesh's geometry into bit-packed arrays and back. CompressMesh extracts vertex channels
 * as floats, packs them at the widths of a level, and stores unit vectors without z and skin
 * weights as whole steps. DecompressCompressedMesh runs CheckCompressedMesh before it touches the
 * mesh, because the decoders index by counts which that check has compared. It then resizes the
 * vertex data, fills the channels, rebuilds the skin and marks the mesh dirty. Both directions
 * must agree on the UV layout bits, the order of signs and the rule that ends a vertex's weights,
 * since a record does not describe them.
 */
#include "Runtime/Graphics/Geometry/CompressedMesh.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Geometry/GeometryLimits.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/VertexDataConversion.h"

// The index is the compression level and the columns follow MeshCompressionWidths, so level 2
// gives positions 16 bits, normals and tangents 8, texture coordinates 10 and colours 6. The -1
// entries of level 0 are no usable widths.
const MeshCompressionWidths kMeshCompressionWidths[kMeshCompressionLevelCount] = {
    {-1, -1, -1, -1},
    {20, 10, 16, 8},
    {16, 8, 10, 6},
    {10, 6, 8, 4},
};

namespace
{
// One texture-coordinate set in the packed stream: its index from 0 to 3 and its floats per
// vertex, from 1 to 4.
struct UvSet
{
    int set;
    int dimension;
};

// The texture-coordinate sets a record holds, in set order; false when
// m_UVInfo names a layout the data cannot hold.
int GetUvSets(const CompressedMesh& compressed, uint32_t n, UvSet sets[4])
{
    int count = 0;
    if (compressed.m_UVInfo != 0)
    {
        // Each set has four bits in m_UVInfo: bit 2 says it is present and the low two bits hold
        // its dimension minus one. With 0x75, set 0 reads 5 and has two components, and set 1
        // reads 7 and has four.
        for (int set = 0; set < 4; ++set)
        {
            const uint32_t bits = compressed.m_UVInfo >> (4 * set);
            if ((bits & 4u) != 0)
                sets[count++] = UvSet{set, static_cast<int>(bits & 3u) + 1};
        }
    }
    else if (!compressed.m_UV.IsEmpty())
    {
        // Without layout bits the item count decides: set 0 has two components, and set 1 exists
        // when there are exactly four items per vertex. For 100 vertices, 200 items give one set
        // and 400 give two.
        sets[count++] = UvSet{0, 2};
        if (n != 0 && compressed.m_UV.m_NumItems == 4 * n)
            sets[count++] = UvSet{1, 2};
    }
    // Entries of sets past this count are left unwritten, so callers must stop at it.
    return count;
}

// Packed floats span m_Start to m_Start + m_Range, so these two ends decide for the whole array. A
// start of 0 with a range of 2 reaches past 1 and needs float colours.
bool ColorsFitBytes(const PackedBitVector& colors) { return colors.m_Start >= 0.0f && colors.m_Start + colors.m_Range <= 1.0f; }

void CopyIntoChannel(VertexData& vertices, int channel, const float* values, int dimension)
{
    const VertexChannelData data = vertices.GetChannelData(channel);
    if (data.pointer == nullptr)
        return;
    // The source is tightly packed while the channel may be interleaved with others, so each
    // vertex is copied on its own at the channel's stride.
    for (uint32_t v = 0; v < vertices.GetVertexCount(); ++v)
        std::memcpy(data.pointer + static_cast<size_t>(v) * data.stride, values + static_cast<size_t>(v) * dimension, sizeof(float) * dimension);
}
} // namespace

bool CheckCompressedMesh(const CompressedMesh& c, uint32_t bindPoseCount)
{
    const PackedBitVector* vectors[] = {&c.m_Vertices, &c.m_UV, &c.m_Normals, &c.m_Tangents, &c.m_Weights,
                                        &c.m_NormalSigns, &c.m_TangentSigns, &c.m_FloatColors, &c.m_BoneIndices, &c.m_Triangles};
    // The item cap comes before any arithmetic on counts and before any unpacking, so it also
    // bounds the temporary arrays allocated further down.
    for (const PackedBitVector* vector : vectors)
        if (!vector->IsValid() || vector->m_NumItems > kMaxCompressedMeshItemCount)
            return false;
    if (c.m_Vertices.m_NumItems % 3 != 0)
        return false;
    const uint32_t n = c.m_Vertices.m_NumItems / 3;
    // With n capped at 1 << 20, products such as 4 * n below stay far inside 32 bits.
    if (n > kMaxCompressedMeshVertexCount)
        return false;
    // A normal stores x and y plus one sign for z. A tangent also needs the sign of w, hence two
    // signs per vertex in the next test.
    if (!c.m_Normals.IsEmpty() && (c.m_Normals.m_NumItems != 2 * n || c.m_NormalSigns.m_NumItems != n))
        return false;
    if (!c.m_Tangents.IsEmpty() && (c.m_Tangents.m_NumItems != 2 * n || c.m_TangentSigns.m_NumItems != 2 * n))
        return false;
    if (c.m_FloatColors.m_NumItems != 0 && c.m_FloatColors.m_NumItems != 4 * n)
        return false;
    UvSet sets[4];
    const int setCount = GetUvSets(c, n, sets);
    uint64_t uvItems = 0;
    for (int i = 0; i < setCount; ++i)
        uvItems += static_cast<uint64_t>(sets[i].dimension) * n;
    // Spare items are accepted, but a shortfall would make the last set read past the stream. For
    // 100 vertices, a two-component and a four-component set need 600 items.
    if (uvItems > c.m_UV.m_NumItems)
        return false;
    if (!c.m_BoneIndices.IsEmpty())
    {
        // Bone indices have to be unpacked to be compared with the bind poses. With a bind-pose
        // count of 0, a record that has any bone index is refused.
        dynamic_array<uint32_t> bones(c.m_BoneIndices.m_NumItems, kMemTempAlloc);
        c.m_BoneIndices.UnpackInts(bones.data());
        for (uint32_t bone : bones)
            if (bone >= bindPoseCount)
                return false;
    }
    return true;
}

namespace
{
// Unit vectors stored as x and y with the sign of z apart (and, for
// tangents, the sign of w); a pair outside the unit circle is scaled onto it.
void DecodeUnitVectors(uint32_t n, const PackedBitVector& xy, const PackedBitVector& signs, int signsPerVertex, float* out, int dimension)
{
    // Callers must pass signsPerVertex as 1 with dimension 3 and as 2 with dimension 4, because
    // the sign array is sized and stepped by it.
    dynamic_array<float> pairs(static_cast<size_t>(n) * 2, kMemTempAlloc);
    dynamic_array<uint32_t> sign(static_cast<size_t>(n) * signsPerVertex, kMemTempAlloc);
    xy.UnpackFloats(pairs.data(), 2, 2 * sizeof(float));
    signs.UnpackInts(sign.data());
    for (uint32_t v = 0; v < n; ++v)
    {
        float x = pairs[2 * v], y = pairs[2 * v + 1];
        // z follows from unit length: x = 0.6 and y = 0 leave 0.64, so z is 0.8. Quantised x and y
        // can land slightly outside the circle, which makes this negative and the square root
        // invalid.
        const float zz = 1.0f - x * x - y * y;
        float z;
        if (zz >= 0.0f)
            z = std::sqrt(zz);
        else
        {
            // For finite input the length is above 1 here, so the division cannot be by zero. The
            // pair (1, 1) becomes about (0.707, 0.707) with z = 0.
            const float length = std::sqrt(x * x + y * y);
            x /= length;
            y /= length;
            z = 0.0f;
        }
        // A stored 0 means negative, matching CompressMesh, which writes 1 just for values above
        // zero.
        if (sign[static_cast<size_t>(v) * signsPerVertex] == 0)
            z = -z;
        float* vertex = out + static_cast<size_t>(v) * dimension;
        vertex[0] = x, vertex[1] = y, vertex[2] = z;
        if (dimension == 4)
            vertex[3] = sign[static_cast<size_t>(v) * signsPerVertex + 1] != 0 ? 1.0f : -1.0f;
    }
}

// Weights in steps of a whole, up to four bones a vertex: a vertex ends when
// its weights reach the whole, and its fourth weight is what the first three
// leave.
void DecodeCompressedSkin(const CompressedMesh& c, uint32_t n, SharedMeshData& data)
{
    dynamic_array<uint32_t> weights(c.m_Weights.m_NumItems, kMemTempAlloc);
    dynamic_array<uint32_t> bones(c.m_BoneIndices.m_NumItems, kMemTempAlloc);
    c.m_Weights.UnpackInts(weights.data());
    c.m_BoneIndices.UnpackInts(bones.data());
    data.m_Skin.clear();
    // Vertices that the weight stream does not reach keep this default value.
    data.m_Skin.resize_initialized(n, BoneWeights4{}, true);
    // Bones need their own cursor because the two streams drift apart: a vertex with four bones
    // stores three weights but four bone indices.
    size_t boneCursor = 0;
    // When the bone stream runs out, the remaining influences fall back to bone 0 instead of
    // reading past the array.
    auto nextBone = [&]() { return boneCursor < bones.size() ? static_cast<int32_t>(bones[boneCursor++]) : 0; };
    uint32_t vertex = 0, sum = 0;
    int j = 0;
    for (size_t w = 0; w < weights.size() && vertex < n; ++w)
    {
        BoneWeights4& skin = data.m_Skin[vertex];
        skin.weight[j] = static_cast<float>(weights[w] / static_cast<double>(kCompressedSkinWeightSteps));
        skin.boneIndex[j] = nextBone();
        sum += weights[w];
        // The weights 15 and 16 reach 31, so the vertex ends after two bones and the unused
        // influences are zeroed.
        if (sum >= kCompressedSkinWeightSteps)
        {
            for (int k = j + 1; k < 4; ++k)
                skin.weight[k] = 0.0f, skin.boneIndex[k] = 0;
            ++vertex, sum = 0, j = 0;
        }
        else if (j == 2)
        {
            // Three weights short of the whole imply a fourth. After 10, 10 and 5 the sum is 25,
            // so the fourth weight is 6/31 and takes the next bone index. The sum is below the
            // whole in this branch, so the subtraction cannot wrap.
            skin.weight[3] = static_cast<float>((kCompressedSkinWeightSteps - sum) / static_cast<double>(kCompressedSkinWeightSteps));
            skin.boneIndex[3] = nextBone();
            ++vertex, sum = 0, j = 0;
        }
        else
            ++j;
    }
}
} // namespace

bool DecompressCompressedMesh(const CompressedMesh& c, Mesh& mesh)
{
    // The bind poses must already be in the mesh, since the bone indices are checked against their
    // count.
    if (!CheckCompressedMesh(c, static_cast<uint32_t>(mesh.m_SharedData->m_BindPose.size())))
    {
        ErrorString("Corrupt compressed mesh");
        return false;
    }
    const uint32_t n = c.m_Vertices.m_NumItems / 3;
    mesh.UnshareMeshData();
    // Taken after unsharing, which may replace m_SharedData. The later call to ResizeVertices
    // finds a sole reference and leaves this block in place.
    SharedMeshData& data = *mesh.m_SharedData;

    data.m_IndexBuffer.clear();
    // The index buffer is counted in bytes, two for each 16-bit index.
    data.m_IndexBuffer.resize_uninitialized(static_cast<size_t>(c.m_Triangles.m_NumItems) * 2, true);
    c.m_Triangles.UnpackInts(reinterpret_cast<uint16_t*>(data.m_IndexBuffer.data()));

    UvSet sets[4];
    const int setCount = GetUvSets(c, n, sets);
    uint32_t channels = 0;
    VertexChannelFormat formats[kShaderChannelCount];
    // Start from the default formats, then override those the record decides: texture-coordinate
    // dimensions and colours that do not fit bytes.
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    if (!c.m_Vertices.IsEmpty())
        channels |= kShaderChannelMaskVertex;
    if (!c.m_Normals.IsEmpty())
        channels |= kShaderChannelMaskNormal;
    for (int i = 0; i < setCount; ++i)
    {
        channels |= 1u << (kShaderChannelTexCoord0 + sets[i].set);
        formats[kShaderChannelTexCoord0 + sets[i].set] = VertexChannelFormat{kVertexFormatFloat, static_cast<uint8_t>(sets[i].dimension)};
    }
    if (!c.m_Tangents.IsEmpty())
        channels |= kShaderChannelMaskTangent;
    if (!c.m_FloatColors.IsEmpty())
    {
        channels |= kShaderChannelMaskColor;
        if (!ColorsFitBytes(c.m_FloatColors))
            formats[kShaderChannelColor] = VertexChannelFormat{kVertexFormatFloat, 4};
    }

    // The decoded skin is split into its own stream like any skinned mesh's.
    uint32_t layout[kMaxVertexStreams];
    // The new skin is decoded at the end, so GetStreamsLayout could not yet choose the split
    // layout because of it.
    if (!c.m_Weights.IsEmpty())
        std::copy(kSplitStreamChannels, kSplitStreamChannels + kMaxVertexStreams, layout);
    else
        mesh.GetStreamsLayout(layout);
    // Passing the channels as forced too sets them up in the formats chosen above, even where the
    // mesh already had them. Channels missing from the record are removed. Channel pointers must
    // be fetched after this call.
    mesh.ResizeVertices(n, channels, channels, formats, layout);
    // The old flag described the replaced colours. It is set again below if byte colours are
    // written.
    mesh.m_State &= static_cast<uint8_t>(~kMeshColorsInDeviceOrder);
    VertexData& vertices = data.m_VertexData;

    if (n != 0 && !c.m_Vertices.IsEmpty())
    {
        const VertexChannelData positions = vertices.GetChannelData(kShaderChannelVertex);
        if (positions.pointer != nullptr)
            c.m_Vertices.UnpackFloats(reinterpret_cast<float*>(positions.pointer), 3, positions.stride);
    }

    // The sets lie one after another in a single stream, and this offset counts items, not bytes.
    // For 100 vertices, a two-component set followed by another set puts the second at item 200.
    size_t uvStart = 0;
    for (int i = 0; i < setCount && n != 0; ++i)
    {
        const VertexChannelData uv = vertices.GetChannelData(kShaderChannelTexCoord0 + sets[i].set);
        if (uv.pointer != nullptr)
            c.m_UV.UnpackFloats(reinterpret_cast<float*>(uv.pointer), sets[i].dimension, uv.stride, uvStart, n);
        // Advances even when a set had nowhere to go, so the next one still starts at its own
        // data.
        uvStart += static_cast<size_t>(sets[i].dimension) * n;
    }

    if (!c.m_Normals.IsEmpty() && n != 0)
    {
        dynamic_array<float> normals(static_cast<size_t>(n) * 3, kMemTempAlloc);
        DecodeUnitVectors(n, c.m_Normals, c.m_NormalSigns, 1, normals.data(), 3);
        CopyIntoChannel(vertices, kShaderChannelNormal, normals.data(), 3);
    }
    if (!c.m_Tangents.IsEmpty() && n != 0)
    {
        dynamic_array<float> tangents(static_cast<size_t>(n) * 4, kMemTempAlloc);
        DecodeUnitVectors(n, c.m_Tangents, c.m_TangentSigns, 2, tangents.data(), 4);
        CopyIntoChannel(vertices, kShaderChannelTangent, tangents.data(), 4);
    }
    if (!c.m_FloatColors.IsEmpty() && n != 0)
    {
        dynamic_array<float> colors(static_cast<size_t>(n) * 4, kMemTempAlloc);
        c.m_FloatColors.UnpackFloats(colors.data(), 4, 4 * sizeof(float));
        const VertexChannelData target = vertices.GetChannelData(kShaderChannelColor);
        // Follows the format the channel really has after the resize: bytes need a conversion per
        // vertex, floats are copied as they are.
        if (vertices.GetChannel(kShaderChannelColor).format == kVertexFormatColor)
        {
            for (uint32_t v = 0; v < n && target.pointer != nullptr; ++v)
            {
                const float* f = colors.data() + static_cast<size_t>(v) * 4;
                const ColorRGBA32 color = ColorRGBA32::FromColorRGBAf(ColorRGBAf{f[0], f[1], f[2], f[3]});
                std::memcpy(target.pointer + static_cast<size_t>(v) * target.stride, &color, sizeof(color));
            }
            mesh.SetColorByteOrder(true);
        }
        else
            CopyIntoChannel(vertices, kShaderChannelColor, colors.data(), 4);
    }

    // A record without weights must also drop the old skin, which was made for the replaced
    // vertices.
    if (!c.m_Weights.IsEmpty())
        DecodeCompressedSkin(c, n, data);
    else
        data.m_Skin.clear_dealloc();
    mesh.SetChannelsDirty(vertices.GetChannelMask(), true);
    return true;
}

void CompressMesh(CompressedMesh& out, const Mesh& mesh, const MeshCompressionWidths& widths)
{
    // The reset matters because m_UVInfo is built with |= and channels the mesh lacks leave their
    // arrays untouched.
    out = CompressedMesh{};
    const SharedMeshData& data = mesh.GetSharedMeshData();
    const VertexData& vertices = data.m_VertexData;
    const uint32_t n = vertices.GetVertexCount();
    dynamic_array<float> values(kMemTempAlloc);

    if (n != 0 && vertices.HasChannel(kShaderChannelVertex))
    {
        values.resize_uninitialized(static_cast<size_t>(n) * 3);
        ExtractVertexChannel(vertices, kShaderChannelVertex, kVertexFormatFloat, 3, values.data());
        out.m_Vertices.PackFloats(values.data(), 3, 3 * sizeof(float), n, widths.vertex, false);
    }
    out.m_Triangles.PackInts(data.GetIndices(), data.GetIndexCount());

    // The positions are still in this array. Without the clear they would be packed in front of
    // the texture coordinates, which are appended set by set.
    values.clear();
    for (int set = 0; set < 4; ++set)
    {
        const int channel = kShaderChannelTexCoord0 + set;
        if (!vertices.HasChannel(channel) || n == 0)
            continue;
        const uint8_t dimension = vertices.GetChannel(channel).dimension;
        // Writes the four bits GetUvSets reads: a two-component set gives 4 | 1 = 5, which for set
        // 1 becomes 0x50.
        out.m_UVInfo |= (4u | (dimension - 1u)) << (4 * set);
        const size_t start = values.size();
        values.resize_uninitialized(start + static_cast<size_t>(n) * dimension);
        ExtractVertexChannel(vertices, channel, kVertexFormatFloat, dimension, values.data() + start);
    }
    // All sets go into one packed array, so they share a single start and range.
    if (!values.empty())
        out.m_UV.PackFloats(values.data(), 1, sizeof(float), values.size(), widths.uv, true);

    // Packs x and y with a stride that steps over the other components, then stores the sign of
    // each remaining one: z for normals, z and w interleaved for tangents.
    auto encodeUnit = [&](int channel, int dimension, PackedFloatVector& xy, PackedIntVector& signs) {
        values.resize_uninitialized(static_cast<size_t>(n) * dimension);
        ExtractVertexChannel(vertices, channel, kVertexFormatFloat, static_cast<uint8_t>(dimension), values.data());
        xy.PackFloats(values.data(), 2, dimension * sizeof(float), n, widths.normal, false);
        dynamic_array<uint32_t> sign(static_cast<size_t>(n) * (dimension - 2), kMemTempAlloc);
        for (uint32_t v = 0; v < n; ++v)
            for (int k = 2; k < dimension; ++k)
                sign[static_cast<size_t>(v) * (dimension - 2) + (k - 2)] = values[static_cast<size_t>(v) * dimension + k] > 0.0f ? 1u : 0u;
        signs.PackInts(sign.data(), sign.size());
    };
    if (n != 0 && vertices.HasChannel(kShaderChannelNormal))
        encodeUnit(kShaderChannelNormal, 3, out.m_Normals, out.m_NormalSigns);
    if (n != 0 && vertices.HasChannel(kShaderChannelTangent))
        encodeUnit(kShaderChannelTangent, 4, out.m_Tangents, out.m_TangentSigns);
    if (n != 0 && vertices.HasChannel(kShaderChannelColor))
    {
        values.resize_uninitialized(static_cast<size_t>(n) * 4);
        ExtractVertexChannel(vertices, kShaderChannelColor, kVertexFormatFloat, 4, values.data());
        out.m_FloatColors.PackFloats(values.data(), 4, 4 * sizeof(float), n, widths.color, false);
    }

    if (!data.m_Skin.empty())
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc);
        dynamic_array<uint32_t> bones(kMemTempAlloc);
        for (const BoneWeights4& skin : data.m_Skin)
        {
            // k is one past the last non-zero weight, and at least 1. Weights 0.5, 0, 0.5, 0 give
            // 3, so the zero in between is stored and the bones keep their places.
            int k = 1;
            for (int i = 0; i < 4; ++i)
                if (skin.weight[i] != 0.0f)
                    k = i + 1;
            uint32_t sum = 0;
            int stored = 0;
            for (int i = 0; i < k && i < 3; ++i)
            {
                // The cast rounds down, so the steps may add up to less than the whole: 0.5
                // becomes 15 of 31.
                const uint32_t w = static_cast<uint32_t>(skin.weight[i] * static_cast<float>(kCompressedSkinWeightSteps));
                weights.push_back(w);
                bones.push_back(static_cast<uint32_t>(skin.boneIndex[i]));
                sum += w;
                ++stored;
                // The decoder ends a vertex once the whole is reached, so anything written after
                // that would be read as the next vertex.
                if (sum > kCompressedSkinWeightSteps - 1)
                    break;
            }
            // For four bones just the fourth index is stored, and the decoder gives it the
            // remainder. Four weights of 0.25 become 7, 7, 7 and an implied 10. With fewer bones
            // the last weight is topped up, so 0.5 and 0.5 become 15 and 16; otherwise the decoder
            // would go on into the next vertex's weights.
            if (k == 4 && sum <= kCompressedSkinWeightSteps - 1 && stored == 3)
                bones.push_back(static_cast<uint32_t>(skin.boneIndex[3]));
            else if (k <= 3 && sum <= kCompressedSkinWeightSteps - 1)
                weights.back() += kCompressedSkinWeightSteps - sum;
        }
        out.m_Weights.PackInts(weights.data(), weights.size());
        out.m_BoneIndices.PackInts(bones.data(), bones.size());
    }
}

/*
 * Lets scripts and the UI read and replace a mesh's vertex channels and indices. The setters check
 * their input first, then give the channel the wanted format, detach the mesh from a shared data
 * block, copy the values in and mark what changed. The getters hand back converted copies, empty
 * when a channel is missing. A separate path takes a complete UI mesh in one call: it validates
 * everything before touching the mesh, reuses or swaps the data block, and gathers the bounds
 * while it writes. The Mesh_ functions adapt calls that name a channel by number to these methods.
 */
#include "Runtime/Graphics/Geometry/MeshScripting.h"

#include <cstddef>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/QuadTriangles.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Geometry/GeometryLimits.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/SpareMeshData.h"
#include "Runtime/Graphics/Geometry/VertexDataConversion.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"

namespace
{
// Indexed by channel number, like kDefaultDimensions and the offsets in PackedUIVertexBlock, so
// the three tables must keep the same order. The strings are the property names that error
// messages show to script authors.
const char* const kChannelNames[kShaderChannelCount] = {"vertices", "normals", "colors", "uv", "uv2", "uv3", "uv4", "tangents"};
constexpr int kDefaultDimensions[kShaderChannelCount] = {3, 3, 4, 2, 2, 2, 2, 4};

// The source is tightly packed while the target advances by stride, so the bytes of other channels
// interleaved in the same stream are left alone.
template <size_t kSize>
void CopyElementsOfSize(uint8_t* target, size_t stride, const uint8_t* values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(target + static_cast<size_t>(i) * stride, values + static_cast<size_t>(i) * kSize, kSize);
}

// count elements of elementSize bytes into a channel of the given stride.
// The sizes scripts set (floats by one to four) are copied with a fixed
// size each, which the compiler inlines: a call per element would dominate
// the small meshes the UI rebuilds every frame.
void CopyIntoChannel(uint8_t* target, size_t stride, const void* values, uint32_t elementSize, uint32_t count)
{
    const auto* source = static_cast<const uint8_t*>(values);
    switch (elementSize)
    {
        case 4: CopyElementsOfSize<4>(target, stride, source, count); return;
        case 8: CopyElementsOfSize<8>(target, stride, source, count); return;
        case 12: CopyElementsOfSize<12>(target, stride, source, count); return;
        case 16: CopyElementsOfSize<16>(target, stride, source, count); return;
        default:
            for (uint32_t i = 0; i < count; ++i)
                std::memcpy(target + static_cast<size_t>(i) * stride, source + static_cast<size_t>(i) * elementSize, elementSize);
    }
}

// A vertex of the UI's eight channels in the default formats, one stream in
// channel order: how a block of that layout lies in memory.
struct PackedUIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uvs[4];
    Vector4f tangent;
};
// 12 + 12 + 4 + 4 * 8 + 16 = 76. WritePackedUIVertices steps through the block by this size, and
// PackedUIVertexBlock compares it with the stream's stride, so padding would break both.
static_assert(sizeof(PackedUIVertex) == 76, "the UI vertex has no padding");

// The block when every channel lies where a PackedUIVertex holds it, else null.
uint8_t* PackedUIVertexBlock(const VertexData& vertices)
{
    // The offsets come to 0, 12, 24, 28, 36, 44, 52 and 60, which all fit in a byte.
    static constexpr uint8_t kOffsets[kShaderChannelCount] = {
        offsetof(PackedUIVertex, position), offsetof(PackedUIVertex, normal),  offsetof(PackedUIVertex, color),
        offsetof(PackedUIVertex, uvs[0]),   offsetof(PackedUIVertex, uvs[1]),  offsetof(PackedUIVertex, uvs[2]),
        offsetof(PackedUIVertex, uvs[3]),   offsetof(PackedUIVertex, tangent)};
    const StreamInfo& stream = vertices.GetStreams()[0];
    // A stride of exactly one PackedUIVertex with the stream at offset 0 means that vertex i
    // starts at i * 76 from the data pointer, which is what the writer assumes.
    if (!vertices.HasData() || stream.offset != 0 || stream.stride != sizeof(PackedUIVertex))
        return nullptr;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = vertices.GetChannels()[channel];
        // Dimension 0 marks a channel the mesh does not have. Formats are not compared here, so
        // the caller must have laid the channels out in the default formats, as
        // Mesh_SetUIVertexStreams does just before it asks.
        if (info.dimension == 0 || info.stream != 0 || info.offset != kOffsets[channel])
            return nullptr;
    }
    return vertices.GetDataPtr();
}

// Every vertex written whole, front to back, and the positions boxed on the
// way: one pass over the streams instead of one per channel. Position and
// normal move as 16 bytes each, the four past each landing on the next
// field, which is written after it; the last vertex, whose 16 bytes would
// read past its streams, goes field by field.
void WritePackedUIVertices(uint8_t* block, const MeshUIVertexStreams& streams, uint32_t count, MinMaxAABB& box)
{
    // __restrict promises the compiler that writing the block does not change the streams, so it
    // need not reload from them after each store. The caller must therefore not pass streams that
    // lie inside the mesh's own block.
    const Vector3f* __restrict positions = streams.positions;
    const Vector3f* __restrict normals = streams.normals;
    const ColorRGBA32* __restrict colors = streams.colors;
    const Vector2f* __restrict uv0 = streams.uvs[0];
    const Vector2f* __restrict uv1 = streams.uvs[1];
    const Vector2f* __restrict uv2 = streams.uvs[2];
    const Vector2f* __restrict uv3 = streams.uvs[3];
    const Vector4f* __restrict tangents = streams.tangents;
    // The box in four lanes (the fourth repeats z): Min(v, m) and Max(v, m)
    // take m wherever Encapsulate's comparisons would keep it, NaN included.
    simd::Float4 low = simd::Set(box.m_Min.x, box.m_Min.y, box.m_Min.z, box.m_Min.z);
    simd::Float4 high = simd::Set(box.m_Max.x, box.m_Max.y, box.m_Max.z, box.m_Max.z);
    // Has to run after the normal is written: the normal's 16-byte store covers bytes 12 to 27,
    // and the colour at 24 to 27 is put right only by this later copy.
    auto writeTail = [&](uint8_t* out, uint32_t i) {
        std::memcpy(out + offsetof(PackedUIVertex, color), &colors[i], sizeof(ColorRGBA32));
        std::memcpy(out + offsetof(PackedUIVertex, uvs[0]), &uv0[i], sizeof(Vector2f));
        std::memcpy(out + offsetof(PackedUIVertex, uvs[1]), &uv1[i], sizeof(Vector2f));
        std::memcpy(out + offsetof(PackedUIVertex, uvs[2]), &uv2[i], sizeof(Vector2f));
        std::memcpy(out + offsetof(PackedUIVertex, uvs[3]), &uv3[i], sizeof(Vector2f));
        std::memcpy(out + offsetof(PackedUIVertex, tangent), &tangents[i], sizeof(Vector4f));
    };
    // Takes three floats and repeats z in the spare lane, so the neighbouring vertex's x that the
    // wide load brings along does not reach the box.
    auto boxed = [&](const float* position) {
        const simd::Float4 point = simd::Set(position[0], position[1], position[2], position[2]);
        low = simd::Min(point, low);
        high = simd::Max(point, high);
    };
    // Written as i + 1 < count because count - 1 would wrap round for an empty mesh. With 4
    // vertices the loop handles 0 to 2 and leaves vertex 3 to the code below.
    for (uint32_t i = 0; i + 1 < count; ++i)
    {
        uint8_t* out = block + static_cast<size_t>(i) * sizeof(PackedUIVertex);
        float position[4];
        // Reads x, y and z of this vertex and x of the next one. The store that follows puts that
        // extra float on normal.x, bytes 12 to 15, which the normal then overwrites.
        std::memcpy(position, &positions[i], sizeof(position));
        std::memcpy(out + offsetof(PackedUIVertex, position), position, sizeof(position));
        std::memcpy(out + offsetof(PackedUIVertex, normal), &normals[i], 4 * sizeof(float));
        writeTail(out, i);
        boxed(position);
    }
    if (count != 0)
    {
        const uint32_t last = count - 1;
        uint8_t* out = block + static_cast<size_t>(last) * sizeof(PackedUIVertex);
        std::memcpy(out + offsetof(PackedUIVertex, position), &positions[last], sizeof(Vector3f));
        std::memcpy(out + offsetof(PackedUIVertex, normal), &normals[last], sizeof(Vector3f));
        writeTail(out, last);
        boxed(&positions[last].x);
    }
    // The fourth lane only mirrors z and is dropped here.
    float lanes[2][4];
    simd::Store(lanes[0], low);
    simd::Store(lanes[1], high);
    box.m_Min = Vector3f(lanes[0][0], lanes[0][1], lanes[0][2]);
    box.m_Max = Vector3f(lanes[1][0], lanes[1][1], lanes[1][2]);
}

// Whether the indices are the two triangles (0, 1, 2) and (2, 3, 0) of
// each quad of the vertices in turn, as the UI writes them: every index is
// then in range and first sees the vertices in vertex order. One pass with
// no branch per quad, for the common case only; false says nothing.
bool AreQuadsInVertexOrder(const int32_t* indices, uint32_t indexCount, uint32_t vertexCount)
{
    // Two quads need 8 vertices and exactly 12 indices. For a mesh that has vertices, this also
    // turns away an empty index list before the pointer is read, so a null pointer with a count of
    // 0 is fine.
    if (vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6)
        return false;
    const uint32_t quads = vertexCount / 4;
    // Two quads are 12 indices, which fill three vectors of four exactly. The expected values
    // advance together with the quad counter, so both must step by two quads.
    QuadTrianglePairs expected(0);
    simd::Int4 differences = simd::SplatInt(0);
    uint32_t quad = 0;
    for (; quad + 2 <= quads; quad += 2, expected.Advance())
    {
        const int32_t* pair = indices + static_cast<size_t>(quad) * 6;
        // XOR leaves zero bits only where the indices agree, and OR gathers any difference. A
        // mismatch is thus remembered to the end instead of leaving the loop early.
        for (int lane = 0; lane < 3; ++lane)
            differences = simd::OrInt(differences, simd::XorInt(simd::LoadInt(pair + lane * 4), expected.lanes[lane]));
    }
    int32_t lanes[4];
    simd::StoreInt(lanes, differences);
    uint32_t different = static_cast<uint32_t>(lanes[0] | lanes[1] | lanes[2] | lanes[3]);
    // An odd number of quads leaves one over. With three quads the loop ends at quad 2, whose
    // first vertex is 8, so the last six indices must be 8, 9, 10, 10, 11, 8.
    if (quad < quads)
    {
        const int32_t* triangles = indices + static_cast<size_t>(quad) * 6;
        int32_t last[6];
        QuadTriangles(static_cast<int32_t>(quad * 4), last);
        for (int i = 0; i < 6; ++i)
            different |= static_cast<uint32_t>(triangles[i] ^ last[i]);
    }
    return different == 0;
}

// Clear(true) of a mesh whose block others read, into a spare block instead
// of a new one: the spare keeps its storage for the full rewrite that
// follows, the mesh takes the bind poses clearing keeps, and layout gets the
// streams a cleared mesh lays out (the old block's, no skin or blend shapes
// left to split them). Only where clearing would tell nobody, and its new
// block would have the old layout: else false, nothing changed.
bool TakeSpareBlock(Mesh& mesh, uint32_t layout[kMaxVertexStreams])
{
    // This refers to the block the mesh holds now, so everything needed from it has to be read
    // before AdoptSharedMeshData replaces it.
    const SharedMeshData& current = mesh.GetSharedMeshData();
    const VertexData& vertices = current.m_VertexData;
    // Both refusals come before a spare is taken, so returning false leaves nothing to give back.
    if (mesh.HasObservers() || (vertices.GetVertexCount() != 0 && !vertices.HasData()))
        return false;
    SharedMeshData* spare = SpareMeshData_Take(current.GetMemoryLabel());
    if (spare == nullptr)
        return false;
    vertices.GetStreamMasks(layout);
    // Channels that the old block does not keep in streams 1 to 3 go to stream 0, including those
    // it lacked. Each channel is then assigned a stream before the resize asks for it.
    layout[0] = kShaderChannelMaskAll & ~(layout[1] | layout[2] | layout[3]);
    spare->m_BindPose = current.m_BindPose;
    mesh.AdoptSharedMeshData(spare);
    return true;
}

// Channels other than positions must match the current vertex count, so scripts have to set the
// vertices first. The channel indexes the name table unchecked and must be valid; channel 4, for
// example, is reported as Mesh.uv2.
bool CheckSameSize(const Mesh& mesh, int channel, uint32_t count)
{
    if (count == mesh.GetVertexCount())
        return true;
    ErrorString(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                             kChannelNames[channel]));
    return false;
}
} // namespace

// An out-of-range channel gives an empty name, so error messages can be built from an unchecked
// script value.
const char* GetMeshChannelName(int channel) { return channel >= 0 && channel < kShaderChannelCount ? kChannelNames[channel] : ""; }
int GetDefaultMeshChannelDimension(int channel) { return channel >= 0 && channel < kShaderChannelCount ? kDefaultDimensions[channel] : 0; }

// ---- setters -------------------------------------------------------------------

void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    // Rejected before anything changes, so the mesh keeps its old geometry after the error. The
    // limit also keeps vertex numbers within the 16-bit index buffer.
    if (count > kMaxScriptMeshVertexCount)
    {
        ErrorStringObject("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return;
    }
    const uint32_t previous = GetVertexCount();
    // Shrinking must not leave triangles pointing past the end. With a new count of 4, a single
    // index of 4 or more refuses the call while the mesh is still untouched. Growing needs no such
    // scan.
    if (count < previous)
    {
        const uint16_t* indices = m_SharedData->GetIndices();
        for (uint32_t i = 0; i < GetIndexCount(); ++i)
            if (indices[i] >= count)
            {
                ErrorStringObject("Mesh.vertices is too small. The supplied array has less vertices than are referenced by the triangles array.",
                                  GetInstanceID());
                return;
            }
    }
    // A different count needs new storage, but the mesh keeps its stream layout and the formats of
    // its other channels. With an equal count the existing storage is written over.
    if (count != previous)
    {
        uint32_t layout[kMaxVertexStreams];
        GetStreamsLayout(layout);
        VertexChannelFormat formats[kShaderChannelCount];
        GetChannelFormatsOrDefaults(formats);
        // Positions are left out because they are all written below. When a mesh grows from 4 to 6
        // vertices, the other channels get default values for vertices 4 and 5 instead of whatever
        // the storage held.
        const uint32_t others = GetChannelMask() & ~kShaderChannelMaskVertex;
        ResizeVertices(count, GetChannelMask() | kShaderChannelMaskVertex, 0, formats, layout);
        if (count > previous && previous != 0 && others != 0)
            m_SharedData->m_VertexData.FillDefaultValues(previous, count - previous, others);
    }
    // The copy below writes three plain floats per vertex, so a position channel stored in another
    // format has to be converted before its pointer and stride are used.
    const ChannelInfo& info = m_SharedData->m_VertexData.GetChannel(kShaderChannelVertex);
    if (info.format != kVertexFormatFloat || info.dimension != 3)
        FormatChannel(kShaderChannelVertex, kVertexFormatFloat, 3);
    // Other holders may still read the shared block, so the mesh needs its own before writing. The
    // target pointer is fetched afterwards because unsharing can move the mesh to a different
    // block.
    UnshareMeshData();
    const VertexChannelData target = m_SharedData->m_VertexData.GetChannelData(kShaderChannelVertex);
    if (target.pointer != nullptr && positions != nullptr)
        CopyIntoChannel(target.pointer, target.stride, positions, sizeof(Vector3f), count);
    MarkGeometryChanged(kMeshVerticesDirty);
    // Only a change of count recalculates the bounds here. After moving the same number of
    // vertices the caller has to ask for new bounds itself.
    if (count != previous)
        RecalculateBounds(true);
}

// Returns true when the channel was written or removed, and the caller must then mark the matching
// change. False means the count did not fit and the mesh is as it was. The element size has to
// agree with format and dimension, since the copy trusts it.
bool Mesh::SetChannelFromScript(int channel, uint8_t format, uint8_t dimension, const void* values, uint32_t elementSize, uint32_t count)
{
    if (values == nullptr || count == 0)
    {
        // A null or empty array means the channel is to go, whatever the vertex count. Without
        // colours there is no byte order left to record, so that flag is cleared too.
        RemoveChannel(channel);
        if (channel == kShaderChannelColor)
            m_State &= static_cast<uint8_t>(~kMeshColorsInDeviceOrder);
        return true;
    }
    if (!CheckSameSize(*this, channel, count))
        return false;
    const ChannelInfo& info = m_SharedData->m_VertexData.GetChannel(channel);
    // Reformatting is skipped when the channel already has this shape, so setting the same kind of
    // data repeatedly only copies values.
    if (!m_SharedData->m_VertexData.HasChannel(channel) || info.format != format || info.dimension != dimension)
        FormatChannel(channel, format, dimension);
    UnshareMeshData();
    // Fetched after both the reformat and the unshare, because either can change where the channel
    // lies.
    const VertexChannelData target = m_SharedData->m_VertexData.GetChannelData(channel);
    if (target.pointer != nullptr)
        CopyIntoChannel(target.pointer, target.stride, values, elementSize, count);
    return true;
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    if (SetChannelFromScript(kShaderChannelNormal, kVertexFormatFloat, 3, normals, sizeof(Vector3f), count))
        MarkGeometryChanged(kMeshVerticesDirty);
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    if (SetChannelFromScript(kShaderChannelTangent, kVertexFormatFloat, 4, tangents, sizeof(Vector4f), count))
        MarkGeometryChanged(kMeshVerticesDirty);
}

void Mesh::SetColors(const ColorRGBAf* colors, uint32_t count)
{
    if (!SetChannelFromScript(kShaderChannelColor, kVertexFormatFloat, 4, colors, sizeof(ColorRGBAf), count))
        return;
    // Float colours have no byte order, so the flag that describes packed colours must not outlive
    // them.
    m_State &= static_cast<uint8_t>(~kMeshColorsInDeviceOrder);
    MarkGeometryChanged(kMeshVerticesDirty);
}

void Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    if (!SetChannelFromScript(kShaderChannelColor, kVertexFormatColor, 4, colors, sizeof(ColorRGBA32), count))
        return;
    // The bytes were copied just as ColorRGBA32 holds them, so the state must say they are not in
    // device order, even if the colours they replaced were.
    SetColorByteOrder(false);
    MarkGeometryChanged(kMeshVerticesDirty);
}

void Mesh::SetUv(int32_t set, const float* values, int32_t dimension, uint32_t count)
{
    // Bad sets and dimensions are ignored without an error. The check also keeps the channel
    // number computed below within the four texture coordinate channels.
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    const int channel = kShaderChannelTexCoord0 + set;
    // The element size follows the dimension: three components make 12 bytes, one of the sizes
    // CopyIntoChannel handles inline. Setting a different dimension than before reformats the
    // channel.
    if (SetChannelFromScript(channel, kVertexFormatFloat, static_cast<uint8_t>(dimension), values, sizeof(float) * static_cast<uint32_t>(dimension),
                             count))
        SetChannelsDirty(1u << channel, false);
}

// ---- getters -------------------------------------------------------------------

void Mesh::GetColors32(dynamic_array<ColorRGBA32>& out) const
{
    // Cleared first, so a mesh without colours yields an empty array and not the caller's old
    // contents.
    out.clear();
    if (!GetVertexData().HasChannel(kShaderChannelColor))
        return;
    out.resize_uninitialized(GetVertexCount());
    // The array was sized without initialising it, so a failed extraction has to empty it;
    // otherwise the caller would read garbage.
    if (!ExtractVertexChannel(GetVertexData(), kShaderChannelColor, kVertexFormatColor, 4, out.data()))
        out.clear();
}

void Mesh::GetColors(dynamic_array<ColorRGBAf>& out) const
{
    out.clear();
    if (!GetVertexData().HasChannel(kShaderChannelColor))
        return;
    out.resize_uninitialized(GetVertexCount());
    const ChannelInfo& info = GetVertexData().GetChannel(kShaderChannelColor);
    // Packed colours are fetched through GetColors32 and widened one by one, so both getters agree
    // on the channel order. Other formats are extracted as floats directly.
    if (info.format == kVertexFormatColor && info.dimension == 4)
    {
        dynamic_array<ColorRGBA32> bytes(kMemTempAlloc);
        GetColors32(bytes);
        for (size_t i = 0; i < bytes.size() && i < out.size(); ++i)
            out[i] = bytes[i].ToColorRGBAf();
        return;
    }
    if (!ExtractVertexChannel(GetVertexData(), kShaderChannelColor, kVertexFormatFloat, 4, out.data()))
        out.clear();
}

void Mesh::GetVertices(dynamic_array<Vector3f>& out) const
{
    out.clear();
    if (!GetVertexData().HasChannel(kShaderChannelVertex))
        return;
    out.resize_uninitialized(GetVertexCount());
    if (!ExtractVertexChannel(GetVertexData(), kShaderChannelVertex, kVertexFormatFloat, 3, out.data()))
        out.clear();
}

void Mesh::GetIndices(dynamic_array<int32_t>& out, int32_t subMesh) const
{
    // An invalid sub-mesh logs an error and leaves the array empty. A mesh without index data also
    // gives an empty array, but silently.
    out.clear();
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& range = GetSubMesh(subMesh);
    const uint16_t* indices = GetSubMeshIndexPointer(subMesh);
    if (indices == nullptr)
        return;
    // Indices take two bytes each, so a 24-byte buffer with the range starting at byte 12 holds 6
    // more. The copy stops there even if the sub-mesh claims a larger count.
    const size_t available = (m_SharedData->m_IndexBuffer.size() - range.firstByte) / 2;
    const size_t count = std::min<size_t>(range.indexCount, available);
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
        out.push_back(indices[i]);
}

// ---- indices ---------------------------------------------------------------------

void Mesh::SetTriangles(const int32_t* indices, uint32_t count, int32_t subMesh, int32_t topology, bool calculateBounds)
{
    // The flags say nothing about 16-bit input, so SetIndices reads these as 32-bit values.
    // Skipping the bounds leaves the sub-mesh's box to the caller.
    SetIndices(indices, count, subMesh, topology, calculateBounds ? kMeshIndicesDefault : kMeshIndicesDefault | kMeshIndicesNoSubMeshBounds);
}

// Returns 1 on success and 0 after logging an error. Each check runs before SetIndexData, so a
// refused call leaves the old indices in place.
int32_t Mesh::SetIndices(const void* indices, uint32_t count, int32_t subMesh, int32_t topology, uint32_t flags)
{
    // A caller that only reserves room may pass null, and the values are not looked at, since they
    // are to be filled in later.
    const bool reserveOnly = (flags & kMeshIndicesReserveOnly) != 0;
    if (indices == nullptr && count != 0 && !reserveOnly)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return 0;
    }
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return 0;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", GetInstanceID());
        return 0;
    }
    if (!reserveOnly)
    {
        const uint32_t vertexCount = GetVertexCount();
        for (uint32_t i = 0; i < count; ++i)
        {
            // Reading 32-bit input as unsigned lets one comparison catch negative indices too: -1
            // becomes 4294967295, which is beyond any vertex count.
            const uint32_t index = (flags & kMeshIndices16Bit) != 0 ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
            if (index >= vertexCount)
            {
                ErrorStringObject(FormatString("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d",
                                               static_cast<int>(count), static_cast<int>(vertexCount)),
                                  GetInstanceID());
                return 0;
            }
        }
    }
    SetIndexData(subMesh, count, indices, topology, flags);
    // The caller vouches that the indices span the whole mesh, so sub-mesh 0 takes over the mesh's
    // range and box without a scan. m_LocalAABB has to be up to date by then.
    if ((flags & kMeshIndicesWholeMeshRange) != 0)
    {
        SubMesh& first = m_SharedData->m_SubMeshes[0];
        first.firstVertex = 0;
        first.vertexCount = GetVertexCount();
        first.localAABB = m_LocalAABB;
    }
    else
    {
        // Scans the indices that SetIndexData has just stored, so it cannot run earlier. The
        // bounds follow once the range is known.
        UpdateSubMeshVertexRange(subMesh);
        if ((flags & kMeshIndicesNoSubMeshBounds) == 0)
            RecalculateSubMeshBounds(subMesh, true);
    }
    MarkGeometryChanged(kMeshIndicesDirty);
    return 1;
}

// ---- internal-call operations -----------------------------------------------------

void Mesh_PrintErrorCantAccessMesh(const Mesh& mesh, int channel)
{
    ErrorString(FormatString("Not allowed to access %s on mesh '%s' (isReadable is false; Read/Write must be enabled in import settings)",
                             GetMeshChannelName(channel), mesh.GetName()));
}

void Mesh_PrintErrorCantAccessMeshForIndices(const Mesh& mesh)
{
    ErrorString(FormatString("Not allowed to access %s on mesh '%s' (isReadable is false; Read/Write must be enabled in import settings)",
                             "triangles/indices", mesh.GetName()));
}

void Mesh_PrintErrorBadSubmeshIndexTriangles(const Mesh* mesh)
{
    // The mesh may be null here; the error is then logged without an object to point to.
    ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.", mesh != nullptr ? mesh->GetInstanceID() : kInstanceIDNone);
}

void Mesh_PrintErrorBadSubmeshIndexIndices(const Mesh* mesh)
{
    ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", mesh != nullptr ? mesh->GetInstanceID() : kInstanceIDNone);
}

// The values arrive untyped, so type and dimension must describe them truthfully: the casts below
// cannot check. Type only matters for colours, where 0 means floats and anything else packed
// bytes. An unknown channel is ignored.
void Mesh_SetArrayForChannel(Mesh& mesh, int channel, int type, int dimension, const void* values, uint32_t count)
{
    switch (channel)
    {
        case kShaderChannelVertex: mesh.SetVertices(static_cast<const Vector3f*>(values), count); break;
        case kShaderChannelNormal: mesh.SetNormals(static_cast<const Vector3f*>(values), count); break;
        case kShaderChannelColor:
            if (type != 0)
                mesh.SetColors32(static_cast<const ColorRGBA32*>(values), count);
            else
                mesh.SetColors(static_cast<const ColorRGBAf*>(values), count);
            break;
        case kShaderChannelTexCoord0:
        case kShaderChannelTexCoord1:
        case kShaderChannelTexCoord2:
        case kShaderChannelTexCoord3:
            // One-component coordinates are refused at this entry, although SetUv itself accepts
            // them.
            if (dimension >= 2 && dimension <= 4)
                mesh.SetUv(channel - kShaderChannelTexCoord0, static_cast<const float*>(values), dimension, count);
            break;
        case kShaderChannelTangent: mesh.SetTangents(static_cast<const Vector4f*>(values), count); break;
        default: break;
    }
}

// False is kept for an invalid channel or dimension. A valid channel that the mesh lacks, or that
// cannot be extracted, returns true with no bytes, so callers must check the size as well.
bool Mesh_GetArrayFromChannel(const Mesh& mesh, int channel, int type, int dimension, dynamic_array<uint8_t>& out)
{
    out.clear();
    if (channel == kShaderChannelColor)
    {
        // Colours ignore the dimension, since both colour types have four components. The typed
        // result is then copied out as raw bytes: 16 per vertex for floats, 4 for packed colours.
        if (type != 0)
        {
            dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
            mesh.GetColors32(colors);
            out.assign(reinterpret_cast<const uint8_t*>(colors.begin()), reinterpret_cast<const uint8_t*>(colors.end()));
        }
        else
        {
            dynamic_array<ColorRGBAf> colors(kMemTempAlloc);
            mesh.GetColors(colors);
            out.assign(reinterpret_cast<const uint8_t*>(colors.begin()), reinterpret_cast<const uint8_t*>(colors.end()));
        }
        return true;
    }
    if (channel < 0 || channel >= kShaderChannelCount || dimension < 2 || dimension > 4)
        return false;
    if (!mesh.GetVertexData().HasChannel(channel))
        return true;
    // Four vertices with three components each need 4 * 4 * 3 = 48 bytes.
    out.resize_uninitialized(static_cast<size_t>(mesh.GetVertexCount()) * sizeof(float) * static_cast<size_t>(dimension));
    if (!ExtractVertexChannel(mesh.GetVertexData(), channel, kVertexFormatFloat, static_cast<uint8_t>(dimension), out.data()))
        out.clear();
    return true;
}

bool Mesh_HasChannel(const Mesh& mesh, int channel)
{
    return channel >= 0 && channel < kShaderChannelCount && mesh.GetVertexData().GetChannel(channel).dimension != 0;
}

void Mesh_SetTrianglesImpl(Mesh& mesh, int32_t subMesh, const int32_t* indices, uint32_t count, bool calculateBounds)
{
    // Sub-mesh -1 stands for the whole mesh: the list is cut down to one sub-mesh and the
    // triangles go into it.
    if (subMesh == -1)
    {
        mesh.SetSubMeshCount(1, true);
        subMesh = 0;
    }
    mesh.SetTriangles(indices, count, subMesh, kPrimitiveTriangles, calculateBounds);
}

void Mesh_RecalculateBounds(Mesh& mesh)
{
    if (!mesh.IsReadable())
    {
        ErrorString(FormatString("Not allowed to call RecalculateBounds() on mesh '%s'", mesh.GetName()));
        return;
    }
    mesh.RecalculateBounds(true);
}

// Returns false without logging and with the mesh unchanged when the streams do not qualify. That
// is why the index scan is finished before the first write, and later checks must also go above
// the block swap.
bool Mesh_SetUIVertexStreams(Mesh& mesh, const MeshUIVertexStreams& streams)
{
    const uint32_t count = streams.vertexCount;
    if (!mesh.IsReadable() || count == 0 || count > kMaxScriptMeshVertexCount || streams.positions == nullptr || streams.colors == nullptr ||
        streams.normals == nullptr || streams.tangents == nullptr || streams.indexCount % 3 != 0 || (streams.indices == nullptr && streams.indexCount != 0))
        return false;
    for (const Vector2f* uv : streams.uvs)
        if (uv == nullptr)
            return false;
    // The sub-mesh's bounds, from the same positions the mesh will hold. A
    // box only takes a strictly smaller (or larger) value, so a vertex seen
    // again changes nothing and the box follows the order in which vertices
    // are first seen. Where the indices first see every vertex in vertex
    // order (quads written one after another do), that box is the whole
    // mesh's, found below; the other orders are encapsulated index by index.
    bool subMeshIsWholeMesh = AreQuadsInVertexOrder(streams.indices, streams.indexCount, count);
    if (!subMeshIsWholeMesh)
    {
        // firstUnseen is the next vertex expected to appear. With 4 vertices, the indices 0, 1, 2,
        // 2, 3, 0 raise it to 4, which equals count, so the boxes match. The indices 0, 2, 1 skip
        // vertex 1, and the value jumps to 5, which no valid index can reach or advance.
        uint32_t firstUnseen = 0;
        for (uint32_t i = 0; i < streams.indexCount; ++i)
        {
            const uint32_t index = static_cast<uint32_t>(streams.indices[i]);
            // Negative indices turn into huge unsigned values and fail here as well.
            if (index >= count)
                return false;
            if (index == firstUnseen)
                ++firstUnseen;
            else if (index > firstUnseen)
                firstUnseen = count + 1;  // out of order: no longer followed
        }
        // Vertices that no triangle uses leave firstUnseen short of count, so the sub-mesh then
        // gets a box of its own.
        subMeshIsWholeMesh = firstUnseen == count;
    }
    MinMaxAABB subMeshBox;
    // This runs only when the scan above did, so each index is known to be in range.
    if (!subMeshIsWholeMesh)
        for (uint32_t i = 0; i < streams.indexCount; ++i)
            subMeshBox.Encapsulate(streams.positions[static_cast<uint32_t>(streams.indices[i])]);

    // Read before the block is swapped or cleared, because users must also hear about channels
    // that the mesh had until now.
    const uint32_t previousChannels = mesh.GetChannelMask();
    // A block another holder still reads (a canvas renderer's) is left to it
    // whole: the mesh starts a new one instead of copying the old geometry,
    // a spare one when there is.
    uint32_t layout[kMaxVertexStreams];
    // A block that belongs to this mesh alone is kept and overwritten in place. Only a shared one
    // is exchanged, first for a spare and, failing that, through Clear.
    const bool tookSpare = !mesh.GetSharedMeshData().IsSoleReference() && TakeSpareBlock(mesh, layout);
    if (!tookSpare && !mesh.GetSharedMeshData().IsSoleReference())
        mesh.Clear(true);
    // What clearing drops besides the vertices.
    mesh.GetWritableBlendShapeData().Clear();
    // A solely owned block did not pass through Clear, so skin and blend shapes from the old
    // geometry must be removed here; they would refer to vertices that are about to be replaced.
    mesh.GetWritableSkin().clear_dealloc();
    mesh.RestoreColorByteOrder(true);
    mesh.ClearSkinCache();

    constexpr uint32_t kChannels = kShaderChannelMaskVertex | (1u << kShaderChannelNormal) | kShaderChannelMaskColor | kShaderChannelMaskTexCoords |
                                   (1u << kShaderChannelTangent);
    // TakeSpareBlock has already filled layout from the block the mesh used to hold. In the other
    // cases the mesh's current block supplies it.
    if (!tookSpare)
        mesh.GetStreamsLayout(layout);
    // Taken only now, since the steps above may have given the mesh a different block.
    VertexData& vertices = mesh.GetWritableVertexData();
    // Every channel of every vertex is written below: nothing is kept or
    // zeroed, and a block of the same size is used again.
    vertices.ResizeForOverwrite(count, kChannels, layout, kDefaultChannelFormats);
    // Serves the layouts that the packed writer cannot handle. It looks up pointer and stride for
    // each channel, so channels split over several streams work too.
    auto copy = [&](int channel, const void* values, uint32_t elementSize) {
        const VertexChannelData target = vertices.GetChannelData(channel);
        if (target.pointer != nullptr)
            CopyIntoChannel(target.pointer, target.stride, values, elementSize, count);
    };
    MinMaxAABB box;
    // One pass suffices when the resized block has the packed layout. Either branch writes all
    // eight channels and leaves the box of all positions behind.
    if (uint8_t* block = PackedUIVertexBlock(vertices))
        WritePackedUIVertices(block, streams, count, box);
    else
    {
        // The box is built from the source stream in vertex order, not read back from the block,
        // and matches what the packed writer finds.
        copy(kShaderChannelVertex, streams.positions, sizeof(Vector3f));
        for (uint32_t i = 0; i < count; ++i)
            box.Encapsulate(streams.positions[i]);
        copy(kShaderChannelNormal, streams.normals, sizeof(Vector3f));
        copy(kShaderChannelColor, streams.colors, sizeof(ColorRGBA32));
        for (int set = 0; set < 4; ++set)
            copy(kShaderChannelTexCoord0 + set, streams.uvs[set], sizeof(Vector2f));
        copy(kShaderChannelTangent, streams.tangents, sizeof(Vector4f));
    }
    // The positions are boxed only once when the triangles cover the whole mesh, which is what the
    // index checks above were for.
    if (subMeshIsWholeMesh)
        subMeshBox = box;
    mesh.SetColorByteOrder(false);

    // The mesh ends up with a single sub-mesh. It is reset to defaults because the resize does not
    // initialise it, and the index buffer is emptied so that nothing of the old triangles remains.
    dynamic_array<SubMesh>& subMeshes = mesh.GetWritableSubMeshes();
    subMeshes.resize_uninitialized(1);
    subMeshes[0] = SubMesh{};
    mesh.GetWritableIndexBuffer().resize_uninitialized(0);
    // Called directly rather than through SetIndices, since the indices were already validated and
    // the ranges and bounds are known or set below.
    mesh.SetIndexData(0, streams.indexCount, streams.indices, kPrimitiveTriangles, kMeshIndicesDefault);
    // Triangles that first use every vertex in order start at vertex 0 and
    // reach the last: the range the scan of the indices would find.
    if (subMeshIsWholeMesh)
    {
        // With 8 vertices the range is first vertex 0 and count 8, with no second pass over the
        // indices.
        SubMesh& subMesh = mesh.GetWritableSubMeshes()[0];
        subMesh.firstVertex = 0;
        subMesh.vertexCount = count;
    }
    else
        mesh.UpdateSubMeshVertexRange(0);
    // The bounds RecalculateBounds would find, from the passes above, set
    // before the users hear of the change (one may take a share of the data).
    mesh.GetWritableSubMeshes()[0].localAABB = streams.indexCount != 0 ? AABB(subMeshBox) : AABB::zero;
    // Both boxes are in place before the two notifications below, so whoever reacts to them reads
    // finished bounds.
    mesh.SetLocalAABB(AABB(box));
    // Combines the old and new channels, and comes after the vertices, indices and sub-mesh are
    // complete.
    mesh.SetChannelsDirty(previousChannels | kChannels, true);
    mesh.SendBoundsNotifications();
    return true;
}

/*
 * Writes and reads the byte layout of cooked meshes: a fixed header, then the vertex positions,
 * then 16-bit triangle indices. The byte after the magic names the byte order, and a swap flag
 * worked out from it and the host steers the multi-byte values that follow. Reading from a stream
 * and checking a block in memory both run CheckHeader before ReadPayload, because the payload is
 * sized and decoded from counts that the header check has bounded. Both report a failure as a
 * message and success as null, while the writer returns a bool.
 */
#include <cmath>
#include <cstring>

#include "PlatformLayer/PhysX/PxCookedMeshFormat.h"

namespace physx
{
namespace
{
bool HostIsBigEndian()
{
    // The lowest-addressed byte of this 1 is 1 on a little-endian host and 0 on a big-endian one.
    const PxU16 probe = 1;
    PxU8 first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

void SwapBytes(void* value, size_t size)
{
    PxU8* bytes = static_cast<PxU8*>(value);
    for (size_t i = 0; i < size / 2; ++i)
    {
        const PxU8 t = bytes[i];
        bytes[i] = bytes[size - 1 - i];
        bytes[size - 1 - i] = t;
    }
}

template <class T>
void Put(std::vector<PxU8>& out, T value, bool swap)
{
    // The value is a by-value copy, so swapping it in place leaves the caller's data in host
    // order.
    if (swap)
        SwapBytes(&value, sizeof(T));
    const PxU8* bytes = reinterpret_cast<const PxU8*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <class T>
T Get(const PxU8* bytes, bool swap)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    if (swap)
        SwapBytes(&value, sizeof(T));
    return value;
}

struct Header
{
    bool swap;
    PxU32 flags, vertices, triangles;
};

const char* CheckHeader(const PxU8* bytes, PxCookedMeshKind::Enum kind, Header& header)
{
    if (std::memcmp(bytes, kCookedMeshMagic, 4) != 0)
        return "not cooked mesh data (bad magic)";
    if (bytes[4] > 1)
        return "unknown byte order";
    // Only single bytes can be read before this is known. Order byte 1 gives swap true on a
    // little-endian host and false on a big-endian one.
    header.swap = (bytes[4] == 1) != HostIsBigEndian();
    if (Get<PxU16>(bytes + 6, header.swap) != kCookedMeshVersion)
        return "unsupported cooked mesh version";
    if (bytes[5] != kind)
        return kind == PxCookedMeshKind::eCONVEX_HULL ? "the cooked data hold no convex hull" : "the cooked data hold no triangle mesh";
    header.flags = Get<PxU32>(bytes + 8, header.swap);
    header.vertices = Get<PxU32>(bytes + 12, header.swap);
    header.triangles = Get<PxU32>(bytes + 16, header.swap);
    const bool hull = kind == PxCookedMeshKind::eCONVEX_HULL;
    if (header.vertices < (hull ? 4u : 1u) || header.vertices > (hull ? kCookedHullMaxVertices : kCookedMeshMaxVertices))
        return "vertex count out of range";
    if (header.triangles < (hull ? 4u : 1u) || header.triangles > kCookedMeshMaxTriangles)
        return "triangle count out of range";
    return nullptr;
}

// The 32-bit sum counts on the limits in CheckHeader having been applied first. A cube with 8
// vertices and 12 triangles needs 96 + 72 = 168 bytes.
PxU32 PayloadSize(const Header& header) { return header.vertices * 12u + header.triangles * 6u; }

const char* ReadPayload(const PxU8* bytes, const Header& header, PxCookedMeshData& data)
{
    data.positions.resize(header.vertices);
    data.indices.resize(static_cast<size_t>(header.triangles) * 3u);
    for (PxU32 i = 0; i < header.vertices; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
            data.positions[i][axis] = Get<float>(bytes + i * 12u + static_cast<PxU32>(axis) * 4u, header.swap);
        if (!data.positions[i].isFinite())
            return "a position is not finite";
    }
    const PxU8* triangles = bytes + header.vertices * 12u;
    for (size_t i = 0; i < data.indices.size(); ++i)
    {
        data.indices[i] = Get<PxU16>(triangles + i * 2u, header.swap);
        // Code that uses the mesh looks up positions by these indices without a check, so an index
        // equal to the count is refused too: 8 vertices allow 0 to 7.
        if (data.indices[i] >= header.vertices)
            return "a triangle index is not below the vertex count";
    }
    return nullptr;
}
}

bool PxWriteCookedMesh(const PxCookedMeshData& data, bool bigEndian, PxOutputStream& stream)
{
    const size_t vertices = data.positions.size();
    const size_t triangles = data.indices.size() / 3;
    const bool hull = data.kind == PxCookedMeshKind::eCONVEX_HULL;
    if (data.indices.size() % 3 != 0 || vertices < (hull ? 4u : 1u) || vertices > (hull ? kCookedHullMaxVertices : kCookedMeshMaxVertices) ||
        triangles < (hull ? 4u : 1u) || triangles > kCookedMeshMaxTriangles)
        return false;
    const bool swap = bigEndian != HostIsBigEndian();
    std::vector<PxU8> out;
    out.reserve(kCookedMeshHeaderSize + vertices * 12 + triangles * 6);
    out.insert(out.end(), kCookedMeshMagic, kCookedMeshMagic + 4);
    out.push_back(bigEndian ? 1 : 0);
    out.push_back(data.kind);
    Put<PxU16>(out, kCookedMeshVersion, swap);
    Put<PxU32>(out, data.flags, swap);
    Put<PxU32>(out, static_cast<PxU32>(vertices), swap);
    Put<PxU32>(out, static_cast<PxU32>(triangles), swap);
    for (const PxVec3& p : data.positions)
    {
        Put<float>(out, p.x, swap);
        Put<float>(out, p.y, swap);
        Put<float>(out, p.z, swap);
    }
    for (PxU16 index : data.indices)
    {
        // The bytes are still only in the local buffer, so a bad index leaves the stream
        // untouched.
        if (index >= vertices)
            return false;
        Put<PxU16>(out, index, swap);
    }
    return stream.write(out.data(), static_cast<PxU32>(out.size())) == out.size();
}

const char* PxReadCookedMesh(PxInputStream& stream, PxCookedMeshKind::Enum kind, PxCookedMeshData& data)
{
    PxU8 head[kCookedMeshHeaderSize];
    if (stream.read(head, kCookedMeshHeaderSize) != kCookedMeshHeaderSize)
        return "cooked mesh data truncated";
    Header header;
    if (const char* problem = CheckHeader(head, kind, header))
        return problem;
    // Read in pieces, so that counts from a damaged header cost no more
    // memory than the stream really holds.
    const PxU32 size = PayloadSize(header);
    // A size of 150000 is read as 65536, 65536 and 18928 bytes, and a short read stops before the
    // next piece is allocated.
    constexpr PxU32 kPiece = 1u << 16;
    std::vector<PxU8> payload;
    while (payload.size() < size)
    {
        const PxU32 offset = static_cast<PxU32>(payload.size());
        const PxU32 piece = size - offset < kPiece ? size - offset : kPiece;
        payload.resize(offset + piece);
        if (stream.read(payload.data() + offset, piece) != piece)
            return "cooked mesh data truncated";
    }
    data.kind = kind;
    data.flags = header.flags;
    if (const char* problem = ReadPayload(payload.data(), header, data))
    {
        // Decoding may have filled part of the data, so the caller gets a default object rather
        // than a half-read mesh.
        data = PxCookedMeshData();
        return problem;
    }
    return nullptr;
}

const char* PxCheckCookedMesh(const void* bytes, PxU32 length, PxCookedMeshKind::Enum kind)
{
    // The length test comes first so that subtracting the header size further down cannot wrap.
    if (bytes == nullptr || length < kCookedMeshHeaderSize)
        return "cooked mesh data truncated";
    const PxU8* data = static_cast<const PxU8*>(bytes);
    Header header;
    if (const char* problem = CheckHeader(data, kind, header))
        return problem;
    // The length must match exactly here, whereas the stream reader leaves bytes after the payload
    // unread.
    if (length - kCookedMeshHeaderSize != PayloadSize(header))
        return length - kCookedMeshHeaderSize < PayloadSize(header) ? "cooked mesh data truncated" : "cooked mesh data longer than their counts";
    PxCookedMeshData scratch;
    return ReadPayload(data + kCookedMeshHeaderSize, header, scratch);
}
}

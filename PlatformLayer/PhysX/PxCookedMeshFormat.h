#pragma once
#include <vector>

#include "PlatformLayer/PhysX/PxIO.h"
#include "PlatformLayer/PhysX/PxMath.h"

// The cooked-mesh bytes, one layout for triangle meshes and convex hulls:
//
// | offset      | size | field                                                  |
// |-------------|------|--------------------------------------------------------|
// | 0           | 4    | magic "KCMH"                                           |
// | 4           | 1    | byte order of all that follows: 0 little, 1 big endian |
// | 5           | 1    | kind: 0 triangle mesh, 1 convex hull                   |
// | 6           | 2    | version (1)                                            |
// | 8           | 4    | flags: bit 0 front faces are wound the other way       |
// | 12          | 4    | vertex count V (1 to 65535; a hull 4 to 256)           |
// | 16          | 4    | triangle count T (at least 1; a hull at least 4)       |
// | 20          | 12 V | positions: x, y, z as 32-bit floats                    |
// | 20 + 12 V   | 6 T  | triangles: three 16-bit vertex indices each            |
//
// The whole is exactly 20 + 12 V + 6 T bytes; a hull's triangles are its
// faces, wound outwards.
namespace physx
{
constexpr PxU8 kCookedMeshMagic[4] = {'K', 'C', 'M', 'H'};
constexpr PxU16 kCookedMeshVersion = 1;
constexpr PxU32 kCookedMeshHeaderSize = 20;
constexpr PxU32 kCookedMeshFlipNormals = 1u << 0;
constexpr PxU32 kCookedMeshMaxVertices = 65535;
// Vertices a cooked hull keeps.
constexpr PxU32 kCookedHullMaxVertices = 256;
// Triangles a cooked mesh may hold: bounds what bytes from outside can ask for.
constexpr PxU32 kCookedMeshMaxTriangles = 1u << 24;

struct PxCookedMeshKind
{
    enum Enum : PxU8
    {
        eTRIANGLE_MESH = 0,
        eCONVEX_HULL = 1,
    };
};

struct PxCookedMeshData
{
    PxCookedMeshKind::Enum kind = PxCookedMeshKind::eTRIANGLE_MESH;
    PxU32 flags = 0;
    std::vector<PxVec3> positions;
    std::vector<PxU16> indices;
};

// Writes the bytes in the byte order asked for; false when the data break
// the counts above.
bool PxWriteCookedMesh(const PxCookedMeshData& data, bool bigEndian, PxOutputStream& stream);
// Reads and checks one cooked mesh of the kind: null on success, else what is
// wrong (nothing is kept). Reads exactly the mesh's bytes from the stream.
const char* PxReadCookedMesh(PxInputStream& stream, PxCookedMeshKind::Enum kind, PxCookedMeshData& data);
// The checks of PxReadCookedMesh over bytes in memory, with the length known:
// it must be the mesh's length exactly.
const char* PxCheckCookedMesh(const void* bytes, PxU32 length, PxCookedMeshKind::Enum kind);
}

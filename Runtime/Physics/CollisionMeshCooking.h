#pragma once
#include <cstdint>

class Matrix4x4f;
class Mesh;
template <typename T>
class dynamic_array;
namespace physx
{
class PxOutputStream;
}

// Cooking a mesh's collision data into the kit's meshes. A transform with
// type flags other than 0 is baked into the positions first; a mirroring one
// (flag 4) turns the triangles' front faces over. Main thread.

// Cooked bytes of the mesh into the stream; false (with the error) when the
// mesh gives no collision data or the hull cannot be made.
bool CookMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& matrix, uint32_t transformTypeFlags, physx::PxOutputStream& stream);
// A kit triangle mesh or convex mesh (as an untyped pointer), or null.
void* CreateCookedMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& matrix, uint32_t transformTypeFlags, float skinWidth);
// The cooked bytes, in the byte order asked for; empty on failure.
void CookMeshToBytes(const Mesh& mesh, bool convex, bool inflate, bool bigEndian, dynamic_array<uint8_t>& bytes);
// A kit mesh from cooked bytes of outside origin, checked first: null (with
// the error) for bytes that are not a whole mesh of that kind.
void* CreateKitMeshFromCookedData(bool convex, const void* bytes, uint32_t length);
void ReleaseCookedTriangleMesh(void* mesh);
void ReleaseCookedConvexMesh(void* mesh);

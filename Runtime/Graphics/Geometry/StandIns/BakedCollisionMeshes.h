#pragma once
#include <cstdint>

class Mesh;

// The mesh's bridge to the physics module's baked collision meshes: each call
// is counted and goes to IPhysics (cooking, kit mesh release, meshes from
// cooked bytes); without the physics module a bake or a creation answers a
// token that names nothing.
struct BakedCollisionMeshCalls
{
    int32_t bakes[2];             // per kind (0 triangle, 1 convex)
    int32_t createdFromCooked[2]; // per kind
    int32_t triangleReleases;
    int32_t convexReleases;
};

BakedCollisionMeshCalls& GetBakedCollisionMeshCalls();
void ResetBakedCollisionMeshCalls();

void* BakeCollisionMesh(Mesh& mesh, int32_t kind);
void ReleaseTriangleMesh(void* handle);
void ReleaseConvexMesh(void* handle);
// From stored cooked bytes (kind 1 convex, 0 triangle); null without bytes.
void* CreateMeshFromCookedData(int32_t kind, const void* bytes, uint32_t byteCount);

#include "Runtime/Graphics/Geometry/StandIns/BakedCollisionMeshes.h"

namespace
{
BakedCollisionMeshCalls s_Calls = {};
// Handles are addresses inside this block: distinct, never dereferenced.
char s_Tokens[2];
} // namespace

BakedCollisionMeshCalls& GetBakedCollisionMeshCalls() { return s_Calls; }
void ResetBakedCollisionMeshCalls() { s_Calls = {}; }

void* BakeCollisionMesh(Mesh&, int32_t kind)
{
    if (kind != 0 && kind != 1)
        return nullptr;
    ++s_Calls.bakes[kind];
    return &s_Tokens[kind];
}

void ReleaseTriangleMesh(void* handle)
{
    if (handle != nullptr)
        ++s_Calls.triangleReleases;
}

void ReleaseConvexMesh(void* handle)
{
    if (handle != nullptr)
        ++s_Calls.convexReleases;
}

void* CreateMeshFromCookedData(int32_t kind, const void* bytes, uint32_t byteCount)
{
    if ((kind != 0 && kind != 1) || bytes == nullptr || byteCount == 0)
        return nullptr;
    ++s_Calls.createdFromCooked[kind];
    return &s_Tokens[kind];
}

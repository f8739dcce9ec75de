/*
 * Forwards baking, creation and release of collision meshes to the physics module and counts each
 * accepted call in one shared record. A bad kind, missing bytes or a null handle returns before
 * the count. Without the module, bake and create hand out one token address per kind, which the
 * release functions recognise and keep away from the module.
 */
#include "Runtime/Graphics/Geometry/StandIns/BakedCollisionMeshes.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"

namespace
{
BakedCollisionMeshCalls s_Calls = {};
// Without the physics module, handles are addresses inside this block:
// distinct, never dereferenced.
char s_Tokens[2];

bool IsToken(const void* handle) { return handle == &s_Tokens[0] || handle == &s_Tokens[1]; }
} // namespace

BakedCollisionMeshCalls& GetBakedCollisionMeshCalls() { return s_Calls; }
void ResetBakedCollisionMeshCalls() { s_Calls = {}; }

void* BakeCollisionMesh(Mesh& mesh, int32_t kind)
{
    if (kind != 0 && kind != 1)
        return nullptr;
    ++s_Calls.bakes[kind];
    if (IPhysics* physics = GetIPhysics())
        return physics->CreateCookedMesh(mesh, kind == 1, false, Matrix4x4f::identity, 0, 0.0f);
    return &s_Tokens[kind];
}

void ReleaseTriangleMesh(void* handle)
{
    if (handle == nullptr)
        return;
    ++s_Calls.triangleReleases;
    // A token may be released after the module has become available, so having a module is not
    // enough: it would be handed an address it did not create.
    if (IPhysics* physics = GetIPhysics(); physics != nullptr && !IsToken(handle))
        physics->ReleaseKitMesh(handle);
}

void ReleaseConvexMesh(void* handle)
{
    if (handle == nullptr)
        return;
    ++s_Calls.convexReleases;
    if (IPhysics* physics = GetIPhysics(); physics != nullptr && !IsToken(handle))
        physics->ReleaseKitConvexMesh(handle);
}

void* CreateMeshFromCookedData(int32_t kind, const void* bytes, uint32_t byteCount)
{
    if ((kind != 0 && kind != 1) || bytes == nullptr || byteCount == 0)
        return nullptr;
    ++s_Calls.createdFromCooked[kind];
    if (IPhysics* physics = GetIPhysics())
        return physics->CreateMeshFromCookedData(kind == 1, bytes, byteCount);
    return &s_Tokens[kind];
}

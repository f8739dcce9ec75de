/*
 * Turns a mesh's extracted geometry into PhysX collision meshes, either as live kit objects or as
 * bytes to store. CookMesh is the common core: it extracts and welds the geometry, bakes in a
 * transform if asked, and writes cooked bytes to a stream. The two callers here set up a growing
 * MemoryStream and temporary cooking parameters around it, then either let the kit read the stream
 * back or copy its bytes out. Stored bytes take another path, in which they are checked before the
 * kit parses them. Kit meshes travel as untyped pointers, so the convex flag used to make one must
 * also pick its release function.
 */
#include "Runtime/Physics/CollisionMeshCooking.h"

#include <cstdio>
#include <cstring>

#include "PlatformLayer/PhysX/PxCookedMeshFormat.h"
#include "PlatformLayer/PhysX/PxCookedMeshes.h"
#include "PlatformLayer/PhysX/PxCooking.h"
#include "PlatformLayer/PhysX/PxPhysics.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsKit.h"

namespace
{
// The hull's vertex limit and the triangle mesh's convex-edge threshold.
constexpr physx::PxU16 kHullVertexLimit = 256;
constexpr float kConvexEdgeThreshold = 0.001f;

// Sets the cooking's skin width or target for one cooking and puts the old
// parameters back afterwards.
class CookingParamsScope
{
public:
    // Copies the parameters before a caller changes them. The destructor then restores them on
    // every way out, including the early returns after a failed cooking.
    explicit CookingParamsScope(physx::PxCooking& cooking) : m_Cooking(cooking), m_Saved(cooking.getParams()) {}
    ~CookingParamsScope() { m_Cooking.setParams(m_Saved); }
    // Hands out a copy of the saved parameters, so a caller changes one field, passes the copy to
    // setParams and leaves the rest as they were.
    physx::PxCookingParams Current() const { return m_Saved; }

private:
    physx::PxCooking& m_Cooking;
    physx::PxCookingParams m_Saved;
};
}

// Uses whatever parameters the cooking object holds at the time, so callers must set skin width or
// target platform before the call.
bool CookMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& matrix, uint32_t transformTypeFlags, physx::PxOutputStream& stream)
{
    physx::PxCooking* cooking = GetPhysicsCooking();
    if (cooking == nullptr)
        return false;
    CollisionMeshData data;
    if (!ExtractCollisionMeshData(mesh, data))
        return false;
    // With flags of 0 the matrix is not read at all. Otherwise each position is replaced by its
    // transformed one, and the result must not be scaled again by the shape.
    if (transformTypeFlags != 0)
    {
        for (Vector3f& p : data.positions)
            p = matrix.MultiplyPoint3(p);
    }
    if (!convex)
    {
        physx::PxTriangleMeshDesc desc;
        desc.points = {static_cast<physx::PxU32>(data.positions.size()), sizeof(Vector3f), data.positions.data()};
        // One triangle is three 16-bit indices, so the stride is 6 bytes: 12 indices give a count
        // of 4.
        desc.triangles = {static_cast<physx::PxU32>(data.triangles.size() / 3), 3 * sizeof(uint16_t), data.triangles.data()};
        desc.flags = physx::PxMeshFlag::e16_BIT_INDICES;
        // Mirroring the positions reverses the winding of each triangle, so the flag has the kit
        // turn the faces back outwards.
        if ((transformTypeFlags & kOddNegativeScaleTransform) != 0)
            desc.flags |= physx::PxMeshFlag::eFLIPNORMALS;
        desc.convexEdgeThreshold = kConvexEdgeThreshold;
        // An empty triangle list fails here before the kit is called.
        return !data.triangles.empty() && cooking->cookTriangleMesh(desc, stream);
    }
    // The hull is computed from the points alone. The triangles are not passed on, although
    // extraction has already required them to be valid.
    physx::PxConvexMeshDesc desc;
    desc.points = {static_cast<physx::PxU32>(data.positions.size()), sizeof(Vector3f), data.positions.data()};
    desc.flags = physx::PxConvexFlag::eCOMPUTE_CONVEX | (inflate ? physx::PxConvexFlag::eINFLATE_CONVEX : 0);
    desc.vertexLimit = kHullVertexLimit;
    if (cooking->cookConvexMesh(desc, stream))
        return true;
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "Failed to create Convex Mesh from source mesh \"%s\". Source mesh is likely have too many smooth surface regions. Please reduce the "
                  "surface smoothness of the source mesh. Alternatively turn on Inflate Mesh and increase the Skin Width sufficiently for this mesh.",
                  mesh.GetName());
    ErrorStringObject(text, mesh.GetInstanceID());
    return false;
}

void* CreateCookedMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& matrix, uint32_t transformTypeFlags, float skinWidth)
{
    physx::PxCooking* cooking = GetPhysicsCooking();
    physx::PxPhysics* kit = GetPhysicsKit();
    if (cooking == nullptr || kit == nullptr)
        return nullptr;
    // Starts empty and owns its block. Writing and reading keep separate positions, so the kit
    // reads from the first byte without a rewind.
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    CookingParamsScope scope(*cooking);
    physx::PxCookingParams params = scope.Current();
    params.skinWidth = skinWidth;
    cooking->setParams(params);
    if (!CookMesh(mesh, convex, inflate, matrix, transformTypeFlags, stream))
        return nullptr;
    if (convex)
        return kit->createConvexMesh(stream);
    return kit->createTriangleMesh(stream);
}

void CookMeshToBytes(const Mesh& mesh, bool convex, bool inflate, bool bigEndian, dynamic_array<uint8_t>& bytes)
{
    // Cleared before the first possible return, so no failure leaves bytes of an earlier call
    // behind.
    bytes.clear();
    physx::PxCooking* cooking = GetPhysicsCooking();
    if (cooking == nullptr)
        return;
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    CookingParamsScope scope(*cooking);
    physx::PxCookingParams params = scope.Current();
    params.targetPlatform = bigEndian ? physx::PxPlatform::ePLAYSTATION3 : physx::PxPlatform::ePC;
    cooking->setParams(params);
    // Flags of 0 keep the positions in the mesh's own space, and the skin width stays the one
    // already set in the cooking object.
    if (!CookMesh(mesh, convex, inflate, Matrix4x4f::identity, 0, stream))
        return;
    bytes.insert(bytes.end(), stream.GetData(), stream.GetData() + stream.GetWrittenLength());
}

void* CreateKitMeshFromCookedData(bool convex, const void* bytes, uint32_t length)
{
    physx::PxPhysics* kit = GetPhysicsKit();
    if (kit == nullptr || bytes == nullptr || length == 0)
        return nullptr;
    const physx::PxCookedMeshKind::Enum kind = convex ? physx::PxCookedMeshKind::eCONVEX_HULL : physx::PxCookedMeshKind::eTRIANGLE_MESH;
    // The check returns null for acceptable bytes and otherwise a text naming the problem, which
    // goes into the error. It has to come before the kit's create call, which gets only a stream
    // and no expected kind.
    if (const char* problem = physx::PxCheckCookedMesh(bytes, length, kind))
    {
        const core::string text = core::string("Could not create a collision mesh from its cooked data: ") + problem + ".";
        ErrorString(text.c_str());
        return nullptr;
    }
    // The cast only satisfies the stream's constructor: the create calls take an input stream and
    // just read. Over a caller's buffer the full length is readable although nothing was written.
    MemoryStream stream(static_cast<uint8_t*>(const_cast<void*>(bytes)), length, kMemTempAlloc);
    if (convex)
        return kit->createConvexMesh(stream);
    return kit->createTriangleMesh(stream);
}

// The untyped pointer is cast without a check, so it must come from a non-convex creation. Null is
// ignored.
void ReleaseCookedTriangleMesh(void* mesh)
{
    if (mesh != nullptr)
        static_cast<physx::PxTriangleMesh*>(mesh)->release();
}

void ReleaseCookedConvexMesh(void* mesh)
{
    if (mesh != nullptr)
        static_cast<physx::PxConvexMesh*>(mesh)->release();
}

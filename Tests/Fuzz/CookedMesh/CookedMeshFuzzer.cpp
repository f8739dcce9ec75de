// Arbitrary bytes as cooked mesh data. The first byte picks the kind (even:
// a triangle mesh, odd: a convex hull); the rest are the cooked bytes, first
// checked in memory, then read through a stream into a kit mesh, which is
// raycast, swept and overlapped. Nothing may crash, hang or leak.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformLayer/PhysX/PxCookedMeshFormat.h"
#include "PlatformLayer/PhysX/PxCookedMeshes.h"
#include "PlatformLayer/PhysX/PxPhysicsAPI.h"

namespace
{
using namespace physx;

class HeapAllocator : public PxAllocatorCallback
{
public:
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up to 16:
    // 20 becomes 32, and 32 stays 32.
    void* allocate(size_t size, const char*, const char*, int) override { return std::aligned_alloc(16, (size + 15) & ~size_t(15)); }
    void deallocate(void* ptr) override { std::free(ptr); }
};

// Broken data is the normal case here, so the library's reports are dropped.
class SilentErrors : public PxErrorCallback
{
public:
    void reportError(PxErrorCode::Enum, const char*, const char*, int) override {}
};

class Sink : public PxOutputStream
{
public:
    // Always takes the whole buffer and says so, so cooking never sees a short write.
    PxU32 write(const void* source, PxU32 count) override
    {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + count);
        return count;
    }
    std::vector<uint8_t> bytes;
};

// Keeps a pointer to the input without copying it, so the input has to outlive the stream.
class Source : public PxInputStream
{
public:
    Source(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    PxU32 read(void* destination, PxU32 count) override
    {
        // m_Position never passes m_Size, so the subtraction cannot wrap. With 10 bytes, position
        // 8 and a count of 4, n is 2, and the short count tells the reader that the data has
        // ended.
        const size_t n = count < m_Size - m_Position ? count : m_Size - m_Position;
        if (n > 0)
            std::memcpy(destination, m_Data + m_Position, n);
        m_Position += n;
        return static_cast<PxU32>(n);
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// Static because the foundation keeps using both callbacks for as long as it lives.
HeapAllocator s_Allocator;
SilentErrors s_Errors;
PxPhysics* s_Physics = nullptr;
PxCooking* s_Cooking = nullptr;

// Puts the kind byte in front, where LLVMFuzzerTestOneInput takes it off again.
void WriteSeed(const std::string& folder, const char* name, uint8_t kind, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.put(static_cast<char>(kind));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteSeeds(const std::string& folder)
{
    // The corners of a cube from -1 to 1, one bit of i for each axis: 5 gives (1, -1, 1).
    std::vector<PxVec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(PxVec3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f));
    // Two triangles each for the faces at z = -1 and z = 1. The stride of 6 below is three 16-bit
    // indices.
    const PxU16 triangles[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6};
    for (bool big : {false, true})
    {
        PxCookingParams params = s_Cooking->getParams();
        // The target platform decides the byte order of the cooked data. The setting stays on
        // s_Cooking after the loop, which does not matter to the inputs, as they never cook.
        params.targetPlatform = big ? PxPlatform::ePLAYSTATION3 : PxPlatform::ePC;
        s_Cooking->setParams(params);
        PxTriangleMeshDesc mesh;
        mesh.points = {8, sizeof(PxVec3), corners.data()};
        mesh.triangles = {4, 6, triangles};
        mesh.flags = PxMeshFlag::e16_BIT_INDICES;
        Sink meshBytes;
        if (s_Cooking->cookTriangleMesh(mesh, meshBytes))
            WriteSeed(folder, big ? "mesh.big" : "mesh.little", 0, meshBytes.bytes);
        PxConvexMeshDesc hull;
        hull.points = {8, sizeof(PxVec3), corners.data()};
        hull.flags = PxConvexFlag::eCOMPUTE_CONVEX;
        Sink hullBytes;
        if (s_Cooking->cookConvexMesh(hull, hullBytes))
            WriteSeed(folder, big ? "hull.big" : "hull.little", 1, hullBytes.bytes);
    }
}

void Query(const PxGeometry& geometry)
{
    PxRaycastHit hit;
    // The ray runs down from y = 5 to y = -5, so it meets the top of the seed hull at y = 1 after
    // a distance of 4.
    PxGeometryQuery::raycast(PxVec3(0.1f, 5.0f, 0.2f), PxVec3(0.0f, -1.0f, 0.0f), geometry, PxTransform(PxIdentity), 10.0f,
                             PxHitFlag::eDEFAULT | PxHitFlag::eMESH_BOTH_SIDES, 1, &hit);
    PxSweepHit sweep;
    // The sphere's lowest point starts at 3.7 and reaches the top of the seed hull after 2.7.
    PxGeometryQuery::sweep(PxVec3(0.0f, -1.0f, 0.0f), 10.0f, PxSphereGeometry(0.3f), PxTransform(PxVec3(0.0f, 4.0f, 0.0f)), geometry,
                           PxTransform(PxIdentity), sweep, PxHitFlag::eDEFAULT | PxHitFlag::eMTD);
    PxGeometryQuery::overlap(PxBoxGeometry(0.5f, 0.5f, 0.5f), PxTransform(PxIdentity), geometry, PxTransform(PxIdentity));
    PxGeometryQuery::getWorldBounds(geometry, PxTransform(PxIdentity));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Physics and cooking are both made from the foundation, so it comes first. The seeds come
    // last because they need s_Cooking.
    PxFoundation* foundation = PxCreateFoundation(PX_PHYSICS_VERSION, s_Allocator, s_Errors);
    s_Physics = PxCreatePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
    s_Cooking = PxCreateCooking(PX_PHYSICS_VERSION, *foundation, PxCookingParams(PxTolerancesScale()));
    if (const char* seeds = std::getenv("KESTU_FUZZ_SEED_DIR"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool hull = (data[0] & 1) != 0;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    // The result is ignored on purpose of coverage: bytes the check refuses still go through the
    // stream, so both readers meet every input.
    PxCheckCookedMesh(bytes, static_cast<PxU32>(length), hull ? PxCookedMeshKind::eCONVEX_HULL : PxCookedMeshKind::eTRIANGLE_MESH);
    Source source(bytes, length);
    if (hull)
    {
        // Null when the bytes are refused, and then there is nothing to query or release.
        if (PxConvexMesh* mesh = s_Physics->createConvexMesh(source))
        {
            Query(PxConvexMeshGeometry(mesh));
            mesh->release();
        }
        return 0;
    }
    if (PxTriangleMesh* mesh = s_Physics->createTriangleMesh(source))
    {
        // The negative y scale mirrors the mesh and the 2 stretches it, so the seed's corners at y
        // = 1 land at y = -2 and the queries meet an uneven, flipped scale.
        Query(PxTriangleMeshGeometry(mesh, PxMeshScale(PxVec3(1.0f, -2.0f, 1.0f), PxQuat(PxIdentity))));
        mesh->release();
    }
    return 0;
}

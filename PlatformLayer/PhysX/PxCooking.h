#pragma once
#include "PlatformLayer/PhysX/PxFoundation.h"
#include "PlatformLayer/PhysX/PxIO.h"
#include "PlatformLayer/PhysX/PxScene.h"

// The cooking object: turns meshes into cooked bytes (PxCookedMeshFormat.h)
// that PxPhysics makes meshes from. The big-endian target (ePLAYSTATION3)
// writes big-endian bytes, every other target little-endian ones.
namespace physx
{
// Where a descriptor's array lives: count items, stride bytes apart.
struct PxBoundedData
{
    PxU32 count = 0;
    PxU32 stride = 0;
    const void* data = nullptr;
};

struct PxMeshFlag
{
    enum Enum : PxU16
    {
        eFLIPNORMALS = 1u << 0,
        e16_BIT_INDICES = 1u << 1,
    };
};
using PxMeshFlags = PxU16;

struct PxTriangleMeshDesc
{
    PxBoundedData points;
    // 16-bit indices with e16_BIT_INDICES, else 32-bit ones.
    PxBoundedData triangles;
    PxMeshFlags flags = 0;
    const void* materialIndices = nullptr;
    PxReal convexEdgeThreshold = 0.001f;
    bool isValid() const;
};

struct PxConvexFlag
{
    enum Enum : PxU16
    {
        eFLIPNORMALS = 1u << 0,
        e16_BIT_INDICES = 1u << 1,
        eCOMPUTE_CONVEX = 1u << 2,
        // Faces are pushed out by the cooking parameters' skin width.
        eINFLATE_CONVEX = 1u << 3,
    };
};
using PxConvexFlags = PxU16;

struct PxConvexMeshDesc
{
    PxBoundedData points;
    PxBoundedData polygons;
    PxBoundedData indices;
    PxConvexFlags flags = 0;
    // The hull keeps at most this many vertices (and never more than 256).
    PxU16 vertexLimit = 256;
    bool isValid() const;
};

struct PxConvexMeshCookingResult
{
    enum Enum : PxI32
    {
        eSUCCESS = 0,
        eZERO_AREA_TEST_FAILED = 1,
        eFAILURE = 2,
    };
};

struct PxPlatform
{
    enum Enum : PxI32
    {
        ePC = 0,
        eXENON = 1,
        ePLAYSTATION3 = 2,
        eARM = 3,
    };
};

struct PxCookingParams
{
    explicit PxCookingParams(const PxTolerancesScale& sc) : scale(sc) {}
    PxPlatform::Enum targetPlatform = PxPlatform::ePC;
    PxReal skinWidth = 0.025f;
    PxTolerancesScale scale;
};

class PxCooking : public PxUserAllocated
{
public:
    void release();
    const PxCookingParams& getParams() const { return m_Params; }
    void setParams(const PxCookingParams& params) { m_Params = params; }
    // False (with an error, nothing written) for an invalid descriptor.
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream);
    // Only hulls computed from points (eCOMPUTE_CONVEX) are cooked; false
    // when the points span no volume.
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream, PxConvexMeshCookingResult::Enum* condition = nullptr);

private:
    friend PxCooking* PxCreateCooking(PxU32, PxFoundation&, const PxCookingParams&);
    explicit PxCooking(const PxCookingParams& params) : m_Params(params) {}
    ~PxCooking() = default;
    PxCookingParams m_Params;
};

// Null for another version.
PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);
}

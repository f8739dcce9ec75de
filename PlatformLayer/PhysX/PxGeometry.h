#pragma once
#include "PlatformLayer/PhysX/PxMath.h"

// Shape geometries, in the shape's local frame. A capsule lies along its X
// axis (halfHeight is half the length of its cylinder); a plane is x = 0 with
// its solid side towards negative x. Mesh geometries point at a cooked mesh
// (PxCookedMeshes.h), which must outlive every shape using it.
namespace physx
{
class PxConvexMesh;
class PxTriangleMesh;
struct PxGeometryType
{
    enum Enum : PxI32
    {
        eSPHERE,
        ePLANE,
        eCAPSULE,
        eBOX,
        eCONVEXMESH,
        eTRIANGLEMESH,
        eHEIGHTFIELD,
        eGEOMETRY_COUNT,
        eINVALID = -1,
    };
};

class PxGeometry
{
public:
    PxGeometryType::Enum getType() const { return mType; }

protected:
    explicit PxGeometry(PxGeometryType::Enum type) : mType(type) {}
    PxGeometryType::Enum mType;
};

class PxBoxGeometry : public PxGeometry
{
public:
    PxBoxGeometry() : PxGeometry(PxGeometryType::eBOX), halfExtents(0.0f) {}
    explicit PxBoxGeometry(const PxVec3& extents) : PxGeometry(PxGeometryType::eBOX), halfExtents(extents) {}
    PxBoxGeometry(PxReal hx, PxReal hy, PxReal hz) : PxGeometry(PxGeometryType::eBOX), halfExtents(hx, hy, hz) {}
    bool isValid() const { return halfExtents.isFinite() && halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f; }

    PxVec3 halfExtents;
};

class PxSphereGeometry : public PxGeometry
{
public:
    PxSphereGeometry() : PxGeometry(PxGeometryType::eSPHERE), radius(0.0f) {}
    explicit PxSphereGeometry(PxReal r) : PxGeometry(PxGeometryType::eSPHERE), radius(r) {}
    bool isValid() const { return std::isfinite(radius) && radius > 0.0f; }

    PxReal radius;
};

class PxCapsuleGeometry : public PxGeometry
{
public:
    PxCapsuleGeometry() : PxGeometry(PxGeometryType::eCAPSULE), radius(0.0f), halfHeight(0.0f) {}
    PxCapsuleGeometry(PxReal r, PxReal hh) : PxGeometry(PxGeometryType::eCAPSULE), radius(r), halfHeight(hh) {}
    bool isValid() const { return std::isfinite(radius) && std::isfinite(halfHeight) && radius > 0.0f && halfHeight >= 0.0f; }

    PxReal radius;
    PxReal halfHeight;
};

class PxPlaneGeometry : public PxGeometry
{
public:
    PxPlaneGeometry() : PxGeometry(PxGeometryType::ePLANE) {}
    bool isValid() const { return true; }
};

// A mesh's vertices are scaled along the axes of the rotation's frame:
// v' = q^-1 * (scale * (q * v)).
class PxMeshScale
{
public:
    PxMeshScale() : scale(1.0f), rotation(PxIdentity) {}
    PxMeshScale(const PxVec3& s, const PxQuat& r) : scale(s), rotation(r) {}
    bool isIdentity() const { return scale == PxVec3(1.0f); }
    PxVec3 transform(const PxVec3& v) const { return rotation.rotateInv(scale.multiply(rotation.rotate(v))); }
    // The inverse applied to a point.
    PxVec3 inverseTransform(const PxVec3& v) const
    {
        const PxVec3 r = rotation.rotate(v);
        return rotation.rotateInv(PxVec3(r.x / scale.x, r.y / scale.y, r.z / scale.z));
    }
    // Scaling with an odd number of negative axes turns triangles inside out.
    bool mirrors() const { return scale.x * scale.y * scale.z < 0.0f; }

    PxVec3 scale;
    PxQuat rotation;
};

class PxConvexMeshGeometry : public PxGeometry
{
public:
    PxConvexMeshGeometry() : PxGeometry(PxGeometryType::eCONVEXMESH) {}
    explicit PxConvexMeshGeometry(PxConvexMesh* mesh, const PxMeshScale& meshScale = PxMeshScale())
        : PxGeometry(PxGeometryType::eCONVEXMESH), scale(meshScale), convexMesh(mesh)
    {
    }
    bool isValid() const;

    PxMeshScale scale;
    PxConvexMesh* convexMesh = nullptr;
};

struct PxMeshGeometryFlag
{
    enum Enum : PxU8
    {
        eDOUBLE_SIDED = 1u << 1,
    };
};
using PxMeshGeometryFlags = PxU8;

class PxTriangleMeshGeometry : public PxGeometry
{
public:
    PxTriangleMeshGeometry() : PxGeometry(PxGeometryType::eTRIANGLEMESH) {}
    explicit PxTriangleMeshGeometry(PxTriangleMesh* mesh, const PxMeshScale& meshScale = PxMeshScale(), PxMeshGeometryFlags flags = 0)
        : PxGeometry(PxGeometryType::eTRIANGLEMESH), scale(meshScale), meshFlags(flags), triangleMesh(mesh)
    {
    }
    bool isValid() const;

    PxMeshScale scale;
    PxMeshGeometryFlags meshFlags = 0;
    PxTriangleMesh* triangleMesh = nullptr;
};

// Any one geometry by value.
class PxGeometryHolder
{
public:
    PxGeometryHolder() : m_Any() {}
    explicit PxGeometryHolder(const PxGeometry& geometry) { storeAny(geometry); }

    PxGeometryType::Enum getType() const { return m_Any.base.getType(); }
    const PxGeometry& any() const { return m_Any.base; }
    const PxBoxGeometry& box() const { return m_Any.box; }
    const PxSphereGeometry& sphere() const { return m_Any.sphere; }
    const PxCapsuleGeometry& capsule() const { return m_Any.capsule; }
    const PxPlaneGeometry& plane() const { return m_Any.plane; }
    const PxConvexMeshGeometry& convexMesh() const { return m_Any.convex; }
    const PxTriangleMeshGeometry& triangleMesh() const { return m_Any.mesh; }
    // False (and nothing stored) for a geometry of a type this kit cannot hold.
    bool storeAny(const PxGeometry& geometry);

private:
    union Any
    {
        Any() : plane() {}
        PxGeometry base;
        PxBoxGeometry box;
        PxSphereGeometry sphere;
        PxCapsuleGeometry capsule;
        PxPlaneGeometry plane;
        PxConvexMeshGeometry convex;
        PxTriangleMeshGeometry mesh;
    } m_Any;
};

// Whether the geometry's values are usable for a shape.
bool PxIsValidGeometry(const PxGeometry& geometry);
}

#pragma once
#include "PlatformLayer/PhysX/PxMath.h"

// Cooked collision meshes: a triangle mesh (16-bit triangles in their source
// order, so a face index is the source triangle) and a convex hull (at most
// 256 vertices, triangulated faces). Made by PxPhysics from cooked bytes
// (PxCookedMeshFormat.h); every shape using one holds a reference, and
// release drops the creator's, so the mesh goes with its last user.
namespace physx
{
namespace kit { struct TriangleMeshCore; struct ConvexMeshCore; class ActorAccess; }

struct PxTriangleMeshFlag
{
    enum Enum : PxU8
    {
        e16_BIT_INDICES = 1u << 1,
    };
};
using PxTriangleMeshFlags = PxU8;

class PxTriangleMesh : public PxUserAllocated
{
public:
    void release();
    PxU32 getNbVertices() const;
    const PxVec3* getVertices() const;
    PxU32 getNbTriangles() const;
    // Three 16-bit indices per triangle, wound as cooked.
    const void* getTriangles() const;
    PxTriangleMeshFlags getTriangleMeshFlags() const { return PxTriangleMeshFlag::e16_BIT_INDICES; }
    // Null: triangles keep their source order.
    const PxU32* getTrianglesRemap() const { return nullptr; }
    PxBounds3 getLocalBounds() const;
    // Cooked from a mirroring transform: the front faces are wound the other way.
    bool flipsNormals() const;
    PxU32 getReferenceCount() const { return m_References; }
    void acquireReference() { ++m_References; }

private:
    friend class kit::ActorAccess;
    friend class PxPhysics;
    explicit PxTriangleMesh(kit::TriangleMeshCore* core) : m_Core(core) {}
    ~PxTriangleMesh();
    PxU32 m_References = 1;
    kit::TriangleMeshCore* m_Core;
};

class PxConvexMesh : public PxUserAllocated
{
public:
    void release();
    PxU32 getNbVertices() const;
    const PxVec3* getVertices() const;
    // The hull's faces, as triangles.
    PxU32 getNbPolygons() const;
    PxBounds3 getLocalBounds() const;
    PxU32 getReferenceCount() const { return m_References; }
    void acquireReference() { ++m_References; }

private:
    friend class kit::ActorAccess;
    friend class PxPhysics;
    explicit PxConvexMesh(kit::ConvexMeshCore* core) : m_Core(core) {}
    ~PxConvexMesh();
    PxU32 m_References = 1;
    kit::ConvexMeshCore* m_Core;
};

// Height samples on a grid. Kept only to be created and released: no shape
// takes a height field here.
struct PxHeightFieldDesc
{
    PxU32 nbRows = 0;
    PxU32 nbColumns = 0;
    // nbRows * nbColumns 32-bit samples; the low 16 bits hold the height.
    const void* samples = nullptr;
    PxU32 sampleStride = 4;
    bool isValid() const { return nbRows >= 2 && nbColumns >= 2 && samples != nullptr && sampleStride >= 4; }
};

class PxHeightField : public PxUserAllocated
{
public:
    void release() { delete this; }
    PxU32 getNbRows() const { return m_Rows; }
    PxU32 getNbColumns() const { return m_Columns; }

private:
    friend class PxPhysics;
    PxHeightField(PxU32 rows, PxU32 columns) : m_Rows(rows), m_Columns(columns) {}
    ~PxHeightField() = default;
    PxU32 m_Rows;
    PxU32 m_Columns;
};
}

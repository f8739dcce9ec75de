#pragma once
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "PlatformLayer/PhysX/PxCookedMeshes.h"
#include "PlatformLayer/PhysX/PxGeometry.h"

// What a cooked mesh keeps on Bullet's side. Only the layer's sources see it.
namespace physx::kit
{
struct TriangleMeshCore
{
    std::vector<PxVec3> vertices;
    // Wound so that the front face is counter-clockwise, whatever was cooked.
    std::vector<PxU16> indices;
    bool flipped = false;
    PxBounds3 bounds;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct HullPlane
{
    PxVec3 normal;
    PxReal d; // normal . x + d = 0 on the plane; positive outside
};

struct ConvexMeshCore
{
    std::vector<PxVec3> vertices;
    std::vector<PxU16> indices;
    std::vector<HullPlane> planes;
    PxBounds3 bounds;
};

// The mesh's vertices under the scale.
std::vector<PxVec3> ScaledVertices(const ConvexMeshCore& core, const PxMeshScale& scale);
// Bullet's shape of a mesh geometry, for one kit shape.
btCollisionShape* MakeMeshShape(const PxGeometry& geometry);
// One more, or one fewer, shape uses the geometry's mesh.
void RetainGeometry(const PxGeometry& geometry);
void ReleaseGeometry(const PxGeometry& geometry);
}

/*
 * Handles geometry values by their type tag: checks them, copies them into a holder, builds the
 * matching Bullet shape and computes world bounds. Each of these switches on getType and casts to
 * the concrete geometry, so the tag must agree with the real object. The pair-kind lookup stands
 * apart and reads a table generated from an include file. A new geometry type needs a case in each
 * switch, or it falls to the default branch.
 */
#include <algorithm>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include "PlatformLayer/PhysX/Bullet/BulletConversions.h"
#include "PlatformLayer/PhysX/Bullet/KitCore.h"
#include "PlatformLayer/PhysX/Bullet/MeshCores.h"
#include "PlatformLayer/PhysX/PxGeometry.h"
#include "PlatformLayer/PhysX/PxGeometryQuery.h"
#include "PlatformLayer/PhysX/PxPairKinds.h"

namespace physx
{
bool PxIsValidGeometry(const PxGeometry& geometry)
{
    switch (geometry.getType())
    {
        case PxGeometryType::eBOX: return static_cast<const PxBoxGeometry&>(geometry).isValid();
        case PxGeometryType::eSPHERE: return static_cast<const PxSphereGeometry&>(geometry).isValid();
        case PxGeometryType::eCAPSULE: return static_cast<const PxCapsuleGeometry&>(geometry).isValid();
        // A plane has no dimensions to check: its position and direction come wholly from the
        // pose.
        case PxGeometryType::ePLANE: return true;
        case PxGeometryType::eCONVEXMESH: return static_cast<const PxConvexMeshGeometry&>(geometry).isValid();
        case PxGeometryType::eTRIANGLEMESH: return static_cast<const PxTriangleMeshGeometry&>(geometry).isValid();
        default: return false;
    }
}

// Copies the concrete geometry into the member of m_Any for its type. For an unknown type the
// result is false and nothing is written.
bool PxGeometryHolder::storeAny(const PxGeometry& geometry)
{
    switch (geometry.getType())
    {
        case PxGeometryType::eBOX: m_Any.box = static_cast<const PxBoxGeometry&>(geometry); return true;
        case PxGeometryType::eSPHERE: m_Any.sphere = static_cast<const PxSphereGeometry&>(geometry); return true;
        case PxGeometryType::eCAPSULE: m_Any.capsule = static_cast<const PxCapsuleGeometry&>(geometry); return true;
        case PxGeometryType::ePLANE: m_Any.plane = static_cast<const PxPlaneGeometry&>(geometry); return true;
        case PxGeometryType::eCONVEXMESH: m_Any.convex = static_cast<const PxConvexMeshGeometry&>(geometry); return true;
        case PxGeometryType::eTRIANGLEMESH: m_Any.mesh = static_cast<const PxTriangleMeshGeometry&>(geometry); return true;
        default: return false;
    }
}

// Looks up which kind of pair two actor kinds form. A row matches in either order, so the table
// needs one entry per combination, and a combination with no row gives eNone.
PxPairKind::Enum PxGetPairKind(PxPairActorKind::Enum first, PxPairActorKind::Enum second, bool withTrigger)
{
    struct Row
    {
        PxPairActorKind::Enum a, b;
        PxPairKind::Enum solid, trigger;
    };
    // The macro turns each line of the include file into one row, pasting the e prefix onto the
    // enumerator names. It is undefined again straight after, so that another place can expand the
    // same list differently.
    static constexpr Row kRows[] = {
#define PAIR_KIND(first, second, solid, withTrigger) \
    {PxPairActorKind::e##first, PxPairActorKind::e##second, PxPairKind::e##solid, PxPairKind::e##withTrigger},
#include "PlatformLayer/PhysX/PxPairKinds.inc"
#undef PAIR_KIND
    };
    for (const Row& row : kRows)
    {
        if ((row.a == first && row.b == second) || (row.a == second && row.b == first))
            return withTrigger ? row.trigger : row.solid;
    }
    return PxPairKind::eNone;
}

namespace kit
{
namespace
{
// Bullet rounds convex shapes by a margin inside their extents; a small box
// takes a smaller one so that its corners stay where they are.
constexpr btScalar kDefaultMargin = 0.04f;
}

// Builds a fresh Bullet shape from the geometry stored in the shape and puts it in the shape's
// core in place of the earlier one. A type without a case leaves the core with a null shape.
void ActorAccess::RebuildShape(PxShape& shape)
{
    const PxGeometryHolder& geometry = shape.m_Geometry;
    std::unique_ptr<btCollisionShape> made;
    switch (geometry.getType())
    {
        case PxGeometryType::eBOX:
        {
            const PxVec3& h = geometry.box().halfExtents;
            made = std::make_unique<btBoxShape>(ToBullet(h));
            // The margin is a quarter of the smallest half extent, capped at 0.04. A box with a
            // smallest half extent of 0.1 gets 0.025, and from 0.16 upwards the cap applies.
            made->setMargin(std::min(kDefaultMargin, h.minElement() * 0.25f));
            break;
        }
        case PxGeometryType::eSPHERE: made = std::make_unique<btSphereShape>(geometry.sphere().radius); break;
        case PxGeometryType::eCAPSULE:
            // Bullet wants the full distance between the cap centres, hence twice the half height,
            // and the X variant lays the capsule along the local x axis as the queries here
            // assume.
            made = std::make_unique<btCapsuleShapeX>(geometry.capsule().radius, geometry.capsule().halfHeight * 2.0f);
            break;
        // The local plane passes through the origin with its normal along +x; the half space
        // behind it is solid.
        case PxGeometryType::ePLANE: made = std::make_unique<btStaticPlaneShape>(btVector3(1.0f, 0.0f, 0.0f), 0.0f); break;
        case PxGeometryType::eCONVEXMESH:
        case PxGeometryType::eTRIANGLEMESH: made.reset(MakeMeshShape(geometry.any())); break;
        default: break;
    }
    // The user pointer leads from a Bullet shape back to its PxShape. The test is needed because
    // an unhandled type leaves nothing to tag.
    if (made != nullptr)
        made->setUserPointer(&shape);
    shape.m_Core->shape = std::move(made);
}
}
}

namespace physx
{
// Axis-aligned bounds of a posed geometry. Inflation multiplies the half extents, so 1 leaves the
// box as it is and 1.01 grows it by one percent about its centre.
PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, PxReal inflation)
{
    // Half extents of the rotated local box: |R| times the local half extents.
    auto rotatedBox = [&pose](const PxVec3& half) {
        // The basis vectors are the columns of the rotation. Half extents (2, 1, 1) turned a
        // quarter about z give (1, 2, 1), because the absolute values add up the farthest reach on
        // each world axis.
        const PxVec3 x = pose.q.getBasisVector0(), y = pose.q.getBasisVector1(), z = pose.q.getBasisVector2();
        return PxVec3(std::fabs(x.x) * half.x + std::fabs(y.x) * half.y + std::fabs(z.x) * half.z,
                      std::fabs(x.y) * half.x + std::fabs(y.y) * half.y + std::fabs(z.y) * half.z,
                      std::fabs(x.z) * half.x + std::fabs(y.z) * half.y + std::fabs(z.z) * half.z);
    };
    PxVec3 extents(0.0f);
    switch (geometry.getType())
    {
        case PxGeometryType::eBOX: extents = rotatedBox(static_cast<const PxBoxGeometry&>(geometry).halfExtents); break;
        case PxGeometryType::eSPHERE: extents = PxVec3(static_cast<const PxSphereGeometry&>(geometry).radius); break;
        case PxGeometryType::eCAPSULE:
        {
            const PxCapsuleGeometry& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
            // The bounds of a capsule are those of its segment, widened by the radius on every
            // side. The radius needs no rotation.
            const PxVec3 axis = pose.q.getBasisVector0() * capsule.halfHeight;
            extents = PxVec3(std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)) + PxVec3(capsule.radius);
            break;
        }
        case PxGeometryType::eCONVEXMESH:
        case PxGeometryType::eTRIANGLEMESH:
        {
            // The box of the scaled vertices, turned by the pose.
            const PxMeshScale& scale = geometry.getType() == PxGeometryType::eCONVEXMESH
                                           ? static_cast<const PxConvexMeshGeometry&>(geometry).scale
                                           : static_cast<const PxTriangleMeshGeometry&>(geometry).scale;
            const PxVec3* vertices = nullptr;
            PxU32 count = 0;
            if (geometry.getType() == PxGeometryType::eCONVEXMESH)
            {
                const PxConvexMesh& mesh = *static_cast<const PxConvexMeshGeometry&>(geometry).convexMesh;
                vertices = mesh.getVertices();
                count = mesh.getNbVertices();
            }
            else
            {
                const PxTriangleMesh& mesh = *static_cast<const PxTriangleMeshGeometry&>(geometry).triangleMesh;
                vertices = mesh.getVertices();
                count = mesh.getNbVertices();
            }
            // Starts inverted, so that the first vertex sets both the minimum and the maximum.
            PxBounds3 local(PxVec3(1e30f), PxVec3(-1e30f));
            for (PxU32 i = 0; i < count; ++i)
            {
                // Vertices are scaled and rotated before they are measured, which gives a tighter
                // box than rotating the bounds of the unrotated mesh.
                const PxVec3 v = pose.q.rotate(scale.transform(vertices[i]));
                for (int axis = 0; axis < 3; ++axis)
                {
                    local.minimum[axis] = std::min(local.minimum[axis], v[axis]);
                    local.maximum[axis] = std::max(local.maximum[axis], v[axis]);
                }
            }
            // A mesh need not be centred on its own origin, so the box is inflated about its own
            // centre and that offset is added to the position.
            const PxVec3 centre = local.getCenter();
            const PxVec3 half = local.getExtents() * inflation;
            return PxBounds3(pose.p + centre - half, pose.p + centre + half);
        }
        default:
        {
            // Planes and unknown types get a practically endless box, and inflation is not applied
            // to it.
            const PxReal huge = 1e30f;
            return PxBounds3(PxVec3(-huge), PxVec3(huge));
        }
    }
    extents *= inflation;
    return PxBounds3(pose.p - extents, pose.p + extents);
}
}

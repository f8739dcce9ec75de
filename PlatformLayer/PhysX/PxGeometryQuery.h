#pragma once
#include "PlatformLayer/PhysX/PxGeometry.h"
#include "PlatformLayer/PhysX/PxQueryReport.h"

// Questions about one geometry at a pose. Directions are unit vectors. A
// ray that starts inside a solid geometry hits it at distance 0 with the
// normal against the ray; a triangle mesh has no inside, and its triangles
// are hit from the front only unless eMESH_BOTH_SIDES is asked (or the
// geometry is double-sided).
namespace physx
{
class PxGeometryQuery
{
public:
    // The world-aligned box holding the geometry at the pose, its extents
    // multiplied by inflation around the centre. A plane's box is unbounded.
    static PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, PxReal inflation = 1.01f);

    // Up to maxHits hits (this kit reports the closest one, or with anyHit
    // the first found); answers their count.
    static PxU32 raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry, const PxTransform& pose, PxReal maxDist,
                         PxHitFlags hitFlags, PxU32 maxHits, PxRaycastHit* rayHits, bool anyHit = false);

    // geometry0 (a sphere, capsule, box or convex mesh) moved from pose0
    // along unitDir for at most maxDist against geometry1 at pose1. A start
    // in overlap answers distance 0 and the normal against the motion, or
    // with eMTD the depth as a negative distance and the direction that
    // separates geometry0.
    static bool sweep(const PxVec3& unitDir, PxReal maxDist, const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1,
                      const PxTransform& pose1, PxSweepHit& sweepHit, PxHitFlags hitFlags = PxHitFlag::eDEFAULT, PxReal inflation = 0.0f);

    // Whether the two geometries touch or overlap; the first may not be a
    // triangle mesh or a plane.
    static bool overlap(const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1, const PxTransform& pose1);

    // The squared distance from the point to a sphere, capsule, box or convex
    // mesh, 0 when it is inside, with the closest point; -1 (with an error)
    // for other geometries.
    static PxReal pointDistance(const PxVec3& point, const PxGeometry& geometry, const PxTransform& pose, PxVec3* closestPoint = nullptr);
};
}

#pragma once
#include "PlatformLayer/PhysX/PxGeometry.h"

// Questions about one geometry at a pose.
namespace physx
{
class PxGeometryQuery
{
public:
    // The world-aligned box holding the geometry at the pose, its extents
    // multiplied by inflation around the centre. A plane's box is unbounded.
    static PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, PxReal inflation = 1.01f);
};
}

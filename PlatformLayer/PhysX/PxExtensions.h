#pragma once
#include "PlatformLayer/PhysX/PxRigidActor.h"

// Helpers over the physics object.
namespace physx
{
class PxPhysics;

// The kit's extension helpers are built in: always true.
bool PxInitExtensions(PxPhysics& physics);
void PxCloseExtensions();

class PxRigidBodyExt
{
public:
    // Distributes mass over the body's simulation shapes (all shapes with
    // includeNonSimShapes): inertia and centre of mass from the shapes at a
    // common density, the centre at massLocalPose when given. A body whose
    // shapes have no volume gets the mass, inertia (1, 1, 1) and its centre
    // at massLocalPose or the origin. False for a mass that is not positive.
    static bool setMassAndUpdateInertia(PxRigidBody& body, PxReal mass, const PxVec3* massLocalPose = nullptr, bool includeNonSimShapes = false);
    // Force at a world point: the force and the torque about the centre of mass.
    static void addForceAtPos(PxRigidBody& body, const PxVec3& force, const PxVec3& position, PxForceMode::Enum mode = PxForceMode::eFORCE,
                              bool wakeup = true);
};
}

/*
 * Creates a controller manager for a scene on the heap.
 */
#include "PlatformLayer/PhysX/PxCharacter.h"

namespace physx
{
PxControllerManager* PxCreateControllerManager(PxScene& scene) { return new PxControllerManager(scene); }
}

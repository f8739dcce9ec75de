#pragma once
#include "PlatformLayer/PhysX/PxFoundation.h"

namespace physx::kit
{
// Bullet's allocations go to the allocator (null: the C heap). Each block
// remembers where it came from, so a block outlives a change of route.
void RouteBulletMemory(PxAllocatorCallback* allocator);
}

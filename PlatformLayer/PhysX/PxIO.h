#pragma once
#include "PlatformLayer/PhysX/PxFoundation.h"

// Byte streams the cooking writes to and mesh creation reads from.
namespace physx
{
class PxOutputStream
{
public:
    virtual ~PxOutputStream() = default;
    // Answers the bytes written.
    virtual PxU32 write(const void* source, PxU32 count) = 0;
};

class PxInputStream
{
public:
    virtual ~PxInputStream() = default;
    // Answers the bytes read: fewer than asked at the end of the data.
    virtual PxU32 read(void* destination, PxU32 count) = 0;
};
}

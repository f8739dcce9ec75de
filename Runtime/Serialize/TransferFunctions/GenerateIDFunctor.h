#pragma once
#include <cstdint>

#include "Runtime/Serialize/TransferFlags.h"

// What a reference remap hands every object reference to: the instance ID
// (0 for none) and the OR of the meta flags of the reference and of every
// field enclosing it. The answer replaces the reference when the remap writes
// back. Its state is the caller's; one thread at a time.
class GenerateIDFunctor
{
public:
    virtual int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

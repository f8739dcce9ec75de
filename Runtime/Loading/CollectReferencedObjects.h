#pragma once
#include <set>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"

class Object;

// A reference remap functor that records instead of changing: every
// reference carrying kMetaFlagStrongReference is added to the set and, the
// first time, the object behind it is walked in turn (loaded when it is not
// in memory). References are never changed. Main thread.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<InstanceID>& found) : m_Found(found) {}

    InstanceID GenerateInstanceID(InstanceID instanceID, TransferMetaFlags metaFlags) override;

private:
    std::set<InstanceID>& m_Found;
};

// Adds the object and everything reachable from it through strong
// references to the set, which is not cleared first; objects already in the
// set are not walked again. Main thread.
void CollectReferencedObjects(Object& object, std::set<InstanceID>& found);

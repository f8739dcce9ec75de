#pragma once
#include "Runtime/Core/Objects/InstanceID.h"

// Names an object by instance ID and, while it does, keeps it from being
// unloaded as unused: every reference holding a non-zero ID is one count of
// that ID in the AssetReferenceStorage. Holds no pointer: it never loads the
// object and does not notice when it is destroyed (its ID then stays counted
// until released). Same thread rules as the storage.
class AssetReference
{
public:
    AssetReference() = default;
    explicit AssetReference(InstanceID id);
    // A copy is one more holder of the ID.
    AssetReference(const AssetReference& other) : AssetReference(other.instanceID) {}
    ~AssetReference();
    // Moves this value's count from its old ID to the other's.
    AssetReference& operator=(const AssetReference& other);

    InstanceID GetInstanceID() const { return instanceID; }

private:
    InstanceID instanceID = kInstanceIDNone;
};

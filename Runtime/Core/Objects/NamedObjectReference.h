#pragma once
// A reference to a class the holder does not link: an instance ID whose
// stored type name the tag fixes ("PPtr<Material>"), transferred as a PPtr.
#include "Runtime/Core/Objects/PPtr.h"

template <class Tag>
struct NamedObjectReference
{
    InstanceID instanceID = kInstanceIDNone;
};

template <class Tag>
struct SerializeTraits<NamedObjectReference<Tag>>
{
    static const char* GetTypeString() { return Tag::kTypeName; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return true; }
    static constexpr size_t kMinimumStreamSize = 12;

    template <class TransferFunction>
    static void Transfer(NamedObjectReference<Tag>& data, TransferFunction& transfer)
    {
        transfer.template TransferObjectReference<PersistentReferenceConversions>(data.instanceID);
    }
};

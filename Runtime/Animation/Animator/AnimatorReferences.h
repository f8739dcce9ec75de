#pragma once
// References to classes this library does not define (the avatar asset and
// the controller base): an instance ID that transfers as "PPtr<Name>".
#include "Runtime/Core/Objects/PPtr.h"

template <class Tag>
struct NamedObjectReference
{
    InstanceID instanceID = kInstanceIDNone;
};

struct AvatarReferenceTag
{
    static constexpr const char* kTypeName = "PPtr<Avatar>";
};
struct ControllerReferenceTag
{
    static constexpr const char* kTypeName = "PPtr<RuntimeAnimatorController>";
};
using AvatarReference = NamedObjectReference<AvatarReferenceTag>;
using ControllerReference = NamedObjectReference<ControllerReferenceTag>;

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

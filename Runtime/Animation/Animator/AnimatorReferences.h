#pragma once
// References to classes this library does not define (the avatar asset and
// the controller base), stored as "PPtr<Name>".
#include "Runtime/Core/Objects/NamedObjectReference.h"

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

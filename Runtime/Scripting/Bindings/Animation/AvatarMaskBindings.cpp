/*
 * Lets scripts create an avatar mask, switch its body parts and add weighted transform paths.
 * Calls on an existing mask first resolve the managed self to the native mask, then check their
 * arguments, so a bad self is reported before a bad argument.
 */
#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/Animation/Playables/AvatarMaskConversion.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
AvatarMask& SelfAvatarMask(ScriptingObjectPtr& self) { return *ScriptingObjectToNativeOrThrow<AvatarMask>(&self); }

// A script's part number indexes the mask's list and may size it: only the
// layer mixer's body parts are taken.
uint32_t CheckedBodyPart(int32_t part)
{
    // With a count of N, parts 0 to N - 1 pass; -1 and N both raise.
    if (part < 0 || static_cast<size_t>(part) >= kAvatarMaskBodyPartCount)
        RaiseArgumentOutOfRangeException("part must be between 0 and %d, got %d.", static_cast<int>(kAvatarMaskBodyPartCount) - 1, part);
    return static_cast<uint32_t>(part);
}
}

namespace AvatarMaskBindings
{
void Internal_Create(ScriptingObjectPtr self)
{
    auto* mask = static_cast<AvatarMask*>(Object::CreateFromType(AvatarMask::GetTypeRecordStatic(), kInstanceIDNone, kMemAnimation, kCreateObjectDefault));
    // The mask gets its defaults before the wrapper is bound and before it awakes, so neither step
    // meets an unset mask.
    mask->Reset();
    BindScriptingWrapper(self, mask);
    mask->AwakeAfterLoad(kAwakeCreated);
}

bool GetBodyPartActive(ScriptingObjectPtr self, int32_t part)
{
    AvatarMask& mask = SelfAvatarMask(self);
    const uint32_t index = CheckedBodyPart(part);
    // The list may be shorter than the part count: a valid part past its end reads as inactive, so
    // an empty list gives false for every part.
    return index < mask.GetHumanMask().size() && mask.GetHumanMask()[index] != 0;
}

void SetBodyPartActive(ScriptingObjectPtr self, int32_t part, bool active)
{
    AvatarMask& mask = SelfAvatarMask(self);
    mask.SetBodyPartActive(CheckedBodyPart(part), active);
}

void AddTransform(ScriptingObjectPtr self, ScriptingStringPtr path, float weight)
{
    AvatarMask& mask = SelfAvatarMask(self);
    if (path == nullptr)
        RaiseArgumentNullException("path");
    mask.AddTransform(ScriptingStringToString(path).c_str(), weight);
}

int32_t get_transformCount(ScriptingObjectPtr self) { return static_cast<int32_t>(SelfAvatarMask(self).GetTransforms().size()); }
}

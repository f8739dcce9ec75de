/*
 * Carries script calls on an Animator to the native object. The managed self is resolved first,
 * and a null or destroyed one raises there, so the code after it can use the pointer unchecked.
 */
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindingSupport.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace AnimatorBindings
{
void set_speed(ScriptingObjectPtr self, float value) { ScriptingObjectToNativeOrThrow<Animator>(&self)->SetSpeed(value); }

bool get_hasBoundPlayables(ScriptingObjectPtr self) { return ScriptingObjectToNativeOrThrow<Animator>(&self)->HasBoundPlayables(); }

int32_t StringToHash(ScriptingStringPtr name) { return animation_bindings::NameHash(name); }

// The animator reports what its controllers refuse; scripts see no status.
void SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator* animator = ScriptingObjectToNativeOrThrow<Animator>(&self);
    // The converted string is a temporary that lives until this statement ends, so the pointer
    // from c_str is valid during the call and no longer.
    animator->SetTrigger(ScriptingStringToString(name).c_str());
}

void ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator* animator = ScriptingObjectToNativeOrThrow<Animator>(&self);
    animator->ResetTrigger(ScriptingStringToString(name).c_str());
}
}

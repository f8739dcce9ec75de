/*
 * Turns a managed string into the signed 32-bit hash by which the animation bindings look names
 * up.
 */
#include "Runtime/Scripting/Bindings/Animation/AnimationBindingSupport.h"

#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Scripting/ScriptingStrings.h"

int32_t animation_bindings::NameHash(ScriptingStringPtr name)
{
    const core::string text = ScriptingStringToString(name);
    return AnimatorStringToHash(text.data(), text.size());
}

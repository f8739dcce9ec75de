/*
 * Forwards script calls on an animator to the engine's internal calls, and answers name and tag
 * questions about the state, transition and parameter records in plain C++. The records keep
 * hashes instead of text, so a question asked with a string first goes through
 * Animator_StringToHash and is then compared as an integer. The class blocks at the end pair each
 * C++ function and field with its script declaration. Text and code there have to change together.
 */
#include "Scripts/Engine/Animator.h"

#include <cmath>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"

namespace KestuEngine
{
void Animator_set_speed(Animator_t* self, float value)
{
    // The value goes on as given, with no range check on this side, so zero, negative or NaN
    // speeds reach the internal call.
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animator::set_speed(System.Single)")(self, value);
}
bool Animator_get_hasBoundPlayables(Animator_t* self)
{
    return KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animator::get_hasBoundPlayables()")(self);
}
int32_t Animator_StringToHash(VurdelString* name)
{
    return KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animator::StringToHash(System.String)")(name);
}
void Animator_SetTrigger(Animator_t* self, VurdelString* name)
{
    // The string itself is passed on; this path does not go through Animator_StringToHash.
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animator::SetTriggerString(System.String)")(self, name);
}
void Animator_ResetTrigger(Animator_t* self, VurdelString* name)
{
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animator::ResetTriggerString(System.String)")(self, name);
}

bool AnimatorStateInfo_IsName(AnimatorStateInfo_t* self, VurdelString* name)
{
    // Hashed once and compared three times, so a script may give the short name or either path
    // form. A null name hashes to 0 and therefore matches a record in which one of the three
    // fields is 0.
    const int32_t hash = Animator_StringToHash(name);
    return hash == self->fullPathHash || hash == self->nameHash || hash == self->pathHash;
}
// Tags have a single hash, so there is no path form to try. A null tag hashes to 0 and matches a
// state whose tagHash is 0.
bool AnimatorStateInfo_IsTag(AnimatorStateInfo_t* self, VurdelString* tag) { return Animator_StringToHash(tag) == self->tagHash; }
bool AnimatorTransitionInfo_IsName(AnimatorTransitionInfo_t* self, VurdelString* name)
{
    // The second hash is computed when the short name misses. The same name gives the same hash,
    // so the order of the two tests does not affect the answer.
    return Animator_StringToHash(name) == self->nameHash || Animator_StringToHash(name) == self->fullPathHash;
}
bool AnimatorTransitionInfo_IsUserName(AnimatorTransitionInfo_t* self, VurdelString* name)
{
    // Compares with userNameHash alone; a name that IsName accepts is not accepted here unless the
    // two hashes agree.
    return Animator_StringToHash(name) == self->userNameHash;
}

bool AnimatorControllerParameter_Equals(AnimatorControllerParameter_t* self, VurdelObject* other)
{
    // The null test has to come first because the class is read from the object. The class must
    // match exactly, which is what makes the cast below valid.
    if (other == nullptr || vurdel_object_get_class(other) != vurdel::ClassOf<AnimatorControllerParameter_t>())
        return false;
    const auto* that = static_cast<const AnimatorControllerParameter_t*>(other);
    // == on the floats: two NaN defaults are not equal.
    return vurdel::StringsEqual(self->name, that->name) && self->type == that->type && self->defaultFloat == that->defaultFloat &&
           self->defaultInt == that->defaultInt && self->defaultBool == that->defaultBool;
}
int32_t AnimatorControllerParameter_GetHashCode(AnimatorControllerParameter_t* self)
{
    // Only the name is hashed. Equal parameters have equal names, so they get equal hashes as
    // Equals requires; two parameters that differ only in type or defaults share a hash and are
    // told apart by Equals.
    return vurdel::ObjectHashCode(vurdel::CheckNotNull(reinterpret_cast<VurdelObject*>(self->name.Get())));
}

VURDEL_CLASS(Animator_t, "KestuEngine.dll", "public class KestuEngine.Animator : Behaviour")
{
    VURDEL_METHOD("public void set_speed(float value)", Animator_set_speed);
    VURDEL_METHOD("public bool get_hasBoundPlayables()", Animator_get_hasBoundPlayables);
    VURDEL_METHOD("public static int StringToHash(string name)", Animator_StringToHash);
    VURDEL_METHOD("public void SetTrigger(string name)", Animator_SetTrigger);
    VURDEL_METHOD("public void ResetTrigger(string name)", Animator_ResetTrigger);
}
VURDEL_CLASS(AnimatorClipInfo_t, "KestuEngine.dll", "public struct KestuEngine.AnimatorClipInfo")
{
    VURDEL_FIELD("private int clipInstanceID", clipInstanceID);
    VURDEL_FIELD("private float weight", weight);
}
// Nine four-byte fields, 36 bytes in all. The controller playable copies a native record over this
// struct bit by bit, so the order of fields in the struct carries meaning.
VURDEL_CLASS(AnimatorStateInfo_t, "KestuEngine.dll", "public struct KestuEngine.AnimatorStateInfo")
{
    VURDEL_FIELD("private int nameHash", nameHash);
    VURDEL_FIELD("private int pathHash", pathHash);
    VURDEL_FIELD("private int fullPathHash", fullPathHash);
    VURDEL_FIELD("private float normalizedTime", normalizedTime);
    VURDEL_FIELD("private float length", length);
    VURDEL_FIELD("private float speed", speed);
    VURDEL_FIELD("private float speedMultiplier", speedMultiplier);
    VURDEL_FIELD("private int tagHash", tagHash);
    VURDEL_FIELD("private int loop", loop);
    VURDEL_METHOD("public bool IsName(string name)", AnimatorStateInfo_IsName);
    VURDEL_METHOD("public bool IsTag(string tag)", AnimatorStateInfo_IsTag);
}
// The full path hash comes first here, whereas the state record starts with nameHash; code that
// handles both must go by field name, not by position.
VURDEL_CLASS(AnimatorTransitionInfo_t, "KestuEngine.dll", "public struct KestuEngine.AnimatorTransitionInfo")
{
    VURDEL_FIELD("private int fullPathHash", fullPathHash);
    VURDEL_FIELD("private int userNameHash", userNameHash);
    VURDEL_FIELD("private int nameHash", nameHash);
    VURDEL_FIELD("private float normalizedTime", normalizedTime);
    VURDEL_FIELD("private bool anyState", anyState);
    VURDEL_FIELD("private int transitionType", transitionType);
    VURDEL_METHOD("public bool IsName(string name)", AnimatorTransitionInfo_IsName);
    VURDEL_METHOD("public bool IsUserName(string name)", AnimatorTransitionInfo_IsUserName);
}
VURDEL_CLASS(AnimatorControllerParameter_t, "KestuEngine.dll", "public sealed class KestuEngine.AnimatorControllerParameter")
{
    VURDEL_METHOD("public override bool Equals(object o)", AnimatorControllerParameter_Equals);
    VURDEL_METHOD("public override int GetHashCode()", AnimatorControllerParameter_GetHashCode);
    VURDEL_FIELD("internal string name", name);
    VURDEL_FIELD("internal int type", type);
    VURDEL_FIELD("internal float defaultFloat", defaultFloat);
    VURDEL_FIELD("internal int defaultInt", defaultInt);
    VURDEL_FIELD("internal bool defaultBool", defaultBool);
}
}

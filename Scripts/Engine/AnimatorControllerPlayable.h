/*
 * Declares free functions that work on one small value, a struct around a playable handle, which
 * most of them take by pointer as self. Such a value comes from Create, from Null or from the
 * explicit conversion of a Playable, and the calls for parameters, layers and states are then made
 * on it. The string and hash versions of one operation are separate functions with distinct names.
 * The state requests have no C++ default arguments, so the short forms at the end stand in for
 * calls that leave trailing arguments out.
 */
#pragma once
#include <cstdint>

#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/PlayableHandles.h"

// Forward declarations are enough for arrays and strings, which appear below only as pointers.
// PlayableHandle_t is a member by value, so its full definition has to be included.
struct VurdelArray;
struct VurdelString;

// The playable that runs an animator controller, as scripts hold it: a value
// wrapping one handle, with the controller's parameters by name or hash, its
// layers, states, transitions and clips, and the requests that start states.
// Names of states are hashed here; parameter names on the native side.
namespace KestuEngine
{
// Adds no fields to Object_t. The separate type lets the compiler reject a plain Object_t pointer
// passed to Create, while a controller pointer still converts to an Object_t pointer.
struct RuntimeAnimatorController_t : Object_t
{
};
// Copying this struct copies just the handle, so two copies hold equal handles rather than two
// nodes.
struct AnimatorControllerPlayable_t
{
    // The only instance field. Statics below is a nested type and not a member, so it adds nothing
    // to the size of a value.
    PlayableHandle_t handle;
    struct Statics
    {
        PlayableHandle_t nullHandle; // the handle of Null, set up once
    };
};

// Works on storage the caller already has: self points at the struct to set up, and nothing is
// returned.
void AnimatorControllerPlayable_ctor(AnimatorControllerPlayable_t* self, PlayableHandle_t handle);
// A valid own handle raises InvalidOperationException; a valid handle of
// another node InvalidCastException.
void AnimatorControllerPlayable_SetHandle(AnimatorControllerPlayable_t* self, PlayableHandle_t handle);
// Needs no existing value, hence no self. CreateHandle takes the same two arguments but returns
// the bare handle, which has to be wrapped before the functions below can use it.
AnimatorControllerPlayable_t AnimatorControllerPlayable_Create(PlayableGraph_t graph, RuntimeAnimatorController_t* controller);
PlayableHandle_t AnimatorControllerPlayable_CreateHandle(PlayableGraph_t graph, RuntimeAnimatorController_t* controller);
AnimatorControllerPlayable_t AnimatorControllerPlayable_get_Null();
// Returns a copy of the handle, so changing the result leaves self as it was.
PlayableHandle_t AnimatorControllerPlayable_GetHandle(AnimatorControllerPlayable_t* self);
// The two conversions follow the C# operator names: op_Implicit runs without a cast in the script,
// while op_Explicit needs one, because a general Playable need not be a controller node.
Playable_t AnimatorControllerPlayable_op_Implicit(AnimatorControllerPlayable_t playable);
AnimatorControllerPlayable_t AnimatorControllerPlayable_op_Explicit(Playable_t playable);
bool AnimatorControllerPlayable_Equals(AnimatorControllerPlayable_t* self, AnimatorControllerPlayable_t other);
// Takes no playable, so the hash depends on the text alone. A caller can compute it once and pass
// it to the hash forms of the state requests instead of handing over the string each time.
int32_t AnimatorControllerPlayable_StringToHash(VurdelString* name);

// Parameters, by name (native hashing) and by hash.
float AnimatorControllerPlayable_GetFloat(AnimatorControllerPlayable_t* self, VurdelString* name);
// For parameters the plain name takes the string and the ID suffix marks the hash form. The state
// requests further down do the reverse: there the plain name takes the hash and the Name suffix
// marks the string form.
float AnimatorControllerPlayable_GetFloatID(AnimatorControllerPlayable_t* self, int32_t id);
void AnimatorControllerPlayable_SetFloat(AnimatorControllerPlayable_t* self, VurdelString* name, float value);
void AnimatorControllerPlayable_SetFloatID(AnimatorControllerPlayable_t* self, int32_t id, float value);
bool AnimatorControllerPlayable_GetBool(AnimatorControllerPlayable_t* self, VurdelString* name);
bool AnimatorControllerPlayable_GetBoolID(AnimatorControllerPlayable_t* self, int32_t id);
void AnimatorControllerPlayable_SetBool(AnimatorControllerPlayable_t* self, VurdelString* name, bool value);
void AnimatorControllerPlayable_SetBoolID(AnimatorControllerPlayable_t* self, int32_t id, bool value);
int32_t AnimatorControllerPlayable_GetInteger(AnimatorControllerPlayable_t* self, VurdelString* name);
int32_t AnimatorControllerPlayable_GetIntegerID(AnimatorControllerPlayable_t* self, int32_t id);
void AnimatorControllerPlayable_SetInteger(AnimatorControllerPlayable_t* self, VurdelString* name, int32_t value);
// The hash and the value are both int32_t, so swapping them still compiles. The order is the hash
// first, then the value, as in the other ID setters.
void AnimatorControllerPlayable_SetIntegerID(AnimatorControllerPlayable_t* self, int32_t id, int32_t value);
// A trigger has no value argument; setting and clearing are two functions, unlike SetBool with
// true or false.
void AnimatorControllerPlayable_SetTrigger(AnimatorControllerPlayable_t* self, VurdelString* name);
void AnimatorControllerPlayable_SetTriggerID(AnimatorControllerPlayable_t* self, int32_t id);
void AnimatorControllerPlayable_ResetTrigger(AnimatorControllerPlayable_t* self, VurdelString* name);
void AnimatorControllerPlayable_ResetTriggerID(AnimatorControllerPlayable_t* self, int32_t id);
bool AnimatorControllerPlayable_IsParameterControlledByCurve(AnimatorControllerPlayable_t* self, VurdelString* name);
bool AnimatorControllerPlayable_IsParameterControlledByCurveID(AnimatorControllerPlayable_t* self, int32_t id);
// Bounds the index of GetParameter: with a count of 3, the indexes 0, 1 and 2 are inside and 3 is
// outside.
int32_t AnimatorControllerPlayable_GetParameterCount(AnimatorControllerPlayable_t* self);
// A new record every call; an index outside the parameters raises
// IndexOutOfRangeException.
AnimatorControllerParameter_t* AnimatorControllerPlayable_GetParameter(AnimatorControllerPlayable_t* self, int32_t index);

// Layers, states, transitions and clips.
int32_t AnimatorControllerPlayable_GetLayerCount(AnimatorControllerPlayable_t* self);
VurdelString* AnimatorControllerPlayable_GetLayerName(AnimatorControllerPlayable_t* self, int32_t layerIndex);
// The other layer functions take an index, so a caller that knows only a layer's name asks here
// first. GetLayerName goes the other way.
int32_t AnimatorControllerPlayable_GetLayerIndex(AnimatorControllerPlayable_t* self, VurdelString* layerName);
float AnimatorControllerPlayable_GetLayerWeight(AnimatorControllerPlayable_t* self, int32_t layerIndex);
void AnimatorControllerPlayable_SetLayerWeight(AnimatorControllerPlayable_t* self, int32_t layerIndex, float weight);
AnimatorStateInfo_t AnimatorControllerPlayable_GetCurrentAnimatorStateInfo(AnimatorControllerPlayable_t* self, int32_t layerIndex);
AnimatorStateInfo_t AnimatorControllerPlayable_GetNextAnimatorStateInfo(AnimatorControllerPlayable_t* self, int32_t layerIndex);
AnimatorTransitionInfo_t AnimatorControllerPlayable_GetAnimatorTransitionInfo(AnimatorControllerPlayable_t* self, int32_t layerIndex);
VurdelArray* AnimatorControllerPlayable_GetCurrentAnimatorClipInfo(AnimatorControllerPlayable_t* self, int32_t layerIndex);
VurdelArray* AnimatorControllerPlayable_GetNextAnimatorClipInfo(AnimatorControllerPlayable_t* self, int32_t layerIndex);
// A null list raises ArgumentNullException before anything else.
void AnimatorControllerPlayable_GetCurrentAnimatorClipInfoList(AnimatorControllerPlayable_t* self, int32_t layerIndex, VurdelObject* clips);
// The list is typed as a plain VurdelObject pointer, so the C++ compiler accepts an object of
// another type here; passing a list of the right element type is up to the caller.
void AnimatorControllerPlayable_GetNextAnimatorClipInfoList(AnimatorControllerPlayable_t* self, int32_t layerIndex, VurdelObject* clips);
int32_t AnimatorControllerPlayable_GetCurrentAnimatorClipInfoCount(AnimatorControllerPlayable_t* self, int32_t layerIndex);
int32_t AnimatorControllerPlayable_GetNextAnimatorClipInfoCount(AnimatorControllerPlayable_t* self, int32_t layerIndex);
bool AnimatorControllerPlayable_IsInTransition(AnimatorControllerPlayable_t* self, int32_t layerIndex);
// The state is given by hash, not by name, so a caller with a name needs StringToHash first.
bool AnimatorControllerPlayable_HasState(AnimatorControllerPlayable_t* self, int32_t layerIndex, int32_t stateID);
VurdelString* AnimatorControllerPlayable_ResolveHash(AnimatorControllerPlayable_t* self, int32_t hash);

// Starting states: layer -1 and time negative infinity when left out, except
// CrossFadeInFixedTime's time, 0.
void AnimatorControllerPlayable_CrossFade(AnimatorControllerPlayable_t* self, int32_t stateHash, float transitionDuration, int32_t layer,
                                          float normalizedTime);
void AnimatorControllerPlayable_CrossFadeName(AnimatorControllerPlayable_t* self, VurdelString* stateName, float transitionDuration, int32_t layer,
                                              float normalizedTime);
// Passing a fixedTime of 0 here is the same as leaving the time out. That does not hold for
// PlayInFixedTime, where a missing time is negative infinity and 0 is a time like others.
void AnimatorControllerPlayable_CrossFadeInFixedTime(AnimatorControllerPlayable_t* self, int32_t stateHash, float transitionDuration, int32_t layer,
                                                     float fixedTime);
void AnimatorControllerPlayable_CrossFadeInFixedTimeName(AnimatorControllerPlayable_t* self, VurdelString* stateName, float transitionDuration,
                                                         int32_t layer, float fixedTime);
// There is no transition duration, so the layer follows the state directly, one place earlier than
// in CrossFade.
void AnimatorControllerPlayable_Play(AnimatorControllerPlayable_t* self, int32_t stateHash, int32_t layer, float normalizedTime);
void AnimatorControllerPlayable_PlayName(AnimatorControllerPlayable_t* self, VurdelString* stateName, int32_t layer, float normalizedTime);
void AnimatorControllerPlayable_PlayInFixedTime(AnimatorControllerPlayable_t* self, int32_t stateHash, int32_t layer, float fixedTime);
void AnimatorControllerPlayable_PlayInFixedTimeName(AnimatorControllerPlayable_t* self, VurdelString* stateName, int32_t layer, float fixedTime);
// The same with arguments left out (the number says how many are given).
void AnimatorControllerPlayable_CrossFadeName2(AnimatorControllerPlayable_t* self, VurdelString* state, float transitionDuration);
// CrossFadeName3 with a duration of 0.25 and layer 1 stands for CrossFadeName with 0.25, 1 and
// negative infinity; CrossFadeName2 with 0.25 also replaces the layer with -1.
void AnimatorControllerPlayable_CrossFadeName3(AnimatorControllerPlayable_t* self, VurdelString* state, float transitionDuration, int32_t layer);
void AnimatorControllerPlayable_CrossFade2(AnimatorControllerPlayable_t* self, int32_t state, float transitionDuration);
// The float duration comes before the integer layer, and C++ converts between them silently:
// passing 0 and then 0.25 compiles, but gives a duration of 0 and cuts the layer to 0.
void AnimatorControllerPlayable_CrossFade3(AnimatorControllerPlayable_t* self, int32_t state, float transitionDuration, int32_t layer);
void AnimatorControllerPlayable_CrossFadeInFixedTimeName2(AnimatorControllerPlayable_t* self, VurdelString* state, float transitionDuration);
void AnimatorControllerPlayable_CrossFadeInFixedTimeName3(AnimatorControllerPlayable_t* self, VurdelString* state, float transitionDuration,
                                                          int32_t layer);
// Here the missing time becomes 0, not negative infinity, so this short form differs from
// CrossFade2 in its time default as well as its unit.
void AnimatorControllerPlayable_CrossFadeInFixedTime2(AnimatorControllerPlayable_t* self, int32_t state, float transitionDuration);
void AnimatorControllerPlayable_CrossFadeInFixedTime3(AnimatorControllerPlayable_t* self, int32_t state, float transitionDuration, int32_t layer);
void AnimatorControllerPlayable_PlayName1(AnimatorControllerPlayable_t* self, VurdelString* state);
void AnimatorControllerPlayable_PlayName2(AnimatorControllerPlayable_t* self, VurdelString* state, int32_t layer);
void AnimatorControllerPlayable_Play1(AnimatorControllerPlayable_t* self, int32_t state);
void AnimatorControllerPlayable_Play2(AnimatorControllerPlayable_t* self, int32_t state, int32_t layer);
void AnimatorControllerPlayable_PlayInFixedTimeName1(AnimatorControllerPlayable_t* self, VurdelString* state);
void AnimatorControllerPlayable_PlayInFixedTimeName2(AnimatorControllerPlayable_t* self, VurdelString* state, int32_t layer);
// Stands for PlayInFixedTime with layer -1 and negative infinity; the form ending in 2 fixes only
// the time.
void AnimatorControllerPlayable_PlayInFixedTime1(AnimatorControllerPlayable_t* self, int32_t state);
void AnimatorControllerPlayable_PlayInFixedTime2(AnimatorControllerPlayable_t* self, int32_t state, int32_t layer);
} // namespace KestuEngine

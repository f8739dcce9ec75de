/*
 * Gives scripts a value type around one playable handle through which they drive an animator
 * controller inside a playable graph. Create asks the engine for a handle and passes it through
 * the constructor and SetHandle, where its type is checked; from then on most methods hand the
 * stored handle and their arguments to one internal call. State starts given by name are hashed
 * first and join the integer form, and the shorter overloads fill in a default layer and time
 * before calling the full one. The handle is the only state an instance holds, so copies of the
 * struct refer to the same node. The class block at the end binds these functions to their script
 * signatures.
 */
#include "Scripts/Engine/AnimatorControllerPlayable.h"

#include <limits>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Scripts/Engine/ScriptSupport.h"

// The internal calls of the controller playable, by method name.
#define KESTU_ACP_ICALL(method) KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimatorControllerPlayable::" method)

namespace KestuEngine
{
namespace
{
// Stands for a start time that was left out. Negative infinity cannot be mistaken for a finite
// time a script passes, while 0 would be an ordinary value.
constexpr float kNoTime = -std::numeric_limits<float>::infinity();

// Gives the internal calls the handle held in self, in the native pointer type they take for a
// PlayableHandle& parameter. Validity is not tested here, so a playable with the null handle still
// goes on to the call.
PlayableHandle* Native(AnimatorControllerPlayable_t* self) { return NativeHandle(&self->handle); }
} // namespace

// ---------------------------------------------------------------- construction
void AnimatorControllerPlayable_ctor(AnimatorControllerPlayable_t* self, PlayableHandle_t handle)
{
    VURDEL_METHOD_FRAME(AnimatorControllerPlayable_ctor);
    // SetHandle reads the old handle before it writes the new one and raises if the old one is
    // valid. Create and op_Explicit pass in a local they have not filled, so the handle must be
    // set to null before that test.
    self->handle = PlayableHandle_get_Null();
    AnimatorControllerPlayable_SetHandle(self, handle);
}
void AnimatorControllerPlayable_SetHandle(AnimatorControllerPlayable_t* self, PlayableHandle_t handle)
{
    VURDEL_METHOD_FRAME(AnimatorControllerPlayable_SetHandle);
    // A handle can be set as long as the current one is not valid. This tests the handle already
    // held, not the new one, so even setting the same valid handle a second time raises.
    if (PlayableHandle_IsValid(&self->handle))
        vurdel::RaiseInvalidOperation("Cannot call SetHandle on an AnimatorControllerPlayable that already "
                                      "has a valid handle.");
    // The type is checked just for a valid handle. A null handle passes and is stored, which is
    // how a failed creation ends up as a null playable instead of an exception.
    if (PlayableHandle_IsValid(&handle) && !PlayableHandle_HandleIsOfType<AnimatorControllerPlayable_t>(&handle))
        vurdel::RaiseInvalidCast("Can't set handle: the playable is not an AnimatorControllerPlayable.");
    // Reached when both tests pass; if either raises, the handle held before is left as it was.
    self->handle = handle;
}
PlayableHandle_t AnimatorControllerPlayable_CreateHandle(PlayableGraph_t graph, RuntimeAnimatorController_t* controller)
{
    VURDEL_METHOD_FRAME(AnimatorControllerPlayable_CreateHandle);
    // Starts as null and is filled by the internal call through its reference parameter; the
    // call's own result only tells whether that worked.
    PlayableHandle_t handle = PlayableHandle_get_Null();
    // The graph arrives by value, so the call gets the address of this function's copy. The
    // controller is passed on without a null check. On false the null handle is returned, whatever
    // the call may have written to the local.
    if (!KESTU_ACP_ICALL("INTERNAL_CALL_CreateHandleInternal(KestuEngine.Playables."
                         "PlayableGraph&,KestuEngine.RuntimeAnimatorController,"
                         "KestuEngine.Playables.PlayableHandle&)")(NativeHandle(&graph), controller, NativeHandle(&handle)))
        return PlayableHandle_get_Null();
    return handle;
}
AnimatorControllerPlayable_t AnimatorControllerPlayable_Create(PlayableGraph_t graph, RuntimeAnimatorController_t* controller)
{
    VURDEL_METHOD_FRAME(AnimatorControllerPlayable_Create);
    AnimatorControllerPlayable_t playable;
    // A failed CreateHandle gives the null handle, which the constructor accepts, so the caller
    // gets a null playable and has to test for it. A valid handle goes through the same type check
    // as one from a cast.
    AnimatorControllerPlayable_ctor(&playable, AnimatorControllerPlayable_CreateHandle(graph, controller));
    return playable;
}
AnimatorControllerPlayable_t AnimatorControllerPlayable_get_Null()
{
    AnimatorControllerPlayable_t null;
    // Copies the shared null handle into a new value, so a caller that later sets a handle on the
    // result does not alter the static. The static constructor must have run before this read.
    null.handle = StaticsOf<AnimatorControllerPlayable_t>().nullHandle;
    return null;
}
// Fills the static that get_Null copies from. No other function here writes it.
void AnimatorControllerPlayable_cctor() { StaticsOf<AnimatorControllerPlayable_t>().nullHandle = PlayableHandle_get_Null(); }
PlayableHandle_t AnimatorControllerPlayable_GetHandle(AnimatorControllerPlayable_t* self) { return self->handle; }
// Widening to the general playable needs no check and cannot raise; it copies the handle, so both
// values name the same node.
Playable_t AnimatorControllerPlayable_op_Implicit(AnimatorControllerPlayable_t playable) { return Playable_t{playable.handle}; }
// The way back from a general playable goes through the constructor, so a valid handle of another
// playable type raises InvalidCastException, while a null one converts to a null playable.
AnimatorControllerPlayable_t AnimatorControllerPlayable_op_Explicit(Playable_t playable)
{
    AnimatorControllerPlayable_t made;
    AnimatorControllerPlayable_ctor(&made, playable.m_Handle);
    return made;
}
bool AnimatorControllerPlayable_Equals(AnimatorControllerPlayable_t* self, AnimatorControllerPlayable_t other)
{
    // Equality is that of the handles. Two playables created separately from the same controller
    // are compared as nodes, without a look at the controller.
    return PlayableHandle_op_Equality(self->handle, other.handle);
}
// Needs no playable. The result can be kept and used with the integer forms below, which saves
// hashing the name again on each call.
int32_t AnimatorControllerPlayable_StringToHash(VurdelString* name) { return KESTU_ACP_ICALL("StringToHash(System.String)")(name); }

// ---------------------------------------------------------------- parameters
#define KESTU_ACP_PARAMETER_GET(Result, Kind, Type)                                                                                                  \
    Result AnimatorControllerPlayable_Get##Kind(AnimatorControllerPlayable_t* self, VurdelString* name)                                              \
    {                                                                                                                                                \
        return KESTU_ACP_ICALL("INTERNAL_CALL_Get" #Kind "String(KestuEngine.Playables.PlayableHandle&,System.String)")(Native(self), name);         \
    }                                                                                                                                                \
    Result AnimatorControllerPlayable_Get##Kind##ID(AnimatorControllerPlayable_t* self, int32_t id)                                                  \
    {                                                                                                                                                \
        return KESTU_ACP_ICALL("INTERNAL_CALL_Get" #Kind "ID(KestuEngine.Playables.PlayableHandle&,System.Int32)")(Native(self), id);                \
    }                                                                                                                                                \
    void AnimatorControllerPlayable_Set##Kind(AnimatorControllerPlayable_t* self, VurdelString* name, Result value)                                  \
    {                                                                                                                                                \
        KESTU_ACP_ICALL("INTERNAL_CALL_Set" #Kind "String(KestuEngine.Playables.PlayableHandle&,System.String," Type ")")                            \
        (Native(self), name, value);                                                                                                                 \
    }                                                                                                                                                \
    void AnimatorControllerPlayable_Set##Kind##ID(AnimatorControllerPlayable_t* self, int32_t id, Result value)                                      \
    {                                                                                                                                                \
        KESTU_ACP_ICALL("INTERNAL_CALL_Set" #Kind "ID(KestuEngine.Playables.PlayableHandle&,System.Int32," Type ")")                                 \
        (Native(self), id, value);                                                                                                                   \
    }
// Each use of the macro defines four functions: get and set by name, and get and set by integer
// id. Kind is pasted into the function name and into the call's text, so Float yields
// AnimatorControllerPlayable_SetFloatID and
// "INTERNAL_CALL_SetFloatID(KestuEngine.Playables.PlayableHandle&,System.Int32,System.Single)".
// Result is both the getter's return type and the setter's value type, so it has to agree with the
// script type named in the third argument.
KESTU_ACP_PARAMETER_GET(float, Float, "System.Single")
KESTU_ACP_PARAMETER_GET(bool, Bool, "System.Boolean")
KESTU_ACP_PARAMETER_GET(int32_t, Integer, "System.Int32")
#undef KESTU_ACP_PARAMETER_GET

void AnimatorControllerPlayable_SetTrigger(AnimatorControllerPlayable_t* self, VurdelString* name)
{
    // By-name parameter calls have internal calls of their own and send the string across, unlike
    // the state starts further down, which hash the name here first. A trigger takes no value, so
    // it does not fit the macro above.
    KESTU_ACP_ICALL("INTERNAL_CALL_SetTriggerString(KestuEngine.Playables."
                    "PlayableHandle&,System.String)")
    (Native(self), name);
}
void AnimatorControllerPlayable_SetTriggerID(AnimatorControllerPlayable_t* self, int32_t id)
{
    // The id takes the place of the name; it is passed on as given, with no check here that such a
    // parameter exists.
    KESTU_ACP_ICALL("INTERNAL_CALL_SetTriggerID(KestuEngine.Playables."
                    "PlayableHandle&,System.Int32)")
    (Native(self), id);
}
void AnimatorControllerPlayable_ResetTrigger(AnimatorControllerPlayable_t* self, VurdelString* name)
{
    // Names a trigger in the same way as SetTrigger; a script that set it by name may reset it by
    // id and the reverse, since both refer to a parameter of the same controller.
    KESTU_ACP_ICALL("INTERNAL_CALL_ResetTriggerString(KestuEngine.Playables."
                    "PlayableHandle&,System.String)")
    (Native(self), name);
}
void AnimatorControllerPlayable_ResetTriggerID(AnimatorControllerPlayable_t* self, int32_t id)
{
    KESTU_ACP_ICALL("INTERNAL_CALL_ResetTriggerID(KestuEngine.Playables."
                    "PlayableHandle&,System.Int32)")
    (Native(self), id);
}
bool AnimatorControllerPlayable_IsParameterControlledByCurve(AnimatorControllerPlayable_t* self, VurdelString* name)
{
    // Asks about the parameter, not its value, so the same call serves parameters of any type.
    return KESTU_ACP_ICALL("INTERNAL_CALL_IsParameterControlledByCurveString(KestuEngine.Playables."
                           "PlayableHandle&,System.String)")(Native(self), name);
}
bool AnimatorControllerPlayable_IsParameterControlledByCurveID(AnimatorControllerPlayable_t* self, int32_t id)
{
    return KESTU_ACP_ICALL("INTERNAL_CALL_IsParameterControlledByCurveID("
                           "KestuEngine.Playables.PlayableHandle&,System.Int32)")(Native(self), id);
}
int32_t AnimatorControllerPlayable_GetParameterCount(AnimatorControllerPlayable_t* self)
{
    // Gives the upper bound for GetParameter: with a count of 3, the indices 0 to 2 are meant.
    return KESTU_ACP_ICALL("INTERNAL_CALL_GetParameterCountInternal(KestuEngine."
                           "Playables.PlayableHandle&)")(Native(self));
}
AnimatorControllerParameter_t* AnimatorControllerPlayable_GetParameter(AnimatorControllerPlayable_t* self, int32_t index)
{
    VURDEL_METHOD_FRAME(AnimatorControllerPlayable_GetParameter);
    // The whole array is requested on each call, even for one element. A loop over n parameters
    // therefore makes n array requests besides the one for the count.
    VurdelArray* parameters = KESTU_ACP_ICALL("INTERNAL_CALL_GetParametersArrayInternal(KestuEngine."
                                              "Playables.PlayableHandle&)")(Native(self));
    // The sign is tested before the cast to unsigned. With three parameters, 2 passes, while 3 and
    // -1 raise IndexOutOfRangeException, and no element is read before the test.
    if (index < 0 || static_cast<uint32_t>(index) >= ScriptingArrayLength(parameters))
        vurdel::RaiseIndexOutOfRange();
    // Returns the element's reference, not a copy of the object. The cast is not checked at run
    // time and relies on the call having filled the array with parameter objects.
    return static_cast<AnimatorControllerParameter_t*>(*ScriptingArrayGetReference(parameters, static_cast<size_t>(index)));
}

// ---------------------------------------------------------------- layers,
// states, transitions, clips
int32_t AnimatorControllerPlayable_GetLayerCount(AnimatorControllerPlayable_t* self)
{
    // Layer indices in the calls below count from 0 up to this number; none of them is checked
    // against it on this side.
    return KESTU_ACP_ICALL("INTERNAL_CALL_GetLayerCountInternal(KestuEngine."
                           "Playables.PlayableHandle&)")(Native(self));
}
VurdelString* AnimatorControllerPlayable_GetLayerName(AnimatorControllerPlayable_t* self, int32_t layerIndex)
{
    // The index goes through unchecked, so what an index out of range gives is decided by the
    // internal call.
    return KESTU_ACP_ICALL("INTERNAL_CALL_GetLayerNameInternal(KestuEngine."
                           "Playables.PlayableHandle&,System.Int32)")(Native(self), layerIndex);
}
int32_t AnimatorControllerPlayable_GetLayerIndex(AnimatorControllerPlayable_t* self, VurdelString* layerName)
{
    // The opposite of GetLayerName: turns a name into the index that the other layer calls take.
    return KESTU_ACP_ICALL("INTERNAL_CALL_GetLayerIndexInternal(KestuEngine."
                           "Playables.PlayableHandle&,System.String)")(Native(self), layerName);
}
float AnimatorControllerPlayable_GetLayerWeight(AnimatorControllerPlayable_t* self, int32_t layerIndex)
{
    return KESTU_ACP_ICALL("INTERNAL_CALL_GetLayerWeightInternal(KestuEngine."
                           "Playables.PlayableHandle&,System.Int32)")(Native(self), layerIndex);
}
void AnimatorControllerPlayable_SetLayerWeight(AnimatorControllerPlayable_t* self, int32_t layerIndex, float weight)
{
    // The weight is passed as given, without clamping to a range such as 0 to 1 here.
    KESTU_ACP_ICALL("INTERNAL_CALL_SetLayerWeightInternal(KestuEngine.Playables."
                    "PlayableHandle&,System.Int32,System.Single)")
    (Native(self), layerIndex, weight);
}
AnimatorStateInfo_t AnimatorControllerPlayable_GetCurrentAnimatorStateInfo(AnimatorControllerPlayable_t* self, int32_t layerIndex)
{
    // The native record and the script struct are separate types with one layout, and the call
    // returns the native one by value.
    const AnimatorStateInfo info = KESTU_ACP_ICALL("INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal(KestuEngine.Playables."
                                                   "PlayableHandle&,System.Int32)")(Native(self), layerIndex);
    // Reinterprets the 36 bytes without naming fields. The compiler rejects this if the sizes
    // differ, but two swapped fields of equal size would compile and give wrong values, so both
    // structs must keep the same order.
    return __builtin_bit_cast(AnimatorStateInfo_t, info);
}
AnimatorStateInfo_t AnimatorControllerPlayable_GetNextAnimatorStateInfo(AnimatorControllerPlayable_t* self, int32_t layerIndex)
{
    // Differs from the current-state query in the internal call alone; the record has the same
    // layout and the same rules for copying.
    const AnimatorStateInfo info = KESTU_ACP_ICALL("INTERNAL_CALL_GetNextAnimatorStateInfoInternal(KestuEngine.Playables."
                                                   "PlayableHandle&,System.Int32)")(Native(self), layerIndex);
    return __builtin_bit_cast(AnimatorStateInfo_t, info);
}
AnimatorTransitionInfo_t AnimatorControllerPlayable_GetAnimatorTransitionInfo(AnimatorControllerPlayable_t* self, int32_t layerIndex)
{
    // The transition record has its own layout of 24 bytes and must not be mixed up with the state
    // record.
    const AnimatorTransitionInfo info = KESTU_ACP_ICALL("INTERNAL_CALL_GetAnimatorTransitionInfoInternal(KestuEngine.Playables."
                                                        "PlayableHandle&,System.Int32)")(Native(self), layerIndex);
    // The flag sits at offset 16 and takes one byte in the script struct; the three bytes after it
    // are padding, and transitionType follows at offset 20. As the native side writes the flag as
    // 32 bits, the sizes agree and the later field stays in place.
    return __builtin_bit_cast(AnimatorTransitionInfo_t, info);
}
VurdelArray* AnimatorControllerPlayable_GetCurrentAnimatorClipInfo(AnimatorControllerPlayable_t* self, int32_t layerIndex)
{
    // Returns the array the internal call hands over. The list form below writes to a list the
    // caller owns, which lets a script reuse one list from frame to frame.
    return KESTU_ACP_ICALL("INTERNAL_CALL_GetCurrentAnimatorClipInfoInternal("
                           "KestuEngine.Playables.PlayableHandle&,System.Int32)")(Native(self), layerIndex);
}
VurdelArray* AnimatorControllerPlayable_GetNextAnimatorClipInfo(AnimatorControllerPlayable_t* self, int32_t layerIndex)
{
    // Same form of result as for the current state, through a separate internal call.
    return KESTU_ACP_ICALL("INTERNAL_CALL_GetNextAnimatorClipInfoInternal("
                           "KestuEngine.Playables.PlayableHandle&,System.Int32)")(Native(self), layerIndex);
}
namespace
{
// Shared by the two list queries, which differ in the flag: true asks for the clips of the current
// state, false for those of the next one.
void ClipInfoList(AnimatorControllerPlayable_t* self, int32_t layerIndex, bool current, VurdelObject* clips)
{
    // Raised before the internal call, so native code does not get a null list. The check does not
    // cover the list's element type; the call's signature takes a plain System.Object, so the
    // script declaration is what fixes it as a list of AnimatorClipInfo.
    if (clips == nullptr)
        RaiseArgumentNullException("clips");
    KESTU_ACP_ICALL("INTERNAL_CALL_GetAnimatorClipInfoInternal(KestuEngine.Playables."
                    "PlayableHandle&,System.Int32,System.Boolean,System.Object)")
    (Native(self), layerIndex, current, clips);
}
} // namespace
void AnimatorControllerPlayable_GetCurrentAnimatorClipInfoList(AnimatorControllerPlayable_t* self, int32_t layerIndex, VurdelObject* clips)
{
    VURDEL_METHOD_FRAME(AnimatorControllerPlayable_GetCurrentAnimatorClipInfoList);
    // The flag is the third argument and must stay true here; swapping it with the next-state
    // method would compile and quietly return the wrong clips.
    ClipInfoList(self, layerIndex, true, clips);
}
void AnimatorControllerPlayable_GetNextAnimatorClipInfoList(AnimatorControllerPlayable_t* self, int32_t layerIndex, VurdelObject* clips)
{
    VURDEL_METHOD_FRAME(AnimatorControllerPlayable_GetNextAnimatorClipInfoList);
    // False selects the next state, using the same null check and the same internal call.
    ClipInfoList(self, layerIndex, false, clips);
}
int32_t AnimatorControllerPlayable_GetCurrentAnimatorClipInfoCount(AnimatorControllerPlayable_t* self, int32_t layerIndex)
{
    // Counts clips without building an array or a list, so a script can size its list before
    // asking for the clips. The flag has the same meaning as in ClipInfoList.
    return KESTU_ACP_ICALL("INTERNAL_CALL_GetAnimatorClipInfoCountInternal(KestuEngine.Playables."
                           "PlayableHandle&,System.Int32,System.Boolean)")(Native(self), layerIndex, true);
}
int32_t AnimatorControllerPlayable_GetNextAnimatorClipInfoCount(AnimatorControllerPlayable_t* self, int32_t layerIndex)
{
    // The same internal call as for the current state, with the flag turned to false.
    return KESTU_ACP_ICALL("INTERNAL_CALL_GetAnimatorClipInfoCountInternal(KestuEngine.Playables."
                           "PlayableHandle&,System.Int32,System.Boolean)")(Native(self), layerIndex, false);
}
bool AnimatorControllerPlayable_IsInTransition(AnimatorControllerPlayable_t* self, int32_t layerIndex)
{
    // Tells a script whether the next-state and transition queries for this layer have a running
    // transition to report on.
    return KESTU_ACP_ICALL("INTERNAL_CALL_IsInTransitionInternal(KestuEngine."
                           "Playables.PlayableHandle&,System.Int32)")(Native(self), layerIndex);
}
bool AnimatorControllerPlayable_HasState(AnimatorControllerPlayable_t* self, int32_t layerIndex, int32_t stateID)
{
    // The state is given by its integer hash, so a script that has a name must pass it through
    // StringToHash first. Note the order: layer first, then state, whereas Play takes the state
    // first.
    return KESTU_ACP_ICALL("INTERNAL_CALL_HasStateInternal(KestuEngine.Playables."
                           "PlayableHandle&,System.Int32,System.Int32)")(Native(self), layerIndex, stateID);
}
VurdelString* AnimatorControllerPlayable_ResolveHash(AnimatorControllerPlayable_t* self, int32_t hash)
{
    // Goes from a hash back to text. A hash cannot be reversed by calculation, so the answer has
    // to come from the engine, which is why this needs a playable although StringToHash does not.
    return KESTU_ACP_ICALL("INTERNAL_CALL_ResolveHashInternal(KestuEngine."
                           "Playables.PlayableHandle&,System.Int32)")(Native(self), hash);
}

// ---------------------------------------------------------------- starting
// states
void AnimatorControllerPlayable_CrossFade(AnimatorControllerPlayable_t* self, int32_t stateHash, float transitionDuration, int32_t layer,
                                          float normalizedTime)
{
    // The four-argument integer form is where all CrossFade overloads end. The duration comes
    // before the layer, and the last float is the start time in the state's normalised time. Both
    // floats and the layer are passed on unchecked.
    KESTU_ACP_ICALL("INTERNAL_CALL_CrossFadeInternal(KestuEngine.Playables.PlayableHandle&,"
                    "System.Int32,System.Single,System.Int32,System.Single)")
    (Native(self), stateHash, transitionDuration, layer, normalizedTime);
}
void AnimatorControllerPlayable_CrossFadeName(AnimatorControllerPlayable_t* self, VurdelString* stateName, float transitionDuration, int32_t layer,
                                              float normalizedTime)
{
    // Hashes the name and joins the integer form, so both forms act alike for the same state. An
    // unknown name is not noticed here, since it still yields a hash.
    AnimatorControllerPlayable_CrossFade(self, AnimatorControllerPlayable_StringToHash(stateName), transitionDuration, layer, normalizedTime);
}
void AnimatorControllerPlayable_CrossFadeInFixedTime(AnimatorControllerPlayable_t* self, int32_t stateHash, float transitionDuration, int32_t layer,
                                                     float fixedTime)
{
    // Takes the same argument types in the same order as CrossFade, so the compiler would not
    // notice one being called for the other; the difference is that this call reads its times as
    // fixed time instead of normalised time.
    KESTU_ACP_ICALL("INTERNAL_CALL_CrossFadeInFixedTimeInternal(KestuEngine.Playables."
                    "PlayableHandle&,System.Int32,System.Single,System.Int32,"
                    "System.Single)")
    (Native(self), stateHash, transitionDuration, layer, fixedTime);
}
void AnimatorControllerPlayable_CrossFadeInFixedTimeName(AnimatorControllerPlayable_t* self, VurdelString* stateName, float transitionDuration,
                                                         int32_t layer, float fixedTime)
{
    // Must forward to the fixed-time form. Going to plain CrossFade would compile and have the
    // same numbers read in another unit.
    AnimatorControllerPlayable_CrossFadeInFixedTime(self, AnimatorControllerPlayable_StringToHash(stateName), transitionDuration, layer, fixedTime);
}
void AnimatorControllerPlayable_Play(AnimatorControllerPlayable_t* self, int32_t stateHash, int32_t layer, float normalizedTime)
{
    // Starts a state without a blend, so there is no duration and the layer follows the hash
    // directly. Code that turns a CrossFade into a Play has to drop the second argument, not the
    // last.
    KESTU_ACP_ICALL("INTERNAL_CALL_PlayInternal(KestuEngine.Playables."
                    "PlayableHandle&,System.Int32,System.Int32,System.Single)")
    (Native(self), stateHash, layer, normalizedTime);
}
void AnimatorControllerPlayable_PlayName(AnimatorControllerPlayable_t* self, VurdelString* stateName, int32_t layer, float normalizedTime)
{
    // The name is hashed on each call; a script that starts the same state often can keep the hash
    // and call the integer form.
    AnimatorControllerPlayable_Play(self, AnimatorControllerPlayable_StringToHash(stateName), layer, normalizedTime);
}
void AnimatorControllerPlayable_PlayInFixedTime(AnimatorControllerPlayable_t* self, int32_t stateHash, int32_t layer, float fixedTime)
{
    // The fixed-time partner of Play, with an internal call of its own and the same argument
    // types.
    KESTU_ACP_ICALL("INTERNAL_CALL_PlayInFixedTimeInternal(KestuEngine.Playables."
                    "PlayableHandle&,System.Int32,System.Int32,System.Single)")
    (Native(self), stateHash, layer, fixedTime);
}
void AnimatorControllerPlayable_PlayInFixedTimeName(AnimatorControllerPlayable_t* self, VurdelString* stateName, int32_t layer, float fixedTime)
{
    // Hashes the name as PlayName does, but keeps to the fixed-time call.
    AnimatorControllerPlayable_PlayInFixedTime(self, AnimatorControllerPlayable_StringToHash(stateName), layer, fixedTime);
}

// The overloads that leave arguments out: layer -1, time negative infinity
// (0 for CrossFadeInFixedTime).
void AnimatorControllerPlayable_CrossFadeName2(AnimatorControllerPlayable_t* self, VurdelString* stateName, float transitionDuration)
{
    // The digit at the end of these names counts the arguments a script passes. A script call of
    // CrossFade with a name and 0.25 arrives here, goes on with layer -1 and negative infinity, is
    // hashed in CrossFadeName, and reaches the internal call as hash, 0.25, -1, negative infinity.
    AnimatorControllerPlayable_CrossFadeName(self, stateName, transitionDuration, -1, kNoTime);
}
void AnimatorControllerPlayable_CrossFadeName3(AnimatorControllerPlayable_t* self, VurdelString* stateName, float transitionDuration, int32_t layer)
{
    // The script chooses the layer, so just the time is filled in.
    AnimatorControllerPlayable_CrossFadeName(self, stateName, transitionDuration, layer, kNoTime);
}
void AnimatorControllerPlayable_CrossFade2(AnimatorControllerPlayable_t* self, int32_t stateHash, float transitionDuration)
{
    // Calls the integer form directly, so no hashing takes place; the defaults equal those of the
    // name form, which keeps the two overloads alike.
    AnimatorControllerPlayable_CrossFade(self, stateHash, transitionDuration, -1, kNoTime);
}
void AnimatorControllerPlayable_CrossFade3(AnimatorControllerPlayable_t* self, int32_t stateHash, float transitionDuration, int32_t layer)
{
    // The layer is given and may itself be -1, which then has the same effect as the two-argument
    // overload.
    AnimatorControllerPlayable_CrossFade(self, stateHash, transitionDuration, layer, kNoTime);
}
void AnimatorControllerPlayable_CrossFadeInFixedTimeName2(AnimatorControllerPlayable_t* self, VurdelString* stateName, float transitionDuration)
{
    // The left-out time is 0.0f here, not kNoTime as in the other families. Using kNoTime for
    // uniformity would send a different value to the internal call and change what scripts get
    // from this overload.
    AnimatorControllerPlayable_CrossFadeInFixedTimeName(self, stateName, transitionDuration, -1, 0.0f);
}
void AnimatorControllerPlayable_CrossFadeInFixedTimeName3(AnimatorControllerPlayable_t* self, VurdelString* stateName, float transitionDuration,
                                                          int32_t layer)
{
    // Keeps the 0.0f default while passing the caller's layer through.
    AnimatorControllerPlayable_CrossFadeInFixedTimeName(self, stateName, transitionDuration, layer, 0.0f);
}
void AnimatorControllerPlayable_CrossFadeInFixedTime2(AnimatorControllerPlayable_t* self, int32_t stateHash, float transitionDuration)
{
    // Must use the same defaults as the name form, -1 and 0.0f, or the string and integer
    // overloads would start the same state differently.
    AnimatorControllerPlayable_CrossFadeInFixedTime(self, stateHash, transitionDuration, -1, 0.0f);
}
void AnimatorControllerPlayable_CrossFadeInFixedTime3(AnimatorControllerPlayable_t* self, int32_t stateHash, float transitionDuration, int32_t layer)
{
    // With a hash, 0.5 and layer 1, the internal call receives hash, 0.5, 1, 0.
    AnimatorControllerPlayable_CrossFadeInFixedTime(self, stateHash, transitionDuration, layer, 0.0f);
}
void AnimatorControllerPlayable_PlayName1(AnimatorControllerPlayable_t* self, VurdelString* stateName)
{
    // Both defaults apply: the script names the state and leaves the layer and the time to the
    // engine.
    AnimatorControllerPlayable_PlayName(self, stateName, -1, kNoTime);
}
void AnimatorControllerPlayable_PlayName2(AnimatorControllerPlayable_t* self, VurdelString* stateName, int32_t layer)
{
    // The integer argument is the layer, not a time; the time stays left out.
    AnimatorControllerPlayable_PlayName(self, stateName, layer, kNoTime);
}
void AnimatorControllerPlayable_Play1(AnimatorControllerPlayable_t* self, int32_t stateHash)
{
    // Passing -1 and kNoTime here gives the internal call the same values as PlayName1 does once
    // the name has been hashed.
    AnimatorControllerPlayable_Play(self, stateHash, -1, kNoTime);
}
void AnimatorControllerPlayable_Play2(AnimatorControllerPlayable_t* self, int32_t stateHash, int32_t layer)
{
    // Two plain integers side by side, hash first and layer second; swapping them would compile.
    AnimatorControllerPlayable_Play(self, stateHash, layer, kNoTime);
}
void AnimatorControllerPlayable_PlayInFixedTimeName1(AnimatorControllerPlayable_t* self, VurdelString* stateName)
{
    // The default time is kNoTime although this is a fixed-time call, so it differs from the short
    // CrossFadeInFixedTime overloads, which pass 0.
    AnimatorControllerPlayable_PlayInFixedTimeName(self, stateName, -1, kNoTime);
}
void AnimatorControllerPlayable_PlayInFixedTimeName2(AnimatorControllerPlayable_t* self, VurdelString* stateName, int32_t layer)
{
    // Goes through the name form, which hashes and then calls the fixed-time internal call.
    AnimatorControllerPlayable_PlayInFixedTimeName(self, stateName, layer, kNoTime);
}
void AnimatorControllerPlayable_PlayInFixedTime1(AnimatorControllerPlayable_t* self, int32_t stateHash)
{
    // The integer partner of PlayInFixedTimeName1, with the same two defaults and no hashing.
    AnimatorControllerPlayable_PlayInFixedTime(self, stateHash, -1, kNoTime);
}
void AnimatorControllerPlayable_PlayInFixedTime2(AnimatorControllerPlayable_t* self, int32_t stateHash, int32_t layer)
{
    // The layer is the caller's; the negative infinity default marks the time as left out.
    AnimatorControllerPlayable_PlayInFixedTime(self, stateHash, layer, kNoTime);
}

// Declares the type with no members of its own, so that it can appear in signatures such as that
// of Create. Scripts can hold and pass a controller, but find nothing to call on it beyond what
// its base class offers.
VURDEL_CLASS(RuntimeAnimatorController_t, "KestuEngine.dll", "public class KestuEngine.RuntimeAnimatorController : Object") {}

// Ties each script signature to the function that runs for it. The text has to agree with the C++
// function in parameter order, types and return type. The C++ names carry endings such as ID,
// Name, List or a digit because they must differ, whereas the script side tells the overloads
// apart by their parameters.
VURDEL_CLASS(AnimatorControllerPlayable_t, "KestuEngine.dll", "public struct KestuEngine.Animations.AnimatorControllerPlayable")
{
    // The one instance field. The struct is a value type, so assigning it in a script copies this
    // handle and nothing else.
    VURDEL_FIELD("private KestuEngine.Playables.PlayableHandle handle", handle);
    VURDEL_STATIC_FIELD("private static KestuEngine.Playables.PlayableHandle m_NullHandle", nullHandle);
    // Registered as the static constructor, the function that gives m_NullHandle its value.
    VURDEL_METHOD("private static .cctor()", AnimatorControllerPlayable_cctor);
    // Internal, so scripts outside the engine assembly make a playable through Create or the
    // explicit cast and not from a raw handle.
    VURDEL_METHOD("internal .ctor(KestuEngine.Playables.PlayableHandle handle)", AnimatorControllerPlayable_ctor);
    VURDEL_METHOD("public void SetHandle(KestuEngine.Playables.PlayableHandle handle)", AnimatorControllerPlayable_SetHandle);
    // CreateHandle has no entry in this block; scripts reach it through Create, which adds the
    // type check.
    VURDEL_METHOD("public static AnimatorControllerPlayable "
                  "Create(KestuEngine.Playables.PlayableGraph graph, "
                  "RuntimeAnimatorController controller)",
                  AnimatorControllerPlayable_Create);
    VURDEL_METHOD("public static AnimatorControllerPlayable get_Null()", AnimatorControllerPlayable_get_Null);
    VURDEL_METHOD("public KestuEngine.Playables.PlayableHandle GetHandle()", AnimatorControllerPlayable_GetHandle);
    VURDEL_METHOD("public static KestuEngine.Playables.Playable "
                  "op_Implicit(AnimatorControllerPlayable playable)",
                  AnimatorControllerPlayable_op_Implicit);
    VURDEL_METHOD("public static AnimatorControllerPlayable "
                  "op_Explicit(KestuEngine.Playables.Playable playable)",
                  AnimatorControllerPlayable_op_Explicit);
    VURDEL_METHOD("public bool Equals(AnimatorControllerPlayable other)", AnimatorControllerPlayable_Equals);
    VURDEL_METHOD("public static int StringToHash(string name)", AnimatorControllerPlayable_StringToHash);
    // From here the string and integer overloads come in pairs under one script name: a string
    // argument selects the plain function and an integer the one ending in ID. Pairing an entry
    // with its neighbour's function would mix up a string reference and a number.
    VURDEL_METHOD("public float GetFloat(string name)", AnimatorControllerPlayable_GetFloat);
    VURDEL_METHOD("public float GetFloat(int id)", AnimatorControllerPlayable_GetFloatID);
    VURDEL_METHOD("public void SetFloat(string name, float value)", AnimatorControllerPlayable_SetFloat);
    VURDEL_METHOD("public void SetFloat(int id, float value)", AnimatorControllerPlayable_SetFloatID);
    VURDEL_METHOD("public bool GetBool(string name)", AnimatorControllerPlayable_GetBool);
    VURDEL_METHOD("public bool GetBool(int id)", AnimatorControllerPlayable_GetBoolID);
    VURDEL_METHOD("public void SetBool(string name, bool value)", AnimatorControllerPlayable_SetBool);
    VURDEL_METHOD("public void SetBool(int id, bool value)", AnimatorControllerPlayable_SetBoolID);
    VURDEL_METHOD("public int GetInteger(string name)", AnimatorControllerPlayable_GetInteger);
    VURDEL_METHOD("public int GetInteger(int id)", AnimatorControllerPlayable_GetIntegerID);
    VURDEL_METHOD("public void SetInteger(string name, int value)", AnimatorControllerPlayable_SetInteger);
    VURDEL_METHOD("public void SetInteger(int id, int value)", AnimatorControllerPlayable_SetIntegerID);
    VURDEL_METHOD("public void SetTrigger(string name)", AnimatorControllerPlayable_SetTrigger);
    VURDEL_METHOD("public void SetTrigger(int id)", AnimatorControllerPlayable_SetTriggerID);
    VURDEL_METHOD("public void ResetTrigger(string name)", AnimatorControllerPlayable_ResetTrigger);
    VURDEL_METHOD("public void ResetTrigger(int id)", AnimatorControllerPlayable_ResetTriggerID);
    VURDEL_METHOD("public bool IsParameterControlledByCurve(string name)", AnimatorControllerPlayable_IsParameterControlledByCurve);
    VURDEL_METHOD("public bool IsParameterControlledByCurve(int id)", AnimatorControllerPlayable_IsParameterControlledByCurveID);
    VURDEL_METHOD("public int GetParameterCount()", AnimatorControllerPlayable_GetParameterCount);
    VURDEL_METHOD("public AnimatorControllerParameter GetParameter(int index)", AnimatorControllerPlayable_GetParameter);
    VURDEL_METHOD("public int GetLayerCount()", AnimatorControllerPlayable_GetLayerCount);
    VURDEL_METHOD("public string GetLayerName(int layerIndex)", AnimatorControllerPlayable_GetLayerName);
    VURDEL_METHOD("public int GetLayerIndex(string layerName)", AnimatorControllerPlayable_GetLayerIndex);
    VURDEL_METHOD("public float GetLayerWeight(int layerIndex)", AnimatorControllerPlayable_GetLayerWeight);
    VURDEL_METHOD("public void SetLayerWeight(int layerIndex, float weight)", AnimatorControllerPlayable_SetLayerWeight);
    VURDEL_METHOD("public AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex)", AnimatorControllerPlayable_GetCurrentAnimatorStateInfo);
    VURDEL_METHOD("public AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex)", AnimatorControllerPlayable_GetNextAnimatorStateInfo);
    VURDEL_METHOD("public AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex)", AnimatorControllerPlayable_GetAnimatorTransitionInfo);
    VURDEL_METHOD("public AnimatorClipInfo[] GetCurrentAnimatorClipInfo(int layerIndex)", AnimatorControllerPlayable_GetCurrentAnimatorClipInfo);
    VURDEL_METHOD("public AnimatorClipInfo[] GetNextAnimatorClipInfo(int layerIndex)", AnimatorControllerPlayable_GetNextAnimatorClipInfo);
    // Shares its script name with the array query above; the added list argument selects this
    // overload, which returns nothing and works on the caller's list.
    VURDEL_METHOD("public void GetCurrentAnimatorClipInfo(int layerIndex, "
                  "System.Collections.Generic.List<AnimatorClipInfo> clips)",
                  AnimatorControllerPlayable_GetCurrentAnimatorClipInfoList);
    VURDEL_METHOD("public void GetNextAnimatorClipInfo(int layerIndex, "
                  "System.Collections.Generic.List<AnimatorClipInfo> clips)",
                  AnimatorControllerPlayable_GetNextAnimatorClipInfoList);
    VURDEL_METHOD("public int GetCurrentAnimatorClipInfoCount(int layerIndex)", AnimatorControllerPlayable_GetCurrentAnimatorClipInfoCount);
    VURDEL_METHOD("public int GetNextAnimatorClipInfoCount(int layerIndex)", AnimatorControllerPlayable_GetNextAnimatorClipInfoCount);
    VURDEL_METHOD("public bool IsInTransition(int layerIndex)", AnimatorControllerPlayable_IsInTransition);
    VURDEL_METHOD("public bool HasState(int layerIndex, int stateID)", AnimatorControllerPlayable_HasState);
    VURDEL_METHOD("public string ResolveHash(int hash)", AnimatorControllerPlayable_ResolveHash);
    // Here the plain C++ name is the integer form and the ending Name marks the string form, the
    // other way round from the parameter methods, where the string form is plain and the integer
    // one has the ending ID.
    VURDEL_METHOD("public void CrossFade(string stateName, float "
                  "transitionDuration, int layer, float normalizedTime)",
                  AnimatorControllerPlayable_CrossFadeName);
    VURDEL_METHOD("public void CrossFade(string stateName, float "
                  "transitionDuration, int layer)",
                  AnimatorControllerPlayable_CrossFadeName3);
    VURDEL_METHOD("public void CrossFade(string stateName, float transitionDuration)", AnimatorControllerPlayable_CrossFadeName2);
    VURDEL_METHOD("public void CrossFade(int stateNameHash, float "
                  "transitionDuration, int layer, float normalizedTime)",
                  AnimatorControllerPlayable_CrossFade);
    VURDEL_METHOD("public void CrossFade(int stateNameHash, float "
                  "transitionDuration, int layer)",
                  AnimatorControllerPlayable_CrossFade3);
    VURDEL_METHOD("public void CrossFade(int stateNameHash, float transitionDuration)", AnimatorControllerPlayable_CrossFade2);
    // The script parameter is called fixedTime here and normalizedTime for CrossFade; the types
    // are equal, so the name is what tells a caller which unit is meant.
    VURDEL_METHOD("public void CrossFadeInFixedTime(string stateName, float "
                  "transitionDuration, int layer, float fixedTime)",
                  AnimatorControllerPlayable_CrossFadeInFixedTimeName);
    VURDEL_METHOD("public void CrossFadeInFixedTime(string stateName, float "
                  "transitionDuration, int layer)",
                  AnimatorControllerPlayable_CrossFadeInFixedTimeName3);
    VURDEL_METHOD("public void CrossFadeInFixedTime(string stateName, float "
                  "transitionDuration)",
                  AnimatorControllerPlayable_CrossFadeInFixedTimeName2);
    VURDEL_METHOD("public void CrossFadeInFixedTime(int stateNameHash, float "
                  "transitionDuration, int layer, float fixedTime)",
                  AnimatorControllerPlayable_CrossFadeInFixedTime);
    VURDEL_METHOD("public void CrossFadeInFixedTime(int stateNameHash, float "
                  "transitionDuration, int layer)",
                  AnimatorControllerPlayable_CrossFadeInFixedTime3);
    VURDEL_METHOD("public void CrossFadeInFixedTime(int stateNameHash, float "
                  "transitionDuration)",
                  AnimatorControllerPlayable_CrossFadeInFixedTime2);
    // The three string overloads run from the full form to the shortest, and each shorter one ends
    // in the full one after filling in its defaults.
    VURDEL_METHOD("public void Play(string stateName, int layer, float normalizedTime)", AnimatorControllerPlayable_PlayName);
    VURDEL_METHOD("public void Play(string stateName, int layer)", AnimatorControllerPlayable_PlayName2);
    VURDEL_METHOD("public void Play(string stateName)", AnimatorControllerPlayable_PlayName1);
    VURDEL_METHOD("public void Play(int stateNameHash, int layer, float normalizedTime)", AnimatorControllerPlayable_Play);
    VURDEL_METHOD("public void Play(int stateNameHash, int layer)", AnimatorControllerPlayable_Play2);
    VURDEL_METHOD("public void Play(int stateNameHash)", AnimatorControllerPlayable_Play1);
    // A family apart from Play, since normalised and fixed time are both floats and could not be
    // told apart by overloading.
    VURDEL_METHOD("public void PlayInFixedTime(string stateName, int layer, "
                  "float fixedTime)",
                  AnimatorControllerPlayable_PlayInFixedTimeName);
    VURDEL_METHOD("public void PlayInFixedTime(string stateName, int layer)", AnimatorControllerPlayable_PlayInFixedTimeName2);
    VURDEL_METHOD("public void PlayInFixedTime(string stateName)", AnimatorControllerPlayable_PlayInFixedTimeName1);
    VURDEL_METHOD("public void PlayInFixedTime(int stateNameHash, int layer, "
                  "float fixedTime)",
                  AnimatorControllerPlayable_PlayInFixedTime);
    VURDEL_METHOD("public void PlayInFixedTime(int stateNameHash, int layer)", AnimatorControllerPlayable_PlayInFixedTime2);
    // A script passing a single integer here gives a state hash; layer -1 and the left-out time
    // are added in PlayInFixedTime1.
    VURDEL_METHOD("public void PlayInFixedTime(int stateNameHash)", AnimatorControllerPlayable_PlayInFixedTime1);
}
} // namespace KestuEngine

/*
 * Gives scripts typed wrappers over the animation nodes and outputs of a playable graph, plus the
 * AvatarMask object. A wrapper is a small value holding a handle; settings such as clip, weights,
 * offsets and targets are read and written by engine calls that take that handle's address.
 * Creation runs in a fixed order: ask the engine for a handle, fall back to the null handle on
 * failure, set the input count where the node has one, then wrap the handle through a constructor
 * that checks its type. The class blocks at the end publish all this to scripts.
 */
#include "Scripts/Engine/AnimationPlayables.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// These casts convert nothing: the engine works on the caller's own storage, which is how the
// getters below receive results. They hold only while the script and engine structs have the same
// layout.
Vector3f* Native(Vector3_t* value) { return reinterpret_cast<Vector3f*>(value); }
Quaternionf* Native(Quaternion_t* value) { return reinterpret_cast<Quaternionf*>(value); }

// A handle the engine made, or the null handle when it made none.
template <class Create>
PlayableHandle_t CreatedHandle(Create create)
{
    // Starts from the null handle so the engine is never given an uninitialised one to fill.
    PlayableHandle_t handle = PlayableHandle_get_Null();
    // When create answers false, whatever it may have written to the handle is dropped and a fresh
    // null handle is returned.
    return create(&handle) ? handle : PlayableHandle_get_Null();
}

// Wrapping goes through the checking constructor and not a direct store, so a handle of the wrong
// type raises here too.
template <class T>
T Made(PlayableHandle_t handle)
{
    T made;
    AnimationPlayable_ctor(&made, handle);
    return made;
}

// The layer mixer's index check: below the input count, compared unsigned.
void CheckLayerIndex(AnimationLayerMixerPlayable_t* self, uint32_t layerIndex)
{
    // With three inputs, 0 to 2 pass and 3 is refused. With no inputs even 0 is refused. A
    // script's -1 cast to uint arrives as 4294967295, so this single comparison rejects it as
    // well.
    if (layerIndex < static_cast<uint32_t>(PlayableHandle_GetInputCount(&self->handle)))
        return;
    // Reports the last usable index, one less than the count: three inputs and index 3 give
    // "between 0 and 2, got 3".
    RaiseArgumentOutOfRangeException("layerIndex must be between 0 and %d, got %u.", PlayableHandle_GetInputCount(&self->handle) - 1, layerIndex);
}
}

// Turns an untyped handle into a typed wrapper, and is the one place where the playable types here
// get that check. The creators, the null getters and the script constructor all pass through it.
template <class T>
void AnimationPlayable_ctor(T* self, PlayableHandle_t handle)
{
    // An invalid handle skips the type test and is accepted, which is what lets null playables be
    // built. A valid handle of another type raises an invalid cast, with the text taken from the
    // WrongNode constant declared on the script class of T.
    if (PlayableHandle_IsValid(&handle) && !PlayableHandle_HandleIsOfType<T>(&handle))
        vurdel::RaiseInvalidCast(vurdel::ToUTF8(ClassLiteral(vurdel::ClassOf<T>(), "WrongNode")).c_str());
    // Stored last, after the check, so a refused handle is not written to the wrapper.
    self->handle = handle;
}
// The template body lives in this file, so code elsewhere can link only to the types instantiated
// here. A new typed playable needs its own line.
template void AnimationPlayable_ctor(AnimationClipPlayable_t*, PlayableHandle_t);
template void AnimationPlayable_ctor(AnimationMixerPlayable_t*, PlayableHandle_t);
template void AnimationPlayable_ctor(AnimationLayerMixerPlayable_t*, PlayableHandle_t);
template void AnimationPlayable_ctor(AnimationOffsetPlayable_t*, PlayableHandle_t);

// ---------------------------------------------------------------- AnimationClipPlayable
AnimationClipPlayable_t AnimationClipPlayable_Create(PlayableGraph_t graph, AnimationClip_t* clip)
{
    VURDEL_METHOD_FRAME(AnimationClipPlayable_Create);
    // The lambda captures by reference, which is sound because CreatedHandle calls it before
    // returning, while graph and clip are still alive. If the engine makes nothing, the result is
    // a playable around the null handle and not an exception.
    return Made<AnimationClipPlayable_t>(CreatedHandle([&](PlayableHandle_t* handle) {
        // The text is the engine's registered signature, and the arguments after it follow the
        // same order and types. Parameters marked with & are passed as addresses.
        return KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_CreateHandleInternal("
                                                   "KestuEngine.Playables.PlayableGraph&,KestuEngine.AnimationClip,KestuEngine.Playables.PlayableHandle&)")(
            NativeHandle(&graph), clip, NativeHandle(handle));
    }));
}
AnimationClip_t* AnimationClipPlayable_GetAnimationClip(AnimationClipPlayable_t* self)
{
    // The cast is unchecked and relies on the engine call returning an AnimationClip, as its name
    // says.
    return static_cast<AnimationClip_t*>(KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_"
                                                                             "GetAnimationClipInternal(KestuEngine.Playables.PlayableHandle&)")(
        NativeHandle(&self->handle)));
}
bool AnimationClipPlayable_GetApplyFootIK(AnimationClipPlayable_t* self)
{
    // The flag is read from the engine on each call and not cached in the wrapper, so copies
    // holding the same handle see the same setting.
    return KESTU_ICALL(AnimationInternalCalls,
                       "KestuEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_GetApplyFootIKInternal(KestuEngine.Playables.PlayableHandle&)")(
        NativeHandle(&self->handle));
}
void AnimationClipPlayable_SetApplyFootIK(AnimationClipPlayable_t* self, bool value)
{
    // Writes through the handle, so the wrapper itself does not change.
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_SetApplyFootIKInternal(KestuEngine.Playables."
                                        "PlayableHandle&,System.Boolean)")(NativeHandle(&self->handle), value);
}
bool AnimationClipPlayable_GetRemoveStartOffset(AnimationClipPlayable_t* self)
{
    // Like the foot IK flag, this belongs to the engine's node and not to the wrapper value.
    return KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_GetRemoveStartOffsetInternal("
                                               "KestuEngine.Playables.PlayableHandle&)")(NativeHandle(&self->handle));
}
void AnimationClipPlayable_SetRemoveStartOffset(AnimationClipPlayable_t* self, bool value)
{
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationClipPlayable::INTERNAL_CALL_SetRemoveStartOffsetInternal(KestuEngine."
                                        "Playables.PlayableHandle&,System.Boolean)")(NativeHandle(&self->handle), value);
}

// ---------------------------------------------------------------- AnimationMixerPlayable
AnimationMixerPlayable_t AnimationMixerPlayable_Create(PlayableGraph_t graph, int32_t inputCount, bool normalizeWeights)
{
    VURDEL_METHOD_FRAME(AnimationMixerPlayable_Create);
    PlayableHandle_t handle = CreatedHandle([&](PlayableHandle_t* made) {
        // Here the engine call takes the input count and the weight option directly, unlike the
        // layer mixer and offset creators below, whose calls take no count.
        return KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationMixerPlayable::INTERNAL_CALL_CreateHandleInternal("
                                                   "KestuEngine.Playables.PlayableGraph&,System.Int32,System.Boolean,KestuEngine.Playables."
                                                   "PlayableHandle&)")(NativeHandle(&graph), inputCount, normalizeWeights, NativeHandle(made));
    });
    // Setting inputs needs a real node. After a failed creation the handle is null, so this step
    // is skipped and the null handle goes on to be wrapped.
    if (PlayableHandle_IsValid(&handle))
        PlayableHandle_SetInputCount(&handle, inputCount);
    // The type check comes after the inputs are set. On failure the caller gets a null playable,
    // so a script has to test validity and not wait for an exception.
    return Made<AnimationMixerPlayable_t>(handle);
}

// ---------------------------------------------------------------- AnimationLayerMixerPlayable
AnimationLayerMixerPlayable_t AnimationLayerMixerPlayable_Create(PlayableGraph_t graph, int32_t inputCount)
{
    VURDEL_METHOD_FRAME(AnimationLayerMixerPlayable_Create);
    PlayableHandle_t handle = CreatedHandle([&](PlayableHandle_t* made) {
        // The count is not among these arguments, so the SetInputCount call below is the only use
        // of inputCount.
        return KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationLayerMixerPlayable::INTERNAL_CALL_CreateHandleInternal("
                                                   "KestuEngine.Playables.PlayableGraph&,KestuEngine.Playables.PlayableHandle&)")(NativeHandle(&graph),
                                                                                                                                  NativeHandle(made));
    });
    // Without this step the requested count would never reach the node, and CheckLayerIndex
    // measures layer indices against the handle's input count.
    if (PlayableHandle_IsValid(&handle))
        PlayableHandle_SetInputCount(&handle, inputCount);
    return Made<AnimationLayerMixerPlayable_t>(handle);
}
// Builds a new value on each call; the null handle passes the constructor because the type test
// applies to valid handles only.
AnimationLayerMixerPlayable_t AnimationLayerMixerPlayable_get_Null() { return Made<AnimationLayerMixerPlayable_t>(PlayableHandle_get_Null()); }
bool AnimationLayerMixerPlayable_IsLayerAdditive(AnimationLayerMixerPlayable_t* self, uint32_t layerIndex)
{
    VURDEL_METHOD_FRAME(AnimationLayerMixerPlayable_IsLayerAdditive);
    // Must come before the engine call, which is handed the index exactly as it came from the
    // script.
    CheckLayerIndex(self, layerIndex);
    return KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationLayerMixerPlayable::INTERNAL_CALL_IsLayerAdditiveInternal("
                                               "KestuEngine.Playables.PlayableHandle&,System.UInt32)")(NativeHandle(&self->handle), layerIndex);
}
void AnimationLayerMixerPlayable_SetLayerAdditive(AnimationLayerMixerPlayable_t* self, uint32_t layerIndex, bool value)
{
    VURDEL_METHOD_FRAME(AnimationLayerMixerPlayable_SetLayerAdditive);
    // The same bound as for reading, so a layer whose flag can be read can also have it set.
    CheckLayerIndex(self, layerIndex);
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationLayerMixerPlayable::INTERNAL_CALL_SetLayerAdditiveInternal(KestuEngine."
                                        "Playables.PlayableHandle&,System.UInt32,System.Boolean)")(NativeHandle(&self->handle), layerIndex, value);
}
void AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask(AnimationLayerMixerPlayable_t* self, uint32_t layerIndex, AvatarMask_t* mask)
{
    VURDEL_METHOD_FRAME(AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask);
    // The index is tested before the mask, so a call that is wrong on both counts raises the range
    // error.
    CheckLayerIndex(self, layerIndex);
    // Uses the object's own conversion to bool and not a plain pointer comparison, so this test,
    // and not the pointer alone, decides what counts as missing. A mask that fails it raises an
    // argument-null error naming "mask".
    if (!Object_op_Implicit(mask))
        RaiseArgumentNullException("mask");
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationLayerMixerPlayable::INTERNAL_CALL_SetLayerMaskFromAvatarMaskInternal("
                                        "KestuEngine.Playables.PlayableHandle&,System.UInt32,KestuEngine.AvatarMask)")(NativeHandle(&self->handle),
                                                                                                                       layerIndex, mask);
}

// ---------------------------------------------------------------- AvatarMask
#define AVATAR_MASK_ICALL(name) KESTU_ICALL(AnimationInternalCalls, "KestuEngine.AvatarMask::" name)
namespace
{
// The macro joins the class prefix to the literal at compile time, so each use spells out just the
// method and its parameter types. It works only with a string literal, and it is undefined again
// after the last mask method.
void AvatarMask_Internal_Create(AvatarMask_t* self) { AVATAR_MASK_ICALL("Internal_Create(KestuEngine.AvatarMask)")(self); }
}
void AvatarMask_ctor(AvatarMask_t* self)
{
    VURDEL_METHOD_FRAME(AvatarMask_ctor);
    // The new script object itself is handed over; the constructor sets no field of its own.
    AvatarMask_Internal_Create(self);
}
// The part number is not range-checked on this side; it goes to the engine as given.
bool AvatarMask_GetBodyPartActive(AvatarMask_t* self, int32_t part) { return AVATAR_MASK_ICALL("GetBodyPartActive(System.Int32)")(self, part); }
void AvatarMask_SetBodyPartActive(AvatarMask_t* self, int32_t part, bool active)
{
    AVATAR_MASK_ICALL("SetBodyPartActive(System.Int32,System.Boolean)")(self, part, active);
}
void AvatarMask_AddTransform(AvatarMask_t* self, VurdelString* path, float weight)
{
    // Path and weight are passed on unaltered, with no null test or clamping here.
    AVATAR_MASK_ICALL("AddTransform(System.String,System.Single)")(self, path, weight);
}
// Asks the engine each time, so there is no local count to keep in step with AddTransform.
int32_t AvatarMask_get_transformCount(AvatarMask_t* self) { return AVATAR_MASK_ICALL("get_transformCount()")(self); }
#undef AVATAR_MASK_ICALL

// ---------------------------------------------------------------- AnimationOffsetPlayable
AnimationOffsetPlayable_t AnimationOffsetPlayable_Create(PlayableGraph_t graph, Vector3_t position, Quaternion_t rotation, int32_t inputCount)
{
    VURDEL_METHOD_FRAME(AnimationOffsetPlayable_Create);
    PlayableHandle_t handle = CreatedHandle([&](PlayableHandle_t* made) {
        // Position and rotation go by address because the signature marks them with &. They are
        // this function's own copies, so the caller's values are untouched whatever the engine
        // does with them.
        return KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationOffsetPlayable::INTERNAL_CALL_CreateHandleInternal("
                                                   "KestuEngine.Playables.PlayableGraph&,KestuEngine.Vector3&,KestuEngine.Quaternion&,KestuEngine."
                                                   "Playables.PlayableHandle&)")(NativeHandle(&graph), Native(&position), Native(&rotation),
                                                                                 NativeHandle(made));
    });
    // As with the layer mixer, the creation call has no count argument, so this is where the
    // requested inputs are set.
    if (PlayableHandle_IsValid(&handle))
        PlayableHandle_SetInputCount(&handle, inputCount);
    return Made<AnimationOffsetPlayable_t>(handle);
}
AnimationOffsetPlayable_t AnimationOffsetPlayable_get_Null() { return Made<AnimationOffsetPlayable_t>(PlayableHandle_get_Null()); }
Vector3_t AnimationOffsetPlayable_GetPosition(AnimationOffsetPlayable_t* self)
{
    // Initialised first, because the engine answers through the pointer and not by return value.
    // If it wrote nothing, the script would still get defined contents.
    Vector3_t value{};
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationOffsetPlayable::INTERNAL_CALL_GetPositionInternal(KestuEngine.Playables."
                                        "PlayableHandle&,KestuEngine.Vector3&)")(NativeHandle(&self->handle), Native(&value));
    return value;
}
void AnimationOffsetPlayable_SetPosition(AnimationOffsetPlayable_t* self, Vector3_t value)
{
    // The address is that of the by-value parameter, which lives until the call returns.
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationOffsetPlayable::INTERNAL_CALL_SetPositionInternal(KestuEngine.Playables."
                                        "PlayableHandle&,KestuEngine.Vector3&)")(NativeHandle(&self->handle), Native(&value));
}
Quaternion_t AnimationOffsetPlayable_GetRotation(AnimationOffsetPlayable_t* self)
{
    Quaternion_t value{};
    // The result comes back through the second argument; Native lets the engine write straight
    // into the local that is returned.
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationOffsetPlayable::INTERNAL_CALL_GetRotationInternal(KestuEngine.Playables."
                                        "PlayableHandle&,KestuEngine.Quaternion&)")(NativeHandle(&self->handle), Native(&value));
    return value;
}
void AnimationOffsetPlayable_SetRotation(AnimationOffsetPlayable_t* self, Quaternion_t value)
{
    // The quaternion is sent as it stands; it is not normalised here.
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationOffsetPlayable::INTERNAL_CALL_SetRotationInternal(KestuEngine.Playables."
                                        "PlayableHandle&,KestuEngine.Quaternion&)")(NativeHandle(&self->handle), Native(&value));
}

// ---------------------------------------------------------------- AnimationPlayableOutput
void AnimationPlayableOutput_ctor(AnimationPlayableOutput_t* self, PlayableOutputHandle_t handle)
{
    VURDEL_METHOD_FRAME(AnimationPlayableOutput_ctor);
    // The same rule as for playables, written out separately because outputs carry a different
    // handle type with its own validity and type tests. An invalid handle is let through; a valid
    // one of another kind raises with this class's WrongNode text.
    if (PlayableOutputHandle_IsValid(&handle) &&
        !PlayableOutputHandle_OutputHandleIsOfType<AnimationPlayableOutput_t>(&handle))
        vurdel::RaiseInvalidCast(vurdel::ToUTF8(ClassLiteral(vurdel::ClassOf<AnimationPlayableOutput_t>(), "WrongNode")).c_str());
    self->handle = handle;
}
AnimationPlayableOutput_t AnimationPlayableOutput_get_Null()
{
    AnimationPlayableOutput_t output;
    // Uses the ordinary constructor, which lets an invalid handle through without a type test.
    AnimationPlayableOutput_ctor(&output, PlayableOutputHandle_get_Null());
    return output;
}
AnimationPlayableOutput_t AnimationPlayableOutput_Create(PlayableGraph_t graph, VurdelString* name, Animator_t* target)
{
    VURDEL_METHOD_FRAME(AnimationPlayableOutput_Create);
    // Initialised before its address is given to the engine. It is used further only if the call
    // answers true.
    PlayableOutputHandle_t handle{};
    // On failure the null output is returned at once, so SetTarget is never run on it and the
    // target is ignored.
    if (!KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationPlayableGraphExtensions::INTERNAL_CALL_InternalCreateAnimationOutput("
                                             "KestuEngine.Playables.PlayableGraph&,System.String,KestuEngine.Playables.PlayableOutputHandle&)")(
            NativeHandle(&graph), name, NativeHandle(&handle)))
        return AnimationPlayableOutput_get_Null();
    AnimationPlayableOutput_t output;
    // The handle's type is checked before the target is attached, so a handle of the wrong kind
    // raises before any target is set on it.
    AnimationPlayableOutput_ctor(&output, handle);
    // The creation call takes no animator, so the target has to be set as a second step.
    AnimationPlayableOutput_SetTarget(&output, target);
    return output;
}
// Going to the general output type needs no check, since it just copies the handle across.
PlayableOutput_t AnimationPlayableOutput_op_Implicit(AnimationPlayableOutput_t output) { return PlayableOutput_t{output.handle}; }
AnimationPlayableOutput_t AnimationPlayableOutput_op_Explicit(PlayableOutput_t output)
{
    AnimationPlayableOutput_t made;
    // The way back can fail: the general output may hold another kind, and the constructor then
    // raises an invalid cast. An invalid handle converts quietly.
    AnimationPlayableOutput_ctor(&made, output.m_Handle);
    return made;
}
Animator_t* AnimationPlayableOutput_GetTarget(AnimationPlayableOutput_t* self)
{
    // An unchecked cast that relies on the engine storing nothing but an Animator as this output's
    // target.
    return static_cast<Animator_t*>(KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationPlayableOutput::INTERNAL_CALL_"
                                                                        "InternalGetTarget(KestuEngine.Playables.PlayableOutputHandle&)")(
        NativeHandle(&self->handle)));
}
void AnimationPlayableOutput_SetTarget(AnimationPlayableOutput_t* self, Animator_t* value)
{
    // No null test is made, so a null target is passed on to the engine as it is.
    KESTU_ICALL(AnimationInternalCalls, "KestuEngine.Animations.AnimationPlayableOutput::INTERNAL_CALL_InternalSetTarget(KestuEngine.Playables."
                                        "PlayableOutputHandle&,KestuEngine.Animator)")(NativeHandle(&self->handle), value);
}

// ---------------------------------------------------------------- declarations
#define KESTU_TYPED_PLAYABLE_MEMBERS(T, Name)                                                                                         \
    VURDEL_FIELD("private KestuEngine.Playables.PlayableHandle handle", handle);                                                    \
    VURDEL_CONSTANT("private const string WrongNode = \"Can't set handle: the playable is not an " Name ".\"");                      \
    VURDEL_METHOD("internal .ctor(KestuEngine.Playables.PlayableHandle handle)", AnimationPlayable_ctor<T>);                        \
    VURDEL_METHOD("public KestuEngine.Playables.PlayableHandle GetHandle()", AnimationPlayable_GetHandle<T>);                      \
    VURDEL_METHOD("public static KestuEngine.Playables.Playable op_Implicit(" Name " playable)", AnimationPlayable_op_Implicit<T>); \
    VURDEL_METHOD("public static " Name " op_Explicit(KestuEngine.Playables.Playable playable)", AnimationPlayable_op_Explicit<T>); \
    VURDEL_METHOD("public bool Equals(" Name " other)", AnimationPlayable_Equals<T>)

// Motion and AnimationClip list no members; the entries give scripts the types and their
// inheritance, AnimationClip from Motion and Motion from Object.
VURDEL_CLASS(Motion_t, "KestuEngine.dll", "public class KestuEngine.Motion : Object") {}
VURDEL_CLASS(AnimationClip_t, "KestuEngine.dll", "public sealed class KestuEngine.AnimationClip : Motion") {}
VURDEL_CLASS(AvatarMask_t, "KestuEngine.dll", "public sealed class KestuEngine.AvatarMask : Object")
{
    VURDEL_METHOD("public .ctor()", AvatarMask_ctor);
    // Static in the script class, so the mask arrives as an explicit first parameter, which
    // matches the C++ function's single argument.
    VURDEL_METHOD("private static void Internal_Create(AvatarMask self)", AvatarMask_Internal_Create);
    VURDEL_METHOD("public bool GetBodyPartActive(int part)", AvatarMask_GetBodyPartActive);
    VURDEL_METHOD("public void SetBodyPartActive(int part, bool active)", AvatarMask_SetBodyPartActive);
    VURDEL_METHOD("public void AddTransform(string path, float weight)", AvatarMask_AddTransform);
    VURDEL_METHOD("public int get_transformCount()", AvatarMask_get_transformCount);
}

VURDEL_CLASS(AnimationClipPlayable_t, "KestuEngine.dll", "public struct KestuEngine.Animations.AnimationClipPlayable")
{
    // The macro supplies what the typed playables share: handle field, WrongNode text, checking
    // constructor, conversions and equality. T selects the C++ functions, while the quoted name is
    // pasted into the signatures and the message, so both must mean the same type. Here the
    // message ends "is not an AnimationClipPlayable."
    KESTU_TYPED_PLAYABLE_MEMBERS(AnimationClipPlayable_t, "AnimationClipPlayable");
    VURDEL_METHOD("public static AnimationClipPlayable Create(KestuEngine.Playables.PlayableGraph graph, AnimationClip clip)",
                  AnimationClipPlayable_Create);
    VURDEL_METHOD("public AnimationClip GetAnimationClip()", AnimationClipPlayable_GetAnimationClip);
    VURDEL_METHOD("public bool GetApplyFootIK()", AnimationClipPlayable_GetApplyFootIK);
    VURDEL_METHOD("public void SetApplyFootIK(bool value)", AnimationClipPlayable_SetApplyFootIK);
    VURDEL_METHOD("public bool GetRemoveStartOffset()", AnimationClipPlayable_GetRemoveStartOffset);
    VURDEL_METHOD("public void SetRemoveStartOffset(bool value)", AnimationClipPlayable_SetRemoveStartOffset);
}
VURDEL_CLASS(AnimationMixerPlayable_t, "KestuEngine.dll", "public struct KestuEngine.Animations.AnimationMixerPlayable")
{
    KESTU_TYPED_PLAYABLE_MEMBERS(AnimationMixerPlayable_t, "AnimationMixerPlayable");
    VURDEL_METHOD("public static AnimationMixerPlayable Create(KestuEngine.Playables.PlayableGraph graph, int inputCount, bool normalizeWeights)",
                  AnimationMixerPlayable_Create);
}
VURDEL_CLASS(AnimationLayerMixerPlayable_t, "KestuEngine.dll", "public struct KestuEngine.Animations.AnimationLayerMixerPlayable")
{
    // The WrongNode text made here is the one the constructor looks up when a handle turns out not
    // to be a layer mixer.
    KESTU_TYPED_PLAYABLE_MEMBERS(AnimationLayerMixerPlayable_t, "AnimationLayerMixerPlayable");
    VURDEL_METHOD("public static AnimationLayerMixerPlayable Create(KestuEngine.Playables.PlayableGraph graph, int inputCount)",
                  AnimationLayerMixerPlayable_Create);
    VURDEL_METHOD("public static AnimationLayerMixerPlayable get_Null()", AnimationLayerMixerPlayable_get_Null);
    // The index is uint in the script signature too, in keeping with the unsigned comparison in
    // CheckLayerIndex.
    VURDEL_METHOD("public bool IsLayerAdditive(uint layerIndex)", AnimationLayerMixerPlayable_IsLayerAdditive);
    VURDEL_METHOD("public void SetLayerAdditive(uint layerIndex, bool value)", AnimationLayerMixerPlayable_SetLayerAdditive);
    VURDEL_METHOD("public void SetLayerMaskFromAvatarMask(uint layerIndex, AvatarMask mask)", AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMask);
}
VURDEL_CLASS(AnimationOffsetPlayable_t, "KestuEngine.dll", "public struct KestuEngine.Animations.AnimationOffsetPlayable")
{
    KESTU_TYPED_PLAYABLE_MEMBERS(AnimationOffsetPlayable_t, "AnimationOffsetPlayable");
    VURDEL_METHOD("public static AnimationOffsetPlayable Create(KestuEngine.Playables.PlayableGraph graph, Vector3 position, Quaternion rotation, "
                  "int inputCount)",
                  AnimationOffsetPlayable_Create);
    VURDEL_METHOD("public static AnimationOffsetPlayable get_Null()", AnimationOffsetPlayable_get_Null);
    VURDEL_METHOD("public Vector3 GetPosition()", AnimationOffsetPlayable_GetPosition);
    VURDEL_METHOD("public void SetPosition(Vector3 value)", AnimationOffsetPlayable_SetPosition);
    VURDEL_METHOD("public Quaternion GetRotation()", AnimationOffsetPlayable_GetRotation);
    VURDEL_METHOD("public void SetRotation(Quaternion value)", AnimationOffsetPlayable_SetRotation);
}
VURDEL_CLASS(AnimationPlayableOutput_t, "KestuEngine.dll", "public struct KestuEngine.Animations.AnimationPlayableOutput")
{
    // The members are spelled out because the shared macro is built around a PlayableHandle field,
    // while this type holds a PlayableOutputHandle.
    VURDEL_FIELD("private KestuEngine.Playables.PlayableOutputHandle handle", handle);
    // The output constructor fetches this constant by its name, so renaming it means changing that
    // lookup as well.
    VURDEL_CONSTANT("private const string WrongNode = \"Can't set handle: the output is not an AnimationPlayableOutput.\"");
    VURDEL_METHOD("internal .ctor(KestuEngine.Playables.PlayableOutputHandle handle)", AnimationPlayableOutput_ctor);
    VURDEL_METHOD("public static AnimationPlayableOutput Create(KestuEngine.Playables.PlayableGraph graph, string name, Animator target)",
                  AnimationPlayableOutput_Create);
    VURDEL_METHOD("public static AnimationPlayableOutput get_Null()", AnimationPlayableOutput_get_Null);
    VURDEL_METHOD("public static KestuEngine.Playables.PlayableOutput op_Implicit(AnimationPlayableOutput output)", AnimationPlayableOutput_op_Implicit);
    VURDEL_METHOD("public static AnimationPlayableOutput op_Explicit(KestuEngine.Playables.PlayableOutput output)", AnimationPlayableOutput_op_Explicit);
    VURDEL_METHOD("public Animator GetTarget()", AnimationPlayableOutput_GetTarget);
    VURDEL_METHOD("public void SetTarget(Animator value)", AnimationPlayableOutput_SetTarget);
}
}

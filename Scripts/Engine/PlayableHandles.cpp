/*
 * Answers the operations scripts perform on playable and output handles, and declares both structs
 * to the script runtime. The work splits in two: null, equality and hashing are worked out here
 * from the pointer and version alone, while validity, type, play state, time, duration and input
 * count are forwarded to the engine's internal calls through NativeHandle. No state is kept here,
 * since a handle is a plain value that names a node on the engine side. The tables at the end bind
 * managed signatures to these functions, so a signature and its function have to change together.
 */
#include "Scripts/Engine/PlayableHandles.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/Playables/PlayablesBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{

namespace
{
// Scripts can observe this number through get_Null, GetHashCode and m_Version, and SameHandle
// compares it, so changing it changes which handles count as equal to the null one.
constexpr int32_t kNullPlayableVersion = 10;
// The largest int32_t value. A null output is therefore recognised by pointer and this version
// together, not by the pointer alone.
constexpr int32_t kNullOutputVersion = 2147483647;

// The engine decides validity; a non-null pointer here proves nothing by itself, which is why the
// callers ask instead of testing m_Handle.
bool PlayableHandle_IsValidInternal(PlayableHandle_t* handle)
{
    return KESTU_ICALL(PlayablesInternalCalls,
                       "KestuEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal(KestuEngine.Playables.PlayableHandle&)")(NativeHandle(handle));
}
// The class library's IntPtr and Int32 hashes, combined.
int32_t HandleHash(void* pointer, int32_t version) { return vurdel::ValueHashCode(vurdel::Corlib().intPtr, &pointer) ^ version; }

// Shared by both handle structs, which have the same two fields but are distinct types; the single
// Handle parameter keeps a playable from being compared with an output.
template <typename Handle>
bool SameHandle(const Handle& x, const Handle& y)
{
    // Both halves have to match. Two handles to one address with versions 3 and 4 are unequal, so
    // a handle kept from an earlier version does not pass for a newer one.
    return x.m_Handle == y.m_Handle && x.m_Version == y.m_Version;
}

bool PlayableOutputHandle_IsValidInternal(PlayableOutputHandle_t* handle)
{
    return KESTU_ICALL(PlayablesInternalCalls,
                       "KestuEngine.Playables.PlayableOutputHandle::INTERNAL_CALL_IsValidInternal(KestuEngine.Playables.PlayableOutputHandle&)")(
        NativeHandle(handle));
}
}

PlayableHandle_t PlayableHandle_get_Null() { return PlayableHandle_t{nullptr, kNullPlayableVersion}; }
// Takes copies, as the managed operator does. It also serves CompareVersion in the table below,
// which therefore compares the pointer as well as the version.
bool PlayableHandle_op_Equality(PlayableHandle_t x, PlayableHandle_t y) { return SameHandle(x, y); }
bool PlayableHandle_Equals(PlayableHandle_t* self, VurdelObject* other)
{
    // UnboxExact is given the exact class, and a null result is the "not one of these" answer. The
    // null test has to stay left of the && because the right side dereferences the pointer; a
    // mismatch thus yields false and raises nothing.
    const void* value = UnboxExact(other, vurdel::ClassOf<PlayableHandle_t>());
    return value != nullptr && SameHandle(*self, *static_cast<const PlayableHandle_t*>(value));
}
// Hashes the same two fields that SameHandle compares, so equal handles always hash alike. A field
// added to one has to be added to the other.
int32_t PlayableHandle_GetHashCode(PlayableHandle_t* self) { return HandleHash(self->m_Handle, self->m_Version); }
bool PlayableHandle_IsValid(PlayableHandle_t* self) { return PlayableHandle_IsValidInternal(self); }
VurdelReflectionType* PlayableHandle_GetPlayableTypeOf(PlayableHandle_t* handle)
{
    // The cast only restores the reflection type for the caller. PlayableHandle_HandleIsOfType
    // compares the returned pointer with TypeOf<T>() directly, so the result has to be the
    // runtime's own type object and not a copy.
    return reinterpret_cast<VurdelReflectionType*>(KESTU_ICALL(
        PlayablesInternalCalls, "KestuEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf(KestuEngine.Playables.PlayableHandle&)")(
        NativeHandle(handle)));
}
int32_t PlayableHandle_GetPlayState(PlayableHandle_t* self)
{
    // The state travels as a plain int32_t, matching the underlying values of the managed
    // PlayState enum declared below: 0 for Paused, 1 for Playing.
    return KESTU_ICALL(PlayablesInternalCalls,
                       "KestuEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayStateInternal(KestuEngine.Playables.PlayableHandle&)")(NativeHandle(self));
}
void PlayableHandle_SetPlayState(PlayableHandle_t* self, int32_t state)
{
    // The state is passed on without a range check, so a managed enum value other than 0 or 1
    // reaches the engine as it is.
    KESTU_ICALL(PlayablesInternalCalls, "KestuEngine.Playables.PlayableHandle::INTERNAL_CALL_SetPlayStateInternal(KestuEngine.Playables.PlayableHandle&,"
                                        "KestuEngine.Playables.PlayState)")(NativeHandle(self), state);
}
void PlayableHandle_SetTime(PlayableHandle_t* self, double value)
{
    // The signature text names System.Double, and the value goes through unrounded and unclamped;
    // any limit on it is the engine's.
    KESTU_ICALL(PlayablesInternalCalls,
                "KestuEngine.Playables.PlayableHandle::INTERNAL_CALL_SetTimeInternal(KestuEngine.Playables.PlayableHandle&,System.Double)")(NativeHandle(self),
                                                                                                                                         value);
}
void PlayableHandle_SetDuration(PlayableHandle_t* self, double value)
{
    KESTU_ICALL(PlayablesInternalCalls,
                "KestuEngine.Playables.PlayableHandle::INTERNAL_CALL_SetDurationInternal(KestuEngine.Playables.PlayableHandle&,System.Double)")(
        NativeHandle(self), value);
}

int32_t PlayableHandle_GetInputCount(PlayableHandle_t* self)
{
    return KESTU_ICALL(PlayablesInternalCalls,
                       "KestuEngine.Playables.PlayableHandle::INTERNAL_CALL_GetInputCountInternal(KestuEngine.Playables.PlayableHandle&)")(NativeHandle(self));
}
void PlayableHandle_SetInputCount(PlayableHandle_t* self, int32_t value)
{
    // Nothing here looks at the sign. The ArgumentException for a negative count comes out of the
    // internal call, so callers have to expect this line to raise.
    KESTU_ICALL(PlayablesInternalCalls,
                "KestuEngine.Playables.PlayableHandle::INTERNAL_CALL_SetInputCountInternal(KestuEngine.Playables.PlayableHandle&,System.Int32)")(
        NativeHandle(self), value);
}

PlayableOutputHandle_t PlayableOutputHandle_get_Null() { return PlayableOutputHandle_t{nullptr, kNullOutputVersion}; }
bool PlayableOutputHandle_op_Equality(PlayableOutputHandle_t lhs, PlayableOutputHandle_t rhs) { return SameHandle(lhs, rhs); }
bool PlayableOutputHandle_Equals(PlayableOutputHandle_t* self, VurdelObject* other)
{
    // Same pattern as PlayableHandle_Equals, with the output's class: a boxed PlayableHandle
    // holding identical bytes is still unequal, because its class differs.
    const void* value = UnboxExact(other, vurdel::ClassOf<PlayableOutputHandle_t>());
    return value != nullptr && SameHandle(*self, *static_cast<const PlayableOutputHandle_t*>(value));
}
int32_t PlayableOutputHandle_GetHashCode(PlayableOutputHandle_t* self) { return HandleHash(self->m_Handle, self->m_Version); }
bool PlayableOutputHandle_IsValid(PlayableOutputHandle_t* self) { return PlayableOutputHandle_IsValidInternal(self); }
VurdelReflectionType* PlayableOutputHandle_GetPlayableOutputTypeOf(PlayableOutputHandle_t* handle)
{
    return reinterpret_cast<VurdelReflectionType*>(
        KESTU_ICALL(PlayablesInternalCalls,
                    "KestuEngine.Playables.PlayableOutputHandle::INTERNAL_CALL_GetPlayableOutputTypeOf(KestuEngine.Playables.PlayableOutputHandle&)")(
            NativeHandle(handle)));
}

// Only the metadata of the enum; the functions above carry its values as int32_t, so these numbers
// have to stay in step with what the engine returns.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.Playables.PlayState { Paused = 0, Playing = 1 }") {}

VURDEL_CLASS(PlayableHandle_t, "KestuEngine.dll", "public struct KestuEngine.Playables.PlayableHandle")
{
    // Each field line pairs a managed declaration with a C++ member. The struct's layout is also
    // tied to the engine's by the header's static_assert, so a reordering has to be made on all
    // sides.
    VURDEL_FIELD("internal IntPtr m_Handle", m_Handle);
    VURDEL_FIELD("internal int m_Version", m_Version);
    VURDEL_METHOD("public static PlayableHandle get_Null()", PlayableHandle_get_Null);
    VURDEL_METHOD("public static bool op_Equality(PlayableHandle x, PlayableHandle y)", PlayableHandle_op_Equality);
    VURDEL_METHOD("public static bool CompareVersion(PlayableHandle lhs, PlayableHandle rhs)", PlayableHandle_op_Equality);
    VURDEL_METHOD("public override bool Equals(object p)", PlayableHandle_Equals);
    VURDEL_METHOD("public override int GetHashCode()", PlayableHandle_GetHashCode);
    VURDEL_METHOD("public bool IsValid()", PlayableHandle_IsValid);
    // An instance method receives a pointer to its struct, which is the same native shape as a
    // static method taking a ref parameter. That is why several pairs below, such as GetInputCount
    // and GetInputCountInternal, can share one function.
    VURDEL_METHOD("private static bool IsValidInternal(ref PlayableHandle playable)", PlayableHandle_IsValidInternal);
    VURDEL_METHOD("public Type GetPlayableType()", PlayableHandle_GetPlayableTypeOf);
    VURDEL_METHOD("internal static Type GetPlayableTypeOf(ref PlayableHandle playable)", PlayableHandle_GetPlayableTypeOf);
    // Generic, so no single function can be bound to it; its body is the
    // PlayableHandle_HandleIsOfType template in the header, instantiated for each T.
    VURDEL_ABSTRACT_METHOD("internal bool HandleIsOfType<T>()");
    VURDEL_METHOD("public int GetInputCount()", PlayableHandle_GetInputCount);
    VURDEL_METHOD("internal static int GetInputCountInternal(ref PlayableHandle playable)", PlayableHandle_GetInputCount);
    VURDEL_METHOD("public void SetInputCount(int value)", PlayableHandle_SetInputCount);
    VURDEL_METHOD("internal static void SetInputCountInternal(ref PlayableHandle playable, int count)", PlayableHandle_SetInputCount);
    VURDEL_METHOD("public PlayState GetPlayState()", PlayableHandle_GetPlayState);
    VURDEL_METHOD("internal static PlayState GetPlayStateInternal(ref PlayableHandle playable)", PlayableHandle_GetPlayState);
    VURDEL_METHOD("public void SetPlayState(PlayState value)", PlayableHandle_SetPlayState);
    VURDEL_METHOD("internal static void SetPlayStateInternal(ref PlayableHandle playable, PlayState playState)", PlayableHandle_SetPlayState);
    VURDEL_METHOD("public void SetTime(double value)", PlayableHandle_SetTime);
    VURDEL_METHOD("internal static void SetTimeInternal(ref PlayableHandle playable, double time)", PlayableHandle_SetTime);
    VURDEL_METHOD("public void SetDuration(double value)", PlayableHandle_SetDuration);
    VURDEL_METHOD("internal static void SetDurationInternal(ref PlayableHandle playable, double duration)", PlayableHandle_SetDuration);
}

VURDEL_CLASS(PlayableOutputHandle_t, "KestuEngine.dll", "public struct KestuEngine.Playables.PlayableOutputHandle")
{
    VURDEL_FIELD("internal IntPtr m_Handle", m_Handle);
    VURDEL_FIELD("internal int m_Version", m_Version);
    VURDEL_METHOD("public static PlayableOutputHandle get_Null()", PlayableOutputHandle_get_Null);
    VURDEL_METHOD("public static bool op_Equality(PlayableOutputHandle lhs, PlayableOutputHandle rhs)", PlayableOutputHandle_op_Equality);
    VURDEL_METHOD("internal static bool CompareVersion(PlayableOutputHandle lhs, PlayableOutputHandle rhs)", PlayableOutputHandle_op_Equality);
    VURDEL_METHOD("public override bool Equals(object p)", PlayableOutputHandle_Equals);
    VURDEL_METHOD("public override int GetHashCode()", PlayableOutputHandle_GetHashCode);
    VURDEL_METHOD("public bool IsValid()", PlayableOutputHandle_IsValid);
    VURDEL_METHOD("private static bool IsValidInternal(ref PlayableOutputHandle handle)", PlayableOutputHandle_IsValidInternal);
    VURDEL_METHOD("internal static Type GetPlayableOutputTypeOf(ref PlayableOutputHandle handle)", PlayableOutputHandle_GetPlayableOutputTypeOf);
    // The template in the header supplies the body; ScriptPlayableOutput_ctor relies on it to
    // reject outputs of another type.
    VURDEL_ABSTRACT_METHOD("internal bool OutputHandleIsOfType<T>()");
}
}

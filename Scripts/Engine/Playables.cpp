/*
 * Builds the wrapper structs scripts use for playables and outputs, and creates the engine nodes
 * behind them. Creation starts from a graph: an internal call fills a handle, a refusal is turned
 * into the matching null handle, and the handle is then stored in a wrapper. Only
 * ScriptPlayableOutput checks the type of what it wraps, so every path that makes one here goes
 * through its constructor or starts from an existing one. The null Playable and PlayableOutput
 * come from statics that their static constructors must fill before they are read.
 */
#include "Scripts/Engine/Playables.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/Playables/PlayablesBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// Returns false when the graph refuses. The handle is then not to be relied on, which is why
// PlayableGraph_CreatePlayableHandle discards it.
bool PlayableGraph_CreatePlayableHandleInternal(PlayableGraph_t* graph, PlayableHandle_t* handle)
{
    return KESTU_ICALL(PlayablesInternalCalls, "KestuEngine.Playables.PlayableGraph::INTERNAL_CALL_CreatePlayableHandleInternal("
                                               "KestuEngine.Playables.PlayableGraph&,KestuEngine.Playables.PlayableHandle&)")(NativeHandle(graph),
                                                                                                                               NativeHandle(handle));
}

// PlayableHandleExtensions' generic forms reach the handle of whatever
// playable they are given; Playable.Create uses SetInputCount<Playable>.
template <typename U>
void PlayableHandleExtensions_SetInputCount(U playable, int32_t value)
{
    // A local copy is enough, although the setter wants a pointer: the count belongs to the node
    // the handle names, not to the struct, so the caller's playable sees the change too.
    PlayableHandle_t handle = playable.m_Handle;
    PlayableHandle_SetInputCount(&handle, value);
}

// Fills the static that Playable_get_Null hands out. Before this has run, the storage does not
// hold the null handle with version 10, so it has to run ahead of the first read.
void Playable_cctor() { StaticStorageOf<Playable_t>().m_NullPlayable = PlayableHandle_get_Null(); }
// Stores the handle without a type test, since a Playable may stand for a playable of any type.
void Playable_ctor(Playable_t* self, PlayableHandle_t handle) { self->m_Handle = handle; }
PlayableHandle_t Playable_GetHandle(Playable_t* self) { return self->m_Handle; }
// Passes the address of the handle inside the struct, so the engine reads the live handle and no
// copy is made.
VurdelReflectionType* Playable_GetPlayableType(Playable_t* self) { return PlayableHandle_GetPlayableTypeOf(&self->m_Handle); }

void PlayableOutput_cctor() { StaticStorageOf<PlayableOutput_t>().m_NullPlayableOutput = PlayableOutputHandle_get_Null(); }
void PlayableOutput_ctor(PlayableOutput_t* self, PlayableOutputHandle_t handle) { self->m_Handle = handle; }
PlayableOutputHandle_t PlayableOutput_GetHandle(PlayableOutput_t* self) { return self->m_Handle; }
VurdelReflectionType* PlayableOutput_GetPlayableOutputType(PlayableOutput_t* self)
{
    return PlayableOutputHandle_GetPlayableOutputTypeOf(&self->m_Handle);
}

PlayableOutputHandle_t ScriptPlayableOutput_GetHandle(ScriptPlayableOutput_t* self) { return self->m_Handle; }
// Needs no check, because any script output is also a PlayableOutput; the handle is copied and
// both values then name the same output.
PlayableOutput_t ScriptPlayableOutput_op_Implicit(ScriptPlayableOutput_t output) { return PlayableOutput_t{output.m_Handle}; }
ScriptPlayableOutput_t ScriptPlayableOutput_op_Explicit(PlayableOutput_t output)
{
    ScriptPlayableOutput_t made;
    // The opposite direction can fail, so it goes through the checking constructor. A
    // PlayableOutput holding a valid output of another type raises here, and made is never
    // returned half set.
    ScriptPlayableOutput_ctor(&made, output.m_Handle);
    return made;
}
}

// ---- Playable ----
Playable_t Playable_get_Null() { return Playable_t{StaticsOf<Playable_t>().m_NullPlayable}; }

Playable_t Playable_Create(PlayableGraph_t graph, int32_t inputCount)
{
    VURDEL_METHOD_FRAME(Playable_Create);
    Playable_t playable{};
    // The handle comes first because the input count is applied to the node it names. With an
    // inputCount of 2, the graph makes the node, the wrapper stores its handle, and the setter
    // then gives that node two inputs.
    Playable_ctor(&playable, PlayableGraph_CreatePlayableHandle(&graph));
    PlayableHandleExtensions_SetInputCount(playable, inputCount);
    return playable;
}

// Two Playables are equal when they name the same node at the same version; what the node contains
// is not compared.
bool Playable_Equals(Playable_t* self, Playable_t other) { return PlayableHandle_op_Equality(self->m_Handle, other.m_Handle); }

// ---- PlayableOutput ----
PlayableOutput_t PlayableOutput_get_Null() { return PlayableOutput_t{StaticsOf<PlayableOutput_t>().m_NullPlayableOutput}; }
bool PlayableOutput_Equals(PlayableOutput_t* self, PlayableOutput_t other) { return PlayableOutputHandle_op_Equality(self->m_Handle, other.m_Handle); }

// ---- ScriptPlayableOutput ----
void ScriptPlayableOutput_ctor(ScriptPlayableOutput_t* self, PlayableOutputHandle_t handle)
{
    VURDEL_METHOD_FRAME(ScriptPlayableOutput_ctor);
    // The order of the two tests matters: && stops at an invalid handle, so the type is asked for
    // only when there is a live output to ask about. This is also what lets a null handle through,
    // which get_Null and a refused Create depend on.
    if (PlayableOutputHandle_IsValid(&handle) && !PlayableOutputHandle_OutputHandleIsOfType<ScriptPlayableOutput_t>(&handle))
        vurdel::RaiseInvalidCast(vurdel::ToUTF8(ClassLiteral(vurdel::ClassOf<ScriptPlayableOutput_t>(), "WrongOutput")).c_str());
    // Reached only when the check has passed; a raise leaves self as it was.
    self->m_Handle = handle;
}

ScriptPlayableOutput_t ScriptPlayableOutput_Create(PlayableGraph_t graph, VurdelString* name)
{
    VURDEL_METHOD_FRAME(ScriptPlayableOutput_Create);
    // Zeroed only to give the internal call a defined place to write. This zeroed value has
    // version 0 and is not the null handle, so the refusal branch below fetches the null one
    // explicitly, with version 2147483647.
    PlayableOutputHandle_t handle{};
    ScriptPlayableOutput_t output;
    if (!PlayableGraph_CreateScriptOutputInternal(&graph, name, &handle))
        ScriptPlayableOutput_ctor(&output, PlayableOutputHandle_get_Null());
    else
        ScriptPlayableOutput_ctor(&output, handle);
    // The engine's answer is type-checked like any other handle, so a created output passes
    // through the same constructor as one converted from a PlayableOutput.
    return output;
}

ScriptPlayableOutput_t ScriptPlayableOutput_get_Null()
{
    // Built anew on each call, unlike the other two wrappers' null values, so it depends on no
    // static constructor.
    ScriptPlayableOutput_t output;
    ScriptPlayableOutput_ctor(&output, PlayableOutputHandle_get_Null());
    return output;
}

// ---- PlayableGraph ----
PlayableHandle_t PlayableGraph_CreatePlayableHandle(PlayableGraph_t* self)
{
    // Whatever a refusing graph left in the handle, the answer is the null one.
    PlayableHandle_t handle = PlayableHandle_get_Null();
    // On success the call has replaced the preset null handle with that of the new node.
    if (!PlayableGraph_CreatePlayableHandleInternal(self, &handle))
        return PlayableHandle_get_Null();
    return handle;
}

bool PlayableGraph_CreateScriptOutputInternal(PlayableGraph_t* graph, VurdelString* name, PlayableOutputHandle_t* handle)
{
    // The name is handed over as the managed string it arrived as, with no conversion or null test
    // on this side.
    return KESTU_ICALL(PlayablesInternalCalls, "KestuEngine.Playables.PlayableGraph::INTERNAL_CALL_CreateScriptOutputInternal("
                                               "KestuEngine.Playables.PlayableGraph&,System.String,KestuEngine.Playables.PlayableOutputHandle&)")(
        NativeHandle(graph), name, NativeHandle(handle));
}

VURDEL_CLASS(PlayableGraph_t, "KestuEngine.dll", "public struct KestuEngine.Playables.PlayableGraph")
{
    VURDEL_FIELD("internal IntPtr m_Handle", m_Handle);
    VURDEL_FIELD("internal int m_Version", m_Version);
    VURDEL_METHOD("internal PlayableHandle CreatePlayableHandle()", PlayableGraph_CreatePlayableHandle);
    VURDEL_METHOD("private static bool CreatePlayableHandleInternal(ref PlayableGraph graph, ref PlayableHandle handle)",
                  PlayableGraph_CreatePlayableHandleInternal);
    // Declared as out, so a managed caller need not set the handle first, and should read it only
    // when the result is true.
    VURDEL_METHOD("internal static bool CreateScriptOutputInternal(ref PlayableGraph graph, string name, out PlayableOutputHandle handle)",
                  PlayableGraph_CreateScriptOutputInternal);
}

VURDEL_CLASS(Playable_t, "KestuEngine.dll", "public struct KestuEngine.Playables.Playable")
{
    VURDEL_FIELD("internal PlayableHandle m_Handle", m_Handle);
    // The managed static is a Playable while the C++ one is a bare PlayableHandle_t. The two agree
    // in bytes only as long as Playable has no field besides m_Handle.
    VURDEL_STATIC_FIELD("private static Playable m_NullPlayable", m_NullPlayable);
    VURDEL_METHOD("private static .cctor()", Playable_cctor);
    VURDEL_METHOD("internal .ctor(PlayableHandle handle)", Playable_ctor);
    VURDEL_METHOD("public static Playable get_Null()", Playable_get_Null);
    VURDEL_METHOD("public static Playable Create(PlayableGraph graph, int inputCount)", Playable_Create);
    VURDEL_METHOD("public PlayableHandle GetHandle()", Playable_GetHandle);
    VURDEL_METHOD("public Type GetPlayableType()", Playable_GetPlayableType);
    VURDEL_METHOD("public bool Equals(Playable other)", Playable_Equals);
}

VURDEL_CLASS(PlayableOutput_t, "KestuEngine.dll", "public struct KestuEngine.Playables.PlayableOutput")
{
    VURDEL_FIELD("internal PlayableOutputHandle m_Handle", m_Handle);
    // The same pairing as m_NullPlayable: a second field in PlayableOutput would break the match
    // with its Statics struct.
    VURDEL_STATIC_FIELD("private static PlayableOutput m_NullPlayableOutput", m_NullPlayableOutput);
    VURDEL_METHOD("private static .cctor()", PlayableOutput_cctor);
    VURDEL_METHOD("internal .ctor(PlayableOutputHandle handle)", PlayableOutput_ctor);
    VURDEL_METHOD("public static PlayableOutput get_Null()", PlayableOutput_get_Null);
    VURDEL_METHOD("public PlayableOutputHandle GetHandle()", PlayableOutput_GetHandle);
    VURDEL_METHOD("public Type GetPlayableOutputType()", PlayableOutput_GetPlayableOutputType);
    VURDEL_METHOD("public bool Equals(PlayableOutput other)", PlayableOutput_Equals);
}

VURDEL_CLASS(ScriptPlayableOutput_t, "KestuEngine.dll", "public struct KestuEngine.Playables.ScriptPlayableOutput")
{
    VURDEL_FIELD("internal PlayableOutputHandle m_Handle", m_Handle);
    // ScriptPlayableOutput_ctor looks this text up by the name WrongOutput, so renaming the
    // constant means changing that lookup as well.
    VURDEL_CONSTANT("private const string WrongOutput = \"Can't set handle: the output is not a ScriptPlayableOutput.\"");
    VURDEL_METHOD("internal .ctor(PlayableOutputHandle handle)", ScriptPlayableOutput_ctor);
    VURDEL_METHOD("public static ScriptPlayableOutput Create(PlayableGraph graph, string name)", ScriptPlayableOutput_Create);
    VURDEL_METHOD("public static ScriptPlayableOutput get_Null()", ScriptPlayableOutput_get_Null);
    VURDEL_METHOD("public PlayableOutputHandle GetHandle()", ScriptPlayableOutput_GetHandle);
    VURDEL_METHOD("public static PlayableOutput op_Implicit(ScriptPlayableOutput output)", ScriptPlayableOutput_op_Implicit);
    VURDEL_METHOD("public static ScriptPlayableOutput op_Explicit(PlayableOutput output)", ScriptPlayableOutput_op_Explicit);
}

VURDEL_TYPE("KestuEngine.dll", "public static class KestuEngine.Playables.PlayableHandleExtensions")
{
    VURDEL_ABSTRACT_METHOD("public static void SetDuration<U>(U playable, double value)");
    // The generic form has no function to bind; Playable_Create calls the C++ template near the
    // top directly, with U as Playable_t.
    VURDEL_ABSTRACT_METHOD("public static void SetInputCount<U>(U playable, int value)");
}
}

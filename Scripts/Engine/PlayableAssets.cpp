/*
 * Connects the director with script-made playables. The director calls the two Internal_ entry
 * points with an asset and a raw address; these dispatch through the asset's class to the script's
 * override and copy the result to that address. Behaviours get empty hook bodies and a shallow
 * Clone. PlayableBinding's static constructor supplies the default duration that assets report
 * unless they override it. The class tables at the end declare the fields and tie the bodies to
 * managed signatures.
 */
#include "Scripts/Engine/PlayableAssets.h"

#include <cstring>
#include <limits>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Director/PlayableScriptCallbacks.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Playables.h"
#include "Scripts/Engine/ScriptSupport.h"

// The director hands behaviours its own frame record.
static_assert(sizeof(KestuEngine::FrameData_t) == sizeof(ScriptFrameData) &&
              offsetof(KestuEngine::FrameData_t, m_Flags) == offsetof(ScriptFrameData, flags));

namespace KestuEngine
{
namespace
{
// Writes through StaticStorageOf as the initialiser itself; PlayableAsset_get_durationBase reads
// the result through StaticsOf.
void PlayableBinding_cctor()
{
    PlayableBinding_t::Statics& statics = StaticStorageOf<PlayableBinding_t>();
    // An array of length zero, so code that loops over None does nothing and needs no null test.
    statics.None = vurdel::NewArray(vurdel::ClassOf<PlayableBinding_t>(), 0);
    statics.DefaultDuration = std::numeric_limits<double>::infinity();
}
VurdelReflectionType* PlayableBinding_get_sourceBindingType(PlayableBinding_t* self) { return self->m_SourceBindingType; }
void PlayableBinding_set_sourceBindingType(PlayableBinding_t* self, VurdelReflectionType* value) { self->m_SourceBindingType = value; }

void PlayableAsset_ctor(PlayableAsset_t* self) { ScriptableObject_ctor(self); }
// The body for assets that do not override the duration: they count as endless, with +infinity.
double PlayableAsset_get_durationBase(PlayableAsset_t*) { return StaticsOf<PlayableBinding_t>().DefaultDuration; }

void PlayableBehaviour_ctor(PlayableBehaviour_t*) {}
// The hooks' base bodies: a class that does not override one is not called.
void PlayableBehaviour_Hook(PlayableBehaviour_t*, PlayableHandle_t) {}
// The info is passed by value, so an override that changes it changes only its own copy.
void PlayableBehaviour_FrameHook(PlayableBehaviour_t*, PlayableHandle_t, FrameData_t) {}
void PlayableBehaviour_ProcessFrame(PlayableBehaviour_t*, PlayableHandle_t, FrameData_t, VurdelObject*) {}

// Looks a member up on the base class by name and parameter count; the result is the declaration,
// and the override is found later per object.
const VurdelMethod* AssetMethod(const char* name, int32_t parameterCount)
{
    return LibraryMethod(vurdel::ClassOf<PlayableAsset_t>(), name, parameterCount);
}
}

Playable_t PlayableAsset_CreatePlayable(PlayableAsset_t* self, PlayableGraph_t graph, GameObject_t* owner)
{
    // A function-local static, so the lookup runs once, on the first call, and is reused for
    // assets of every class.
    static const VurdelMethod* createPlayable = AssetMethod("CreatePlayable", 2);
    // The null check comes first because the body is chosen from the object's class. The cast must
    // match CreatePlayable's managed signature exactly, as nothing checks it at the call.
    auto* body = reinterpret_cast<Playable_t (*)(PlayableAsset_t*, PlayableGraph_t, GameObject_t*)>(VirtualBody(vurdel::CheckNotNull(self), createPlayable));
    return body(self, graph, owner);
}

// Dispatches to the override. It is deliberately not the body listed for get_duration below: an
// asset without an override would then call itself without end.
double PlayableAsset_get_duration(PlayableAsset_t* self)
{
    static const VurdelMethod* duration = AssetMethod("get_duration", 0);
    return reinterpret_cast<double (*)(PlayableAsset_t*)>(VirtualBody(vurdel::CheckNotNull(self), duration))(self);
}

void PlayableAsset_Internal_CreatePlayable(PlayableAsset_t* asset, PlayableGraph_t graph, GameObject_t* go, void* ptr)
{
    VURDEL_METHOD_FRAME(PlayableAsset_Internal_CreatePlayable);
    // Uses the engine's equality instead of a pointer test, because a destroyed asset can still
    // have a non-null managed object.
    const Playable_t result = Object_op_Equality(asset, nullptr) ? Playable_get_Null() : PlayableAsset_CreatePlayable(asset, graph, go);
    // The destination is a bare address, so the caller must provide room for a whole Playable_t.
    std::memcpy(ptr, &result, sizeof(result));
}

void PlayableAsset_Internal_GetPlayableAssetDuration(PlayableAsset_t* asset, void* ptrToDouble)
{
    VURDEL_METHOD_FRAME(PlayableAsset_Internal_GetPlayableAssetDuration);
    // There is no equality test here, unlike in the creation entry point: a null asset is stopped
    // by the check inside the getter.
    const double duration = PlayableAsset_get_duration(asset);
    std::memcpy(ptrToDouble, &duration, sizeof(duration));
}

PlayableBehaviour_t* PlayableBehaviour_Clone(PlayableBehaviour_t* self)
{
    VURDEL_METHOD_FRAME(PlayableBehaviour_Clone);
    static const VurdelMethod* memberwiseClone = LibraryMethod(vurdel::Corlib().object, "MemberwiseClone", 0);
    // MemberwiseClone copies field by field, so the clone keeps the class of the original, but
    // objects its fields refer to are shared by both. The method takes no parameters, hence the
    // null argument list.
    return static_cast<PlayableBehaviour_t*>(vurdel::Invoke(memberwiseClone, vurdel::CheckNotNull(self), nullptr));
}

// The fields must keep the order and sizes of the director's record. The assertion at the top
// compares only the total size and the place of the flags, so swapping two floats would pass it
// unnoticed.
VURDEL_CLASS(FrameData_t, "KestuEngine.dll", "public struct KestuEngine.Playables.FrameData")
{
    VURDEL_FIELD("internal ulong m_FrameID", m_FrameID);
    VURDEL_FIELD("internal double m_DeltaTime", m_DeltaTime);
    VURDEL_FIELD("internal float m_Weight", m_Weight);
    VURDEL_FIELD("internal float m_EffectiveWeight", m_EffectiveWeight);
    VURDEL_FIELD("internal float m_EffectiveSpeed", m_EffectiveSpeed);
    VURDEL_FIELD("internal int m_Flags", m_Flags);
}

VURDEL_CLASS(PlayableBinding_t, "KestuEngine.dll", "public struct KestuEngine.Playables.PlayableBinding")
{
    VURDEL_FIELD("private string m_StreamName", m_StreamName);
    VURDEL_FIELD("private int m_StreamType", m_StreamType);
    // The name in angle brackets is the one C# gives the hidden field of an automatic property;
    // the getter and setter below work on it.
    VURDEL_FIELD("private Type <sourceBindingType>k__BackingField", m_SourceBindingType);
    VURDEL_FIELD("private Object m_SourceObject", m_SourceObject);
    VURDEL_STATIC_FIELD("public static readonly PlayableBinding[] None", None);
    VURDEL_STATIC_FIELD("public static readonly double DefaultDuration", DefaultDuration);
    VURDEL_METHOD("private static .cctor()", PlayableBinding_cctor);
    VURDEL_METHOD("public Type get_sourceBindingType()", PlayableBinding_get_sourceBindingType);
    VURDEL_METHOD("public void set_sourceBindingType(Type value)", PlayableBinding_set_sourceBindingType);
}

VURDEL_CLASS(PlayableAsset_t, "KestuEngine.dll", "public abstract class KestuEngine.Playables.PlayableAsset : ScriptableObject")
{
    VURDEL_METHOD("protected .ctor()", PlayableAsset_ctor);
    // Has no body here, so a concrete asset class must supply the one that
    // PlayableAsset_CreatePlayable dispatches to.
    VURDEL_ABSTRACT_METHOD("public abstract Playable CreatePlayable(PlayableGraph graph, GameObject owner)");
    // The base body is listed here, not the dispatcher PlayableAsset_get_duration.
    VURDEL_METHOD("public virtual double get_duration()", PlayableAsset_get_durationBase);
    VURDEL_METHOD("internal static void Internal_CreatePlayable(PlayableAsset asset, PlayableGraph graph, GameObject go, IntPtr ptr)",
                  PlayableAsset_Internal_CreatePlayable);
    VURDEL_METHOD("internal static void Internal_GetPlayableAssetDuration(PlayableAsset asset, IntPtr ptrToDouble)",
                  PlayableAsset_Internal_GetPlayableAssetDuration);
}

VURDEL_CLASS(PlayableBehaviour_t, "KestuEngine.dll", "public abstract class KestuEngine.Playables.PlayableBehaviour : ICloneable")
{
    VURDEL_METHOD("public .ctor()", PlayableBehaviour_ctor);
    // The four hooks that take only a playable share one empty body, since their parameters are
    // identical.
    VURDEL_METHOD("public virtual void OnGraphStart(PlayableHandle playable)", PlayableBehaviour_Hook);
    VURDEL_METHOD("public virtual void OnGraphStop(PlayableHandle playable)", PlayableBehaviour_Hook);
    VURDEL_METHOD("public virtual void OnPlayableCreate(PlayableHandle playable)", PlayableBehaviour_Hook);
    VURDEL_METHOD("public virtual void OnPlayableDestroy(PlayableHandle playable)", PlayableBehaviour_Hook);
    // The frame hooks need a separate body because FrameData is passed as well; ProcessFrame adds
    // a third parameter and so has its own.
    VURDEL_METHOD("public virtual void OnBehaviourPlay(PlayableHandle playable, FrameData info)", PlayableBehaviour_FrameHook);
    VURDEL_METHOD("public virtual void OnBehaviourPause(PlayableHandle playable, FrameData info)", PlayableBehaviour_FrameHook);
    VURDEL_METHOD("public virtual void PrepareFrame(PlayableHandle playable, FrameData info)", PlayableBehaviour_FrameHook);
    VURDEL_METHOD("public virtual void ProcessFrame(PlayableHandle playable, FrameData info, object playerData)", PlayableBehaviour_ProcessFrame);
    // Virtual, so a behaviour that needs a deeper copy can override it.
    VURDEL_METHOD("public virtual object Clone()", PlayableBehaviour_Clone);
}
}

/*
 * Exposes an animator controller playable to scripts: its controller, layers, states, transitions
 * and clips, and the requests to play or fade to a state. Calls on an existing playable pass
 * through Controller, which checks the handle and yields the typed node, so a bad handle raises
 * before anything is read or changed. Results go back as plain values, new managed strings and
 * arrays, or a list the script supplies. State hashes are signed on the script side and unsigned
 * in the playable, so they are cast with their bits unchanged.
 */
#include <cstring>
#include <limits>

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindingSupport.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingLists.h"
#include "Runtime/Scripting/ScriptingStrings.h"

using animation_bindings::ValidatedPlayable;

namespace
{
AnimatorControllerPlayable& Controller(const PlayableHandle* handle) { return ValidatedPlayable<AnimatorControllerPlayable>(handle); }

// Collects the clips in temporary native memory first, so the managed array or list can be sized
// from the final count. A query that adds nothing leaves the result empty.
dynamic_array<AnimatorClipInfo> ClipInfos(const PlayableHandle* handle, int32_t layer, bool current)
{
    dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
    Controller(handle).GetAnimatorClipInfo(layer, current, clips);
    return clips;
}

// The records are copied as one block, so the native AnimatorClipInfo must keep the same size and
// field layout as the managed struct. Three clips copy 3 * sizeof(AnimatorClipInfo) bytes. With no
// clips the copy is skipped, since there is no element 0 to take the address of, and the script
// gets an empty array.
ScriptingArrayPtr ClipInfoArray(const PlayableHandle* handle, int32_t layer, bool current)
{
    const dynamic_array<AnimatorClipInfo> clips = ClipInfos(handle, layer, current);
    ScriptingArrayPtr array = ScriptingArrayNew(GetAnimationModuleScriptingClasses().animatorClipInfo, clips.size());
    if (!clips.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(AnimatorClipInfo)), clips.data(), clips.size() * sizeof(AnimatorClipInfo));
    return array;
}
}

namespace AnimatorControllerPlayableBindings
{
bool INTERNAL_CALL_CreateHandleInternal(const PlayableGraphHandle* graph, ScriptingObjectPtr controller, PlayableHandle* handle)
{
    ValidatePlayableGraph(*graph);
    AnimatorControllerPlayable* playable = graph->GetObject()->CreatePlayable<AnimatorControllerPlayable>();
    *handle = playable->GetHandle();
    // A null controller is passed on as null, leaving a valid playable without a controller. The
    // handle has already been written at this point.
    playable->SetAnimatorController(ScriptingObjectToNativeOrNull<RuntimeAnimatorController>(controller));
    return true;
}

ScriptingObjectPtr INTERNAL_CALL_GetAnimatorControllerInternal(const PlayableHandle* handle)
{
    return GetOrCreateScriptingWrapper(Controller(handle).GetAnimatorController());
}

int32_t INTERNAL_CALL_GetLayerCountInternal(const PlayableHandle* handle) { return Controller(handle).GetLayerCount(); }

ScriptingStringPtr INTERNAL_CALL_GetLayerNameInternal(const PlayableHandle* handle, int32_t layer)
{
    const core::string name = Controller(handle).GetLayerName(layer);
    return ScriptingStringNewWithLength(name.data(), name.size());
}

int32_t INTERNAL_CALL_GetLayerIndexInternal(const PlayableHandle* handle, ScriptingStringPtr name)
{
    // Resolving the playable in its own statement puts the handle check ahead of the string
    // conversion.
    AnimatorControllerPlayable& playable = Controller(handle);
    return playable.GetLayerIndex(ScriptingStringToString(name).c_str());
}

float INTERNAL_CALL_GetLayerWeightInternal(const PlayableHandle* handle, int32_t layer) { return Controller(handle).GetLayerWeight(layer); }

void INTERNAL_CALL_SetLayerWeightInternal(const PlayableHandle* handle, int32_t layer, float weight)
{
    Controller(handle).SetLayerWeight(layer, weight);
}

AnimatorStateInfo INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal(const PlayableHandle* handle, int32_t layer)
{
    // The status of the query is not looked at, so this zeroed record is what the script receives
    // when the query fails.
    AnimatorStateInfo info{};
    Controller(handle).GetAnimatorStateInfo(layer, 0, info);
    return info;
}

AnimatorStateInfo INTERNAL_CALL_GetNextAnimatorStateInfoInternal(const PlayableHandle* handle, int32_t layer)
{
    AnimatorStateInfo info{};
    // The 1 asks for the next state, where the function for the current state passes 0.
    Controller(handle).GetAnimatorStateInfo(layer, 1, info);
    return info;
}

AnimatorTransitionInfo INTERNAL_CALL_GetAnimatorTransitionInfoInternal(const PlayableHandle* handle, int32_t layer)
{
    AnimatorTransitionInfo info;
    std::memset(static_cast<void*>(&info), 0, sizeof(info)); // padding included: scripts read the record whole
    Controller(handle).GetAnimatorTransitionInfo(layer, info);
    return info;
}

ScriptingArrayPtr INTERNAL_CALL_GetCurrentAnimatorClipInfoInternal(const PlayableHandle* handle, int32_t layer)
{
    return ClipInfoArray(handle, layer, true);
}

ScriptingArrayPtr INTERNAL_CALL_GetNextAnimatorClipInfoInternal(const PlayableHandle* handle, int32_t layer)
{
    return ClipInfoArray(handle, layer, false);
}

void INTERNAL_CALL_GetAnimatorClipInfoInternal(const PlayableHandle* handle, int32_t layer, bool current, ScriptingObjectPtr clips)
{
    // The query runs before the list is checked, so a bad handle is the error raised when both are
    // wrong. The list is not touched until both have passed.
    const dynamic_array<AnimatorClipInfo> infos = ClipInfos(handle, layer, current);
    if (!IsScriptingList(clips))
        RaiseArgumentException("The clip info list is not a List<AnimatorClipInfo>.");
    FillScriptingList(clips, GetAnimationModuleScriptingClasses().animatorClipInfo, infos.data(), static_cast<uint32_t>(infos.size()),
                      sizeof(AnimatorClipInfo));
}

int32_t INTERNAL_CALL_GetAnimatorClipInfoCountInternal(const PlayableHandle* handle, int32_t layer, bool current)
{
    return Controller(handle).GetAnimatorClipInfoCount(layer, current);
}

bool INTERNAL_CALL_IsInTransitionInternal(const PlayableHandle* handle, int32_t layer) { return Controller(handle).IsInTransition(layer); }

bool INTERNAL_CALL_HasStateInternal(const PlayableHandle* handle, int32_t layer, int32_t stateID)
{
    return Controller(handle).HasState(layer, static_cast<uint32_t>(stateID));
}

ScriptingStringPtr INTERNAL_CALL_ResolveHashInternal(const PlayableHandle* handle, int32_t hash)
{
    const core::string name = Controller(handle).ResolveHash(static_cast<uint32_t>(hash));
    return ScriptingStringNewWithLength(name.data(), name.size());
}

int32_t INTERNAL_CALL_GetParameterCountInternal(const PlayableHandle* handle)
{
    // Counting the same list that GetParametersArrayInternal copies keeps this number equal to
    // that array's length.
    return static_cast<int32_t>(Controller(handle).GetParameters().size());
}

// The named parameter functions use this same hash, so a script can compute it once and pass it to
// the ID forms to reach the same parameter.
int32_t StringToHash(ScriptingStringPtr name) { return animation_bindings::NameHash(name); }

// The playable takes its arguments in another order than scripts do. State 5, duration 0.25, layer
// 1 and time 0.5 become CrossFade(1, 5, 0.5, 0.25, 0). Both times are floats, so swapping them
// would still compile.
void INTERNAL_CALL_CrossFadeInternal(const PlayableHandle* handle, int32_t stateID, float transitionDuration, int32_t layer, float normalizedTime)
{
    Controller(handle).CrossFade(layer, static_cast<uint32_t>(stateID), normalizedTime, transitionDuration, 0.0f);
}

// Same reordering as CrossFadeInternal; the difference is that the start time goes to the
// playable's fixed-time request instead of the normalised one.
void INTERNAL_CALL_CrossFadeInFixedTimeInternal(const PlayableHandle* handle, int32_t stateID, float transitionDuration, int32_t layer,
                                                float fixedTime)
{
    Controller(handle).CrossFadeInFixedTime(layer, static_cast<uint32_t>(stateID), fixedTime, transitionDuration, 0.0f);
}

// Playing a state is a cross-fade of duration 0, so it shares the fade's handling of layers and
// states. State 5 on layer -1 at time 0 becomes CrossFade(-1, 5, 0, 0, 0), and the playable finds
// the layer.
void INTERNAL_CALL_PlayInternal(const PlayableHandle* handle, int32_t stateID, int32_t layer, float normalizedTime)
{
    Controller(handle).CrossFade(layer, static_cast<uint32_t>(stateID), normalizedTime, 0.0f, 0.0f);
}

// The fixed-time counterpart of PlayInternal, again with a duration of 0.
void INTERNAL_CALL_PlayInFixedTimeInternal(const PlayableHandle* handle, int32_t stateID, int32_t layer, float fixedTime)
{
    Controller(handle).CrossFadeInFixedTime(layer, static_cast<uint32_t>(stateID), fixedTime, 0.0f, 0.0f);
}
}

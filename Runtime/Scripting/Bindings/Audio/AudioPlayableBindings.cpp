/*
 * Backs the script structs for audio clip and audio mixer playables. Creation validates the graph,
 * makes the node in it, hands out the node's handle and then applies the settings. The other calls
 * turn a handle into a node of the expected type through one shared helper and forward to it.
 * Errors leave as managed exceptions, so the creating calls return nothing but true.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/Director/AudioClipPlayable.h"
#include "Runtime/Audio/Director/AudioMixerPlayable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Scripting/Bindings/Audio/AudioBindings.h"
#include "Runtime/Scripting/Bindings/Playables/PlayableValidation.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
// The template argument decides how strict the check is: a concrete playable class demands that
// kind of node, while Playable itself asks for no particular kind.
template <class T>
T& Validated(const PlayableHandle* handle)
{
    return ValidatedPlayableOfType<T>(*handle);
}
}

namespace AudioClipPlayableBindings
{
bool INTERNAL_CALL_InternalCreateAudioClipPlayable(const PlayableGraphHandle* graph, ScriptingObjectPtr clip, bool looping, PlayableHandle* handle)
{
    // Has to come first, because the next line dereferences the graph's object.
    ValidatePlayableGraph(*graph);
    AudioClipPlayable* playable = graph->GetObject()->CreatePlayable<AudioClipPlayable>();
    *handle = playable->GetHandle();
    // A null or destroyed clip becomes a null native pointer, so the playable is still created,
    // just without a clip.
    playable->SetClip(ScriptingObjectToNativeOrNull<AudioClip>(clip));
    playable->SetLooped(looping);
    return true;
}

ScriptingObjectPtr INTERNAL_CALL_GetClipInternal(const PlayableHandle* handle)
{
    // Scripts receive the clip's managed wrapper, which is made on demand if the clip has none
    // yet.
    return GetOrCreateScriptingWrapper(Validated<AudioClipPlayable>(handle).GetClip());
}

void INTERNAL_CALL_SetClipInternal(const PlayableHandle* handle, ScriptingObjectPtr clip)
{
    Validated<AudioClipPlayable>(handle).SetClip(ScriptingObjectToNativeOrNull<AudioClip>(clip));
}

bool INTERNAL_CALL_GetLoopedInternal(const PlayableHandle* handle) { return Validated<AudioClipPlayable>(handle).GetLooped(); }

void INTERNAL_CALL_SetLoopedInternal(const PlayableHandle* handle, bool looped) { Validated<AudioClipPlayable>(handle).SetLooped(looped); }

bool INTERNAL_CALL_GetIsPlayingInternal(const PlayableHandle* handle) { return Validated<AudioClipPlayable>(handle).IsChannelPlaying(); }

double INTERNAL_CALL_GetStartDelayInternal(const PlayableHandle* handle) { return Validated<AudioClipPlayable>(handle).GetStartDelay(); }

void INTERNAL_CALL_SetStartDelayInternal(const PlayableHandle* handle, double delay) { Validated<AudioClipPlayable>(handle).SetStartDelay(delay); }

double INTERNAL_CALL_GetPauseDelayInternal(const PlayableHandle* handle) { return Validated<AudioClipPlayable>(handle).GetPauseDelay(); }

void INTERNAL_CALL_SetPauseDelayInternal(const PlayableHandle* handle, double delay) { Validated<AudioClipPlayable>(handle).SetPauseDelay(delay); }

bool INTERNAL_CALL_ValidateType(const PlayableHandle* handle)
{
    // Asks only for the base type, so a node of another kind reaches the comparison and can be
    // answered with false.
    ScriptingClassPtr klass = Validated<Playable>(handle).GetScriptClass();
    // The null test matters when the audio module's class is missing too: two nulls would compare
    // equal and report a match.
    return klass != nullptr && klass == GetAudioModuleScriptingClasses().audioClipPlayable;
}
}

namespace AudioMixerPlayableBindings
{
bool INTERNAL_CALL_CreateAudioMixerPlayableInternal(const PlayableGraphHandle* graph, int32_t inputCount, bool normalizeInputVolumes,
                                                    PlayableHandle* handle)
{
    ValidatePlayableGraph(*graph);
    AudioMixerPlayable* mixer = graph->GetObject()->CreatePlayable<AudioMixerPlayable>();
    *handle = mixer->GetHandle();
    // Runs after the handle is written, so when a negative count such as -1 raises, the handle
    // already names the new mixer and the normalize setting below is not applied.
    SetPlayableInputCountOrRaise(*mixer, inputCount);
    mixer->SetAutoNormalize(normalizeInputVolumes);
    return true;
}

bool INTERNAL_CALL_GetAutoNormalizeInternal(const PlayableHandle* handle) { return Validated<AudioMixerPlayable>(handle).GetAutoNormalize(); }

void INTERNAL_CALL_SetAutoNormalizeInternal(const PlayableHandle* handle, bool normalize)
{
    Validated<AudioMixerPlayable>(handle).SetAutoNormalize(normalize);
}
}

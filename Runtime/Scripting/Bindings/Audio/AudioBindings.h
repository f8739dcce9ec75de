#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Director/DirectorHandles.h"

// The native bodies of AudioClip, AudioSource, the audio playables, the audio
// output and the graph extension that creates it. Selves are the managed
// wrappers of the native objects: a null or destroyed self raises
// System.NullReferenceException with an empty message. Playable bodies run
// the playable validation first (PlayableValidation.h). Main thread.

namespace AudioClipBindings
{
float get_length(ScriptingObjectPtr self);
}

namespace AudioSourceBindings
{
float get_volume(ScriptingObjectPtr self);
// Clamped to 0..1.
void set_volume(ScriptingObjectPtr self, float value);
// An infinite or NaN pitch is ignored with a warning, even on a destroyed source.
void set_pitch(ScriptingObjectPtr self, float value);
// A null or destroyed clip clears the clip; the same clip again changes nothing.
void set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip);
// delay: samples at 44100 Hz; non-zero is deprecated (warned) and becomes a
// start -delay/44100 seconds from now.
void Play(ScriptingObjectPtr self, uint64_t delay);
// Also stops the one-shots.
void Stop(ScriptingObjectPtr self);
// A null or destroyed clip does nothing, whatever the source.
void PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale);
}

namespace AudioClipPlayableBindings
{
// The playable is added to the graph; its handle goes to *handle.
bool INTERNAL_CALL_InternalCreateAudioClipPlayable(const PlayableGraphHandle* graph, ScriptingObjectPtr clip, bool looping, PlayableHandle* handle);
ScriptingObjectPtr INTERNAL_CALL_GetClipInternal(const PlayableHandle* handle);
void INTERNAL_CALL_SetClipInternal(const PlayableHandle* handle, ScriptingObjectPtr clip);
bool INTERNAL_CALL_GetLoopedInternal(const PlayableHandle* handle);
void INTERNAL_CALL_SetLoopedInternal(const PlayableHandle* handle, bool looped);
bool INTERNAL_CALL_GetIsPlayingInternal(const PlayableHandle* handle);
double INTERNAL_CALL_GetStartDelayInternal(const PlayableHandle* handle);
void INTERNAL_CALL_SetStartDelayInternal(const PlayableHandle* handle, double delay);
double INTERNAL_CALL_GetPauseDelayInternal(const PlayableHandle* handle);
void INTERNAL_CALL_SetPauseDelayInternal(const PlayableHandle* handle, double delay);
// Whether the node is a clip playable, by its managed class.
bool INTERNAL_CALL_ValidateType(const PlayableHandle* handle);
}

namespace AudioMixerPlayableBindings
{
// A negative input count raises ArgumentException after the mixer was made.
bool INTERNAL_CALL_CreateAudioMixerPlayableInternal(const PlayableGraphHandle* graph, int32_t inputCount, bool normalizeInputVolumes,
                                                    PlayableHandle* handle);
bool INTERNAL_CALL_GetAutoNormalizeInternal(const PlayableHandle* handle);
void INTERNAL_CALL_SetAutoNormalizeInternal(const PlayableHandle* handle, bool normalize);
}

namespace AudioPlayableOutputBindings
{
// Null when no target is set or it is gone.
ScriptingObjectPtr INTERNAL_CALL_InternalGetTarget(const PlayableOutputHandle* handle);
// Null or destroyed: no target.
void INTERNAL_CALL_InternalSetTarget(const PlayableOutputHandle* handle, ScriptingObjectPtr target);
}

namespace AudioPlayableGraphExtensionsBindings
{
// The output is named by the CRC-32 of the name's UTF-8 bytes ("" hashes to
// 0) and becomes the graph's first output; its handle goes to *output.
bool INTERNAL_CALL_InternalCreateAudioOutput(const PlayableGraphHandle* graph, ScriptingStringPtr name, PlayableOutputHandle* output);
}

#define ICALL_FAMILY AudioInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Audio/AudioBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"

#pragma once
#include <cstdint>

#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/PlayableHandles.h"

// The audio nodes of a playable graph as scripts hold them: value types
// wrapping one handle, checked against the node's script class when made
// from a valid handle. The clip playable adds the checks of its start and
// pause delays and seeking; everything else is an internal call.
namespace KestuEngine
{
struct AudioClipPlayable_t
{
    PlayableHandle_t handle;
};
struct AudioMixerPlayable_t
{
    PlayableHandle_t handle;
};
struct AudioPlayableOutput_t
{
    PlayableOutputHandle_t handle;
};

// Delays below this, or a current one below it, are too short for a clip that plays.
constexpr double kAudioClipPlayableDelayThreshold = 0.05;
// A start delay below this counts as none.
constexpr double kAudioClipPlayableSmallestStartDelay = 1e-5;

// A valid handle of another node raises System.InvalidCastException.
void AudioClipPlayable_ctor(AudioClipPlayable_t* self, PlayableHandle_t handle);
AudioClipPlayable_t AudioClipPlayable_Create(PlayableGraph_t graph, AudioClip_t* clip, bool looping);
PlayableHandle_t AudioClipPlayable_CreateHandle(PlayableGraph_t graph, AudioClip_t* clip, bool looping);
PlayableHandle_t AudioClipPlayable_GetHandle(AudioClipPlayable_t* self);
Playable_t AudioClipPlayable_op_Implicit(AudioClipPlayable_t playable);
AudioClipPlayable_t AudioClipPlayable_op_Explicit(Playable_t playable);
bool AudioClipPlayable_Equals(AudioClipPlayable_t* self, AudioClipPlayable_t other);
AudioClip_t* AudioClipPlayable_GetClip(AudioClipPlayable_t* self);
void AudioClipPlayable_SetClip(AudioClipPlayable_t* self, AudioClip_t* value);
bool AudioClipPlayable_GetLooped(AudioClipPlayable_t* self);
void AudioClipPlayable_SetLooped(AudioClipPlayable_t* self, bool value);
bool AudioClipPlayable_IsPlaying(AudioClipPlayable_t* self);
double AudioClipPlayable_GetStartDelay(AudioClipPlayable_t* self);
double AudioClipPlayable_GetPauseDelay(AudioClipPlayable_t* self);
// Warns (never refuses) a short delay for a playing clip, then sets it.
void AudioClipPlayable_SetStartDelay(AudioClipPlayable_t* self, double value);
// Raises System.ArgumentException for a short delay while the node plays.
void AudioClipPlayable_SetPauseDelay(AudioClipPlayable_t* self, double value);
void AudioClipPlayable_Seek(AudioClipPlayable_t* self, double startTime, double startDelay);
void AudioClipPlayable_SeekFor(AudioClipPlayable_t* self, double startTime, double startDelay, double duration);

void AudioMixerPlayable_ctor(AudioMixerPlayable_t* self, PlayableHandle_t handle);
AudioMixerPlayable_t AudioMixerPlayable_Create(PlayableGraph_t graph, int32_t inputCount, bool normalizeInputVolumes);
PlayableHandle_t AudioMixerPlayable_CreateHandle(PlayableGraph_t graph, int32_t inputCount, bool normalizeInputVolumes);
bool AudioMixerPlayable_GetAutoNormalize(AudioMixerPlayable_t* self);
void AudioMixerPlayable_SetAutoNormalize(AudioMixerPlayable_t* self, bool value);

void AudioPlayableOutput_ctor(AudioPlayableOutput_t* self, PlayableOutputHandle_t handle);
// Null when the engine made no output.
AudioPlayableOutput_t AudioPlayableOutput_Create(PlayableGraph_t graph, VurdelString* name, AudioSource_t* target);
AudioPlayableOutput_t AudioPlayableOutput_get_Null();
AudioSource_t* AudioPlayableOutput_GetTarget(AudioPlayableOutput_t* self);
void AudioPlayableOutput_SetTarget(AudioPlayableOutput_t* self, AudioSource_t* value);
}

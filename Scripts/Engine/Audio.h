#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// AudioClip, AudioSource and AudioSettings. Their members are the audio
// internal calls, except the three methods the engine calls into scripts:
// the clip's two sample callbacks (on the audio kit's mixer thread) and the
// configuration-changed notification (main thread).
namespace KestuEngine
{
struct AudioClip_t : Object_t
{
    vurdel::Ref<VurdelObject> m_PCMReaderCallback;      // AudioClip/PCMReaderCallback, null until assigned
    vurdel::Ref<VurdelObject> m_PCMSetPositionCallback; // AudioClip/PCMSetPositionCallback
};
struct AudioSource_t : Behaviour_t
{
};
// The listener: a behaviour scripts switch on and off (no listener enabled,
// no sound).
struct AudioListener_t : Behaviour_t
{
};
// A static class: only its statics have a layout.
struct AudioSettings_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* OnAudioConfigurationChanged; // AudioSettings/AudioConfigurationCallback
    };
};

float AudioClip_get_length(AudioClip_t* self);
// Mixer thread: the fields are read without a lock.
void AudioClip_InvokePCMReaderCallback_Internal(AudioClip_t* self, VurdelArray* data);
void AudioClip_InvokePCMSetPositionCallback_Internal(AudioClip_t* self, int32_t position);

void AudioSettings_InvokeOnAudioConfigurationChanged(bool deviceWasChanged);

float AudioSource_get_volume(AudioSource_t* self);
void AudioSource_set_volume(AudioSource_t* self, float value);
void AudioSource_set_pitch(AudioSource_t* self, float value);
void AudioSource_set_clip(AudioSource_t* self, AudioClip_t* value);
void AudioSource_Play(AudioSource_t* self, uint64_t delay);
void AudioSource_Play0(AudioSource_t* self);
void AudioSource_Stop(AudioSource_t* self);
void AudioSource_PlayOneShot(AudioSource_t* self, AudioClip_t* clip, float volumeScale);
}

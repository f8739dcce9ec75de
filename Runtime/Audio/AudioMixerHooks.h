#pragma once
// How the sources and the manager reach the mixers, which live in a library
// above this one (Runtime/Audio/mixer/): it fills the table at start-up.
// Without it no mixer group reference resolves. Main thread.
#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Core/Objects/InstanceID.h"

class AudioManagerEntry;

struct AudioMixerHooks
{
    // The mixer the group reference belongs to; null when it does not resolve.
    AudioManagerEntry* (*mixerOfGroup)(InstanceID group);
    // The group's kit channel group in its mixer (the mute group while muted); null when none.
    FMOD::ChannelGroup* (*groupChannelGroup)(InstanceID group);
    // Wakes the group's mixer and every mixer it outputs into.
    void (*resumeGroupMixer)(InstanceID group);
};

void SetAudioMixerHooks(const AudioMixerHooks* hooks);
const AudioMixerHooks* GetAudioMixerHooks();

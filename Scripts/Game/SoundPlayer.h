#pragma once
#include <cstdint>

#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/EngineObject.h"

// One per scene: plays the short sounds by index (SoundClips.h) and fades
// the music in and out. Main thread.
struct SoundPlayer_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<VurdelArray> clips;       // AudioClip[], kSoundClipCount of them
    vurdel::Ref<VurdelArray> musicClips;  // AudioClip[], one per level, indexed by Level - 1
    vurdel::Ref<KestuEngine::AudioSource_t> effectsSource;
    vurdel::Ref<KestuEngine::AudioSource_t> musicSource;
    bool musicFadePending;  // music fade-out asked for at a level's end
    bool musicFadeIn;
    bool effectsFadeIn;
    float musicTarget;    // 0.85 at construction
    float effectsTarget;  // 1.0 at construction
    float fadeDelay;      // seconds before the music fade-out starts
    vurdel::Ref<KestuEngine::GameObject_t> explosionPrefab;
};

void SoundPlayer_ctor(SoundPlayer_t* self);
// Both sources silent and both fade-ins running.
void SoundPlayer_StartFadeIns(SoundPlayer_t* self);
void SoundPlayer_Start(SoundPlayer_t* self);
void SoundPlayer_Update(SoundPlayer_t* self);
// clips[index] once on the effects source at the volume scale; an index
// outside the clips raises System.IndexOutOfRangeException.
void SoundPlayer_Play(SoundPlayer_t* self, int32_t index, float volume);
void SoundPlayer_ResetFadeDelay(SoundPlayer_t* self);

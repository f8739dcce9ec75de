/*
 * Plays the game's sound effects and fades two audio sources, music and effects, in from silence.
 * SoundPlayer_StartFadeIns mutes both and raises their flags; SoundPlayer_Update then lifts each
 * volume until it meets its target and drops the flag. All effects share one source, so its fade
 * also applies to them.
 */
#include "Scripts/Game/SoundPlayer.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Time.h"

using namespace KestuEngine;

namespace
{
// With the constructor's targets the music takes 0.85 / 0.5 = 1.7 seconds and the effects 1.0 /
// 2.0 = 0.5 seconds.
constexpr float kMusicFadeInRate = 0.5f;    // volume per second
constexpr float kEffectsFadeInRate = 2.0f;  // volume per second
constexpr float kFadeDelay = 7.0f;

AudioSource_t* Source(AudioSource_t* source) { return vurdel::Checked(source); }

// One frame of a fade-in; it ends on the target exactly.
void RaiseVolume(AudioSource_t* source, bool& fading, float rate, float target)
{
    // With the flag down the volume is left alone, so a value set elsewhere stays.
    if (!fading)
        return;
    AudioSource_set_volume(Source(source), AudioSource_get_volume(Source(source)) + rate * Time_get_deltaTime());
    // The last step may overshoot: 0.84 + 0.5 × 0.04 = 0.86 is set back to 0.85. The engine limits
    // a volume to 1, so a target above 1 would never be met and the fade would not end.
    if (AudioSource_get_volume(source) >= target)
    {
        fading = false;
        AudioSource_set_volume(source, target);
    }
}
}

void SoundPlayer_ctor(SoundPlayer_t* self)
{
    VURDEL_METHOD_FRAME(SoundPlayer_ctor);
    self->musicTarget = 0.85f;
    self->effectsTarget = 1.0f;
    VurdelBehaviour_ctor(self);
}

// Mutes first, so a repeated call restarts both fades from 0 whatever the volumes were.
void SoundPlayer_StartFadeIns(SoundPlayer_t* self)
{
    vurdel::CheckReceiver(self, nullptr);  // an instance body without metadata of its own
    AudioSource_set_volume(Source(self->musicSource), 0.0f);
    AudioSource_set_volume(Source(self->effectsSource), 0.0f);
    self->musicFadeIn = true;
    self->effectsFadeIn = true;
}

void SoundPlayer_Start(SoundPlayer_t* self) { VURDEL_METHOD_FRAME(SoundPlayer_Start); SoundPlayer_StartFadeIns(self); }

void SoundPlayer_Update(SoundPlayer_t* self)
{
    VURDEL_METHOD_FRAME(SoundPlayer_Update);
    RaiseVolume(self->musicSource, self->musicFadeIn, kMusicFadeInRate, self->musicTarget);
    RaiseVolume(self->effectsSource, self->effectsFadeIn, kEffectsFadeInRate, self->effectsTarget);
}

// One-shots overlap instead of cutting each other off. The volume is multiplied by that of the
// source, so 1.0 halfway through the effects' fade is heard at 0.5.
void SoundPlayer_Play(SoundPlayer_t* self, int32_t index, float volume)
{
    VURDEL_METHOD_FRAME(SoundPlayer_Play);
    auto clip = vurdel::ArrayAt<AudioClip_t*>(self->clips, index);
    AudioSource_PlayOneShot(Source(self->effectsSource), clip, volume);
}

void SoundPlayer_ResetFadeDelay(SoundPlayer_t* self) { VURDEL_METHOD_FRAME(SoundPlayer_ResetFadeDelay); self->fadeDelay = kFadeDelay; }

// SoundPlayer_StartFadeIns has no entry here, which is why it checks its receiver itself instead
// of opening a method frame.
VURDEL_CLASS(SoundPlayer_t, "Assembly - Game.dll", "public class SoundPlayer : VurdelBehaviour")
{
    VURDEL_FIELD("public AudioClip[] clips", clips);
    VURDEL_FIELD("public AudioClip[] musicClips", musicClips);
    VURDEL_FIELD("public AudioSource effectsSource", effectsSource);
    VURDEL_FIELD("public AudioSource musicSource", musicSource);
    VURDEL_FIELD("public bool musicFadePending", musicFadePending);
    VURDEL_FIELD("public bool musicFadeIn", musicFadeIn);
    VURDEL_FIELD("public bool effectsFadeIn", effectsFadeIn);
    VURDEL_FIELD("public float musicTarget", musicTarget);
    VURDEL_FIELD("public float effectsTarget", effectsTarget);
    VURDEL_FIELD("public float fadeDelay", fadeDelay);
    VURDEL_FIELD("public GameObject explosionPrefab", explosionPrefab);
    VURDEL_METHOD("public .ctor()", SoundPlayer_ctor);
    VURDEL_METHOD("private void Start()", SoundPlayer_Start);
    VURDEL_METHOD("private void Update()", SoundPlayer_Update);
    VURDEL_METHOD("public void Play(int index, float volume)", SoundPlayer_Play);
    VURDEL_METHOD("public void ResetFadeDelay()", SoundPlayer_ResetFadeDelay);
}

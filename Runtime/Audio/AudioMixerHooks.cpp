/*
 * Keeps one borrowed table pointer, null until the setter is called.
 */
#include "Runtime/Audio/AudioMixerHooks.h"

namespace
{
const AudioMixerHooks* s_Hooks = nullptr;
}

void SetAudioMixerHooks(const AudioMixerHooks* hooks) { s_Hooks = hooks; }
const AudioMixerHooks* GetAudioMixerHooks() { return s_Hooks; }

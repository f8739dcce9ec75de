#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/Bindings/Audio/AudioBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

namespace
{
// The deprecated delay argument counts samples at this rate, whatever the output's.
constexpr double kLegacyDelaySampleRate = 44100.0;

constexpr uint32_t kFloatExponentBits = 0x7F800000u;
constexpr uint32_t kFloatMantissaBits = 0x007FFFFFu;

template <class T>
T& Self(ScriptingObjectPtr& self)
{
    return *ScriptingObjectToNativeOrThrow<T>(&self);
}

// Warnings name the source even when its managed object has lost it (then 0).
void WarnForSource(ScriptingObjectPtr self, const char* message)
{
    LogMessageWithLocation(message, 0, "", 0, kLogModeWarning, ScriptingObjectGetInstanceID(self));
}
}

float AudioClipBindings::get_length(ScriptingObjectPtr self) { return Self<AudioClip>(self).GetLengthSeconds(); }

float AudioSourceBindings::get_volume(ScriptingObjectPtr self) { return Self<AudioSource>(self).GetVolume(); }

void AudioSourceBindings::set_volume(ScriptingObjectPtr self, float value) { Self<AudioSource>(self).SetVolume(value); }

void AudioSourceBindings::set_pitch(ScriptingObjectPtr self, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    if ((bits & kFloatExponentBits) == kFloatExponentBits)
    {
        WarnForSource(self, (bits & kFloatMantissaBits) == 0 ? "Attempt to set pitch to infinite value from script ignored!"
                                                             : "Attempt to set pitch to NaN value from script ignored!");
        return;
    }
    Self<AudioSource>(self).SetPitch(value);
}

void AudioSourceBindings::set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    Self<AudioSource>(self).SetAudioClip(ScriptingObjectToNativeOrNull<AudioClip>(clip));
}

void AudioSourceBindings::Play(ScriptingObjectPtr self, uint64_t delay)
{
    if (delay != 0)
        WarnForSource(self, "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!");
    // A negative start is a delay from the current DSP clock (AudioSource::Play).
    Self<AudioSource>(self).Play(delay == 0 ? 0.0 : -static_cast<double>(delay) / kLegacyDelaySampleRate);
}

void AudioSourceBindings::Stop(ScriptingObjectPtr self) { Self<AudioSource>(self).Stop(true); }

void AudioSourceBindings::PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    // The clip is tested before the source: a missing clip is no error, even on a destroyed source.
    AudioClip* native = ScriptingObjectToNativeOrNull<AudioClip>(clip);
    if (native == nullptr)
        return;
    Self<AudioSource>(self).PlayOneShot(*native, volumeScale);
}

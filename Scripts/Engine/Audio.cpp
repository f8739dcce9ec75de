/*
 * Joins managed audio classes to the engine in both directions. Scripts call the clip and source
 * members, which forward their arguments unchanged to engine functions chosen by signature. The
 * other way, the Invoke functions load a delegate stored by scripts, return quietly if there is
 * none, and otherwise run it with the values they were given. The two clip callbacks live in each
 * clip, while the configuration callback is a static shared by the whole class.
 */
#include "Scripts/Engine/Audio.h"

#include <atomic>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/Audio/AudioBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// The callback fields are written by scripts on the main thread and read on
// the mixer thread: one load each, no lock.
VurdelObject* LoadCallback(VurdelObject*& field) { return std::atomic_ref<VurdelObject*>(field).load(std::memory_order_acquire); }
// Unwraps the tracked reference to its raw slot, so that both kinds of field go through the same
// acquire load. The acquire order lets the reading thread see what was written before a matching
// release store of the delegate.
VurdelObject* LoadCallback(vurdel::Ref<VurdelObject>& field) { return LoadCallback(*field.Address()); }
}

float AudioClip_get_length(AudioClip_t* self) { return KESTU_ICALL(AudioInternalCalls, "KestuEngine.AudioClip::get_length()")(self); }

// The array is handed over by reference, so samples the script writes into it are seen by the
// caller. Without a callback the function leaves the array exactly as it came.
void AudioClip_InvokePCMReaderCallback_Internal(AudioClip_t* self, VurdelArray* data)
{
    VURDEL_METHOD_FRAME(AudioClip_InvokePCMReaderCallback_Internal);
    // Loaded once into a local: the null test and the call then use the same delegate even if a
    // script clears or replaces the field in between.
    VurdelObject* callback = LoadCallback(static_cast<AudioClip_t*>(vurdel::CheckNotNull(self))->m_PCMReaderCallback);
    if (callback == nullptr)
        return;
    void* arguments[] = {data};
    vurdel::InvokeDelegate(callback, arguments);
}

void AudioClip_InvokePCMSetPositionCallback_Internal(AudioClip_t* self, int32_t position)
{
    VURDEL_METHOD_FRAME(AudioClip_InvokePCMSetPositionCallback_Internal);
    VurdelObject* callback = LoadCallback(static_cast<AudioClip_t*>(vurdel::CheckNotNull(self))->m_PCMSetPositionCallback);
    if (callback == nullptr)
        return;
    // A managed int is a value, so its address is passed, unlike the array in the reader callback,
    // which is already a reference. The parameter stays alive until the invocation returns.
    void* arguments[] = {&position};
    vurdel::InvokeDelegate(callback, arguments);
}

// Has no object to check for null, as the delegate comes from the class's static storage; with no
// subscriber the event is simply dropped.
void AudioSettings_InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    VURDEL_METHOD_FRAME(AudioSettings_InvokeOnAudioConfigurationChanged);
    VurdelObject* callback = LoadCallback(StaticsOf<AudioSettings_t>().OnAudioConfigurationChanged);
    if (callback == nullptr)
        return;
    void* arguments[] = {&deviceWasChanged};
    vurdel::InvokeDelegate(callback, arguments);
}

float AudioSource_get_volume(AudioSource_t* self) { return KESTU_ICALL(AudioInternalCalls, "KestuEngine.AudioSource::get_volume()")(self); }
// The value is neither clamped nor compared here; whatever limits apply come from the engine
// function. The pitch setter works the same way.
void AudioSource_set_volume(AudioSource_t* self, float value)
{
    KESTU_ICALL(AudioInternalCalls, "KestuEngine.AudioSource::set_volume(System.Single)")(self, value);
}
void AudioSource_set_pitch(AudioSource_t* self, float value)
{
    KESTU_ICALL(AudioInternalCalls, "KestuEngine.AudioSource::set_pitch(System.Single)")(self, value);
}
// A null clip is passed on as it is, with no test on this side.
void AudioSource_set_clip(AudioSource_t* self, AudioClip_t* value)
{
    KESTU_ICALL(AudioInternalCalls, "KestuEngine.AudioSource::set_clip(KestuEngine.AudioClip)")(self, value);
}
void AudioSource_Play(AudioSource_t* self, uint64_t delay)
{
    KESTU_ICALL(AudioInternalCalls, "KestuEngine.AudioSource::Play(System.UInt64)")(self, delay);
}
// Carries a different C++ name because the managed side has two Play overloads; this one means a
// delay of 0.
void AudioSource_Play0(AudioSource_t* self) { AudioSource_Play(self, 0); }
void AudioSource_Stop(AudioSource_t* self) { KESTU_ICALL(AudioInternalCalls, "KestuEngine.AudioSource::Stop()")(self); }
// The clip and its scale travel with the call, so nothing here changes the clip set through
// AudioSource_set_clip.
void AudioSource_PlayOneShot(AudioSource_t* self, AudioClip_t* clip, float volumeScale)
{
    KESTU_ICALL(AudioInternalCalls, "KestuEngine.AudioSource::PlayOneShot(KestuEngine.AudioClip,System.Single)")(self, clip, volumeScale);
}

VURDEL_CLASS(AudioClip_t, "KestuEngine.dll", "public sealed class KestuEngine.AudioClip : Object")
{
    // The slash marks a nested type: the delegate type is declared inside AudioClip. The same
    // spelling must be used where that type is registered below.
    VURDEL_FIELD("private AudioClip/PCMReaderCallback m_PCMReaderCallback", m_PCMReaderCallback);
    VURDEL_FIELD("private AudioClip/PCMSetPositionCallback m_PCMSetPositionCallback", m_PCMSetPositionCallback);
    VURDEL_METHOD("public float get_length()", AudioClip_get_length);
    VURDEL_METHOD("private void InvokePCMReaderCallback_Internal(float[] data)", AudioClip_InvokePCMReaderCallback_Internal);
    VURDEL_METHOD("private void InvokePCMSetPositionCallback_Internal(int position)", AudioClip_InvokePCMSetPositionCallback_Internal);
}
// A delegate type has no members to bind here, only a signature. The argument arrays built in the
// Invoke functions must match it in count, order and type.
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.AudioClip/PCMReaderCallback(float[] data)") {}
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.AudioClip/PCMSetPositionCallback(int position)") {}

VURDEL_CLASS(AudioSettings_t, "KestuEngine.dll", "public static class KestuEngine.AudioSettings")
{
    VURDEL_STATIC_FIELD("public static AudioSettings/AudioConfigurationCallback OnAudioConfigurationChanged", OnAudioConfigurationChanged);
    VURDEL_METHOD("internal static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged)", AudioSettings_InvokeOnAudioConfigurationChanged);
}
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.AudioSettings/AudioConfigurationCallback(bool deviceWasChanged)") {}

// Registered with an empty body: it adds no members of its own to Behaviour here.
VURDEL_CLASS(AudioListener_t, "KestuEngine.dll", "public sealed class KestuEngine.AudioListener : Behaviour") {}

VURDEL_CLASS(AudioSource_t, "KestuEngine.dll", "public sealed class KestuEngine.AudioSource : Behaviour")
{
    VURDEL_METHOD("public float get_volume()", AudioSource_get_volume);
    VURDEL_METHOD("public void set_volume(float value)", AudioSource_set_volume);
    VURDEL_METHOD("public void set_pitch(float value)", AudioSource_set_pitch);
    VURDEL_METHOD("public void set_clip(AudioClip value)", AudioSource_set_clip);
    VURDEL_METHOD("public void Play(ulong delay)", AudioSource_Play);
    // Both Play entries share a managed name, and the parameter list in the text tells them apart.
    VURDEL_METHOD("public void Play()", AudioSource_Play0);
    VURDEL_METHOD("public void Stop()", AudioSource_Stop);
    VURDEL_METHOD("public void PlayOneShot(AudioClip clip, float volumeScale)", AudioSource_PlayOneShot);
}
}

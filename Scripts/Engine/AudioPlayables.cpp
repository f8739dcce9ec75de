/*
 * Gives scripts the audio nodes of a playable graph: a clip player, a mixer and an output, each a
 * small value wrapped around one engine handle. Creation asks the engine for a node through an
 * internal call, falls back to a null wrapper if it refuses, and goes through a constructor that
 * rejects a valid handle of another node type. The wrappers hold no other state, so getters and
 * setters pass the address of their handle on to the engine. Delay changes on a clip player read
 * the node's present state before they write, and a seek writes several settings in a fixed order
 * that ends with play. The declarations at the end tie the functions to their script signatures
 * and hold the message texts that the checks look up by name.
 */
#include "Scripts/Engine/AudioPlayables.h"

#include <cfloat>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/Audio/AudioBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// Compared with a node's play state before its pause delay changes, and written as the last step
// of a seek to start the node.
constexpr int32_t kPlayStatePlaying = 1;

// The text of a class constant, the delay in the class library's default
// form of a double, and the closing constant.
VurdelString* DelayMessage(VurdelClass* klass, const char* opening, double delay)
{
    // ObjectToString works on an object, so the double is boxed first.
    VurdelString* value = vurdel::ObjectToString(vurdel::Box(vurdel::Corlib().doubleClass, &delay));
    // Both texts are looked up by name on klass, so a class passed here has to declare the given
    // opening as well as DelayClosing. With StartDelayOpening and a delay of 0.03 the message ends
    // in "(current delay 0.03 seconds)."
    return vurdel::ConcatStrings(vurdel::ConcatStrings(ClassLiteral(klass, opening), value), ClassLiteral(klass, "DelayClosing"));
}

// ---------------------------------------------------------------- clip playable internal calls
bool AudioClipPlayable_InternalCreateAudioClipPlayable(PlayableGraph_t* graph, AudioClip_t* clip, bool looping, PlayableHandle_t* handle)
{
    // Graph and handle go by reference through NativeHandle, while the clip goes as the object
    // itself. The result tells whether a node was made; CreateHandle uses the handle only when it
    // is true.
    return KESTU_ICALL(AudioInternalCalls, "KestuEngine.Audio.AudioClipPlayable::INTERNAL_CALL_InternalCreateAudioClipPlayable("
                                           "KestuEngine.Playables.PlayableGraph&,KestuEngine.AudioClip,System.Boolean,KestuEngine.Playables.PlayableHandle&)")(
        NativeHandle(graph), clip, looping, NativeHandle(handle));
}
AudioClip_t* AudioClipPlayable_GetClipInternal(PlayableHandle_t* handle)
{
    // The static_cast narrows the returned object to AudioClip_t without a check at run time, so
    // it relies on the engine returning a clip.
    return static_cast<AudioClip_t*>(KESTU_ICALL(
        AudioInternalCalls, "KestuEngine.Audio.AudioClipPlayable::INTERNAL_CALL_GetClipInternal(KestuEngine.Playables.PlayableHandle&)")(NativeHandle(handle)));
}
void AudioClipPlayable_SetClipInternal(PlayableHandle_t* handle, AudioClip_t* clip)
{
    // The clip reaches the engine as given: neither this call nor SetClip tests it for null or for
    // a destroyed object.
    KESTU_ICALL(AudioInternalCalls,
                "KestuEngine.Audio.AudioClipPlayable::INTERNAL_CALL_SetClipInternal(KestuEngine.Playables.PlayableHandle&,KestuEngine.AudioClip)")(
        NativeHandle(handle), clip);
}
bool AudioClipPlayable_GetLoopedInternal(PlayableHandle_t* handle)
{
    return KESTU_ICALL(AudioInternalCalls,
                       "KestuEngine.Audio.AudioClipPlayable::INTERNAL_CALL_GetLoopedInternal(KestuEngine.Playables.PlayableHandle&)")(NativeHandle(handle));
}
void AudioClipPlayable_SetLoopedInternal(PlayableHandle_t* handle, bool looped)
{
    KESTU_ICALL(AudioInternalCalls,
                "KestuEngine.Audio.AudioClipPlayable::INTERNAL_CALL_SetLoopedInternal(KestuEngine.Playables.PlayableHandle&,System.Boolean)")(
        NativeHandle(handle), looped);
}
bool AudioClipPlayable_GetIsPlayingInternal(PlayableHandle_t* handle)
{
    // This answer comes from the audio internal calls. The start delay check uses it, whereas the
    // pause delay check asks the handle for its play state.
    return KESTU_ICALL(AudioInternalCalls,
                       "KestuEngine.Audio.AudioClipPlayable::INTERNAL_CALL_GetIsPlayingInternal(KestuEngine.Playables.PlayableHandle&)")(NativeHandle(handle));
}
double AudioClipPlayable_GetStartDelayInternal(PlayableHandle_t* handle)
{
    return KESTU_ICALL(AudioInternalCalls,
                       "KestuEngine.Audio.AudioClipPlayable::INTERNAL_CALL_GetStartDelayInternal(KestuEngine.Playables.PlayableHandle&)")(NativeHandle(handle));
}
void AudioClipPlayable_SetStartDelayInternal(PlayableHandle_t* handle, double delay)
{
    // Writes without any check of its own; SetStartDelay and SeekFor both run CheckStartDelay
    // before they come here.
    KESTU_ICALL(AudioInternalCalls,
                "KestuEngine.Audio.AudioClipPlayable::INTERNAL_CALL_SetStartDelayInternal(KestuEngine.Playables.PlayableHandle&,System.Double)")(
        NativeHandle(handle), delay);
}
double AudioClipPlayable_GetPauseDelayInternal(PlayableHandle_t* handle)
{
    return KESTU_ICALL(AudioInternalCalls,
                       "KestuEngine.Audio.AudioClipPlayable::INTERNAL_CALL_GetPauseDelayInternal(KestuEngine.Playables.PlayableHandle&)")(NativeHandle(handle));
}
void AudioClipPlayable_SetPauseDelayInternal(PlayableHandle_t* handle, double delay)
{
    // Writes without the check made in SetPauseDelay. SeekFor calls it directly, so a seek can
    // store a short or zero pause delay on a node that is playing.
    KESTU_ICALL(AudioInternalCalls,
                "KestuEngine.Audio.AudioClipPlayable::INTERNAL_CALL_SetPauseDelayInternal(KestuEngine.Playables.PlayableHandle&,System.Double)")(
        NativeHandle(handle), delay);
}
bool AudioClipPlayable_ValidateType(PlayableHandle_t* handle)
{
    return KESTU_ICALL(AudioInternalCalls,
                       "KestuEngine.Audio.AudioClipPlayable::INTERNAL_CALL_ValidateType(KestuEngine.Playables.PlayableHandle&)")(NativeHandle(handle));
}

// ---------------------------------------------------------------- mixer internal calls
bool AudioMixerPlayable_CreateAudioMixerPlayableInternal(PlayableGraph_t* graph, int32_t inputCount, bool normalize, PlayableHandle_t* handle)
{
    // inputCount is passed on without a range check on this side; a false result makes
    // CreateHandle return the null handle.
    return KESTU_ICALL(AudioInternalCalls, "KestuEngine.Audio.AudioMixerPlayable::INTERNAL_CALL_CreateAudioMixerPlayableInternal("
                                           "KestuEngine.Playables.PlayableGraph&,System.Int32,System.Boolean,KestuEngine.Playables.PlayableHandle&)")(
        NativeHandle(graph), inputCount, normalize, NativeHandle(handle));
}
bool AudioMixerPlayable_GetAutoNormalizeInternal(PlayableHandle_t* handle)
{
    return KESTU_ICALL(AudioInternalCalls,
                       "KestuEngine.Audio.AudioMixerPlayable::INTERNAL_CALL_GetAutoNormalizeInternal(KestuEngine.Playables.PlayableHandle&)")(
        NativeHandle(handle));
}
void AudioMixerPlayable_SetAutoNormalizeInternal(PlayableHandle_t* handle, bool normalize)
{
    KESTU_ICALL(AudioInternalCalls,
                "KestuEngine.Audio.AudioMixerPlayable::INTERNAL_CALL_SetAutoNormalizeInternal(KestuEngine.Playables.PlayableHandle&,System.Boolean)")(
        NativeHandle(handle), normalize);
}

// ---------------------------------------------------------------- output internal calls
AudioSource_t* AudioPlayableOutput_InternalGetTarget(PlayableOutputHandle_t* handle)
{
    // As with the clip getter, the cast to AudioSource_t is not checked at run time.
    return static_cast<AudioSource_t*>(KESTU_ICALL(
        AudioInternalCalls, "KestuEngine.Audio.AudioPlayableOutput::INTERNAL_CALL_InternalGetTarget(KestuEngine.Playables.PlayableOutputHandle&)")(
        NativeHandle(handle)));
}
void AudioPlayableOutput_InternalSetTarget(PlayableOutputHandle_t* handle, AudioSource_t* target)
{
    // Used both by Create, right after the output is made, and by SetTarget. The target is not
    // tested here.
    KESTU_ICALL(AudioInternalCalls, "KestuEngine.Audio.AudioPlayableOutput::INTERNAL_CALL_InternalSetTarget(KestuEngine.Playables."
                                    "PlayableOutputHandle&,KestuEngine.AudioSource)")(NativeHandle(handle), target);
}
bool AudioPlayableGraphExtensions_InternalCreateAudioOutput(PlayableGraph_t* graph, VurdelString* name, PlayableOutputHandle_t* handle)
{
    // The engine writes the new output's handle through the last argument. No target is passed, so
    // Create has to set it in a second call.
    return KESTU_ICALL(AudioInternalCalls, "KestuEngine.Playables.AudioPlayableGraphExtensions::INTERNAL_CALL_InternalCreateAudioOutput("
                                           "KestuEngine.Playables.PlayableGraph&,System.String,KestuEngine.Playables.PlayableOutputHandle&)")(
        NativeHandle(graph), name, NativeHandle(handle));
}

// A valid handle must hold a node whose script class is exactly the type.
template <class T>
void CheckPlayableType(PlayableHandle_t& handle)
{
    // Validity is tested first so that a null handle passes: a failed creation still wraps one and
    // must not raise here. For a valid handle the type decides: a mixer's handle given to the clip
    // player raises, with the WrongNode text of T. Each T used with this template therefore has to
    // declare that constant.
    if (PlayableHandle_IsValid(&handle) && !PlayableHandle_HandleIsOfType<T>(&handle))
        vurdel::RaiseInvalidCast(vurdel::ToUTF8(ClassLiteral(vurdel::ClassOf<T>(), "WrongNode")).c_str());
}

// Widening needs no check, since a Playable may hold the handle of any node. The cast in the other
// direction goes through the constructor and its type check.
Playable_t AudioMixerPlayable_op_Implicit(AudioMixerPlayable_t playable) { return Playable_t{playable.handle}; }
AudioMixerPlayable_t AudioMixerPlayable_op_Explicit(Playable_t playable)
{
    // The checking constructor fills the value, so a Playable that holds another kind of node
    // raises and nothing is returned.
    AudioMixerPlayable_t made;
    AudioMixerPlayable_ctor(&made, playable.m_Handle);
    return made;
}
PlayableHandle_t AudioMixerPlayable_GetHandle(AudioMixerPlayable_t* self) { return self->handle; }
// Equality is decided by the handles alone, so wrappers built separately from equal handles
// compare equal.
bool AudioMixerPlayable_Equals(AudioMixerPlayable_t* self, AudioMixerPlayable_t other) { return PlayableHandle_op_Equality(self->handle, other.handle); }

PlayableOutputHandle_t AudioPlayableOutput_GetHandle(AudioPlayableOutput_t* self) { return self->handle; }
PlayableOutput_t AudioPlayableOutput_op_Implicit(AudioPlayableOutput_t output) { return PlayableOutput_t{output.handle}; }
AudioPlayableOutput_t AudioPlayableOutput_op_Explicit(PlayableOutput_t output)
{
    // Built through the constructor for the sake of its type check, as in the playable casts; the
    // implicit cast above copies the handle unchecked.
    AudioPlayableOutput_t made;
    AudioPlayableOutput_ctor(&made, output.m_Handle);
    return made;
}
}

// ---------------------------------------------------------------- AudioClipPlayable

void AudioClipPlayable_ctor(AudioClipPlayable_t* self, PlayableHandle_t handle)
{
    VURDEL_METHOD_FRAME(AudioClipPlayable_ctor);
    // The check comes before the store, so a raise leaves self without the wrong handle.
    CheckPlayableType<AudioClipPlayable_t>(handle);
    self->handle = handle;
}

PlayableHandle_t AudioClipPlayable_CreateHandle(PlayableGraph_t graph, AudioClip_t* clip, bool looping)
{
    VURDEL_METHOD_FRAME(AudioClipPlayable_CreateHandle);
    // Starts as the null handle because the internal call takes it by reference, and the engine
    // should receive a defined value.
    PlayableHandle_t handle = PlayableHandle_get_Null();
    // After a refusal a fresh null handle is returned instead of the local one, so nothing depends
    // on what the engine left in it.
    if (!AudioClipPlayable_InternalCreateAudioClipPlayable(&graph, clip, looping, &handle))
        return PlayableHandle_get_Null();
    return handle;
}

AudioClipPlayable_t AudioClipPlayable_Create(PlayableGraph_t graph, AudioClip_t* clip, bool looping)
{
    VURDEL_METHOD_FRAME(AudioClipPlayable_Create);
    AudioClipPlayable_t playable;
    // The wrapper is built first because the duration is set through its handle. The duration is
    // the clip's own length whether or not looping is on: a clip of length 12.5 gives 12.5 in both
    // cases.
    AudioClipPlayable_ctor(&playable, AudioClipPlayable_CreateHandle(graph, clip, looping));
    // A destroyed clip counts as none: the duration stays as the engine left it.
    if (Object_op_Implicit(clip))
        PlayableHandle_SetDuration(&playable.handle, static_cast<double>(AudioClip_get_length(clip)));
    return playable;
}

PlayableHandle_t AudioClipPlayable_GetHandle(AudioClipPlayable_t* self) { return self->handle; }
Playable_t AudioClipPlayable_op_Implicit(AudioClipPlayable_t playable) { return Playable_t{playable.handle}; }
AudioClipPlayable_t AudioClipPlayable_op_Explicit(Playable_t playable)
{
    AudioClipPlayable_t made;
    AudioClipPlayable_ctor(&made, playable.m_Handle);
    return made;
}
bool AudioClipPlayable_Equals(AudioClipPlayable_t* self, AudioClipPlayable_t other) { return PlayableHandle_op_Equality(self->handle, other.handle); }

// The accessors from here on hand over the address of the handle inside self, not a copy, because
// the internal calls take it by reference.
AudioClip_t* AudioClipPlayable_GetClip(AudioClipPlayable_t* self) { return AudioClipPlayable_GetClipInternal(&self->handle); }
void AudioClipPlayable_SetClip(AudioClipPlayable_t* self, AudioClip_t* value) { AudioClipPlayable_SetClipInternal(&self->handle, value); }
bool AudioClipPlayable_GetLooped(AudioClipPlayable_t* self) { return AudioClipPlayable_GetLoopedInternal(&self->handle); }
void AudioClipPlayable_SetLooped(AudioClipPlayable_t* self, bool value) { AudioClipPlayable_SetLoopedInternal(&self->handle, value); }
bool AudioClipPlayable_IsPlaying(AudioClipPlayable_t* self) { return AudioClipPlayable_GetIsPlayingInternal(&self->handle); }
// Both delays can be read directly, but their setters below first compare the old and new values
// with the threshold.
double AudioClipPlayable_GetStartDelay(AudioClipPlayable_t* self) { return AudioClipPlayable_GetStartDelayInternal(&self->handle); }
double AudioClipPlayable_GetPauseDelay(AudioClipPlayable_t* self) { return AudioClipPlayable_GetPauseDelayInternal(&self->handle); }

namespace
{
// Only warns: a short start may be heard late, but it is still the caller's choice.
void CheckStartDelay(AudioClipPlayable_t* self, double delay)
{
    // Read before the caller writes the new delay, so both the test and the warning text speak of
    // the old value, not the requested one.
    const double current = AudioClipPlayable_GetStartDelayInternal(&self->handle);
    const bool playing = AudioClipPlayable_GetIsPlayingInternal(&self->handle);
    // The range is half open. A current delay of 0 lies below 1e-5 and counts as no delay, 0.03 is
    // short, and 0.05 itself is long enough.
    const bool currentIsShort = current >= kAudioClipPlayableSmallestStartDelay && current < kAudioClipPlayableDelayThreshold;
    // On a playing clip, going from 0.03 to 1.0 warns because the old delay is short, and going
    // from 0 to 1.0 is silent. Setting 0 warns whatever the old delay was, since the new value has
    // no lower limit in this test. A clip that is not playing gives no warning.
    if (playing && (delay < kAudioClipPlayableDelayThreshold || currentIsShort))
        Debug_LogWarning(DelayMessage(vurdel::ClassOf<AudioClipPlayable_t>(), "StartDelayOpening", current));
}
}

void AudioClipPlayable_SetStartDelay(AudioClipPlayable_t* self, double value)
{
    VURDEL_METHOD_FRAME(AudioClipPlayable_SetStartDelay);
    // Has to come before the write: afterwards the check would read back the new delay as the
    // current one.
    CheckStartDelay(self, value);
    AudioClipPlayable_SetStartDelayInternal(&self->handle, value);
}

void AudioClipPlayable_SetPauseDelay(AudioClipPlayable_t* self, double value)
{
    VURDEL_METHOD_FRAME(AudioClipPlayable_SetPauseDelay);
    const double current = AudioClipPlayable_GetPauseDelayInternal(&self->handle);
    // Asks for the node's play state, not for IsPlaying as the start delay check does, so the two
    // checks need not agree on the same node.
    const bool playing = PlayableHandle_GetPlayState(&self->handle) == kPlayStatePlaying;
    // A current delay of exactly 0 means that no pause is set and does not count as short. While
    // the node plays, going from 0 to 2.0 is accepted, 0 to 0.02 raises, and 0.02 to 2.0 raises
    // too, because the old pause is already that near. The message shows the old delay.
    if (playing && (value < kAudioClipPlayableDelayThreshold || (current != 0.0 && current < kAudioClipPlayableDelayThreshold)))
        vurdel::RaiseArgument(vurdel::ToUTF8(DelayMessage(vurdel::ClassOf<AudioClipPlayable_t>(), "PauseDelayOpening", current)).c_str());
    // Reached only when the check above did not raise, so a refused value leaves the earlier pause
    // delay in place.
    AudioClipPlayable_SetPauseDelayInternal(&self->handle, value);
}

void AudioClipPlayable_SeekFor(AudioClipPlayable_t* self, double startTime, double startDelay, double duration)
{
    VURDEL_METHOD_FRAME(AudioClipPlayable_SeekFor);
    // This check only logs, so a seek with a short start delay still goes ahead.
    CheckStartDelay(self, startDelay);
    // Uses the internal call because the check has just run; going through SetStartDelay would run
    // it a second time.
    AudioClipPlayable_SetStartDelayInternal(&self->handle, startDelay);
    // Zero stands for no pause, the same meaning it has in the check of SetPauseDelay. It stays
    // zero for an open end.
    double pauseDelay = 0.0;
    // Zero, negative and NaN durations all mean an open end.
    if (duration > 0.0)
    {
        // The end is a position in the node's own time, so the start time is added. With startTime
        // 2, startDelay 0.5 and duration 3 the node's duration becomes 5.
        PlayableHandle_SetDuration(&self->handle, startTime + duration);
        // The pause delay also covers the wait before the start but not the start time: in the
        // same example it is 0.5 + 3 = 3.5.
        pauseDelay = startDelay + duration;
    }
    else
        PlayableHandle_SetDuration(&self->handle, DBL_MAX);
    // Written directly because SetPauseDelay would raise on a playing node for values that are
    // normal here, such as the 0 of an open end or the 0.02 of a very short stretch.
    AudioClipPlayable_SetPauseDelayInternal(&self->handle, pauseDelay);
    PlayableHandle_SetTime(&self->handle, startTime);
    // Comes last so that the delays, the end and the time are in place when the node is told to
    // play. A seek therefore also starts a node that was not playing.
    PlayableHandle_SetPlayState(&self->handle, kPlayStatePlaying);
}

// A duration of 0 takes the open-ended branch: the node's duration becomes DBL_MAX and its pause
// delay 0.
void AudioClipPlayable_Seek(AudioClipPlayable_t* self, double startTime, double startDelay) { AudioClipPlayable_SeekFor(self, startTime, startDelay, 0.0); }

// ---------------------------------------------------------------- AudioMixerPlayable

void AudioMixerPlayable_ctor(AudioMixerPlayable_t* self, PlayableHandle_t handle)
{
    VURDEL_METHOD_FRAME(AudioMixerPlayable_ctor);
    // Same rule as for the clip player, but tested against the mixer's script class and worded by
    // the mixer's own WrongNode text.
    CheckPlayableType<AudioMixerPlayable_t>(handle);
    self->handle = handle;
}

PlayableHandle_t AudioMixerPlayable_CreateHandle(PlayableGraph_t graph, int32_t inputCount, bool normalizeInputVolumes)
{
    VURDEL_METHOD_FRAME(AudioMixerPlayable_CreateHandle);
    PlayableHandle_t handle = PlayableHandle_get_Null();
    // Follows the clip player's pattern: if the engine refuses, the result is a null handle and no
    // exception is raised here.
    if (!AudioMixerPlayable_CreateAudioMixerPlayableInternal(&graph, inputCount, normalizeInputVolumes, &handle))
        return PlayableHandle_get_Null();
    return handle;
}

AudioMixerPlayable_t AudioMixerPlayable_Create(PlayableGraph_t graph, int32_t inputCount, bool normalizeInputVolumes)
{
    VURDEL_METHOD_FRAME(AudioMixerPlayable_Create);
    AudioMixerPlayable_t mixer;
    // Unlike the clip player, a mixer has no clip to take a length from, so its duration is left
    // as the engine set it.
    AudioMixerPlayable_ctor(&mixer, AudioMixerPlayable_CreateHandle(graph, inputCount, normalizeInputVolumes));
    return mixer;
}

bool AudioMixerPlayable_GetAutoNormalize(AudioMixerPlayable_t* self) { return AudioMixerPlayable_GetAutoNormalizeInternal(&self->handle); }
void AudioMixerPlayable_SetAutoNormalize(AudioMixerPlayable_t* self, bool value) { AudioMixerPlayable_SetAutoNormalizeInternal(&self->handle, value); }

// ---------------------------------------------------------------- AudioPlayableOutput

void AudioPlayableOutput_ctor(AudioPlayableOutput_t* self, PlayableOutputHandle_t handle)
{
    VURDEL_METHOD_FRAME(AudioPlayableOutput_ctor);
    // Outputs have a handle type of their own, so the check is written out here instead of using
    // CheckPlayableType. The rule is the same: a null handle passes, which get_Null needs, and a
    // valid handle of another output type raises.
    if (PlayableOutputHandle_IsValid(&handle) &&
        !PlayableOutputHandle_OutputHandleIsOfType<AudioPlayableOutput_t>(&handle))
        vurdel::RaiseInvalidCast(vurdel::ToUTF8(ClassLiteral(vurdel::ClassOf<AudioPlayableOutput_t>(), "WrongNode")).c_str());
    self->handle = handle;
}

AudioPlayableOutput_t AudioPlayableOutput_get_Null()
{
    AudioPlayableOutput_t output;
    // Goes through the constructor like every other output made here; the null handle skips the
    // type test.
    AudioPlayableOutput_ctor(&output, PlayableOutputHandle_get_Null());
    return output;
}

AudioPlayableOutput_t AudioPlayableOutput_Create(PlayableGraph_t graph, VurdelString* name, AudioSource_t* target)
{
    VURDEL_METHOD_FRAME(AudioPlayableOutput_Create);
    // Zeroed instead of fetched as a null handle: the script signature declares this parameter as
    // out, and it is read only after the engine reports success.
    PlayableOutputHandle_t handle{};
    // On failure the target is not used at all, and the caller receives the null output.
    if (!AudioPlayableGraphExtensions_InternalCreateAudioOutput(&graph, name, &handle))
        return AudioPlayableOutput_get_Null();
    AudioPlayableOutput_t output;
    // The type check runs before the target is set, so a handle of the wrong type raises before
    // any source is attached to it.
    AudioPlayableOutput_ctor(&output, handle);
    AudioPlayableOutput_InternalSetTarget(&output.handle, target);
    return output;
}

AudioSource_t* AudioPlayableOutput_GetTarget(AudioPlayableOutput_t* self) { return AudioPlayableOutput_InternalGetTarget(&self->handle); }
void AudioPlayableOutput_SetTarget(AudioPlayableOutput_t* self, AudioSource_t* value) { AudioPlayableOutput_InternalSetTarget(&self->handle, value); }

// ---------------------------------------------------------------- declarations

VURDEL_CLASS(AudioClipPlayable_t, "KestuEngine.dll", "public struct KestuEngine.Audio.AudioClipPlayable")
{
    VURDEL_FIELD("private KestuEngine.Playables.PlayableHandle handle", handle);
    // CheckPlayableType finds this text by the name WrongNode. The name is a plain string there,
    // so the compiler will not notice if only one side is renamed.
    VURDEL_CONSTANT("private const string WrongNode = \"Can't set handle: the playable is not an AudioClipPlayable.\"");
    // Ends in the middle of the sentence because DelayMessage appends the number and the closing
    // text. The 0.05 is typed into the message and not taken from
    // kAudioClipPlayableDelayThreshold, so a new threshold needs a new text as well.
    VURDEL_CONSTANT("private const string StartDelayOpening = \"A start delay below 0.05 seconds on a playing AudioClipPlayable may be heard late "
                    "(current delay \"");
    // Becomes the text of the argument exception raised by SetPauseDelay. It has the same open
    // ending and the same typed threshold as the start delay text.
    VURDEL_CONSTANT("private const string PauseDelayOpening = \"A pause delay below 0.05 seconds cannot be set on a playing AudioClipPlayable "
                    "(current delay \"");
    // Shared by both openings; the leading space separates it from the number.
    VURDEL_CONSTANT("private const string DelayClosing = \" seconds).\"");
    VURDEL_METHOD("internal .ctor(KestuEngine.Playables.PlayableHandle handle)", AudioClipPlayable_ctor);
    VURDEL_METHOD("public static AudioClipPlayable Create(KestuEngine.Playables.PlayableGraph graph, AudioClip clip, bool looping)",
                  AudioClipPlayable_Create);
    VURDEL_METHOD("private static KestuEngine.Playables.PlayableHandle CreateHandle(KestuEngine.Playables.PlayableGraph graph, AudioClip clip, "
                  "bool looping)",
                  AudioClipPlayable_CreateHandle);
    VURDEL_METHOD("public KestuEngine.Playables.PlayableHandle GetHandle()", AudioClipPlayable_GetHandle);
    VURDEL_METHOD("public static KestuEngine.Playables.Playable op_Implicit(AudioClipPlayable playable)", AudioClipPlayable_op_Implicit);
    VURDEL_METHOD("public static AudioClipPlayable op_Explicit(KestuEngine.Playables.Playable playable)", AudioClipPlayable_op_Explicit);
    VURDEL_METHOD("public bool Equals(AudioClipPlayable other)", AudioClipPlayable_Equals);
    VURDEL_METHOD("public AudioClip GetClip()", AudioClipPlayable_GetClip);
    VURDEL_METHOD("public void SetClip(AudioClip value)", AudioClipPlayable_SetClip);
    VURDEL_METHOD("public bool GetLooped()", AudioClipPlayable_GetLooped);
    VURDEL_METHOD("public void SetLooped(bool value)", AudioClipPlayable_SetLooped);
    VURDEL_METHOD("public bool IsPlaying()", AudioClipPlayable_IsPlaying);
    VURDEL_METHOD("public double GetStartDelay()", AudioClipPlayable_GetStartDelay);
    VURDEL_METHOD("public void SetStartDelay(double value)", AudioClipPlayable_SetStartDelay);
    VURDEL_METHOD("public double GetPauseDelay()", AudioClipPlayable_GetPauseDelay);
    VURDEL_METHOD("public void SetPauseDelay(double value)", AudioClipPlayable_SetPauseDelay);
    // Scripts see two overloads of Seek. The native functions need different names, because a bare
    // function name is given to the macro, so the longer overload maps to SeekFor.
    VURDEL_METHOD("public void Seek(double startTime, double startDelay)", AudioClipPlayable_Seek);
    VURDEL_METHOD("public void Seek(double startTime, double startDelay, double duration)", AudioClipPlayable_SeekFor);
    // Each ref parameter in the script signature is a pointer in the native function, and the
    // order of the parameters is the same on both sides.
    VURDEL_METHOD("private static bool InternalCreateAudioClipPlayable(ref KestuEngine.Playables.PlayableGraph graph, AudioClip clip, bool looping, "
                  "ref KestuEngine.Playables.PlayableHandle handle)",
                  AudioClipPlayable_InternalCreateAudioClipPlayable);
    VURDEL_METHOD("private static AudioClip GetClipInternal(ref KestuEngine.Playables.PlayableHandle hdl)", AudioClipPlayable_GetClipInternal);
    VURDEL_METHOD("private static void SetClipInternal(ref KestuEngine.Playables.PlayableHandle hdl, AudioClip clip)", AudioClipPlayable_SetClipInternal);
    VURDEL_METHOD("private static bool GetLoopedInternal(ref KestuEngine.Playables.PlayableHandle hdl)", AudioClipPlayable_GetLoopedInternal);
    VURDEL_METHOD("private static void SetLoopedInternal(ref KestuEngine.Playables.PlayableHandle hdl, bool looped)",
                  AudioClipPlayable_SetLoopedInternal);
    VURDEL_METHOD("private static bool GetIsPlayingInternal(ref KestuEngine.Playables.PlayableHandle hdl)", AudioClipPlayable_GetIsPlayingInternal);
    VURDEL_METHOD("private static double GetStartDelayInternal(ref KestuEngine.Playables.PlayableHandle hdl)", AudioClipPlayable_GetStartDelayInternal);
    VURDEL_METHOD("private static void SetStartDelayInternal(ref KestuEngine.Playables.PlayableHandle hdl, double delay)",
                  AudioClipPlayable_SetStartDelayInternal);
    VURDEL_METHOD("private static double GetPauseDelayInternal(ref KestuEngine.Playables.PlayableHandle hdl)", AudioClipPlayable_GetPauseDelayInternal);
    VURDEL_METHOD("private static void SetPauseDelayInternal(ref KestuEngine.Playables.PlayableHandle hdl, double delay)",
                  AudioClipPlayable_SetPauseDelayInternal);
    VURDEL_METHOD("internal static bool ValidateType(ref KestuEngine.Playables.PlayableHandle hdl)", AudioClipPlayable_ValidateType);
}

VURDEL_CLASS(AudioMixerPlayable_t, "KestuEngine.dll", "public struct KestuEngine.Audio.AudioMixerPlayable")
{
    VURDEL_FIELD("private KestuEngine.Playables.PlayableHandle handle", handle);
    // Every wrapper type carries its own WrongNode, so the exception names the type that the
    // caller tried to make.
    VURDEL_CONSTANT("private const string WrongNode = \"Can't set handle: the playable is not an AudioMixerPlayable.\"");
    VURDEL_METHOD("internal .ctor(KestuEngine.Playables.PlayableHandle handle)", AudioMixerPlayable_ctor);
    VURDEL_METHOD("public static AudioMixerPlayable Create(KestuEngine.Playables.PlayableGraph graph, int inputCount, bool normalizeInputVolumes)",
                  AudioMixerPlayable_Create);
    VURDEL_METHOD("private static KestuEngine.Playables.PlayableHandle CreateHandle(KestuEngine.Playables.PlayableGraph graph, int inputCount, "
                  "bool normalizeInputVolumes)",
                  AudioMixerPlayable_CreateHandle);
    VURDEL_METHOD("public KestuEngine.Playables.PlayableHandle GetHandle()", AudioMixerPlayable_GetHandle);
    VURDEL_METHOD("public static KestuEngine.Playables.Playable op_Implicit(AudioMixerPlayable playable)", AudioMixerPlayable_op_Implicit);
    VURDEL_METHOD("public static AudioMixerPlayable op_Explicit(KestuEngine.Playables.Playable playable)", AudioMixerPlayable_op_Explicit);
    VURDEL_METHOD("public bool Equals(AudioMixerPlayable other)", AudioMixerPlayable_Equals);
    VURDEL_METHOD("public bool GetAutoNormalize()", AudioMixerPlayable_GetAutoNormalize);
    VURDEL_METHOD("public void SetAutoNormalize(bool value)", AudioMixerPlayable_SetAutoNormalize);
    VURDEL_METHOD("private static bool CreateAudioMixerPlayableInternal(ref KestuEngine.Playables.PlayableGraph graph, int inputCount, "
                  "bool normalizeInputVolumes, ref KestuEngine.Playables.PlayableHandle handle)",
                  AudioMixerPlayable_CreateAudioMixerPlayableInternal);
    VURDEL_METHOD("private static bool GetAutoNormalizeInternal(ref KestuEngine.Playables.PlayableHandle hdl)",
                  AudioMixerPlayable_GetAutoNormalizeInternal);
    VURDEL_METHOD("private static void SetAutoNormalizeInternal(ref KestuEngine.Playables.PlayableHandle hdl, bool normalise)",
                  AudioMixerPlayable_SetAutoNormalizeInternal);
}

VURDEL_CLASS(AudioPlayableOutput_t, "KestuEngine.dll", "public struct KestuEngine.Audio.AudioPlayableOutput")
{
    VURDEL_FIELD("private KestuEngine.Playables.PlayableOutputHandle handle", handle);
    // Read by the output's constructor under the same name as in the playables, but worded for an
    // output.
    VURDEL_CONSTANT("private const string WrongNode = \"Can't set handle: the output is not an AudioPlayableOutput.\"");
    VURDEL_METHOD("internal .ctor(KestuEngine.Playables.PlayableOutputHandle handle)", AudioPlayableOutput_ctor);
    VURDEL_METHOD("public static AudioPlayableOutput Create(KestuEngine.Playables.PlayableGraph graph, string name, AudioSource target)",
                  AudioPlayableOutput_Create);
    VURDEL_METHOD("public static AudioPlayableOutput get_Null()", AudioPlayableOutput_get_Null);
    VURDEL_METHOD("public KestuEngine.Playables.PlayableOutputHandle GetHandle()", AudioPlayableOutput_GetHandle);
    VURDEL_METHOD("public static KestuEngine.Playables.PlayableOutput op_Implicit(AudioPlayableOutput output)", AudioPlayableOutput_op_Implicit);
    VURDEL_METHOD("public static AudioPlayableOutput op_Explicit(KestuEngine.Playables.PlayableOutput output)", AudioPlayableOutput_op_Explicit);
    VURDEL_METHOD("public AudioSource GetTarget()", AudioPlayableOutput_GetTarget);
    VURDEL_METHOD("public void SetTarget(AudioSource value)", AudioPlayableOutput_SetTarget);
    VURDEL_METHOD("private static AudioSource InternalGetTarget(ref KestuEngine.Playables.PlayableOutputHandle output)",
                  AudioPlayableOutput_InternalGetTarget);
    VURDEL_METHOD("private static void InternalSetTarget(ref KestuEngine.Playables.PlayableOutputHandle output, AudioSource target)",
                  AudioPlayableOutput_InternalSetTarget);
}

// Declared with VURDEL_TYPE and without a native struct: a static class has no instances, so there
// is no layout to describe.
VURDEL_TYPE("KestuEngine.dll", "public static class KestuEngine.Playables.AudioPlayableGraphExtensions")
{
    // The handle is out here but ref in the playable creation calls, which is why Create starts
    // from a zeroed handle while the CreateHandle functions start from a null one.
    VURDEL_METHOD("internal static bool InternalCreateAudioOutput(ref PlayableGraph graph, string name, out PlayableOutputHandle handle)",
                  AudioPlayableGraphExtensions_InternalCreateAudioOutput);
}
}

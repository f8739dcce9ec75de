/*
 * Exercises the audio internal calls that scripts reach, for sources, clips, playables, mixers and
 * outputs, by calling the binding functions directly with wrapped managed objects. Results are
 * read back from the native objects, the captured log or the exception raised. Much of the
 * coverage concerns order inside a binding: which argument is checked first decides whether a
 * destroyed source raises, warns or is ignored. Tests that only need state run without sound
 * output, while the one that listens to the mix uses a WAV writer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Director/AudioClipPlayable.h"
#include "Runtime/Audio/Director/AudioMixerPlayable.h"
#include "Runtime/Audio/Director/AudioPlayableOutput.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Scripting/Bindings/Audio/AudioBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Scripts/Engine/Audio/AudioScriptsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
// These texts are compared whole with the logged messages, so any change of wording in the
// bindings has to be made here too.
constexpr const char* kInfinitePitch = "Attempt to set pitch to infinite value from script ignored!";
constexpr const char* kNaNPitch = "Attempt to set pitch to NaN value from script ignored!";
constexpr const char* kDelayedPlay = "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!";
constexpr const char* kDisabledSource = "Can not play a disabled audio source";

// FMOD returns the 64-bit clock value in two 32-bit halves. The high half is widened before the
// shift, because shifting a 32-bit value by 32 is undefined. With hi 0 and lo 50000 the result is
// 50000.
uint64_t StartDelayOf(const SoundChannel& channel)
{
    unsigned hi = 0, lo = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

class AudioCalls : public AudioScriptsTest
{
protected:
    // The clip holds 4800 samples of constant 0.5, a tenth of a second at 48 kHz. Later tests rely
    // on both its length and its level. It is assigned to the source here, so Play works without
    // further setup.
    explicit AudioCalls(FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_NOSOUND)
        : AudioScriptsTest(output), clip(MakeClip(std::vector<float>(4800, 0.5f))), source(MakeSource())
    {
        source.SetAudioClip(&clip);
    }

    // The managed objects whose natives are gone.
    VurdelObject* DestroyedSource()
    {
        AudioSource& doomed = MakeSource("Doomed");
        // The wrapper has to be made while the native source still exists; destroying the source
        // afterwards leaves the managed object without its native.
        VurdelObject* managed = WrapObject(doomed);
        DestroyObjectChecked(&doomed);
        return managed;
    }
    VurdelObject* DestroyedClip()
    {
        AudioClip& doomed = MakeTestClip(FullPath("doomed.resS"), "doomed.resS", std::vector<float>(480, 0.5f));
        VurdelObject* managed = WrapObject(doomed);
        DestroyObjectChecked(&doomed);
        return managed;
    }
    // Keeps only the texts, in logging order; tests that care about type or instance ID read the
    // entries themselves.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const CapturedLog::Entry& entry : log.Entries())
            messages.push_back(entry.message);
        return messages;
    }

    AudioClip& clip;
    AudioSource& source;
};

// The cases that listen to what was mixed.
class HeardAudioCalls : public AudioCalls
{
protected:
    // Only the output type differs from the base fixture: with a WAV writer the mixed samples are
    // kept and can be examined.
    HeardAudioCalls() : AudioCalls(FMOD_OUTPUTTYPE_WAVWRITER) {}
};

TEST_F(AudioCalls, EveryNameOfTheFamilyResolvesToItsBody)
{
    using Table = InternalCallTable<AudioInternalCalls>;
    // Fails at compile time when a call is added or removed, so this number has to change along
    // with the table.
    static_assert(Table::count == 25);
    for (const char* name : Table::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST_F(AudioCalls, ANonFinitePitchIsIgnoredWithItsOwnWarningNamingTheSource)
{
    struct Case
    {
        float pitch;
        const char* warning;
    };
    // Both signs are listed for each kind, because a check for positive infinity alone would let
    // the negative one through to the source.
    const Case cases[] = {
        {std::numeric_limits<float>::infinity(), kInfinitePitch},
        {-std::numeric_limits<float>::infinity(), kInfinitePitch},
        {std::numeric_limits<float>::quiet_NaN(), kNaNPitch},
        {-std::numeric_limits<float>::quiet_NaN(), kNaNPitch},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pitch);
        // Each round starts from a known 0.5, and the log is cleared afterwards, so both the
        // unchanged pitch and the single warning can be put down to the binding call.
        source.SetPitch(0.5f);
        log.Clear();
        AudioSourceBindings::set_pitch(WrapObject(source), c.pitch);
        EXPECT_EQ(source.GetPitch(), 0.5f);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.warning);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeWarning);
        EXPECT_EQ(log.Entries()[0].instanceID, source.GetInstanceID());
    }
    log.Clear();
    AudioSourceBindings::set_pitch(WrapObject(source), 2.0f);
    EXPECT_EQ(source.GetPitch(), 2.0f);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioCalls, TheNonFinitePitchWarningComesEvenFromADestroyedSourceWithInstanceZero)
{
    // The pitch is checked before the source is resolved. Infinity on a destroyed source therefore
    // only warns, with instance ID 0 because there is no native to name, whereas a finite 1.0 gets
    // as far as the source and raises.
    VurdelObject* destroyed = DestroyedSource();
    log.Clear();
    const CaughtScriptingException caught =
        CatchScriptingException([&] { AudioSourceBindings::set_pitch(destroyed, std::numeric_limits<float>::infinity()); });
    EXPECT_FALSE(caught.Raised());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceID, 0);
    const CaughtScriptingException finite = CatchScriptingException([&] { AudioSourceBindings::set_pitch(destroyed, 1.0f); });
    EXPECT_EQ(finite.className, "System.NullReferenceException");
    EXPECT_EQ(finite.message, "");
}

TEST_F(AudioCalls, PlayWithoutADelayLogsNothingAndStartsAtOnce)
{
    AudioSourceBindings::Play(WrapObject(source), 0);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(source.m_ScheduledTime, 0.0);
    // Starts are carried out by this pass, which must leave no scheduled start pending and the
    // source playing.
    manager->ProcessScheduledSources();
    EXPECT_FALSE(source.m_HasScheduledStart);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(HeardAudioCalls, ADelayedPlayIsDeprecatedAndStartsTheDelayLaterOnTheDSPClock)
{
    // Moves the clock to 2000 first, so that a start computed from zero instead of from the
    // current clock would be noticed.
    Mix(2);
    AudioSourceBindings::Play(WrapObject(source), 44100);
    EXPECT_EQ(Messages(), std::vector<std::string>{kDelayedPlay});
    EXPECT_EQ(log.Entries()[0].type, kLogTypeWarning);
    EXPECT_EQ(log.Entries()[0].instanceID, source.GetInstanceID());
    // The delay counts samples at a fixed 44100 Hz, whatever the output rate, so 44100 becomes one
    // second. It is stored negated, which keeps it distinct from the 0.0 of an immediate play.
    EXPECT_EQ(source.m_ScheduledTime, -1.0) << "44100 samples at 44100 Hz";

    const uint64_t clock = manager->GetDSPClock();
    ASSERT_EQ(clock, 2000u);
    manager->ProcessScheduledSources();
    ASSERT_TRUE(source.GetMainChannel().IsValid());
    // The second is converted at the output rate: 2000 + 1 * 48000 gives a start at clock 50000.
    // Using the 44100 of the argument here would start the sound 3900 frames early.
    EXPECT_EQ(StartDelayOf(source.GetMainChannel()), clock + 48000u) << "one second of the 48 kHz output";

    // Heard from the scheduled frame on, not before.
    Mix(50);
    const std::vector<float> left = MixedLeft();
    ASSERT_GE(left.size(), 50000u);
    // Silence is checked only up to frame 47000, which leaves a margin of 1000 frames before the
    // delay has passed. The 0.1 threshold below is well under the clip's level of 0.5, so the
    // check does not depend on the exact gain.
    EXPECT_EQ(PeakOf(left, 0, 48000 - 1000), 0.0);
    EXPECT_GT(PeakOf(left, 48000, 48000 + 4800 - 1000), 0.1);
}

TEST_F(AudioCalls, TheVolumeIsClampedToTheUnitRange)
{
    // The pairs cover a value above the range, one below, one inside and both ends. Exact
    // comparison works because every stored value is representable as a float.
    const struct
    {
        float set, stored;
    } cases[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        AudioSourceBindings::set_volume(WrapObject(source), c.set);
        EXPECT_EQ(source.GetVolume(), c.stored) << c.set;
        EXPECT_EQ(AudioSourceBindings::get_volume(WrapObject(source)), c.stored) << c.set;
    }
}

TEST_F(AudioCalls, TheSameClipKeepsTheSourcePlayingWhileAnotherStopsItsSoundsFirst)
{
    source.Play();
    source.PlayOneShot(clip);
    // Makes sure there is a one-shot to lose; otherwise the count of 0 further down would prove
    // nothing.
    ASSERT_EQ(source.GetOneShotCount(), 1u);
    // Assigning the clip already set must leave the sounds alone, so a script that sets it
    // repeatedly does not cut off playback.
    AudioSourceBindings::set_clip(WrapObject(source), WrapObject(clip));
    EXPECT_TRUE(source.GetMainChannel().IsValid());
    EXPECT_EQ(source.GetOneShotCount(), 1u);

    AudioClip& other = MakeClip(std::vector<float>(480, 0.25f));
    // A different clip ends the one-shots as well as the main channel, even though the one-shots
    // were started separately.
    AudioSourceBindings::set_clip(WrapObject(source), WrapObject(other));
    EXPECT_FALSE(source.GetMainChannel().IsValid());
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    EXPECT_EQ(source.GetAudioClip(), &other);

    // A destroyed clip is treated like null, so it raises nothing; only a missing source does
    // that.
    AudioSourceBindings::set_clip(WrapObject(source), DestroyedClip());
    EXPECT_EQ(source.GetAudioClip(), nullptr) << "a destroyed clip clears the clip";
}

TEST_F(AudioCalls, ADisabledSourceWarnsInsteadOfPlaying)
{
    source.SetEnabled(false);
    log.Clear();
    AudioSourceBindings::Play(WrapObject(source), 0);
    // A live clip is passed, because a missing one would return early and the warning for the
    // disabled source would not appear.
    AudioSourceBindings::PlayOneShot(WrapObject(source), WrapObject(clip), 1.0f);
    EXPECT_EQ(Messages(), (std::vector<std::string>{kDisabledSource, kDisabledSource}));
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioCalls, AOneShotOfAMissingClipDoesNothingEvenOnADestroyedSource)
{
    // Two kinds of missing clip against a live and a destroyed source give four combinations. None
    // may raise, which shows that the clip is checked before the source is resolved.
    VurdelObject* clips[] = {nullptr, DestroyedClip()};
    VurdelObject* sources[] = {WrapObject(source), DestroyedSource()};
    // Cleared only after the destroyed objects have been made, so the empty log at the end speaks
    // for the calls alone.
    log.Clear();
    for (VurdelObject* missing : clips)
    {
        for (VurdelObject* self : sources)
        {
            const CaughtScriptingException caught = CatchScriptingException([&] { AudioSourceBindings::PlayOneShot(self, missing, 1.0f); });
            EXPECT_FALSE(caught.Raised()) << caught.className;
        }
    }
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    EXPECT_TRUE(log.Entries().empty());

    // The counterpart with a live clip: the count rises to 1, so the earlier 0 was not caused by a
    // source unable to play.
    AudioSourceBindings::PlayOneShot(WrapObject(source), WrapObject(clip), 0.5f);
    EXPECT_EQ(source.GetOneShotCount(), 1u);
    const CaughtScriptingException caught = CatchScriptingException([&] { AudioSourceBindings::PlayOneShot(sources[1], WrapObject(clip), 1.0f); });
    EXPECT_EQ(caught.className, "System.NullReferenceException") << "a live clip on a destroyed source";
}

TEST_F(AudioCalls, StopAlsoStopsTheOneShots)
{
    // Both kinds of sound are started, since stopping the main channel alone would leave the
    // one-shot running.
    source.Play();
    source.PlayOneShot(clip);
    AudioSourceBindings::Stop(WrapObject(source));
    EXPECT_FALSE(source.GetMainChannel().IsValid());
    EXPECT_EQ(source.GetOneShotCount(), 0u);
}

TEST_F(AudioCalls, DestroyedSelvesRaiseAnEmptyNullReference)
{
    VurdelObject* gone = DestroyedSource();
    VurdelObject* goneClip = DestroyedClip();
    // A null self is treated like a destroyed one. Passing a null clip to set_clip does not spare
    // the source from being resolved, unlike PlayOneShot, where a missing clip ends the call
    // first.
    const std::function<void()> calls[] = {
        [&] { AudioSourceBindings::get_volume(gone); },
        [&] { AudioSourceBindings::set_volume(gone, 1.0f); },
        [&] { AudioSourceBindings::set_clip(gone, nullptr); },
        [&] { AudioSourceBindings::Play(gone, 0); },
        [&] { AudioSourceBindings::Stop(gone); },
        [&] { AudioSourceBindings::get_volume(nullptr); },
        [&] { AudioClipBindings::get_length(goneClip); },
    };
    for (const auto& call : calls)
    {
        const CaughtScriptingException caught = CatchScriptingException(call);
        EXPECT_EQ(caught.className, "System.NullReferenceException");
        EXPECT_EQ(caught.message, "");
    }
    // The same getter on a live clip returns 4800 / 48000 = 0.1, so the exception above comes from
    // the destroyed native.
    EXPECT_FLOAT_EQ(AudioClipBindings::get_length(WrapObject(clip)), 0.1f);
}

// ---------------------------------------------------------------- playables

class AudioPlayableCalls : public AudioCalls
{
protected:
    // Returns the handle by value. The bindings take its address, so callers first store it in a
    // local.
    PlayableGraphHandle Graph() { return graph->GetHandle(); }
    // A null or destroyed clip is allowed. The creation check does not stop the test, so after a
    // failure the zero-initialised handle is returned.
    PlayableHandle NewClipPlayable(VurdelObject* managedClip, bool looping = false)
    {
        const PlayableGraphHandle handle = Graph();
        PlayableHandle made{};
        EXPECT_TRUE(AudioClipPlayableBindings::INTERNAL_CALL_InternalCreateAudioClipPlayable(&handle, managedClip, looping, &made));
        return made;
    }
};

TEST_F(AudioPlayableCalls, AClipPlayableTakesItsClipLoopAndDurationFromTheClip)
{
    const PlayableHandle handle = NewClipPlayable(WrapObject(clip), true);
    auto* playable = static_cast<AudioClipPlayable*>(handle.GetObject());
    ASSERT_NE(playable, nullptr);
    EXPECT_EQ(graph->GetPlayableCount(), 1);
    EXPECT_EQ(playable->GetClip(), &clip);
    EXPECT_TRUE(AudioClipPlayableBindings::INTERNAL_CALL_GetLoopedInternal(&handle));
    EXPECT_DOUBLE_EQ(playable->GetDuration(), 0.1) << "4800 samples at 48 kHz";
    EXPECT_EQ(AudioClipPlayableBindings::INTERNAL_CALL_GetClipInternal(&handle), WrapObject(clip));
    EXPECT_FALSE(AudioClipPlayableBindings::INTERNAL_CALL_GetIsPlayingInternal(&handle));

    // Removing the clip also takes its duration away, so the playable falls from 0.1 to 0 instead
    // of keeping the old length.
    AudioClipPlayableBindings::INTERNAL_CALL_SetClipInternal(&handle, nullptr);
    EXPECT_EQ(AudioClipPlayableBindings::INTERNAL_CALL_GetClipInternal(&handle), nullptr);
    EXPECT_EQ(playable->GetDuration(), 0.0);

    const PlayableHandle destroyed = NewClipPlayable(DestroyedClip());
    EXPECT_EQ(static_cast<AudioClipPlayable*>(destroyed.GetObject())->GetClip(), nullptr) << "a destroyed clip counts as none";
}

TEST_F(AudioPlayableCalls, SettingTheCurrentDelayLeavesTheDelayChangedFlagAsItWas)
{
    using Setter = void (*)(const PlayableHandle*, double);
    using Getter = double (*)(const PlayableHandle*);
    // Start and pause delay share one set of expectations through function pointers, so a row is
    // enough to cover another delay of the same shape.
    const struct
    {
        const char* what;
        Setter set;
        Getter get;
    } delays[] = {
        {"start", &AudioClipPlayableBindings::INTERNAL_CALL_SetStartDelayInternal, &AudioClipPlayableBindings::INTERNAL_CALL_GetStartDelayInternal},
        {"pause", &AudioClipPlayableBindings::INTERNAL_CALL_SetPauseDelayInternal, &AudioClipPlayableBindings::INTERNAL_CALL_GetPauseDelayInternal},
    };
    for (const auto& delay : delays)
    {
        SCOPED_TRACE(delay.what);
        // Each delay gets a playable of its own, because a flag raised by the first setter would
        // hide whether the second one raises it.
        const PlayableHandle handle = NewClipPlayable(WrapObject(clip));
        const auto* playable = static_cast<AudioClipPlayable*>(handle.GetObject());
        ASSERT_FALSE(playable->IsRestartRequested());
        // A new playable already has a delay of 0, so this sets the current value and must not
        // request a restart. The step to 0.75 does, and repeating 0.75 must not lower the flag
        // again.
        delay.set(&handle, 0.0);
        EXPECT_FALSE(playable->IsRestartRequested()) << "the current value";
        delay.set(&handle, 0.75);
        EXPECT_TRUE(playable->IsRestartRequested());
        EXPECT_EQ(delay.get(&handle), 0.75);
        delay.set(&handle, 0.75);
        EXPECT_TRUE(playable->IsRestartRequested()) << "stays raised";
    }
}

TEST_F(AudioPlayableCalls, AMixerTakesItsInputCountAndNormalizeFlag)
{
    const PlayableGraphHandle graphHandle = Graph();
    PlayableHandle made{};
    ASSERT_TRUE(AudioMixerPlayableBindings::INTERNAL_CALL_CreateAudioMixerPlayableInternal(&graphHandle, 3, true, &made));
    auto* mixer = static_cast<AudioMixerPlayable*>(made.GetObject());
    EXPECT_EQ(mixer->GetInputCount(), 3);
    EXPECT_TRUE(AudioMixerPlayableBindings::INTERNAL_CALL_GetAutoNormalizeInternal(&made));
    // Set through the binding and read from the native mixer, so a getter and setter that merely
    // agreed with each other would not pass.
    AudioMixerPlayableBindings::INTERNAL_CALL_SetAutoNormalizeInternal(&made, false);
    EXPECT_FALSE(mixer->GetAutoNormalize());

    PlayableHandle negative{};
    // The count is validated before a mixer is built. Zero inputs are accepted, as the next test
    // uses them; -1 raises.
    const CaughtScriptingException caught = CatchScriptingException(
        [&] { AudioMixerPlayableBindings::INTERNAL_CALL_CreateAudioMixerPlayableInternal(&graphHandle, -1, false, &negative); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_EQ(caught.message, "Playable Input Count cannot be a negative number.");
}

TEST_F(AudioPlayableCalls, ClipCallsRefuseHandlesOfOtherNodesAndBadHandles)
{
    const PlayableGraphHandle graphHandle = Graph();
    PlayableHandle mixer{};
    AudioMixerPlayableBindings::INTERNAL_CALL_CreateAudioMixerPlayableInternal(&graphHandle, 0, false, &mixer);
    const PlayableHandle defaultHandle{nullptr, 0};
    // The mixer handle is valid but belongs to another kind of node, and the default handle has no
    // node at all. Both must be refused before the binding treats the node as a clip playable.
    const struct
    {
        const PlayableHandle* handle;
        const char* exceptionClass;
    } cases[] = {{&mixer, "System.ArgumentException"}, {&defaultHandle, "System.ArgumentException"}};
    for (const auto& c : cases)
    {
        const CaughtScriptingException caught = CatchScriptingException([&] { AudioClipPlayableBindings::INTERNAL_CALL_GetLoopedInternal(c.handle); });
        EXPECT_EQ(caught.className, c.exceptionClass);
    }
    // A bad graph handle raises a different exception class from a bad playable handle.
    const PlayableGraphHandle noGraph{nullptr, 0};
    PlayableHandle made{};
    EXPECT_EQ(CatchScriptingException([&] { AudioClipPlayableBindings::INTERNAL_CALL_InternalCreateAudioClipPlayable(&noGraph, nullptr, false, &made); })
                  .className,
              "System.InvalidOperationException");
    // The one playable is the mixer; the refused creation added nothing to the graph.
    EXPECT_EQ(graph->GetPlayableCount(), 1);
}

TEST_F(AudioPlayableCalls, AnAudioOutputIsNamedByTheCRCOfItsNameAndComesFirst)
{
    const PlayableGraphHandle graphHandle = Graph();
    // The expected hashes are standard CRC-32 results, with 0xCBF43926 being the customary check
    // value for "123456789". An empty name hashes to 0.
    const struct
    {
        const char* name;
        uint32_t hash;
    } cases[] = {{"", 0u}, {"abc", 0x352441C2u}, {"123456789", 0xCBF43926u}};
    for (const auto& c : cases)
    {
        PlayableOutputHandle made{};
        ASSERT_TRUE(AudioPlayableGraphExtensionsBindings::INTERNAL_CALL_InternalCreateAudioOutput(&graphHandle, ScriptingStringNew(c.name), &made));
        // The dynamic cast checks the real type of the output, which a static cast would take for
        // granted.
        auto* output = dynamic_cast<AudioPlayableOutput*>(made.GetObject());
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->GetNameHash(), c.hash) << c.name;
        // Each new output goes to index 0 and pushes the earlier ones back, so an index kept from
        // before a creation no longer names the same output.
        EXPECT_EQ(graph->GetOutput(0), output) << "the newest output leads";
        EXPECT_EQ(AudioPlayableOutputBindings::INTERNAL_CALL_InternalGetTarget(&made), nullptr);
    }
    EXPECT_EQ(graph->GetOutputCount(), 3);
}

TEST_F(AudioPlayableCalls, AnOutputsTargetIsTheSourceOrNone)
{
    const PlayableGraphHandle graphHandle = Graph();
    PlayableOutputHandle made{};
    AudioPlayableGraphExtensionsBindings::INTERNAL_CALL_InternalCreateAudioOutput(&graphHandle, ScriptingStringNew("out"), &made);
    auto* output = static_cast<AudioPlayableOutput*>(made.GetObject());
    AudioPlayableOutputBindings::INTERNAL_CALL_InternalSetTarget(&made, WrapObject(source));
    // The output stores the source's instance ID rather than a pointer, and the getter has to turn
    // that ID back into the managed object. Setting it also raises the changed flag.
    EXPECT_EQ(output->m_Target, source.GetInstanceID());
    EXPECT_TRUE(output->m_TargetChanged);
    EXPECT_EQ(AudioPlayableOutputBindings::INTERNAL_CALL_InternalGetTarget(&made), WrapObject(source));
    // Null is a valid target: it stores kInstanceIDNone and reads back as null without raising.
    AudioPlayableOutputBindings::INTERNAL_CALL_InternalSetTarget(&made, nullptr);
    EXPECT_EQ(output->m_Target, kInstanceIDNone);
    EXPECT_EQ(AudioPlayableOutputBindings::INTERNAL_CALL_InternalGetTarget(&made), nullptr);
}
}

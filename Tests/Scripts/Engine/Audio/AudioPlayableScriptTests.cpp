/*
 * Drives the script-side audio playable calls and compares the native playables behind them with
 * what the script asked for. The fixture supplies one clip, one source and a script copy of the
 * graph handle; the cases create playables or outputs through the script calls, then follow the
 * returned handle to the native object to set it up or inspect it. Refusals show up as caught
 * script exceptions and warnings as entries in the captured log, so that log has to be empty
 * before the call under test.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Director/AudioClipPlayable.h"
#include "Runtime/Audio/Director/AudioPlayableOutput.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Scripting/Bindings/Audio/AudioBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Scripts/Engine/AudioPlayables.h"
#include "Tests/Scripts/Engine/Audio/AudioScriptsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
// Matched as a substring of the captured entries, so a change to the engine's wording makes the
// warned rows count zero.
constexpr const char* kStartDelayWarning = "A start delay below 0.05 seconds on a playing AudioClipPlayable may be heard late";

class AudioPlayableScripts : public AudioScriptsTest
{
protected:
    // 48000 samples at MakeClip's default 48000 Hz last exactly one second, the duration the
    // creation case expects. The base constructor has already set up the audio manager and the
    // graph by the time these run.
    AudioPlayableScripts() : clip(MakeClip(std::vector<float>(48000, 0.5f))), source(MakeSource())
    {
        managedClip = Wrap<AudioClip_t>(clip);
        const PlayableGraphHandle native = graph->GetHandle();
        // The script's graph is only a node pointer and a version. This copy names the fixture's
        // graph and does not own it.
        managedGraph = PlayableGraph_t{native.node, static_cast<int32_t>(native.version)};
    }

    AudioClipPlayable_t NewPlayable() { return AudioClipPlayable_Create(managedGraph, managedClip, false); }
    // Reads the script's handle struct as the native one, which holds only while both have the
    // same layout. The dynamic_cast yields null when the node is of another type.
    static AudioClipPlayable* NativeOf(const AudioClipPlayable_t& playable)
    {
        return dynamic_cast<AudioClipPlayable*>(reinterpret_cast<const PlayableHandle&>(playable.handle).GetObject());
    }
    // The playable sounding through the source: the graph plays and one
    // frame's evaluation and apply step start its channel.
    AudioClipPlayable_t PlayingPlayable()
    {
        AudioClipPlayable_t playable = NewPlayable();
        AudioPlayableOutput_t output = AudioPlayableOutput_Create(managedGraph, ScriptingStringNew("out"), Wrap<AudioSource_t>(source));
        auto* native = static_cast<AudioPlayableOutput*>(reinterpret_cast<const PlayableOutputHandle&>(output.handle).GetObject());
        // The connection is made on the native output, so the cases depend on no script call for
        // linking playables.
        native->SetSourcePlayable(NativeOf(playable));
        graph->Play();
        GetDirectorManager()->ApplyPendingOperations();
        Mix(1);
        graph->AdvanceFrameId();
        graph->Evaluate(kEvaluatePhase, manager->GetDSPClock(), 48000, 0.0);
        dynamic_array<PlayableOutput*> outputs(kMemAudio);
        outputs.push_back(native);
        // The apply step is called by hand with just this output, after Evaluate, because no
        // engine loop runs here to do it.
        AudioPlayableOutput::OnApplyFMOD(outputs);
        EXPECT_TRUE(AudioClipPlayable_IsPlaying(&playable));
        // Rows of one case share the log. Emptying it here lets Warnings count only what the
        // caller does next.
        log.Clear();
        return playable;
    }
    size_t Warnings(const char* text) const { return log.CountContaining(text); }

    AudioClip& clip;
    AudioSource& source;
    AudioClip_t* managedClip;
    PlayableGraph_t managedGraph;
};

TEST_F(AudioPlayableScripts, SeekingWithoutADurationPlaysOnToAnOpenEnd)
{
    AudioClipPlayable_t playable = NewPlayable();
    AudioClipPlayable* native = NativeOf(playable);
    // A stopped state and a pause delay of 4.0 are set first, so that the 1 and the 0.0 expected
    // below can only come from the seek.
    native->SetPlayState(0);
    native->SetPauseDelay(4.0);
    AudioClipPlayable_Seek(&playable, 2.0, 0.5);
    EXPECT_EQ(native->GetStartDelay(), 0.5);
    // Creation gave this playable the clip's one second; the seek replaces that with an open end.
    EXPECT_EQ(native->GetDuration(), DBL_MAX);
    EXPECT_EQ(native->GetPauseDelay(), 0.0);
    EXPECT_EQ(native->GetTime(), 2.0);
    EXPECT_EQ(native->GetPlayState(), 1);
}

TEST_F(AudioPlayableScripts, SeekingForADurationEndsAndPausesAfterIt)
{
    // With a seek to 2.0 and a start delay of 0.5, a duration of 3.0 ends at 2.0 + 3.0 = 5.0 and
    // pauses after 0.5 + 3.0 = 3.5. Zero, negative and NaN durations all mean no end, so there is
    // no pause either. NaN needs its own row because every ordered comparison with it is false.
    const struct
    {
        double duration, expectedDuration, expectedPause;
    } cases[] = {{3.0, 5.0, 3.5}, {0.0, DBL_MAX, 0.0}, {-1.0, DBL_MAX, 0.0}, {std::nan(""), DBL_MAX, 0.0}};
    for (const auto& c : cases)
    {
        AudioClipPlayable_t playable = NewPlayable();
        AudioClipPlayable_SeekFor(&playable, 2.0, 0.5, c.duration);
        EXPECT_EQ(NativeOf(playable)->GetDuration(), c.expectedDuration) << c.duration;
        EXPECT_EQ(NativeOf(playable)->GetPauseDelay(), c.expectedPause) << c.duration;
        EXPECT_EQ(NativeOf(playable)->GetTime(), 2.0);
    }
}

TEST_F(AudioPlayableScripts, AShortPauseDelayIsRefusedOnlyWhileThePlayableIsPlaying)
{
    // While playing, either side can cause the refusal: a current delay of 0.02 blocks even a new
    // value of 1.0, and a new value of 0.01 is blocked with no delay pending. A current 0.0 counts
    // as no delay rather than a short one, and 0.06 is long enough. In state 0 the same short
    // values pass.
    const struct
    {
        int32_t playState;
        double current, value;
        bool refused;
    } cases[] = {
        {1, 0.0, 1.0, false}, {1, 0.02, 1.0, true}, {1, 0.0, 0.01, true}, {1, 0.06, 1.0, false}, {0, 0.02, 0.01, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.playState << " current " << c.current << " value " << c.value);
        AudioClipPlayable_t playable = NewPlayable();
        AudioClipPlayable* native = NativeOf(playable);
        // Set on the native object, so the script call's check sees this delay only as the current
        // one.
        native->SetPauseDelay(c.current);
        native->SetPlayState(c.playState);
        const CaughtScriptingException caught = CatchScriptingException([&] { AudioClipPlayable_SetPauseDelay(&playable, c.value); });
        if (c.refused)
        {
            EXPECT_EQ(caught.className, "System.ArgumentException");
            // The number is spelled out because std::to_string would give "0.020000", not the
            // short form the message uses.
            EXPECT_NE(caught.message.find("(current delay " + std::string(c.current == 0.0 ? "0" : "0.02") + " seconds)."), std::string::npos)
                << caught.message;
            // A refused call leaves the earlier delay in place.
            EXPECT_EQ(native->GetPauseDelay(), c.current);
        }
        else
        {
            EXPECT_FALSE(caught.Raised()) << caught.className;
            EXPECT_EQ(native->GetPauseDelay(), c.value);
        }
    }
}

TEST_F(AudioPlayableScripts, AShortStartDelayOnAPlayingClipIsWarnedAboutAndStillSet)
{
    // The warning looks at both the current and the new delay. A current 5e-6 is treated like zero
    // and stays quiet, 0.02 warns even when the new value is 1.0, and 0.05 itself is no longer
    // short.
    const struct
    {
        double current, value;
        bool warned;
    } cases[] = {{0.0, 0.01, true}, {5e-6, 1.0, false}, {0.02, 1.0, true}, {0.0, 1.0, false}, {0.05, 1.0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "current " << c.current << " value " << c.value);
        // The playable must really be sounding: the next case passes the same 0.01 to one that is
        // not and gets no warning.
        AudioClipPlayable_t playable = PlayingPlayable();
        NativeOf(playable)->SetStartDelay(c.current);
        AudioClipPlayable_SetStartDelay(&playable, c.value);
        // Unlike the short pause delay, a short start delay is applied even when it is warned
        // about.
        EXPECT_EQ(NativeOf(playable)->GetStartDelay(), c.value);
        EXPECT_EQ(Warnings(kStartDelayWarning), c.warned ? 1u : 0u);
        if (c.warned)
        {
            EXPECT_EQ(log.Entries().back().type, kLogTypeWarning);
        }
        // The next row calls Play on this same graph, so the graph is stopped and the director's
        // pending operations are applied first.
        graph->Stop();
        GetDirectorManager()->ApplyPendingOperations();
    }
}

TEST_F(AudioPlayableScripts, AStartDelayOnAClipThatDoesNotPlayIsNeverWarned)
{
    AudioClipPlayable_t playable = NewPlayable();
    AudioClipPlayable_SetStartDelay(&playable, 0.01);
    EXPECT_EQ(NativeOf(playable)->GetStartDelay(), 0.01);
    EXPECT_EQ(Warnings(kStartDelayWarning), 0u);
}

TEST_F(AudioPlayableScripts, CreatingTakesTheClipsLengthUnlessTheClipIsGone)
{
    AudioClipPlayable_t live = NewPlayable();
    // The length passes through a float on its way to the duration; 1.0 survives that exactly, so
    // plain equality works.
    EXPECT_EQ(NativeOf(live)->GetDuration(), static_cast<double>(1.0f)) << "the script's float length, widened";
    EXPECT_EQ(AudioClipPlayable_GetClip(&live), managedClip);

    // 4800 samples would last 0.1 seconds, so the 0.0 duration checked at the end shows that no
    // length was taken from this clip.
    AudioClip& doomed = MakeClip(std::vector<float>(4800, 0.5f));
    // The wrapper has to be made while the native clip still exists; the script then holds a
    // reference whose object is gone.
    AudioClip_t* gone = Wrap<AudioClip_t>(doomed);
    DestroyObjectChecked(&doomed);
    AudioClipPlayable_t playable = AudioClipPlayable_Create(managedGraph, gone, true);
    ASSERT_NE(NativeOf(playable), nullptr) << "made, with no clip";
    EXPECT_EQ(AudioClipPlayable_GetClip(&playable), nullptr);
    EXPECT_TRUE(AudioClipPlayable_GetLooped(&playable));
    EXPECT_EQ(NativeOf(playable)->GetDuration(), 0.0) << "what the engine left for a clip that does not resolve";
}

TEST_F(AudioPlayableScripts, AHandleOfAnotherNodeCannotBecomeAnAudioPlayable)
{
    AudioMixerPlayable_t mixer = AudioMixerPlayable_Create(managedGraph, 2, true);
    EXPECT_TRUE(AudioMixerPlayable_GetAutoNormalize(&mixer));
    const CaughtScriptingException asClip = CatchScriptingException([&] {
        AudioClipPlayable_t wrong;
        AudioClipPlayable_ctor(&wrong, mixer.handle);
    });
    EXPECT_EQ(asClip.className, "System.InvalidCastException");
    EXPECT_EQ(asClip.message, "Can't set handle: the playable is not an AudioClipPlayable.");

    // Converting to the generic playable drops the static type, so only the constructor's run-time
    // check can tell that this is a clip and not a mixer.
    const Playable_t generic = AudioClipPlayable_op_Implicit(NewPlayable());
    const CaughtScriptingException asMixer = CatchScriptingException([&] {
        AudioMixerPlayable_t wrong;
        AudioMixerPlayable_ctor(&wrong, generic.m_Handle);
    });
    EXPECT_EQ(asMixer.className, "System.InvalidCastException");

    AudioClipPlayable_t unchecked;
    AudioClipPlayable_ctor(&unchecked, PlayableHandle_get_Null());
    EXPECT_TRUE(PlayableHandle_op_Equality(unchecked.handle, PlayableHandle_get_Null())) << "an invalid handle is kept unchecked";
    // The version is kept along with the handle. The null playable handle carries 10, while the
    // null output in the next case carries 2147483647.
    EXPECT_EQ(unchecked.handle.m_Version, 10);
}

TEST_F(AudioPlayableScripts, AnOutputTakesItsTargetOrIsNullWhenNoneWasMade)
{
    AudioSource_t* target = Wrap<AudioSource_t>(source);
    AudioPlayableOutput_t output = AudioPlayableOutput_Create(managedGraph, ScriptingStringNew("music"), target);
    EXPECT_EQ(AudioPlayableOutput_GetTarget(&output), target);
    EXPECT_EQ(graph->GetOutputCount(), 1);

    const PlayableGraph_t invalid{nullptr, 0};
    EXPECT_EQ(CatchScriptingException([&] { AudioPlayableOutput_Create(invalid, ScriptingStringNew("x"), target); }).className,
              "System.InvalidOperationException");

    // An engine that makes no output.
    using Caller = InternalCallCaller<AudioInternalCalls, FindInternalCallIndex(InternalCallTable<AudioInternalCalls>::names,
                                                                                "KestuEngine.Playables.AudioPlayableGraphExtensions::"
                                                                                "INTERNAL_CALL_InternalCreateAudioOutput")>;
    // The slot is shared by the whole process, so the real function must go back before anything
    // else creates an output. No ASSERT may stand between the exchange and the store, since its
    // early return would leave the stub in place.
    Caller::Function real = Caller::slot.exchange([](const PlayableGraphHandle*, ScriptingStringPtr, PlayableOutputHandle*) { return false; });
    const AudioPlayableOutput_t none = AudioPlayableOutput_Create(managedGraph, ScriptingStringNew("none"), target);
    Caller::slot.store(real);
    EXPECT_EQ(none.handle.m_Handle, nullptr);
    EXPECT_EQ(none.handle.m_Version, 2147483647);
    // Still the one output from the start: neither the invalid graph nor the failing engine call
    // added another.
    EXPECT_EQ(graph->GetOutputCount(), 1);
}
}

/*
 * Checks the script audio classes in both directions: script calls that act on the native source,
 * clip and log, and engine calls that come back into script delegates. The delegates point at
 * recording methods in the test script image, so HeardCalls tells which callbacks ran, in what
 * order and with which argument. For the sample callbacks a small DSP unit is played for one
 * block; its read asks the script for samples on the mixer thread and stores the outcome, which
 * the test thread inspects once the mix is over.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <vector>

#include "PlatformLayer/FMOD/FMOD.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptSampleCallbacks.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingLimits.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/Audio/AudioScriptsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
VurdelArray* FloatArray(const std::vector<float>& values)
{
    VurdelArray* array = ScriptingArrayNew(GetCommonScriptingClasses().single, values.size());
    for (size_t i = 0; i < values.size(); ++i)
        vurdel::ArrayAt<float>(array, static_cast<intptr_t>(i)) = values[i];
    return array;
}

// Copies the elements out so that a whole array can be compared by value with an expected vector.
std::vector<float> FloatsOf(VurdelArray* array)
{
    std::vector<float> values(vurdel_array_length(array));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = vurdel::ArrayAt<float>(array, static_cast<intptr_t>(i));
    return values;
}

class AudioScriptClasses : public AudioScriptsTest
{
protected:
    AudioScriptClasses() : clip(MakeClip(std::vector<float>(4800, 0.5f))), source(MakeSource())
    {
        managedClip = Wrap<AudioClip_t>(clip);
        managedSource = Wrap<AudioSource_t>(source);
    }
    // The delegate sits in a static field of the script class and would outlive this fixture, so a
    // later case would still call it.
    ~AudioScriptClasses() override { StaticsOf<AudioSettings_t>().OnAudioConfigurationChanged = nullptr; }

    VurdelObject* ClipDelegate(const char* delegateClass, const char* method)
    {
        return HeardDelegate(vurdel::ClassOf<AudioClip_t>(), delegateClass, method);
    }

    AudioClip& clip;
    AudioSource& source;
    AudioClip_t* managedClip;
    AudioSource_t* managedSource;
};

TEST_F(AudioScriptClasses, PlayWithoutArgumentsPassesNoDelayAndNeverWarns)
{
    AudioSource_set_clip(managedSource, managedClip);
    AudioSource_Play0(managedSource);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(source.m_ScheduledTime, 0.0);
    EXPECT_TRUE(source.IsPlaying());
    AudioSource_Stop(managedSource);
    // The delay counts at 44100 per second, not at the clip's 48000: 4410 / 44100 = 0.1. It is
    // stored negated, as -0.1, where the call without arguments leaves 0.0.
    AudioSource_Play(managedSource, 4410);
    ASSERT_EQ(log.Entries().size(), 1u) << "the argument form still warns";
    EXPECT_EQ(source.m_ScheduledTime, -0.1);
}

TEST_F(AudioScriptClasses, TheMembersForwardToTheirInternalCalls)
{
    // Volume is clamped, so 1.5 reads back as 1.0.
    AudioSource_set_volume(managedSource, 1.5f);
    EXPECT_EQ(AudioSource_get_volume(managedSource), 1.0f);
    AudioSource_set_pitch(managedSource, 0.75f);
    EXPECT_EQ(source.GetPitch(), 0.75f);
    // An infinite pitch is rejected with one log entry and the earlier 0.75 stays.
    AudioSource_set_pitch(managedSource, std::numeric_limits<float>::infinity());
    EXPECT_EQ(source.GetPitch(), 0.75f);
    EXPECT_EQ(log.CountContaining("infinite value from script"), 1u);
    AudioSource_set_clip(managedSource, managedClip);
    EXPECT_EQ(source.GetAudioClip(), &clip);
    AudioSource_PlayOneShot(managedSource, managedClip, 0.5f);
    EXPECT_EQ(source.GetOneShotCount(), 1u);
    // Stop also drops the one-shots, which are counted apart from the source's own clip.
    AudioSource_Stop(managedSource);
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    // 4800 samples at 48000 Hz give 0.1 seconds, which a float cannot hold exactly, hence the
    // tolerant comparison.
    EXPECT_FLOAT_EQ(AudioClip_get_length(managedClip), 0.1f);
    AudioSource_set_clip(managedSource, nullptr);
    EXPECT_EQ(source.GetAudioClip(), nullptr);
}

TEST_F(AudioScriptClasses, WithoutCallbacksTheEngineCallsChangeNothing)
{
    // Non-zero values, so that an engine call that cleared or refilled the array would be noticed.
    VurdelArray* data = FloatArray({1.0f, 2.0f, 3.0f});
    AudioClip_InvokePCMReaderCallback_Internal(managedClip, data);
    EXPECT_EQ(FloatsOf(data), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    AudioClip_InvokePCMSetPositionCallback_Internal(managedClip, 12);
    AudioSettings_InvokeOnAudioConfigurationChanged(true);
    EXPECT_TRUE(HeardCalls().empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioScriptClasses, TheConfigurationChangeCallsTheCombinedCallbacksInOrder)
{
    VurdelClass* settings = vurdel::ClassOf<AudioSettings_t>();
    StaticsOf<AudioSettings_t>().OnAudioConfigurationChanged =
        vurdel::CombineDelegates(HeardDelegate(settings, "AudioConfigurationCallback", "First"),
                                 HeardDelegate(settings, "AudioConfigurationCallback", "Second"));
    // Through the audio manager, which finds the method by name.
    manager->m_ConfigurationChanged = true;
    manager->m_DeviceWasChanged = true;
    manager->RaiseConfigurationChanged();
    EXPECT_EQ(HeardCalls(), (std::vector<std::string>{"First:true", "Second:true"}));

    HeardCalls().clear();
    // Only the configuration flag is raised again. The false that both callbacks now receive shows
    // that the first raise also reset the device flag.
    manager->m_ConfigurationChanged = true;
    manager->RaiseConfigurationChanged();
    EXPECT_EQ(HeardCalls(), (std::vector<std::string>{"First:false", "Second:false"}));
}

// ---------------------------------------------------------------- the mixer thread

// A unit played as a channel source whose read asks the script for its
// block, as the kit's read callback of a script clip does; it records what
// it was given and where it ran.
struct ScriptReaderUnit
{
    // Negative, so it cannot be confused with a new array's zeros, the 9.0 that Raise writes or
    // the ramp from Fill, which starts at 0. A sample that still holds it was never copied over.
    static constexpr float kSentinel = -7.0f;

    ScriptSampleMethods methods;
    VurdelObject* clip = nullptr;
    int32_t seekTo = -1; // >= 0: the first read also seeks
    std::vector<float> block;
    // Atomic because the mixer thread counts while the test thread reads. The plain fields are
    // written only during the first read, and the cases look at them after MixOnce has returned.
    std::atomic<int> reads{0};
    bool filled = false;
    bool seeked = false;
    bool onMainThread = true;

    static FMOD_RESULT Read(FMOD_DSP_STATE* state, float*, float* out, unsigned int length, int, int outChannels)
    {
        ScriptReaderUnit* unit = nullptr;
        reinterpret_cast<FMOD::DSP*>(state->instance)->getUserData(reinterpret_cast<void**>(&unit));
        const size_t count = static_cast<size_t>(length) * static_cast<size_t>(outChannels);
        // fetch_add returns the count before the increment, so only the first read asks the
        // script. Further reads leave the recorded results alone and just output silence.
        if (unit->reads.fetch_add(1) == 0)
        {
            unit->onMainThread = CurrentThreadIsMainThread();
            // The seek comes before the samples are requested, which is why "Position" precedes
            // "Fill" in the recorded calls.
            if (unit->seekTo >= 0)
                unit->seeked = SetScriptSamplePosition(unit->methods, unit->clip, unit->seekTo);
            unit->block.assign(count, kSentinel);
            // The size is in bytes: 1000 frames of 2 channels are 2000 floats, or 8000 bytes.
            unit->filled = ReadSamplesFromScript(unit->methods, unit->clip, unit->block.data(), static_cast<uint32_t>(count * sizeof(float)));
        }
        // The output is silent whatever the script did; its samples are checked in the block and
        // do not reach the mix.
        for (size_t i = 0; i < count; ++i)
            out[i] = 0.0f;
        return FMOD_OK;
    }
};

class ScriptSampleCallbacks : public AudioScriptClasses
{
protected:
    // Plays the unit for one block on the mixer thread.
    void MixOnce(ScriptReaderUnit& unit)
    {
        unit.methods = ResolveScriptSampleMethods();
        unit.clip = managedClip;
        FMOD_DSP_DESCRIPTION description{};
        description.read = &ScriptReaderUnit::Read;
        description.userdata = &unit;
        FMOD::System* system = manager->GetFMODSystem();
        FMOD::DSP* dsp = nullptr;
        ASSERT_EQ(system->createDSP(&description, &dsp), FMOD_OK);
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(system->playDSP(FMOD_CHANNEL_FREE, dsp, false, &channel), FMOD_OK);
        Mix(1);
        channel->stop();
        dsp->release();
        // Without at least one read, the case would be checking the unit's initial values.
        ASSERT_GE(unit.reads.load(), 1);
    }
};

TEST_F(ScriptSampleCallbacks, AReaderOnTheMixerThreadFillsTheBlockItIsGiven)
{
    managedClip->m_PCMReaderCallback = ClipDelegate("PCMReaderCallback", "Fill");
    managedClip->m_PCMSetPositionCallback = ClipDelegate("PCMSetPositionCallback", "Position");
    ScriptReaderUnit unit;
    unit.seekTo = 77;
    MixOnce(unit);
    EXPECT_FALSE(unit.onMainThread);
    EXPECT_TRUE(unit.seeked);
    ASSERT_TRUE(unit.filled);
    ASSERT_EQ(unit.block.size(), 2000u) << "1000 stereo frames";
    // Fill computes the same float expression for each index, so exact equality holds after the
    // copy.
    for (size_t i = 0; i < unit.block.size(); ++i)
        ASSERT_EQ(unit.block[i], static_cast<float>(i) / 1000.0f) << i;
    // "other" is the script method's own finding that it ran off the main thread, next to the one
    // the unit made.
    EXPECT_EQ(HeardCalls(), (std::vector<std::string>{"Position:77", "Fill:2000:other"}));
}

TEST_F(ScriptSampleCallbacks, AReaderThatRaisesLeavesTheBlockUncopied)
{
    managedClip->m_PCMReaderCallback = ClipDelegate("PCMReaderCallback", "Raise");
    ScriptReaderUnit unit;
    MixOnce(unit);
    EXPECT_FALSE(unit.filled);
    EXPECT_EQ(HeardCalls(), std::vector<std::string>{"Raise"});
    // Raise writes 9.0 to the first element before it fails. A sentinel at index 0 therefore
    // proves that the array was not copied back, not even in part.
    for (float sample : unit.block)
        ASSERT_EQ(sample, ScriptReaderUnit::kSentinel);
    size_t exceptions = 0;
    // Counted by mode, so that unrelated entries in the log do not affect the result.
    for (const CapturedLog::Entry& entry : log.Entries())
        exceptions += entry.mode == kScriptExceptionLogMode ? 1 : 0;
    EXPECT_EQ(exceptions, 1u) << "the exception is logged";
}

TEST_F(ScriptSampleCallbacks, WithoutAReaderTheBlockIsTheScriptsUntouchedArray)
{
    ScriptReaderUnit unit;
    MixOnce(unit);
    EXPECT_TRUE(unit.filled) << "nothing raised";
    // Zeros in place of the sentinel show that the array was still copied into the block although
    // no script code touched it.
    for (float sample : unit.block)
        ASSERT_EQ(sample, 0.0f) << "a new array's zeros";
    EXPECT_TRUE(HeardCalls().empty());
}
}

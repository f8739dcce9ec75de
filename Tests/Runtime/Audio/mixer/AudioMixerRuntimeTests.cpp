/*
 * Runs the mixer's arithmetic on its own, then whole mixers on a started audio manager and its
 * FMOD system. The fixture builds a constant, gives it to an AudioMixer and brings up its runtime;
 * tests then set fields of AudioMixerMemory directly, call Update and read the faders, channel
 * groups and effect units that result. Two tests go further and measure the mixed samples. Mixers
 * have to be destroyed before the base fixture is torn down, and the constants they point to must
 * outlive them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "PlatformLayer/FMOD/FMODKestu.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/LargestAllocation.h"
#include "Tests/Support/MixerConstantBuilder.h"

namespace
{
// Master (volume parameter 0), Music (1) under it, Voice (2) under Music, Sfx (3) under Master.
MixerConstantBuilder FourGroups()
{
    // Parameters 0 and 1 are volumes in decibels and parameter 2 is a pitch factor, which is why
    // the snapshot's neutral values are 0, 0 and 1. Sfx has no parameter at all, and one test
    // depends on that. A snapshot added by a test needs a value for each parameter or the constant
    // is refused.
    MixerConstantBuilder builder;
    builder.AddGroup("Master", -1, 0x10).volumeParameter = 0;
    builder.AddGroup("Music", 0, 0x11).volumeParameter = 1;
    builder.AddGroup("Voice", 1, 0x12).pitchParameter = 2;
    builder.AddGroup("Sfx", 0, 0x13);
    builder.snapshots.push_back({{0.0f, 0.0f, 1.0f}, 0, {}, {}});
    return builder;
}

// Gives the GUID of a group that was added with this tag: 0x11 stands for sixteen bytes of 0x11.
// Lookups compare these bytes, so the tags within one mixer must differ.
std::array<uint8_t, 16> GUIDOf(uint8_t tag)
{
    std::array<uint8_t, 16> guid;
    guid.fill(tag);
    return guid;
}

// Owns the mixers and constants of one test and starts the manager they run on. References handed
// out by MakeMixer hold until `mixers` is cleared, and those from Runtime only as long as that
// mixer keeps its runtime.
class AudioMixerTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        StartManager();
    }
    void TearDown() override
    {
        // The mixers go first, before the base class takes down what SetUp started.
        mixers.clear();
        AudioTest::TearDown();
    }
    // Builds the constant and a mixer on it, but does not ask for the runtime, so a damaged
    // constant only shows at EnsureRuntime. `edit` runs after the defaults are filled in and can
    // replace any of them. Both objects sit behind unique_ptr, so a reference to one mixer
    // survives later calls that grow the vectors.
    AudioMixer& MakeMixer(const MixerConstantBuilder& builder, const std::function<void(AudioMixerSettings&)>& edit = {})
    {
        blobs.push_back(std::make_unique<std::vector<uint8_t>>(builder.Build()));
        AudioMixerSettings settings;
        settings.name = "TestMixer";
        // The settings carry a bare pointer and a size, so the bytes must stay in `blobs` while
        // the mixer lives.
        settings.constant = blobs.back()->data();
        settings.constantSize = blobs.back()->size();
        if (edit)
            edit(settings);
        mixers.push_back(std::make_unique<AudioMixer>(settings));
        return *mixers.back();
    }
    // For constants that are expected to load. The check is an EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value; with a refused constant GetRuntime
    // is null and must not be dereferenced here.
    AudioMixerMemory& Runtime(AudioMixer& mixer)
    {
        EXPECT_TRUE(mixer.EnsureRuntime());
        return *mixer.GetRuntime();
    }

    // The loudest left sample, after the first block, of a 0.25 clip played
    // into the group tagged `tag` under the instance ID `group`.
    float PeakThroughGroup(AudioMixer& mixer, uint8_t tag, InstanceID group)
    {
        // The source names its group by instance ID, so the ID has to lead to this mixer before
        // Play. Both callers also add a listener first.
        RegisterAudioMixerGroup(group, mixer, GUIDOf(tag).data());
        AudioClip& clip = MakeClip(std::vector<float>(48000, 0.25f));
        auto& source = *static_cast<AudioSource*>(AddComponent(MakeGameObject("Speaker"), &NativeType::AudioSource));
        // A curve with one key has the same value, 0, everywhere, so the distance to the listener
        // does not change the pan level during the measurement.
        const Keyframe flat(0.0f, 0.0f);
        source.m_PanLevelCustomCurve.Assign(&flat, &flat + 1);
        source.SetAudioClip(&clip);
        source.m_OutputAudioMixerGroup.SetInstanceID(group);
        source.Play();
        // Marks the end of what has been mixed so far, so that earlier output cannot count as the
        // peak.
        const size_t from = MixedLeft().size();
        manager->Update();
        FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), 5);
        const std::vector<float> left = MixedLeft();
        float peak = 0.0f;
        // The clip is a constant 0.25, so once the first block is skipped the peak is 0.25 times
        // the gain along the group's path.
        for (size_t i = from + kTestBlockLength; i < left.size(); ++i)
            peak = std::max(peak, std::fabs(left[i]));
        UnregisterAudioMixerGroup(group);
        return peak;
    }

    // Declared before `mixers` because members are destroyed in reverse order: the mixers would go
    // before their constants even without TearDown.
    std::vector<std::unique_ptr<std::vector<uint8_t>>> blobs;
    std::vector<std::unique_ptr<AudioMixer>> mixers;
};

TEST(AudioMixerRuntimeMath, TransitionShapesAtHalfwayAndTheirEnds)
{
    struct Case
    {
        int32_t type;
        float halfway;
    };
    // From 0 to 10 at halfway: type 0 is linear, 1 is smoothstep, 2 squares the progress (10 ×
    // 0.25), 3 takes its root, 4 has already jumped and 5 has not. The unknown types 6 and -1 give
    // 0.
    const Case cases[] = {{0, 5.0f}, {1, 5.0f}, {2, 2.5f}, {3, 10.0f * std::sqrt(0.5f)}, {4, 10.0f}, {5, 0.0f}, {6, 0.0f}, {-1, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AudioMixerRuntime::TransitionValue(c.type, 0.0f, 10.0f, 0.5f, 0.5f), c.halfway) << c.type;
    // Smoothstep off the middle, and the jumps at their edges.
    EXPECT_FLOAT_EQ(AudioMixerRuntime::TransitionValue(1, 0.0f, 10.0f, 0.25f, 0.25f), 10.0f * (3 * 0.0625f - 2 * 0.015625f));
    // Type 4 is still at the start when progress is exactly 0, and type 5 leaves the start only
    // when progress is exactly 1; 0.999 is not enough.
    EXPECT_FLOAT_EQ(AudioMixerRuntime::TransitionValue(4, 0.0f, 10.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(AudioMixerRuntime::TransitionValue(5, 0.0f, 10.0f, 0.999f, 0.999f), 0.0f);
    EXPECT_FLOAT_EQ(AudioMixerRuntime::TransitionValue(5, 0.0f, 10.0f, 1.0f, 1.0f), 10.0f);
    // Equal ends give the end whatever the shape.
    EXPECT_FLOAT_EQ(AudioMixerRuntime::TransitionValue(99, 3.0f, 3.0f, 0.5f, 0.5f), 3.0f);
}

TEST(AudioMixerRuntimeMath, DecibelsToGainFollowsTenPerTwentyDecibels)
{
    // The gain is 2^y with y = decibels × factor × log2(10). The whole part of y becomes the
    // exponent and a quadratic stands in for 2 to the fraction, so results are slightly off:
    // 0.10047 rather than 0.1 at -20 dB. The expected numbers are those of the quadratic, and an
    // exact pow would fail them.
    EXPECT_FLOAT_EQ(AudioMixerRuntime::DecibelsToGain(0.0f), 1.0f);
    // -20 dB: y = -3.322996, 2^-4 × (1 + 0.6822701·0.677004 + 0.31772992·0.677004²).
    EXPECT_NEAR(AudioMixerRuntime::DecibelsToGain(-20.0f), 0.1004704f, 1e-6f);
    // +20 dB: y = 3.322996, 2^3 × (1 + 0.6822701·0.322996 + 0.31772992·0.322996²).
    EXPECT_NEAR(AudioMixerRuntime::DecibelsToGain(20.0f), 10.028144f, 1e-4f);
    // -6.0206 dB is a gain of one half, which the tests below use wherever they need an easy
    // factor.
    EXPECT_NEAR(AudioMixerRuntime::DecibelsToGain(-6.0206f), 0.5f, 1e-3f);
    // Twice the default factor on half the decibels gives the same y, so the result equals the one
    // for -20 dB.
    EXPECT_NEAR(AudioMixerRuntime::DecibelsToGain(-10.0f, 0.1f), 0.1004704f, 1e-6f);
    // Clamped at 2^-127 far down.
    EXPECT_GT(AudioMixerRuntime::DecibelsToGain(-100000.0f), 0.0f);
}

TEST(AudioMixerRuntimeMath, DecibelsToGainOfNonFiniteAndHugeValuesIsAFiniteGain)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float decibels;
        float factor;
        float gain;
    };
    // The limits are exact powers of two. 2^127 is about 1.7e38, still below the largest float,
    // and 2^-127 is tiny but not zero. NaN has to land on the lower limit, where it is practically
    // silent.
    const float top = std::ldexp(1.0f, 127), bottom = std::ldexp(1.0f, -127);
    const Case cases[] = {
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0.05f, bottom},
        {"+inf", inf, 0.05f, top},
        {"-inf", -inf, 0.05f, bottom},
        {"2.8e37 dB from a snapshot", 2.8e37f, 0.05f, top},
        {"the threshold's factor at +inf", inf, 0.1f, top},
    };
    for (const Case& c : cases)
    {
        const float gain = AudioMixerRuntime::DecibelsToGain(c.decibels, c.factor);
        EXPECT_TRUE(std::isfinite(gain)) << c.name;
        // Compares by ratio, because next to 2^-127 a fixed tolerance would accept almost any
        // small gain, and next to 2^127 almost none.
        EXPECT_NEAR(gain / c.gain, 1.0f, 1e-3f) << c.name;
    }
}

TEST_F(AudioMixerTest, ASnapshotTransitionMovesEveryParameterByItsShapeAndOverrides)
{
    MixerConstantBuilder builder = FourGroups();
    // Shape 2 applies to the whole snapshot, except that parameter 2 is overridden with shape 4.
    builder.snapshots.push_back({{-10.0f, -20.0f, 2.0f}, 2, {4}, {2}});
    AudioMixer& mixer = MakeMixer(builder);
    AudioMixerMemory& memory = Runtime(mixer);
    EXPECT_FLOAT_EQ(memory.currentValues[1], 0.0f);
    // Starts the transition by hand: target snapshot, length in seconds, and progress from 0 to 1.
    memory.currentSnapshot = 1;
    memory.duration = 2.0f;
    memory.progress = 0.0f;
    // One second of two gives progress 0.5, which shape 2 squares to 0.25: -10 becomes -2.5 and
    // -20 becomes -5.
    mixer.Update(1.0f);
    EXPECT_FLOAT_EQ(memory.progress, 0.5f);
    EXPECT_FLOAT_EQ(memory.currentValues[0], -2.5f);
    EXPECT_FLOAT_EQ(memory.currentValues[1], -5.0f);
    EXPECT_FLOAT_EQ(memory.currentValues[2], 2.0f);  // its override jumps at the start
    // Five more seconds would bring progress to 3; it must stop at 1 so that values do not run
    // past the target.
    mixer.Update(5.0f);
    EXPECT_FLOAT_EQ(memory.progress, 1.0f);
    EXPECT_FLOAT_EQ(memory.currentValues[1], -20.0f);

    // Duration 0 reaches the target in the same update.
    memory.currentSnapshot = 0;
    memory.duration = 0.0f;
    memory.progress = 0.0f;
    // Sets the start away from the target, so that reaching 0 shows the transition was applied.
    // With no duration, dividing the elapsed time by it would be 0 / 0.
    memory.startValues[1] = -20.0f;
    mixer.Update(0.0f);
    EXPECT_FLOAT_EQ(memory.currentValues[1], 0.0f);

    // A weighted blend goes from the start to the target values.
    memory.blend = 1;
    memory.duration = 1.0f;
    memory.progress = 0.0f;
    memory.targetValues[1] = 0.0f;
    mixer.Update(0.25f);
    EXPECT_FLOAT_EQ(memory.currentValues[1], -15.0f);
}

TEST_F(AudioMixerTest, GroupVolumesReachTheFadersAndTheKitAndMinusEightySilencesExactly)
{
    MixerConstantBuilder builder = FourGroups();
    // The exposed list maps its own index to a parameter, so exposedOverrides[0] stands for
    // parameter 1, Music's volume, and wins over the snapshot's 0 dB.
    builder.exposed = {1};
    AudioMixer& mixer = MakeMixer(builder);
    AudioMixerMemory& memory = Runtime(mixer);
    memory.exposedOverrides[0] = -6.0206f;
    // A zero time step applies the new value without moving any transition on.
    mixer.Update(0.0f);
    float factor = 0.0f;
    memory.groupChannelGroups[1]->getAudibilityFactor(&factor);
    EXPECT_NEAR(factor, 0.5f, 1e-3f);
    EXPECT_NEAR(memory.groupFaders[1].targetGain, 0.5f, 1e-3f);
    // -80 itself already counts as silence. The zero has to be exact, and the decibel formula
    // cannot give it, as its result is clamped above zero.
    for (float silent : {-80.0f, -200.0f})
    {
        memory.exposedOverrides[0] = silent;
        mixer.Update(0.0f);
        memory.groupChannelGroups[1]->getAudibilityFactor(&factor);
        EXPECT_EQ(factor, 0.0f) << silent;
        EXPECT_EQ(memory.groupFaders[1].targetGain, 0.0f) << silent;
    }
    float pitch = 0.0f;
    memory.groupChannelGroups[2]->getPitch(&pitch);
    EXPECT_FLOAT_EQ(pitch, 1.0f);
    // Group 0 meters per channel; every group's fader follows its volume.
    EXPECT_EQ(memory.groupFaders[0].flags, kFaderApplyGain | kFaderChannelMeters);
    EXPECT_EQ(memory.groupFaders[3].flags, kFaderApplyGain);
    EXPECT_NE(memory.meterUnits[3], nullptr);
}

TEST_F(AudioMixerTest, SoloingOneGroupMutesEveryGroupThatNeitherItNorAnAncestorSolos)
{
    MixerConstantBuilder builder = FourGroups();
    builder.groups[1].solo = 1;
    AudioMixer& mixer = MakeMixer(builder);
    AudioMixerMemory& memory = Runtime(mixer);
    // Master counts as muted although it is the parent of the soloed group: solo passes down to
    // children, not up to ancestors.
    EXPECT_EQ(memory.groupMuted[0], 1);
    EXPECT_EQ(memory.groupMuted[1], 0);
    EXPECT_EQ(memory.groupMuted[2], 0);  // under the soloed group
    EXPECT_EQ(memory.groupMuted[3], 1);
    // A muted group's lookup gives the shared mute group, while an unknown GUID gives null, so
    // callers can tell silence from a missing group.
    EXPECT_EQ(mixer.GetGroupChannelGroup(GUIDOf(0x13).data()), memory.muteGroup);
    EXPECT_EQ(mixer.GetGroupChannelGroup(GUIDOf(0x12).data()), memory.groupChannelGroups[2]);
    EXPECT_EQ(mixer.GetGroupChannelGroup(GUIDOf(0x77).data()), nullptr);
    bool muted = false;
    memory.muteGroup->getMute(&muted);
    EXPECT_TRUE(muted);

    // Without a solo a group is muted by its own mute or an ancestor's.
    MixerConstantBuilder mutedMusic = FourGroups();
    // Voice is muted through its parent; Master above it and Sfx beside it stay audible.
    mutedMusic.groups[1].mute = 1;
    AudioMixer& second = MakeMixer(mutedMusic);
    AudioMixerMemory& secondMemory = Runtime(second);
    EXPECT_EQ((std::vector<int>{secondMemory.groupMuted[0], secondMemory.groupMuted[1], secondMemory.groupMuted[2], secondMemory.groupMuted[3]}),
              (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(AudioMixerTest, TheMasterHangsUnderTheOutputGroupOrUnderFXUseVolWithAnErrorPerConnection)
{
    AudioMixer& upper = MakeMixer(FourGroups());
    // The ID has to be registered before the lower mixer connects, since its output is named only
    // by that ID. Tag 0x13 is Sfx, index 3, hence the parent expected below.
    RegisterAudioMixerGroup(7001, upper, GUIDOf(0x13).data());
    AudioMixer& lower = MakeMixer(FourGroups(), [](AudioMixerSettings& s) { s.outputGroup = 7001; });
    ASSERT_TRUE(lower.EnsureRuntime());
    EXPECT_EQ(ParentGroupOf(lower.GetRuntime()->groupChannelGroups[0]), upper.GetRuntime()->groupChannelGroups[3]);
    EXPECT_EQ(ParentGroupOf(upper.GetRuntime()->groupChannelGroups[0]), manager->GetChannelGroup_FX_UseVolume());

    CapturedLog log;
    AudioMixer& lost = MakeMixer(FourGroups(), [](AudioMixerSettings& s) {
        s.name = "Lost";
        // No group is registered under this ID, so the mixer must fall back to the device output
        // instead of failing.
        s.outputGroup = 7999;
    });
    ASSERT_TRUE(lost.EnsureRuntime());
    EXPECT_EQ(ParentGroupOf(lost.GetRuntime()->groupChannelGroups[0]), manager->GetChannelGroup_FX_UseVolume());
    const char* const error = "Invalid AudioMixerGroup output for mixer: Lost, routing directly to device output.";
    EXPECT_EQ(log.CountContaining(error), 1u);
    // Connecting again repeats the error, so the message is given per attempt and not once per
    // mixer.
    lost.ConnectOutput();
    EXPECT_EQ(log.CountContaining(error), 2u);
    UnregisterAudioMixerGroup(7001);
}

TEST_F(AudioMixerTest, ASourceRoutedToAGroupHangsUnderItsChannelGroupAndUnderFXUseVolOnceTheMixerGoes)
{
    AddComponent(MakeGameObject("Ear"), &NativeType::AudioListener);
    AudioMixer& mixer = MakeMixer(FourGroups());
    RegisterAudioMixerGroup(7002, mixer, GUIDOf(0x11).data());
    AudioClip& clip = MakeClip(std::vector<float>(48000, 0.25f));
    auto& source = *static_cast<AudioSource*>(AddComponent(MakeGameObject("Speaker"), &NativeType::AudioSource));
    source.SetAudioClip(&clip);
    source.m_OutputAudioMixerGroup.SetInstanceID(7002);
    source.Play();
    ASSERT_NE(source.GetWetGroup(), nullptr);
    EXPECT_EQ(ParentGroupOf(source.GetWetGroup()), mixer.GetRuntime()->groupChannelGroups[1]);
    EXPECT_EQ(source.GetOutputMixer(), &mixer);

    // Destroys the mixer while the source is still attached and its group ID still registered. The
    // source has to be moved to the fallback group and must no longer name the mixer; the
    // reference `mixer` may not be used after this.
    mixers.clear();
    EXPECT_EQ(ParentGroupOf(source.GetWetGroup()), manager->GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(source.GetOutputMixer(), nullptr);
}

TEST_F(AudioMixerTest, AGroupVolumeReachesTheOutputOnceThroughTheGroupsFader)
{
    AddComponent(MakeGameObject("Ear"), &NativeType::AudioListener);
    MixerConstantBuilder builder = FourGroups();
    // Music at one half makes the 0.25 clip peak at 0.125. The volume also reaches the channel
    // group's audibility factor, so if it were applied to the samples there as well, the peak
    // would be 0.0625.
    builder.snapshots[0].values = {0.0f, -6.0206f, 1.0f};
    AudioMixer& mixer = MakeMixer(builder);
    EXPECT_NEAR(PeakThroughGroup(mixer, 0x11, 7004), 0.125f, 1e-3f);
}

TEST_F(AudioMixerTest, WithSuspensionOnAndNothingPlayingANewMixerIsSuspendedAndAPlayingSourceWakesIt)
{
    // Reads suspension from whether the DSP head of the master's channel group is active. The
    // mixer must already have its runtime.
    auto headActive = [](AudioMixer& mixer) {
        FMOD::DSP* head = nullptr;
        mixer.GetRuntime()->groupChannelGroups[0]->getDSPHead(&head);
        bool active = false;
        head->getActive(&active);
        return active;
    };
    AudioMixer& awake = MakeMixer(FourGroups());
    ASSERT_TRUE(awake.EnsureRuntime());
    awake.Update(0.0f);
    EXPECT_TRUE(headActive(awake));

    AudioMixer& sleepy = MakeMixer(FourGroups(), [](AudioMixerSettings& s) { s.enableSuspend = true; });
    ASSERT_TRUE(sleepy.EnsureRuntime());
    // With nothing playing, a single update is enough to suspend the mixer; no countdown runs
    // first.
    sleepy.Update(0.0f);
    EXPECT_FALSE(headActive(sleepy));
    EXPECT_EQ(sleepy.GetRuntime()->groupFaders[0].flags & kFaderOverallLevel, kFaderOverallLevel);

    // A source starting into one of its groups resumes it; once active, a further resume arms the countdown.
    AddComponent(MakeGameObject("Ear"), &NativeType::AudioListener);
    RegisterAudioMixerGroup(7003, sleepy, GUIDOf(0x12).data());
    AudioClip& clip = MakeClip(std::vector<float>(48000, 0.25f));
    auto& source = *static_cast<AudioSource*>(AddComponent(MakeGameObject("Speaker"), &NativeType::AudioSource));
    source.SetAudioClip(&clip);
    source.m_OutputAudioMixerGroup.SetInstanceID(7003);
    // Play alone has to wake the mixer, before the next Update, or the start of the sound would be
    // lost.
    source.Play();
    EXPECT_TRUE(headActive(sleepy));
    sleepy.Update(0.0f);
    // The countdown is set to the sample rate, which is one second's worth of samples.
    EXPECT_EQ(sleepy.GetRuntime()->groupFaders[0].countdown, kTestSampleRate);
    UnregisterAudioMixerGroup(7003);
}

TEST_F(AudioMixerTest, ARefusedConstantGivesNoRuntimeAndTheOperationsSaySo)
{
    MixerConstantBuilder builder = FourGroups();
    // There are only four groups, so parent 9 does not exist and the whole constant is refused.
    builder.groups[2].parent = 9;
    CapturedLog log;
    AudioMixer& mixer = MakeMixer(builder);
    EXPECT_FALSE(mixer.EnsureRuntime());
    // Each of the three calls that follow the failed EnsureRuntime must log the error once and
    // return without touching a runtime; GetRuntime just gives null.
    mixer.Update(0.1f);
    mixer.ConnectOutput();
    EXPECT_EQ(mixer.GetGroupChannelGroup(GUIDOf(0x10).data()), nullptr);
    EXPECT_EQ(log.CountContaining("Mixer is not initialized"), 3u);
    EXPECT_EQ(mixer.GetRuntime(), nullptr);
}

TEST_F(AudioMixerTest, ADamagedConstantIsRefusedWithItsProblemAndAllocatesNothingLarge)
{
    struct Case
    {
        const char* name;
        std::function<void(MixerConstantBuilder&)> edit;
        const char* problem;
    };
    const Case cases[] = {
        {"a side-chain count of 0x7F7F7F7F", [](MixerConstantBuilder& m) { m.sideChainBuffers = 0x7F7F7F7Fu; },
         "it asks for more side-chain buffers than its effects can take"},
        {"a million side-chain buffers for one ducking effect",
         [](MixerConstantBuilder& m) {
             // A ducking effect can take one buffer, so a count above zero is valid here and only
             // its size is refused.
             MixerConstantBuilder::Effect duck;
             duck.type = -5;
             duck.group = 1;
             m.effects = {duck};
             m.sideChainBuffers = 1000000;
         },
         "it asks for more side-chain buffers than its effects can take"},
        {"a NaN snapshot value",
         [](MixerConstantBuilder& m) { m.snapshots[0].values[1] = std::numeric_limits<float>::quiet_NaN(); },
         "a snapshot lacks a value, holds one that is not a finite number, or overrides no parameter"},
    };
    for (const Case& c : cases)
    {
        MixerConstantBuilder builder = FourGroups();
        c.edit(builder);
        CapturedLog log;
        log.SetSuppressConsole(true);
        // Starts as true so that the check below passes only if EnsureRuntime really ran and
        // returned false.
        bool made = true;
        // The limit is 4 MiB. A million buffers would pass it with a table of 8-byte pointers
        // alone, at 8 MB, so staying below shows that the count is refused before anything is
        // sized by it.
        const size_t largest = LargestAllocationDuring([&] {
            AudioMixer& mixer = MakeMixer(builder);
            made = mixer.EnsureRuntime();
        });
        EXPECT_FALSE(made) << c.name;
        EXPECT_LT(largest, size_t{4} << 20) << c.name;
        EXPECT_EQ(log.CountContaining(std::string("The constant of mixer 'TestMixer' is damaged (") + c.problem + ") and is not loaded"), 1u) << c.name;
    }
}

TEST_F(AudioMixerTest, AHugeSnapshotVolumeGivesAFiniteGain)
{
    MixerConstantBuilder builder = FourGroups();
    // Both values are finite, so Validate accepts them and the gain code has to cope: the first
    // clamps to 2^127, about 1.7e38, and the second falls under the -80 dB rule.
    builder.snapshots[0].values = {2.8e37f, -3e38f, 1.0f};
    AudioMixer& mixer = MakeMixer(builder);
    AudioMixerMemory& memory = Runtime(mixer);
    EXPECT_TRUE(std::isfinite(memory.groupFaders[0].targetGain));
    EXPECT_GT(memory.groupFaders[0].targetGain, 1e38f);
    EXPECT_EQ(memory.groupFaders[1].targetGain, 0.0f) << "far below -80 dB is silent";
}

TEST_F(AudioMixerTest, AGroupWithoutAVolumeParameterPlaysAtFullGain)
{
    AddComponent(MakeGameObject("Ear"), &NativeType::AudioListener);
    MixerConstantBuilder builder = FourGroups();
    AudioMixer& mixer = MakeMixer(builder);
    AudioMixerMemory& memory = Runtime(mixer);
    // Guards the test's premise: if FourGroups ever gave Sfx a volume, the checks below would no
    // longer show the default gain.
    ASSERT_EQ(builder.groups[3].volumeParameter, -1);
    EXPECT_EQ(memory.groupFaders[3].targetGain, 1.0f);
    EXPECT_NEAR(PeakThroughGroup(mixer, 0x13, 7005), 0.25f, 1e-3f);
}

TEST_F(AudioMixerTest, EffectsGetTheirUnitsParametersDryPathsAndBypass)
{
    MixerConstantBuilder builder = FourGroups();
    // The three added parameters are 3, a mix level of one half, 4, the ducking threshold, and 5,
    // its ratio.
    builder.snapshots[0].values = {0.0f, 0.0f, 1.0f, -6.0206f, -40.0f, 3.0f};
    // Two effects below can take a buffer, the ducking one and the receive, so this is the largest
    // count the constant may ask for.
    builder.sideChainBuffers = 2;
    MixerConstantBuilder::Effect duck;
    duck.type = -5;
    duck.group = 1;
    // The position in this list selects the effect's setting and the number selects the mixer
    // parameter: threshold from 4, ratio from 5, and -1 links nothing.
    duck.parameters = {4, 5, -1, -1, -1, -1, -1};
    MixerConstantBuilder::Effect kitUnit;
    kitUnit.type = -1;
    kitUnit.group = 3;
    kitUnit.mixLevelParameter = 3;
    MixerConstantBuilder::Effect receive;
    receive.type = -4;
    receive.group = 3;
    MixerConstantBuilder::Effect send;
    send.type = -3;
    send.group = 2;
    // An index into builder.effects, where 2 is the receive. Reordering that list means changing
    // the send targets and dryLevelEffect too.
    send.sendTarget = 2;
    send.mixLevelParameter = 3;
    MixerConstantBuilder::Effect orphanSend = send;
    orphanSend.sendTarget = 1;  // the kit unit has no buffer
    MixerConstantBuilder::Effect builtin;
    builtin.type = 1;
    builtin.group = 3;
    builtin.bypass = 1;
    MixerConstantBuilder::Effect followsDry = kitUnit;
    followsDry.dryLevelEffect = 1;  // its dry path follows the first kit unit's linear mix gain
    builder.effects = {duck, kitUnit, receive, send, orphanSend, builtin, followsDry};

    CapturedLog log;
    AudioMixer& mixer = MakeMixer(builder);
    AudioMixerMemory& memory = Runtime(mixer);
    // Even the send without a usable target is dropped without a log entry.
    EXPECT_EQ(log.Entries().size(), 0u);

    // Duck Volume and the receive own the two buffers; the send shares the receive's; the orphan makes nothing.
    ASSERT_NE(memory.effects[0].unit, nullptr);
    EXPECT_NE(memory.effects[0].sideChain, nullptr);
    EXPECT_NE(memory.effects[2].sideChain, memory.effects[0].sideChain);
    EXPECT_EQ(memory.effects[3].sideChain, memory.effects[2].sideChain);
    EXPECT_NE(memory.effects[3].unit, nullptr);
    EXPECT_EQ(memory.effects[4].unit, nullptr);
    EXPECT_NEAR(memory.effects[3].mixGain, 0.5f, 1e-3f);

    void* userData = nullptr;
    memory.effects[0].unit->getUserData(&userData);
    // The unit's user data is an EffectState whose effectData holds the ducking state, so the cast
    // is right only for an effect of type -5.
    const auto* duckState = static_cast<DuckVolumeState*>(static_cast<EffectState*>(userData)->effectData);
    EXPECT_FLOAT_EQ(duckState->parameters[kDuckThreshold], -40.0f);
    EXPECT_FLOAT_EQ(duckState->parameters[kDuckRatio], 3.0f);

    // The kit unit's wet and dry connections split by its mix level.
    ASSERT_NE(memory.effects[1].wetConnection, nullptr);
    ASSERT_NE(memory.effects[1].dryConnection, nullptr);
    float wet = 0.0f, dry = 0.0f;
    memory.effects[1].wetConnection->getMix(&wet);
    memory.effects[1].dryConnection->getMix(&dry);
    EXPECT_NEAR(wet, 0.5f, 1e-3f);
    EXPECT_NEAR(dry, 0.5f, 1e-3f);

    // This effect differs from the first kit unit only in dryLevelEffect, so a dry mix of 0.25
    // instead of 0.5 shows that the link takes effect.
    memory.effects[6].dryConnection->getMix(&dry);
    EXPECT_NEAR(dry, 0.25f, 1e-3f);

    // A built-in effect with its bypass byte set is bypassed; the others run.
    bool bypass = false;
    memory.effects[5].unit->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    memory.effects[1].unit->getBypass(&bypass);
    EXPECT_FALSE(bypass);
}

TEST_F(AudioMixerTest, AMissingPluginIsLoggedAndLeftOutWhileTheRestWorks)
{
    MixerConstantBuilder builder = FourGroups();
    MixerConstantBuilder::Effect plugin;
    // Plug-in types count from 1000 into the name list, so 1001 is the second name, Echo Box.
    plugin.type = 1001;
    plugin.group = 1;
    builder.effects = {plugin};
    // The names are separated by zero bytes. sizeof also counts the literal's own terminator, and
    // passing the size keeps the list from being cut at the first zero.
    const char names[] = "First\0Echo Box\0";
    CapturedLog log;
    AudioMixer& mixer = MakeMixer(builder, [&names](AudioMixerSettings& s) { s.pluginNames = {names, sizeof(names)}; });
    AudioMixerMemory& memory = Runtime(mixer);
    EXPECT_EQ(memory.effects[0].unit, nullptr);
    EXPECT_EQ(log.CountContaining("Audio effect Echo Box could not be found."), 1u);
    EXPECT_EQ(log.CountContaining("Instantiation of DSP effect"), 0u);
    // The group that held the missing plug-in must still be usable for routing.
    EXPECT_NE(mixer.GetGroupChannelGroup(GUIDOf(0x11).data()), nullptr);
}

TEST_F(AudioMixerTest, TheManagerUpdatesItsMixersAndReleasesTheirRuntimesAtShutdown)
{
    MixerConstantBuilder builder = FourGroups();
    builder.snapshots.push_back({{-10.0f, 0.0f, 1.0f}, 0, {}, {}});
    AudioMixer& mixer = MakeMixer(builder);
    AudioMixerMemory& memory = Runtime(mixer);
    memory.currentSnapshot = 1;
    memory.duration = 1.0f;
    memory.progress = 0.0f;
    // Nothing calls the mixer's own Update here; the manager has to reach it. The time step is not
    // set by the test, so no exact progress is expected.
    manager->Update();
    EXPECT_GE(memory.progress, 0.0f);
    // Shutdown releases the runtime but not the mixer, which the fixture still owns, so `memory`
    // must not be read after this.
    manager->ShutdownAudioSystem();
    EXPECT_EQ(mixer.GetRuntime(), nullptr);
}
} // namespace

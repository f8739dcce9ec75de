/*
 * Plays sources through a running manager and checks both their state and the samples that come
 * out. The fixture starts the manager, adds a listener, and splits time into two steps that the
 * tests drive by hand: a manager update and the mixing of blocks. The first tests look at
 * channels, one-shots, pitch, enabling and group routing. The later ones mix a constant signal and
 * look for the first frame that is not silent, so that a start is checked to the exact sample, or
 * measure tone power and attenuation in the mix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

// A constant that is not zero is audible from its very first frame, so the first nonzero sample of
// the mix marks the start exactly. A sine begins at 0 and would hide it.
std::vector<float> Constant(size_t frames, float value) { return std::vector<float>(frames, value); }

// Half amplitude leaves room below full scale. The phase is computed from the index for each
// sample, so no rounding error builds up over the length.
std::vector<float> Sine(double hertz, size_t frames)
{
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * kPi * hertz * static_cast<double>(i) / kTestSampleRate));
    return samples;
}

// The signal's power at one frequency (Goertzel).
double PowerAt(const std::vector<float>& samples, double hertz)
{
    // Each sample feeds a two-step recurrence tuned to the frequency, and the last two states give
    // the power. The result is not divided by the length, so only values from buffers of equal
    // length can be compared.
    const double coefficient = 2.0 * std::cos(2.0 * kPi * hertz / kTestSampleRate);
    double s1 = 0.0, s2 = 0.0;
    for (float x : samples)
    {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// Index of the first frame that is not exactly silent; -1 when all are.
long FirstSound(const std::vector<float>& samples)
{
    // The comparison with 0 is exact on purpose: a threshold would miss faint leakage and could
    // shift a start by some frames.
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f)
            return static_cast<long>(i);
    return -1;
}

class AudioSourceTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        StartManager();
        AddComponent(MakeGameObject("Ear"), &NativeType::AudioListener);
    }
    // Each call makes a game object and source of its own. Without a clip the source is given
    // null, which the pitch test uses.
    AudioSource& NewSource(AudioClip* clip = nullptr)
    {
        AudioSource& source = *static_cast<AudioSource*>(AddComponent(MakeGameObject("Speaker"), &NativeType::AudioSource));
        source.SetAudioClip(clip);
        return source;
    }
    // The manager's frame, then `blocks` blocks of mixing.
    void Frame(unsigned blocks = 1)
    {
        // The update comes first, so a start scheduled by Play is handed over before any block is
        // mixed and the clock has not moved in between.
        manager->Update();
        FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), blocks);
    }
    // Advances the sound without a manager update. What changes during these blocks comes from the
    // mixer or from direct calls on the manager.
    void Mix(unsigned blocks) { FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), blocks); }
};

TEST_F(AudioSourceTest, PlayResumesAPausedChannelAndRestartsAPlayingOneWhileOneShotsGoOn)
{
    AudioClip& clip = MakeClip(Constant(48000, 0.25f));
    AudioSource& source = NewSource(&clip);
    source.Play();
    Frame();
    SoundChannelInstance* first = source.GetMainChannel().GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(clip.GetPlayCount(), 1);
    EXPECT_NE(source.GetDryGroup(), nullptr);
    // The dry group feeds the wet group, which feeds the manager's effects group. This is the
    // route of a source without bypasses.
    FMOD::ChannelGroup* parent = nullptr;
    source.GetDryGroup()->getParentGroup(&parent);
    EXPECT_EQ(parent, source.GetWetGroup());
    source.GetWetGroup()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager->GetChannelGroup_FX_UseVolume());

    // The flag alone only records the wish; the second call applies it to the channel. Pausing the
    // instance here leaves the manager's own pause out of the test.
    first->m_Paused = true;
    first->UpdatePauseState();
    source.Play();
    EXPECT_EQ(source.GetMainChannel().GetInstance(), first) << "resumed, not replaced";
    EXPECT_FALSE(first->m_Paused);
    // Still 1, as resuming keeps the channel and does not count as a new play. The restart further
    // down raises it to 2.
    EXPECT_EQ(clip.GetPlayCount(), 1);

    AudioClip& ping = MakeClip(Constant(48000, 0.5f));
    source.PlayOneShot(ping, 0.5f);
    ASSERT_EQ(source.GetOneShotCount(), 1u);
    source.Play();
    Frame();
    EXPECT_NE(source.GetMainChannel().GetInstance(), nullptr);
    EXPECT_EQ(clip.GetPlayCount(), 2) << "a playing source starts a new channel";
    EXPECT_EQ(source.GetOneShotCount(), 1u) << "the one-shot goes on";
    // Unlike Play, Stop ends the one-shots together with the main channel.
    source.Stop(true);
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    EXPECT_FALSE(source.GetMainChannel().IsValid());
}

TEST_F(AudioSourceTest, SettingTheSameClipStopsNothingAndAnotherStopsEverything)
{
    AudioClip& clip = MakeClip(Constant(48000, 0.25f));
    AudioClip& other = MakeClip(Constant(48000, 0.5f));
    AudioSource& source = NewSource(&clip);
    source.Play();
    source.PlayOneShot(other);
    Frame();
    // Assigning the clip that is already set must leave the sound running, so code may set it
    // repeatedly. A different clip ends the main channel and also the one-shots, whichever clip
    // those play.
    source.SetAudioClip(&clip);
    EXPECT_TRUE(source.GetMainChannel().IsValid());
    EXPECT_EQ(source.GetOneShotCount(), 1u);
    source.SetAudioClip(&other);
    EXPECT_FALSE(source.GetMainChannel().IsValid());
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    EXPECT_EQ(source.GetAudioClip(), &other);
}

TEST_F(AudioSourceTest, NegativePitchNeedsAnUncompressedOrDecodedClipAndNonFinitePitchIsRefused)
{
    struct Case
    {
        const char* label;
        bool withClip;
        int32_t compression;
        int32_t loadType;
        float pitch;
        bool accepted;
        const char* warning;
    };
    // NaN also gets the message about an infinite value, so the two texts cover every refusal in
    // the table.
    const char* const negative = "Attempt to set pitch to a negative value in AudioSource::SetPitch ignored!";
    const char* const infinite = "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!";
    // A negative pitch is refused only for a clip that is both compressed and streamed. Either
    // uncompressed data or decoding at load is enough to allow it, and so is having no clip.
    const Case cases[] = {
        {"PCM streamed", true, 0, 2, -1.0f, true, nullptr},
        {"compressed, decoded at load", true, 1, 0, -1.0f, true, nullptr},
        {"compressed and streamed", true, 1, 2, -1.0f, false, negative},
        {"compressed and streamed, positive", true, 1, 2, 2.0f, true, nullptr},
        {"without a clip", false, 0, 0, -1.0f, true, nullptr},
        {"infinite", false, 0, 0, INFINITY, false, infinite},
        {"NaN", true, 0, 0, NAN, false, infinite},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        AudioClip& clip = MakeClip(Constant(100, 0.0f));
        clip.m_CompressionFormat = c.compression;
        clip.m_LoadType = c.loadType;
        AudioSource& source = NewSource(c.withClip ? &clip : nullptr);
        // A known earlier value, so a refused call can be recognised by the pitch staying at 0.5.
        // It is set before the log capture begins.
        source.SetPitch(0.5f);
        CapturedLog log;
        source.SetPitch(c.pitch);
        if (c.accepted)
            EXPECT_EQ(source.GetPitch(), c.pitch);
        else
            EXPECT_EQ(source.GetPitch(), 0.5f);
        // Without an expected warning the search uses the beginning shared by both messages and
        // wants no match, so either warning would fail the case.
        EXPECT_EQ(log.CountContaining(c.warning != nullptr ? c.warning : "Attempt to set pitch"), c.warning != nullptr ? 1u : 0u);
        // The entry is read only if there is one; with an empty log the count above has already
        // reported the failure.
        if (c.warning != nullptr && !log.Entries().empty())
        {
            EXPECT_EQ(log.Entries()[0].instanceID, source.GetInstanceID());
        }
    }
}

TEST_F(AudioSourceTest, IsPlayingCoversDelayedStartsOneShotsAndTheManagersPause)
{
    AudioClip& clip = MakeClip(Constant(4800, 0.25f));
    AudioSource& source = NewSource(&clip);
    EXPECT_FALSE(source.IsPlaying());
    // A negative argument is a delay in seconds from now, a positive one a moment on the DSP
    // clock.
    source.Play(-1.0);
    EXPECT_TRUE(source.IsPlaying()) << "right after a delayed Play";
    Frame();
    EXPECT_TRUE(source.IsPlaying()) << "while the delay runs, before anything is heard";

    manager->SetApplicationPause(true);
    EXPECT_FALSE(source.IsPlaying()) << "paused by the manager";
    source.Stop(true);
    // Played during the pause, the source counts as playing while its start is still pending. Once
    // the schedule is processed it has a paused channel instead, and the answer turns to false.
    source.Play(-1.0);
    EXPECT_TRUE(source.IsPlaying()) << "a scheduled start is pending";
    manager->ProcessScheduledSources();
    EXPECT_FALSE(source.IsPlaying());
    // A one-shot counts as playing even under the manager's pause, unlike the main channel.
    source.PlayOneShot(clip);
    EXPECT_TRUE(source.IsPlaying()) << "a one-shot is alive";
    manager->SetApplicationPause(false);

    source.Stop(true);
    EXPECT_FALSE(source.IsPlaying());
    source.PlayOneShot(clip);
    EXPECT_TRUE(source.IsPlaying());
    // The one-shot ends within 4800 frames; the kit reports the end in the
    // next frame's update, and the frame after that forgets the record.
    Frame(6);
    Frame();
    Frame();
    EXPECT_EQ(source.GetOneShotCount(), 0u);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceRefusesToPlayAndHasNoGroups)
{
    AudioClip& clip = MakeClip(Constant(100, 0.25f));
    AudioSource& source = NewSource(&clip);
    source.Play();
    // Play creates the groups at once, without a manager frame. Disabling the source then takes
    // both away.
    ASSERT_NE(source.GetDryGroup(), nullptr);
    source.SetEnabled(false);
    EXPECT_EQ(source.GetDryGroup(), nullptr);
    EXPECT_EQ(source.GetWetGroup(), nullptr);
    CapturedLog log;
    source.Play();
    source.PlayOneShot(clip);
    EXPECT_EQ(log.CountContaining("Can not play a disabled audio source"), 2u);
    EXPECT_FALSE(source.GetMainChannel().IsValid());
}

TEST_F(AudioSourceTest, BypassesRouteTheGroupsToTheirTargets)
{
    struct Case
    {
        bool bypassEffects;
        bool bypassListenerEffects;
        bool dryUnderWet;
        bool noFX;
    };
    // The two switches are independent. Bypassing effects moves the dry group from the wet group
    // straight to the target, while bypassing listener effects changes the target itself. The wet
    // group hangs under the target in all four cases.
    for (const Case& c : {Case{false, false, true, false}, Case{true, false, false, false}, Case{false, true, true, true}, Case{true, true, false, true}})
    {
        AudioSource& source = NewSource(&MakeClip(Constant(100, 0.25f)));
        source.m_BypassEffects = c.bypassEffects;
        source.m_BypassListenerEffects = c.bypassListenerEffects;
        source.Play();
        FMOD::ChannelGroup* target = c.noFX ? manager->GetChannelGroup_NoFX_UseVolume() : manager->GetChannelGroup_FX_UseVolume();
        FMOD::ChannelGroup* parent = nullptr;
        source.GetDryGroup()->getParentGroup(&parent);
        EXPECT_EQ(parent, c.dryUnderWet ? source.GetWetGroup() : target);
        source.GetWetGroup()->getParentGroup(&parent);
        EXPECT_EQ(parent, target);
    }
}

// ---------------------------------------------------------------- sample-exact starts

TEST_F(AudioSourceTest, ADelayedPlayStartsExactlyOneSecondAfterTheUpdateThatScheduledIt)
{
    // Moves the clock away from 0, so the start is shown to count from the current clock and not
    // from the beginning of the output.
    Mix(3);
    AudioSource& source = NewSource(&MakeClip(Constant(96000, 0.25f)));
    source.Play(-1.0);
    // Read before Frame, but equal to the clock at its update, as nothing is mixed in between. One
    // second is 48000 frames.
    const uint64_t scheduledAt = manager->GetDSPClock();
    Frame(60);
    EXPECT_EQ(FirstSound(MixedLeft()), static_cast<long>(scheduledAt + 48000));
}

TEST_F(AudioSourceTest, AListenerPauseInBetweenMovesAScheduledStartByItsLength)
{
    AudioSource& source = NewSource(&MakeClip(Constant(96000, 0.25f)));
    source.Play(-1.0);
    const uint64_t scheduledAt = manager->GetDSPClock();
    Frame(10);
    manager->SetListenerPause(true);
    // Seven blocks pass with the listener paused and no manager update, so the shift has to come
    // from the pause calls themselves.
    Mix(7);
    manager->SetListenerPause(false);
    Mix(60);
    EXPECT_EQ(FirstSound(MixedLeft()), static_cast<long>(scheduledAt + 48000 + 7 * kTestBlockLength));
}

TEST_F(AudioSourceTest, APositiveStartTimeCountsUnpausedDSPTime)
{
    Mix(1);
    // These four blocks are paused before the source exists. They still push the start back: 1.5
    // seconds is 72000 unpaused frames, plus 4 blocks.
    manager->SetListenerPause(true);
    Mix(4);
    manager->SetListenerPause(false);
    Mix(1);
    AudioSource& source = NewSource(&MakeClip(Constant(96000, 0.25f)));
    source.Play(1.5);
    Frame(90);
    EXPECT_EQ(FirstSound(MixedLeft()), static_cast<long>(72000 + 4 * kTestBlockLength));
}

// Clock 0 is a moment like any other: a pause that begins there moves a
// scheduled start and counts as paused time.
TEST_F(AudioSourceTest, APauseThatBeginsAtClockZeroMovesTheScheduledStartAndCountsAsPausedTime)
{
    AudioSource& delayed = NewSource(&MakeClip(Constant(96000, 0.25f)));
    delayed.Play(-1.0);
    // Hands over the scheduled start without mixing, which keeps the clock at 0 for the pause that
    // follows. A clock value of 0 must therefore not be taken to mean that no pause is active.
    manager->Update();
    ASSERT_EQ(manager->GetDSPClock(), 0u);
    manager->SetListenerPause(true);
    Mix(7);
    manager->SetListenerPause(false);
    EXPECT_EQ(manager->m_PausedDSPTicks, 7u * kTestBlockLength);
    Mix(60);
    EXPECT_EQ(FirstSound(MixedLeft()), static_cast<long>(48000 + 7 * kTestBlockLength));
}

TEST_F(AudioSourceTest, A2DToneHardLeftLeavesTheRightChannelSilentAndItsEnergyAt440HzOnTheLeft)
{
    AudioSource& source = NewSource(&MakeClip(Sine(440.0, 48000)));
    source.m_Pan2D = -1.0f;
    source.Play();
    Frame(10);
    const std::vector<float> right = Mixed(1);
    ASSERT_FALSE(right.empty());
    EXPECT_EQ(FirstSound(right), -1) << "the right channel is exactly zero";
    const std::vector<float> left = MixedLeft();
    ASSERT_NE(FirstSound(left), -1);
    const double at440 = PowerAt(left, 440.0);
    // A factor of 1000 in power is 30 dB. It leaves room for the spectral leakage of a finite
    // buffer while still ruling out audible distortion.
    for (double other : {220.0, 660.0, 880.0, 1000.0})
        EXPECT_GT(at440, 1000.0 * PowerAt(left, other)) << other;
}

TEST_F(AudioSourceTest, A3DSourceIsAttenuatedByItsOwnRolloffThroughTheKitCallback)
{
    GameObject& far = MakeGameObject("Far");
    far.QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 4.0f));
    AudioSource& source = *static_cast<AudioSource*>(AddComponent(far, &NativeType::AudioSource));
    source.SetAudioClip(&MakeClip(Constant(48000, 0.5f)));
    const Keyframe full(0.0f, 1.0f);
    // A single key of 1 makes the source fully 3D at any distance. The Doppler level of 0 fixes
    // the pitch at 1, so only attenuation affects the samples.
    source.m_PanLevelCustomCurve.Assign(&full, &full + 1);
    source.m_DopplerLevel = 0.0f;
    source.Play();
    Frame(2);
    Frame(2);
    // The last mixed frame is compared: 0.5 * 1 / 4 = 0.125 on both sides, as the source lies
    // straight ahead.
    const std::vector<float> left = MixedLeft(), right = Mixed(1);
    // Straight ahead (centred), at a quarter of the level: MinDistance 1 over distance 4.
    EXPECT_FLOAT_EQ(left.back(), 0.5f * 0.25f);
    EXPECT_FLOAT_EQ(right.back(), 0.5f * 0.25f);
    EXPECT_EQ(source.GetMainChannel()->m_SpatializerAttenuation, 0.25f);
}
} // namespace

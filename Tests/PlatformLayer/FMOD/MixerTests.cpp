/*
 * Runs the mixer into memory and checks the samples it produces, along with the channel state that
 * goes with them. Signals come from a sine unit or from a bank built in memory, and are chosen so
 * that the expected output can be worked out by hand: a constant level, a ramp or a pure tone. A
 * test sets up a paused or playing channel, mixes a fixed number of blocks and reads the left
 * channel or the interleaved samples. Callbacks are plain functions without a context of their
 * own, so they report through globals that a test resets before use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Tests/Support/AudioKitMemorySystem.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

// A sine generator unit: its phase lives in the unit's plug-in data.
struct Sine
{
    double hertz;
    double rate;
    // Counts on across reads, so the wave continues without a jump from one block to the next.
    uint64_t frame = 0;
};

// Works out the phase from a whole frame count instead of adding up small steps, so rounding
// errors do not build up over a long mix.
FMOD_RESULT SineRead(FMOD_DSP_STATE* state, float*, float* out, unsigned int length, int, int outchannels)
{
    void* data = nullptr;
    reinterpret_cast<FMOD::DSP*>(state->instance)->getUserData(&data);
    Sine& sine = *static_cast<Sine*>(data);
    for (unsigned int i = 0; i < length; ++i, ++sine.frame)
    {
        const float v = static_cast<float>(std::sin(2.0 * kPi * sine.hertz * static_cast<double>(sine.frame) / sine.rate));
        // The output is interleaved, and each channel of a frame gets the same value.
        for (int c = 0; c < outchannels; ++c)
            out[i * outchannels + c] = v;
    }
    return FMOD_OK;
}

FMOD::DSP* MakeSine(FMOD::System* system, Sine& sine)
{
    FMOD_DSP_DESCRIPTION description{};
    std::strcpy(description.name, "sine");
    description.read = SineRead;
    // The unit gets a pointer, not a copy, so the Sine has to outlive any mixing that uses the
    // unit.
    description.userdata = &sine;
    FMOD::DSP* dsp = nullptr;
    EXPECT_EQ(system->createDSP(&description, &dsp), FMOD_OK);
    return dsp;
}

// Opens the bank from memory and returns its first subsound, which is the playable one; the outer
// sound is only the container.
FMOD::Sound* MakeSampleSound(FMOD::System* system, const std::vector<uint8_t>& bank, FMOD_MODE mode = FMOD_LOOP_OFF | FMOD_2D)
{
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    // A memory block carries no length of its own, so it has to be passed in here.
    info.length = static_cast<unsigned>(bank.size());
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(bank.data()), mode | FMOD_OPENMEMORY | FMOD_CREATESAMPLE, &info, &sound), FMOD_OK);
    FMOD::Sound* sub = nullptr;
    EXPECT_EQ(sound->getSubSound(0, &sub), FMOD_OK);
    return sub;
}

// A mono sound at 48 kHz that holds one value.
SoundBankWriter::Signal LevelSignal(float value, size_t frames)
{
    SoundBankWriter::Signal signal;
    signal.channels = 1;
    signal.frequency = 48000;
    signal.samples.assign(frames, value);
    return signal;
}

// Float PCM is the default so that sample values reach the mixer without rounding to 16 bits,
// which the tests with tight tolerances need.
std::vector<uint8_t> OneSoundBank(SoundBankWriter::Signal signal, SoundBankWriter::Codec codec = SoundBankWriter::Codec::PcmFloat)
{
    SoundBankWriter::BankSound sound;
    sound.codec = codec;
    sound.signal = std::move(signal);
    return SoundBankWriter::WriteSoundBank({sound});
}
} // namespace

TEST(AudioKitMixer, SineUnitIntoAGroupAtHalfVolumeMixesExactBlocks)
{
    MemorySystem kit;
    ASSERT_EQ(kit.initResult, FMOD_OK);
    Sine sine{1000.0, 48000.0};
    FMOD::DSP* dsp = MakeSine(kit.system, sine);
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(kit.system->createChannelGroup("tone", &group), FMOD_OK);
    ASSERT_EQ(group->setVolume(0.5f), FMOD_OK);
    FMOD::Channel* channel = nullptr;
    // Starts paused, so that the channel is already in its group when the first frame is mixed.
    // Otherwise some frames could miss the half volume.
    ASSERT_EQ(kit.system->playDSP(FMOD_CHANNEL_FREE, dsp, true, &channel), FMOD_OK);
    ASSERT_EQ(channel->setChannelGroup(group), FMOD_OK);
    ASSERT_EQ(channel->setPaused(false), FMOD_OK);

    ASSERT_EQ(FMOD::Kestu_MixBlocks(kit.system, 47), FMOD_OK);
    // Begins at 1 so that the expected 0 proves the high word was written. The low word is 47
    // blocks of 1024 frames, 48128.
    unsigned hi = 1, lo = 0;
    kit.system->getDSPClock(&hi, &lo);
    EXPECT_EQ(hi, 0u);
    EXPECT_EQ(lo, 48128u);

    const std::vector<float> left = kit.Left();
    ASSERT_EQ(left.size(), 48128u);
    // At 48 kHz a 1000 Hz period is 48 frames, so frame 12 falls right on the crest of 1.0, which
    // the group halves.
    EXPECT_NEAR(Peak(left), 0.5f, 1e-6f);
    const double at1k = Goertzel(left, 1000.0, 48000.0);
    // The expected power is the square of half the amplitude: 0.5 / 2 = 0.25, squared 0.0625. The
    // mix holds about 1002.67 periods, not a whole number, so the match is only approximate.
    EXPECT_NEAR(at1k, 0.25 * 0.25, 0.01);
    EXPECT_LT(Goertzel(left, 3000.0, 48000.0), at1k * 1e-4);

    // Enumeration sees the channel in its group, and the group under the master group.
    int count = 0;
    group->getNumChannels(&count);
    EXPECT_EQ(count, 1);
    FMOD::ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    FMOD::ChannelGroup* parent = nullptr;
    group->getParentGroup(&parent);
    EXPECT_EQ(parent, master);

    // The audibility factor ranks the channel's voice; it does not scale the signal.
    ASSERT_EQ(group->setAudibilityFactor(0.25f), FMOD_OK);
    float audibility = 0.0f;
    channel->getAudibility(&audibility);
    // Group volume 0.5 times the factor 0.25 gives 0.125.
    EXPECT_NEAR(audibility, 0.5f * 0.25f, 1e-6f);
    ASSERT_EQ(FMOD::Kestu_MixBlocks(kit.system, 8), FMOD_OK);
    const std::vector<float> later = kit.Left();
    // Looks only at frames from 48128 on, those mixed after the factor was set.
    EXPECT_NEAR(Peak(later, 48128), 0.5f, 1e-6f);
    dsp->release();
}

TEST(AudioKitMixer, GraphLevelsBypassAndInactiveUnits)
{
    struct Case
    {
        const char* what;
        float mix;
        bool bypassHalver;
        bool activeHalver;
        // Source peak 1.0, times 0.5 if the halver works, times the mix level. With the connection
        // at a quarter that is 1.0 x 0.5 x 0.25 = 0.125. Bypass lets the input through unchanged,
        // while an inactive unit passes nothing on, not even its input.
        float expectedPeak;
    };
    // A unit that halves its input sits on the group; its output connection carries the mix level.
    const Case cases[] = {
        {"halver", 1.0f, false, true, 0.5f},
        {"bypassed halver", 1.0f, true, true, 1.0f},
        {"connection at a quarter", 0.25f, false, true, 0.125f},
        {"inactive halver", 1.0f, false, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        MemorySystem kit;
        Sine sine{1000.0, 48000.0};
        FMOD::DSP* source = MakeSine(kit.system, sine);
        FMOD_DSP_DESCRIPTION half{};
        half.read = [](FMOD_DSP_STATE*, float* in, float* out, unsigned length, int inch, int) -> FMOD_RESULT {
            // The buffers are interleaved, so a block holds length times channel count samples.
            for (unsigned i = 0; i < length * static_cast<unsigned>(inch); ++i)
                out[i] = in[i] * 0.5f;
            return FMOD_OK;
        };
        FMOD::DSP* halver = nullptr;
        ASSERT_EQ(kit.system->createDSP(&half, &halver), FMOD_OK);
        FMOD::ChannelGroup* group = nullptr;
        kit.system->createChannelGroup("g", &group);
        ASSERT_EQ(group->addDSP(halver, nullptr), FMOD_OK);
        FMOD::DSPConnection* out = nullptr;
        // Asked for after addDSP, because the unit has no output connection until it is part of
        // the graph.
        ASSERT_EQ(halver->getOutput(0, nullptr, &out), FMOD_OK);
        out->setMix(c.mix);
        halver->setBypass(c.bypassHalver);
        halver->setActive(c.activeHalver);
        FMOD::Channel* channel = nullptr;
        kit.system->playDSP(FMOD_CHANNEL_FREE, source, false, &channel);
        channel->setChannelGroup(group);
        // Four blocks are 4096 frames, some 85 periods of the tone, so the peak is sure to be
        // reached.
        FMOD::Kestu_MixBlocks(kit.system, 4);
        EXPECT_NEAR(Peak(kit.Left()), c.expectedPeak, 1e-5f) << c.what;
    }
}

// Plays 33 channels on 32 real voices, so exactly one must turn virtual. The least important
// channel is also the only one with any volume, which shows that priority counts before loudness.
TEST(AudioKitMixer, RealVoicesGoToTheMostImportantChannels)
{
    MemorySystem kit(32);
    const std::vector<uint8_t> bank = OneSoundBank(SoundBankWriter::MakeTone(440.0, 0.5, 48000, 1, 0.01f));
    FMOD::Sound* sound = MakeSampleSound(kit.system, bank);
    std::vector<FMOD::Channel*> channels;
    for (int i = 0; i < 33; ++i)
    {
        FMOD::Channel* channel = nullptr;
        // Paused at first, so that a channel has its priority and volume before it competes for a
        // voice.
        ASSERT_EQ(kit.system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
        // The last one is the least important; it alone gets its own volume so it can be heard apart.
        channel->setPriority(i == 32 ? 200 : 100);
        channel->setVolume(i == 32 ? 1.0f : 0.0f);
        channel->setPaused(false);
        channels.push_back(channel);
    }
    FMOD::Kestu_MixBlocks(kit.system, 2);
    for (int i = 0; i < 33; ++i)
    {
        bool isVirtual = false;
        ASSERT_EQ(channels[static_cast<size_t>(i)]->isVirtual(&isVirtual), FMOD_OK);
        EXPECT_EQ(isVirtual, i == 32) << i;
    }
    // The 32 real voices have volume 0, so even a single non-zero sample would mean that the
    // virtual channel was mixed.
    EXPECT_EQ(Peak(kit.Left()), 0.0f);
}

TEST(AudioKitMixer, NegativeFrequencyPlaysSamplesBackwards)
{
    MemorySystem kit;
    SoundBankWriter::Signal ramp;
    ramp.channels = 1;
    ramp.frequency = 48000;
    // Sample i holds i / 4096, so an output value tells which position in the sound it was read
    // from.
    for (int i = 0; i < 4096; ++i)
        ramp.samples.push_back(static_cast<float>(i) / 4096.0f);
    const std::vector<uint8_t> bank = OneSoundBank(ramp);
    FMOD::Sound* sound = MakeSampleSound(kit.system, bank, FMOD_LOOP_OFF | FMOD_2D);
    FMOD::Channel* channel = nullptr;
    kit.system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
    channel->setPosition(4000, FMOD_TIMEUNIT_PCM);
    channel->setFrequency(-48000.0f);
    channel->setPaused(false);
    FMOD::Kestu_MixBlocks(kit.system, 1);
    const std::vector<float> left = kit.Left();
    EXPECT_NEAR(left[0], 4000.0f / 4096.0f, 1e-6f);
    // One source frame back per output frame: after 100 frames the position is 4000 - 100 = 3900.
    EXPECT_NEAR(left[100], 3900.0f / 4096.0f, 1e-6f);
    // Half speed forward interpolates between neighbours.
    channel->setFrequency(24000.0f);
    FMOD::Kestu_MixBlocks(kit.system, 1);
    const std::vector<float> later = kit.Left();
    // Index 1024 is the first frame of the second block. At 24000 Hz in a 48 kHz mix the position
    // moves half a frame at a time, so neighbouring outputs differ by half a ramp step.
    EXPECT_NEAR(later[1025] - later[1024], 0.5f / 4096.0f, 1e-6f);
}

TEST(AudioKitMixer, SameCallsGiveTheSameMix)
{
    // Builds the kit, the bank and the channel anew on each call, so the two runs share no mixer
    // state.
    auto run = [] {
        MemorySystem kit;
        const std::vector<uint8_t> bank = OneSoundBank(SoundBankWriter::MakeNoise(7, 0.2, 44100, 2));
        FMOD::Sound* sound = MakeSampleSound(kit.system, bank, FMOD_LOOP_NORMAL | FMOD_3D);
        FMOD::Channel* channel = nullptr;
        kit.system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
        FMOD_VECTOR position{3.0f, 0.0f, 4.0f};
        channel->set3DAttributes(&position, nullptr);
        channel->setFrequency(40000.0f);
        for (int frame = 0; frame < 30; ++frame)
        {
            // Time is handed in as a fixed step, so the number of blocks mixed does not depend on
            // how fast the test runs.
            FMOD::Kestu_AdvanceClock(kit.system, 1.0 / 60.0);
            kit.system->update();
        }
        return kit.Left();
    };
    const std::vector<float> first = run();
    // 30 frames of 1/60 s at 48 kHz are 24000 frames: 23 whole blocks.
    EXPECT_EQ(first.size(), 23u * 1024u);
    // Compares the samples for exact equality, with no tolerance, even though resampling and 3D
    // panning are involved.
    EXPECT_EQ(first, run());
}

TEST(AudioKitMixer, DelaysStartEndAndPauseToTheSample)
{
    struct Case
    {
        FMOD_DELAYTYPE type;
        unsigned clock;
        size_t lastSounding; // one past the last frame with sound
        bool playingAfter;
    };
    for (const Case& c : {Case{FMOD_DELAYTYPE_DSPCLOCK_END, 1300, 1300, false}, Case{FMOD_DELAYTYPE_DSPCLOCK_PAUSE, 777, 777, true}})
    {
        MemorySystem kit;
        // The constant level has no zero crossings, so a zero sample can only mean silence. At 480
        // frames the sound must loop to reach either delay.
        const std::vector<uint8_t> bank = OneSoundBank(LevelSignal(0.25f, 480));
        FMOD::Sound* sound = MakeSampleSound(kit.system, bank, FMOD_LOOP_NORMAL | FMOD_2D);
        FMOD::Channel* channel = nullptr;
        kit.system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
        channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 100);
        channel->setDelay(c.type, 0, c.clock);
        channel->setPaused(false);
        // 3072 frames, well past both the end at 1300 and the pause at 777.
        FMOD::Kestu_MixBlocks(kit.system, 3);
        kit.system->update();
        const std::vector<float> left = kit.Left();
        EXPECT_EQ(FirstNonZero(left), 100u);
        EXPECT_EQ(Peak(left, 100, c.lastSounding), 0.25f);
        EXPECT_EQ(Peak(left, c.lastSounding), 0.0f);
        bool playing = false;
        // A channel that has ended may answer with an error instead of false, so success and the
        // flag are tested together. A paused channel still counts as playing.
        EXPECT_EQ(channel->isPlaying(&playing) == FMOD_OK && playing, c.playingAfter);
        if (c.playingAfter)
        {
            bool paused = false;
            channel->getPaused(&paused);
            EXPECT_TRUE(paused);
        }
    }
}

namespace
{
int g_EndCallsOfSteal = 0;
float g_Rolloff = 1.0f;
int g_RolloffCalls = 0;
// Ignores the distance and returns the value set by the test, so the expected levels depend on no
// rolloff curve.
float FixedRolloff(FMOD_CHANNEL*, float)
{
    ++g_RolloffCalls;
    return g_Rolloff;
}
} // namespace

TEST(AudioKitMixer, ThreeDimensionalPanFollowsTheListenerAndTheRolloffCallback)
{
    struct Case
    {
        const char* what;
        FMOD_VECTOR position;
        float panLevel;
        float spread;
        float rolloff;
        // The source level is 0.5. Half 3D on the right puts the left speaker midway between the
        // 2D level 0.5 and the panned level 0, at 0.25. Ahead with rolloff 0.25 gives 0.5 x 0.25 =
        // 0.125 on both sides, while pan level 0 leaves the rolloff out and keeps 0.5.
        float left, right;
    };
    const Case cases[] = {
        {"to the right, full 3D", {5, 0, 0}, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f},
        {"to the left, full 3D", {-5, 0, 0}, 1.0f, 0.0f, 1.0f, 0.5f, 0.0f},
        {"to the right, half 3D", {5, 0, 0}, 0.5f, 0.0f, 1.0f, 0.25f, 0.5f},
        {"to the right, spread all round", {5, 0, 0}, 1.0f, 360.0f, 1.0f, 0.5f, 0.5f},
        {"ahead, rolled off to a quarter", {0, 0, 5}, 1.0f, 0.0f, 0.25f, 0.125f, 0.125f},
        {"ahead, 2D only: no rolloff", {0, 0, 5}, 0.0f, 0.0f, 0.25f, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        MemorySystem kit;
        kit.system->set3DRolloffCallback(FixedRolloff);
        g_Rolloff = c.rolloff;
        g_RolloffCalls = 0;
        const std::vector<uint8_t> bank = OneSoundBank(LevelSignal(0.5f, 4800));
        FMOD::Sound* sound = MakeSampleSound(kit.system, bank, FMOD_LOOP_NORMAL | FMOD_3D);
        FMOD::Channel* channel = nullptr;
        kit.system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
        channel->set3DAttributes(&c.position, nullptr);
        channel->set3DPanLevel(c.panLevel);
        channel->set3DSpread(c.spread);
        channel->setPaused(false);
        kit.system->update(); // 3D values are computed here, on this thread
        EXPECT_GE(g_RolloffCalls, 1) << c.what;
        FMOD::Kestu_MixBlocks(kit.system, 1);
        const float* samples = nullptr;
        unsigned frames = 0;
        int channels = 0;
        FMOD::Kestu_GetWavMemory(kit.system, &samples, &frames, &channels);
        // The two checks below need stereo: in interleaved samples, 200 and 201 are the left and
        // right of frame 100.
        ASSERT_EQ(channels, 2);
        EXPECT_NEAR(samples[200], c.left, 1e-5f) << c.what;
        EXPECT_NEAR(samples[201], c.right, 1e-5f) << c.what;
    }
}

TEST(AudioKitMixer, FullChannelPoolGivesWayOnlyToTheMoreImportant)
{
    // The last argument limits the pool to two channels, so a and b fill it.
    MemorySystem kit(32, 48000, 1024, 2);
    const std::vector<uint8_t> bank = OneSoundBank(LevelSignal(0.5f, 480));
    FMOD::Sound* sound = MakeSampleSound(kit.system, bank, FMOD_LOOP_NORMAL | FMOD_2D);
    sound->setDefaults(48000.0f, 1.0f, 0.0f, 50);
    FMOD::Channel* a = nullptr;
    FMOD::Channel* b = nullptr;
    ASSERT_EQ(kit.system->playSound(FMOD_CHANNEL_FREE, sound, false, &a), FMOD_OK);
    ASSERT_EQ(kit.system->playSound(FMOD_CHANNEL_FREE, sound, false, &b), FMOD_OK);
    // A lower number is more important. This leaves a, still at the default 50, as the only
    // candidate to be replaced.
    b->setPriority(10);
    g_EndCallsOfSteal = 0;
    a->setCallback([](FMOD_CHANNEL*, FMOD_CHANNEL_CALLBACKTYPE, void*, void*) -> FMOD_RESULT {
        ++g_EndCallsOfSteal;
        return FMOD_OK;
    });
    // Priority 50 takes the place of a (50, the least important); a priority-100 sound cannot.
    FMOD::Channel* c = nullptr;
    ASSERT_EQ(kit.system->playSound(FMOD_CHANNEL_FREE, sound, false, &c), FMOD_OK);
    EXPECT_EQ(g_EndCallsOfSteal, 1) << "the stolen play ends with its callback";
    bool playing = true;
    // The handle of the stolen play must stop working, and must not reach the new play that took
    // its place.
    EXPECT_EQ(a->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    sound->setDefaults(48000.0f, 1.0f, 0.0f, 100);
    FMOD::Channel* d = nullptr;
    // The pool now holds priorities 10 and 50, both more important than 100, so there is nothing
    // to steal and the call fails.
    EXPECT_EQ(kit.system->playSound(FMOD_CHANNEL_FREE, sound, false, &d), FMOD_ERR_CHANNEL_ALLOC);
    EXPECT_EQ(d, nullptr);
}

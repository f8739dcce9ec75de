/*
 * Drives a playable graph by hand and checks the FMOD channels, groups and delays that come out of
 * it. A test connects clip playables, directly or through a mixer playable, to one audio output;
 * Apply then evaluates the graph at the current DSP clock and runs the output's FMOD step, and Mix
 * moves the mixer on. Graph time comes from the delta given to Apply and DSP time from the blocks
 * mixed, so the two can be moved apart. The director goes before the audio manager at teardown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PlatformLayer/FMOD/FMODKestu.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Director/AudioClipPlayable.h"
#include "Runtime/Audio/Director/AudioMixerPlayable.h"
#include "Runtime/Audio/Director/AudioPlayableOutput.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"

namespace
{
std::string NameOf(FMOD::ChannelGroup* group)
{
    // Holds up to 63 characters and the terminator; a null group leaves the name empty.
    char name[64] = {};
    if (group != nullptr)
        group->getName(name, sizeof(name));
    return name;
}

uint64_t Delay(const SoundChannel& channel, FMOD_DELAYTYPE type)
{
    unsigned hi = 0, lo = 0;
    channel->getDelay(type, &hi, &lo);
    // FMOD hands the 64-bit clock over in two halves. The high one is widened before the shift, so
    // hi 1 and lo 2 give 4294967298.
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

unsigned PositionOf(const SoundChannel& channel)
{
    unsigned position = 0;
    // Counted in the clip's own samples, not in output frames, which matters when the clip's rate
    // differs from the mixer's.
    channel->GetFMODChannel()->getPosition(&position, FMOD_TIMEUNIT_PCM);
    return position;
}

class AudioPlayableTest : public AudioTest
{
protected:
    // The audio manager comes first because the graph's clock and channels depend on it. The graph
    // is set playing and the pending operations are applied before the output is made, so tests
    // begin with a running graph.
    void SetUp() override
    {
        AudioTest::SetUp();
        StartManager();
        CreateDirectorManager();
        graph = GetDirectorManager()->CreateGraph();
        graph->Play();
        GetDirectorManager()->ApplyPendingOperations();
        output = graph->CreateOutput<AudioPlayableOutput>("audio");
        // The clock starts past 0, which means "no frame recorded".
        Mix(1);
    }
    void TearDown() override
    {
        // The graph and its playables go while the clips, sources and manager they refer to are
        // still there; the base teardown destroys those.
        DestroyDirectorManager();
        AudioTest::TearDown();
    }
    void Mix(unsigned blocks) { FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), blocks); }
    uint64_t Clock() const { return manager->GetDSPClock(); }
    // One frame as the director runs it: the graph evaluated at the current
    // DSP clock, its outputs told of changed sources, then the phase-5 step.
    void Apply(double deltaTime = 0.0)
    {
        graph->AdvanceFrameId();
        graph->Evaluate(kEvaluatePhase, Clock(), kTestSampleRate, deltaTime);
        // The flag is cleared once the change is applied, so the change is handled once and not
        // again in each later frame.
        if (output->HasSourceChanged())
        {
            output->ApplySourceChange();
            output->ClearSourceChanged();
        }
        dynamic_array<PlayableOutput*> outputs(kMemAudio);
        outputs.push_back(output);
        AudioPlayableOutput::OnApplyFMOD(outputs);
    }
    // The playable belongs to the graph and is connected to nothing yet; the caller sets it as the
    // output's source or as a mixer's input.
    AudioClipPlayable* NewClip(AudioClip& clip)
    {
        AudioClipPlayable* playable = graph->CreatePlayable<AudioClipPlayable>();
        playable->SetClip(&clip);
        return playable;
    }
    // Adds a listener as well as the source, so a case should call it once.
    AudioSource& NewSource()
    {
        AddComponent(MakeGameObject("Ear"), &NativeType::AudioListener);
        return *static_cast<AudioSource*>(AddComponent(MakeGameObject("Speaker"), &NativeType::AudioSource));
    }

    PlayableGraph* graph = nullptr;
    AudioPlayableOutput* output = nullptr;
};

TEST_F(AudioPlayableTest, TheOutputAsksForItsApplyStepInPhaseFiveAndRecordsTheFrameClock)
{
    dynamic_array<DirectorOutputCallbackRequest> requests(kMemAudio);
    output->GetEvaluationCallbacks(requests);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].callback, &AudioPlayableOutput::OnApplyFMOD);
    EXPECT_EQ(requests[0].phase, 5);
    EXPECT_EQ(output->GetAcceptedPlayableType(), kPlayableTypeAudio);
    output->SetSourcePlayable(graph->CreatePlayable<AudioMixerPlayable>());
    // Neither 777 nor 44100 matches the running manager, so finding them in the output proves that
    // they came from this call.
    graph->Evaluate(kEvaluatePhase, 777, 44100, 0.0);
    EXPECT_EQ(output->m_FrameDSPClock, 777u);
    EXPECT_EQ(output->m_FrameSampleRate, 44100u);
    dynamic_array<PlayableOutput*> outputs(kMemAudio);
    outputs.push_back(output);
    AudioPlayableOutput::OnApplyFMOD(outputs);
    // The step uses up the recorded clock: back at 0, the output has no frame until the graph is
    // evaluated again.
    EXPECT_EQ(output->m_FrameDSPClock, 0u);
}

TEST_F(AudioPlayableTest, AClipOnASourceOutputGetsItsOwnGroupUnderTheDryGroupAndTheSourcesParameters)
{
    AudioClip& clip = MakeClip(std::vector<float>(48000, 0.25f));
    AudioSource& source = NewSource();
    // Set before the channel exists, so the mute can reach it only through the source's own update
    // below.
    source.m_Mute = true;
    AudioClipPlayable* playable = NewClip(clip);
    output->SetSourcePlayable(playable);
    output->SetTarget(&source);
    Apply();
    ASSERT_TRUE(playable->GetChannel().IsValid());
    EXPECT_TRUE(playable->m_OwnsChannelGroup);
    EXPECT_EQ(NameOf(playable->m_ChannelGroup), "AudioPlayable Group");
    EXPECT_EQ(ParentGroupOf(playable->m_ChannelGroup), source.GetDryGroup());
    FMOD::ChannelGroup* channelGroup = nullptr;
    playable->GetChannel()->GetFMODChannel()->getChannelGroup(&channelGroup);
    EXPECT_EQ(channelGroup, playable->m_ChannelGroup);
    // The apply step has left the new channel with the source, where it waits until the manager's
    // update takes it up and empties the list.
    ASSERT_EQ(source.GetChannelScratch().size(), 1u);
    // The source's frame step pushes its parameters (here: its mute) into the channel.
    manager->Update();
    EXPECT_TRUE(source.GetChannelScratch().empty());
    bool muted = false;
    playable->GetChannel()->GetFMODChannel()->getMute(&muted);
    EXPECT_TRUE(muted);
}

TEST_F(AudioPlayableTest, AMixerWithTwoInputsGivesEachItsOwnGroupAndWithOneLendsItsGroup)
{
    AudioClip& clip = MakeClip(std::vector<float>(48000, 0.25f));
    AudioMixerPlayable* mixer = graph->CreatePlayable<AudioMixerPlayable>();
    mixer->SetInputCount(2);
    AudioClipPlayable* a = NewClip(clip);
    AudioClipPlayable* b = NewClip(clip);
    ConnectPlayables(a, mixer, 0, 0);
    ConnectPlayables(b, mixer, 0, 1);
    output->SetSourcePlayable(mixer);
    // With no target source the top group hangs under the manager's own group instead of a
    // source's dry group.
    output->SetTarget(nullptr);
    Apply();
    EXPECT_TRUE(mixer->m_OwnsChannelGroup);
    EXPECT_EQ(ParentGroupOf(mixer->m_ChannelGroup), manager->GetChannelGroup_NoFX_UseVolume());
    for (AudioClipPlayable* clipPlayable : {a, b})
    {
        EXPECT_TRUE(clipPlayable->m_OwnsChannelGroup);
        EXPECT_EQ(ParentGroupOf(clipPlayable->m_ChannelGroup), mixer->m_ChannelGroup);
    }
    // Separate groups let the mixer treat its inputs apart, for example with a weight for each.
    EXPECT_NE(a->m_ChannelGroup, b->m_ChannelGroup);
    EXPECT_NE(mixer->GetDSP(), nullptr);

    // One input: the clip borrows the mixer's group and its own goes.
    mixer->SetInputCount(1);
    // Raised by hand because the target itself stays null; the next Apply then routes the
    // playables afresh.
    output->m_TargetChanged = true;
    Apply();
    EXPECT_FALSE(a->m_OwnsChannelGroup);
    EXPECT_EQ(a->m_ChannelGroup, mixer->m_ChannelGroup);
    FMOD::ChannelGroup* channelGroup = nullptr;
    // The channel that is already there must move too: asking FMOD shows its real group, not just
    // the playable's field.
    a->GetChannel()->GetFMODChannel()->getChannelGroup(&channelGroup);
    EXPECT_EQ(channelGroup, mixer->m_ChannelGroup);
}

TEST_F(AudioPlayableTest, AStartDelayOfZeroSchedulesTheChannel2048SamplesAheadAndStartsThatFarIn)
{
    AudioClip& clip = MakeClip(std::vector<float>(24000, 0.25f), 24000);
    AudioClipPlayable* playable = NewClip(clip);
    output->SetSourcePlayable(playable);
    // Read before Apply, which mixes nothing, so this is the clock the graph is evaluated at.
    const uint64_t clock = Clock();
    Apply();
    ASSERT_TRUE(playable->GetChannel().IsValid());
    EXPECT_EQ(Delay(playable->GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_START), clock + 2048);
    // 2048 output samples at 48 kHz last as long as 1024 samples of this 24 kHz clip. Starting
    // late but that far in keeps the clip in step with a start at the evaluated clock.
    EXPECT_EQ(PositionOf(playable->GetChannel()), 2048u * 24000u / 48000u);
    EXPECT_TRUE(playable->IsChannelPlaying());
}

TEST_F(AudioPlayableTest, SettingTheTimeRestartsTheChannelAtTheNewPositionNextEvaluation)
{
    AudioClip& clip = MakeClip(std::vector<float>(48000 * 4, 0.25f));
    AudioClipPlayable* playable = NewClip(clip);
    output->SetSourcePlayable(playable);
    Apply();
    // Kept only to compare addresses; the channel behind it may be gone after the restart.
    FMOD::Channel* first = playable->GetChannel()->GetFMODChannel();
    Mix(3);
    playable->SetTime(2.0);
    Apply(0.1);
    ASSERT_TRUE(playable->GetChannel().IsValid());
    EXPECT_NE(playable->GetChannel()->GetFMODChannel(), first);
    // 2.0 seconds are 96000 samples, and the lead of 2048 makes 98048. The 0.1 seconds given to
    // Apply add nothing, so the set time is where the restarted clip begins.
    EXPECT_EQ(PositionOf(playable->GetChannel()), 2u * 48000u + 2048u);
}

TEST_F(AudioPlayableTest, APauseDelayPausesAfterItsGraphTimeAndEndsTheChannelOnTheDSPClock)
{
    AudioClip& clip = MakeClip(std::vector<float>(48000 * 4, 0.25f));
    AudioClipPlayable* playable = NewClip(clip);
    playable->SetPauseDelay(2.0);
    output->SetSourcePlayable(playable);
    const uint64_t clock = Clock();
    Apply();
    // The end is counted from the evaluated clock and not from the channel's delayed start, so it
    // lies 96000 samples ahead.
    EXPECT_EQ(Delay(playable->GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_END), clock + 2u * 48000u);
    // 1.5 of the 2.0 seconds pass, which leaves 0.5 and a clip that still plays.
    Apply(1.5);
    EXPECT_EQ(playable->GetPlayState(), 1);
    EXPECT_DOUBLE_EQ(playable->GetPauseDelay(), 0.5);
    Apply(1.0);
    EXPECT_EQ(playable->GetPlayState(), 0);
    // The last step was 1.0 but only 0.5 was left, so the time stops at the pause point, 2.0, and
    // not at 2.5.
    EXPECT_DOUBLE_EQ(playable->GetTime(), 2.0);
    const uint64_t pausedAt = Clock();
    // Nothing has been mixed, so the end planned 96000 samples ahead is still to come. The paused
    // playable pulls it back to the present clock.
    Apply(0.0);
    EXPECT_EQ(Delay(playable->GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_END), pausedAt);
}

TEST_F(AudioPlayableTest, SpeedTwoHalvesTheDelaysAndPlaysAtPitchTwo)
{
    AudioClip& clip = MakeClip(std::vector<float>(48000 * 4, 0.25f));
    AudioClipPlayable* playable = NewClip(clip);
    // Delays are in the playable's own time. At speed 2 the start delay of 1.0 lasts half a
    // second, or 24000 samples, and the pause delay of 3.0 lasts 1.5 seconds, or 72000.
    playable->SetSpeed(2.0);
    playable->SetStartDelay(1.0);
    playable->SetPauseDelay(3.0);
    output->SetSourcePlayable(playable);
    const uint64_t clock = Clock();
    Apply();
    ASSERT_TRUE(playable->GetChannel().IsValid());
    EXPECT_FLOAT_EQ(playable->GetChannel()->m_Pitch, 2.0f);
    EXPECT_EQ(Delay(playable->GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_START), clock + 24000u);
    EXPECT_EQ(Delay(playable->GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_END), clock + 72000u);
}

TEST_F(AudioPlayableTest, AnOutputWithoutTargetPlaysThroughNoFXUseVolWithoutReverbOrPanning)
{
    AudioClip& clip = MakeClip(std::vector<float>(48000, 0.25f));
    AudioClipPlayable* playable = NewClip(clip);
    output->SetSourcePlayable(playable);
    Apply();
    EXPECT_EQ(ParentGroupOf(playable->m_ChannelGroup), manager->GetChannelGroup_NoFX_UseVolume());
    FMOD_REVERB_CHANNELPROPERTIES props{};
    playable->GetChannel()->getReverbProperties(&props);
    // -10000 is FMOD's lowest room level, which means no reverb.
    EXPECT_EQ(props.Room, -10000);
    // Starts at a value other than the expected one, so a call that writes nothing fails the
    // check.
    float pan = 1.0f;
    playable->GetChannel()->GetFMODChannel()->getPan(&pan);
    EXPECT_EQ(pan, 0.0f);
    // The channel starts 2048 samples ahead, so two blocks of 1000 would still be silent; four
    // reach past the start.
    Mix(4);
    EXPECT_GT(PeakOf(Mixed(0), 0), 0.0);
}

TEST_F(AudioPlayableTest, InputWeightsScaleTheClipsAmplitudes)
{
    // Plays two constant signals through a new mixer playable and returns their joint peak. The
    // output is shared between runs, so the peak is taken only from the samples mixed in this one.
    auto mixWith = [this](float wa, float wb) {
        AudioClip& loud = MakeClip(std::vector<float>(48000, 0.4f));
        AudioClip& soft = MakeClip(std::vector<float>(48000, 0.2f));
        AudioMixerPlayable* mixer = graph->CreatePlayable<AudioMixerPlayable>();
        mixer->SetInputCount(2);
        ConnectPlayables(NewClip(loud), mixer, 0, 0);
        ConnectPlayables(NewClip(soft), mixer, 0, 1);
        mixer->SetInputWeight(0, wa);
        mixer->SetInputWeight(1, wb);
        output->SetSourcePlayable(mixer);
        output->m_TargetChanged = true;
        const size_t from = Mixed(0).size();
        Apply();
        Mix(6);
        const double peak = PeakOf(Mixed(0), from);
        // The first run's playables must be really gone before the second, or their clips would
        // sound on and raise its peak.
        graph->DestroySubgraph(mixer->GetHandle());
        graph->DestroyPendingPlayables();
        return peak;
    };
    const double full = mixWith(1.0f, 1.0f);
    const double weighted = mixWith(0.25f, 0.75f);
    ASSERT_GT(full, 0.0);
    // Constant signals simply add: 0.4 + 0.2 = 0.6 at full weight and 0.1 + 0.15 = 0.25 weighted,
    // a ratio of about 0.417. Dividing the peaks cancels any gain common to both runs.
    EXPECT_NEAR(weighted / full, (0.4 * 0.25 + 0.2 * 0.75) / 0.6, 1e-3);
}

TEST_F(AudioPlayableTest, PausedThenPlayedAgainBeforeTheScheduledEndTheClipSoundsAgain)
{
    AudioClip& clip = MakeClip(std::vector<float>(48000 * 4, 0.25f));
    AudioClipPlayable* playable = NewClip(clip);
    playable->SetPauseDelay(0.1);
    output->SetSourcePlayable(playable);
    Apply();
    Apply(0.05);
    // 0.05 + 0.06 = 0.11 seconds, just past the delay of 0.1.
    Apply(0.06);  // the pause falls due: the channel's end is set at this clock
    ASSERT_EQ(playable->GetPlayState(), 0);
    const uint64_t pausedAt = Clock();
    Apply(0.0);
    ASSERT_EQ(Delay(playable->GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_END), pausedAt);
    // Played again within the same block: a fresh channel without that end.
    playable->SetPlayState(1);
    Apply(0.0);
    ASSERT_TRUE(playable->GetChannel().IsValid());
    // An end of 0 means none is set; the old end would silence the channel at once.
    EXPECT_EQ(Delay(playable->GetChannel(), FMOD_DELAYTYPE_DSPCLOCK_END), 0u);
    // Leaves out the first three blocks, which cover the 2048-sample lead before a new channel
    // starts; the other five must hold sound.
    const size_t from = Mixed(0).size() + 3000;
    Mix(8);
    EXPECT_GT(PeakOf(Mixed(0), from), 0.0);
}
} // namespace

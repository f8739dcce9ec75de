/*
 * Attaches video audio feeds to an AudioSource and checks what they play, which requests are
 * refused and how the source's cleanup ends them. Samples written to a feed's ring are drained by
 * its channel as blocks are mixed, and the result is read back from the mixer's memory output. The
 * fixture notes the feeds it was given and frees them before the source and the manager go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PlatformLayer/FMOD/FMODKestu.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"

namespace
{
class VideoFeedTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        StartManager();
        AddComponent(MakeGameObject("Ear"), &NativeType::AudioListener);
        source = static_cast<AudioSource*>(AddComponent(MakeGameObject("Screen"), &NativeType::AudioSource));
        source->m_PanLevelCustomCurve.Assign(&flat, &flat + 1);  // 2D: the feed's level reaches the output unchanged
    }
    void TearDown() override
    {
        // A feed still has to be freed here after the source has detached it, as in the cleanup
        // test. This runs before the base teardown, which destroys the source and stops the
        // manager.
        for (VideoAudioFeed* feed : feeds)
            FreeVideoAudioFeed(feed);
        AudioTest::TearDown();
    }
    VideoAudioFeed* Attach(int32_t channels, int32_t rate)
    {
        VideoAudioFeed* feed = source->AttachVideoFeed(channels, rate);
        // A refused request gives null, which must not reach the list that TearDown frees.
        if (feed != nullptr)
            feeds.push_back(feed);
        return feed;
    }
    void Mix(unsigned blocks) { FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), blocks); }

    const Keyframe flat{0.0f, 0.0f};
    AudioSource* source = nullptr;
    std::vector<VideoAudioFeed*> feeds;
};

TEST_F(VideoFeedTest, AFeedPlaysAtOnceInTheSourcesDryGroupWithARingOfTwoSeconds)
{
    VideoAudioFeed* feed = Attach(2, 48000);
    ASSERT_NE(feed, nullptr);
    // Two seconds take 2 × 48000 × 2 × 4 = 768000 bytes; the largest power of two below that is
    // 524288, so the ring really holds about 1.37 seconds.
    EXPECT_EQ(feed->m_Ring.GetCapacity(), 524288u);
    EXPECT_EQ(feed->m_Channels, 2);
    EXPECT_EQ(feed->m_SampleRate, 48000);
    EXPECT_FALSE(feed->m_Detached.load());
    ASSERT_TRUE(feed->m_Channel.IsValid());
    FMOD::ChannelGroup* group = nullptr;
    feed->m_Channel->GetFMODChannel()->getChannelGroup(&group);
    EXPECT_EQ(group, source->GetDryGroup());
    EXPECT_EQ(source->GetVideoFeeds().front()->GetData(), feed);
    bool paused = true;
    feed->m_Channel->GetFMODChannel()->getPaused(&paused);
    EXPECT_FALSE(paused);

    // What the writer puts in comes out; an empty ring gives silence.
    std::vector<float> samples(2 * 3000, 0.5f);
    ASSERT_EQ(feed->m_Ring.Write(samples.data(), static_cast<uint32_t>(samples.size()), 2), samples.size());
    // The memory output keeps growing, so its length now marks where the feed's part begins.
    const size_t from = MixedLeft().size();
    // Three blocks of 1000 frames use up exactly the 3000 frames written, as feed and mixer both
    // run at 48 kHz.
    Mix(3);
    const std::vector<float> left = MixedLeft();
    EXPECT_GT(PeakOf(left, from, from + 3000), 0.1);
    const uint32_t drained = feed->m_Ring.GetReadPosition();
    EXPECT_EQ(drained, feed->m_Ring.GetWritePosition());
    Mix(2);
    EXPECT_EQ(PeakOf(MixedLeft(), from + 3000, from + 5000), 0.0);
    EXPECT_EQ(feed->m_Ring.GetReadPosition(), drained);
}

TEST_F(VideoFeedTest, ChannelCountsAndRatesTheRingCannotHoldGiveNoFeed)
{
    // 16 × 2^26 × 4 bytes × 2 seconds is 2^33, too much for 32-bit ring positions.
    EXPECT_EQ(Attach(16, 1 << 26), nullptr);
    EXPECT_EQ(Attach(INT32_MAX, 48000), nullptr);
    EXPECT_EQ(Attach(0, 48000), nullptr);
    EXPECT_EQ(Attach(2, 0), nullptr);
    EXPECT_TRUE(source->GetVideoFeeds().empty());
}

TEST_F(VideoFeedTest, TheSourcesCleanupDetachesItsFeedsAndStopsTheirChannels)
{
    VideoAudioFeed* feed = Attach(6, 48000);
    ASSERT_NE(feed, nullptr);
    source->MainThreadCleanup();
    EXPECT_TRUE(feed->m_Detached.load());
    EXPECT_FALSE(feed->m_Channel.IsValid());
    EXPECT_EQ(feed->m_DSP, nullptr);
    EXPECT_TRUE(source->GetVideoFeeds().empty());
}
} // namespace

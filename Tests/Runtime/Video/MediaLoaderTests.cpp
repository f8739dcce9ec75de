/*
 * Drives AVFoundationMediaLoader first against a scripted media stack, then against clips that are
 * really encoded and decoded. In the scripted tests nothing finishes by itself: a test completes
 * the pending loads or seeks on the script, then runs the main thread callbacks, and only then
 * looks at what the loader told its owner. The audio tests add a table of track targets, so that
 * decoded sound lands in ring buffers whose bytes can be counted. The decoding tests wait on the
 * main thread until the loader reports readiness. The script, the audio targets and the default
 * clock are process-wide settings, so whatever a test installs is taken out again at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "PlatformLayer/AVFoundation/MediaStackScript.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Video/MediaBufferPool.h"
#include "Runtime/Video/MediaLoader.h"
#include "Runtime/Video/VideoDispatch.h"
#include "Tests/Runtime/Video/VideoTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Counts what the loader reports. The callbacks are plain functions with a void pointer, so each
// one casts the target back to the Owner that was registered with it.
struct Owner
{
    static void Error(void* target, const core::string& message) { static_cast<Owner*>(target)->errors.push_back(message.c_str()); }
    static void Ready(void* target) { ++static_cast<Owner*>(target)->ready; }
    static void End(void* target) { ++static_cast<Owner*>(target)->ends; }
    static void Seeked(void* target) { ++static_cast<Owner*>(target)->seeks; }

    std::vector<std::string> errors;
    int ready = 0;
    int ends = 0;
    int seeks = 0;
};

// Holds a loader on a scripted stack whose assets have one video track, plus one audio track for
// each entry of m_AudioChannels. A test must fill that list before the loads complete, since the
// facts are built from it.
class MediaLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        SetCurrentDirectory(m_Folder.Path().c_str());
        m_Script.facts = [this](const std::string& url) -> std::optional<MediaStackScript::AssetFacts> {
            m_URLs.push_back(url);
            MediaStackScript::AssetFacts facts;
            facts.tracks.push_back(MakeScriptedTrack(1, AVMediaTypeVideo, m_TrackSize));
            // The ID is the number of tracks so far plus one: the video track is 1, the first
            // audio track 2, the second 3. The audio tests look for these IDs in the mix.
            for (uint32_t channels : m_AudioChannels)
                facts.tracks.push_back(MakeScriptedTrack(static_cast<int32_t>(facts.tracks.size()) + 1, AVMediaTypeAudio, {}, channels, 48000));
            // 6000 units at 600 per second make a clip of 10 seconds with a time scale of 600.
            facts.duration = CMTimeMake(6000, 600);
            return facts;
        };
        SetMediaStackScript(&m_Script);
        m_Priv.playback = &m_Playback;
    }
    void TearDown() override
    {
        // The loader goes first, then the callbacks it left in the queue run while the script and
        // the file system still exist. The script is a member of the fixture, so the global
        // pointer to it must be cleared before the fixture dies.
        m_Loader.reset();
        RunMainThreadCallbacks();
        SetMediaStackScript(nullptr);
        DestroyFileSystem();
    }
    AVFoundationMediaLoader& MakeLoader(bool splitAlpha = false)
    {
        m_Loader = std::make_unique<AVFoundationMediaLoader>(&m_Priv, splitAlpha);
        SetCallbacks();
        return *m_Loader;
    }
    void SetCallbacks()
    {
        m_Loader->SetErrorCallback(&Owner::Error, &m_Owner);
        m_Loader->SetReadyCallback(&Owner::Ready, &m_Owner);
        m_Loader->SetReachedEndCallback(&Owner::End, &m_Owner);
    }
    // Keys loaded, the item ready to play: the ready callback has run.
    void MakeReady(const char* url = "https://example.invalid/clip.mp4")
    {
        // A loader the test already made is kept, so settings applied before opening, such as an
        // early Play, are carried into readiness.
        AVFoundationMediaLoader& loader = m_Loader ? *m_Loader : MakeLoader();
        ASSERT_TRUE(loader.OpenWithURL(url));
        // Two rounds are needed. The first completes the key loads and lets the queued work create
        // the player item; only then is there an item whose status can change, and that change is
        // again handled in the queue.
        m_Script.CompleteLoads();
        RunMainThreadCallbacks();
        ASSERT_NE(loader.GetPlayerItem(), nullptr);
        loader.GetPlayerItem()->SetStatus(AVPlayerItemStatusReadyToPlay);
        RunMainThreadCallbacks();
        ASSERT_TRUE(loader.IsReady());
    }

    TemporaryFolder m_Folder;
    MediaStackScript m_Script;
    std::vector<std::string> m_URLs;
    CGSize m_TrackSize{1920, 1080};
    std::vector<uint32_t> m_AudioChannels;
    std::vector<VideoAudioTrack> m_Tracks;
    AVFoundationVideoPlayback m_Playback;
    PlayerPriv m_Priv;
    Owner m_Owner;
    // Declared last and so destroyed first, because it holds pointers to m_Priv and m_Owner.
    std::unique_ptr<AVFoundationMediaLoader> m_Loader;
};

TEST_F(MediaLoaderTest, OpeningTwiceFailsAndURLsPickTheirKeys)
{
    AVFoundationMediaLoader& loader = MakeLoader();
    EXPECT_TRUE(loader.Open("https://example.invalid/a.mp4"));
    // An open loader refuses a second URL and leaves the first asset alone: still one asset made,
    // still the first address.
    EXPECT_FALSE(loader.Open("https://example.invalid/b.mp4"));
    EXPECT_EQ(m_Script.assetsMade, 1);
    EXPECT_EQ(loader.GetAsset()->URL(), "https://example.invalid/a.mp4");
    EXPECT_EQ(m_Script.log, (std::vector<std::string>{"load tracks,playable"}));

    loader.Close();
    // The callbacks are registered afresh after Close, before the loader is opened again.
    SetCallbacks();
    m_Script.log.clear();
    // The scheme is matched whatever its case, and the relative path is resolved against the
    // current directory that SetUp chose. The space in the name shows that URL() gives the file
    // URL form while path() gives the plain path.
    EXPECT_TRUE(loader.OpenWithURL("FILE://clips/intro movie.mp4"));
    EXPECT_EQ(loader.GetAsset()->URL(), FileURLStringWithPath(m_Folder.Join("clips/intro movie.mp4")));
    EXPECT_EQ(loader.GetAsset()->path(), m_Folder.Join("clips/intro movie.mp4"));
    // A file also has its duration loaded up front; the network URL above asked for tracks and
    // playable only.
    EXPECT_EQ(m_Script.log, (std::vector<std::string>{"load tracks,playable,duration"}));

    loader.Close();
    EXPECT_FALSE(loader.OpenWithURL(""));
    EXPECT_EQ(loader.GetStatus(), 2);
}

TEST_F(MediaLoaderTest, TracksFailingFiveTimesEndTheOpen)
{
    // Each attempt makes a new asset and uses up one scripted failure, so five failures mean five
    // assets and then a single error, not one error per attempt.
    m_Script.failTracksLoads = 5;
    AVFoundationMediaLoader& loader = MakeLoader();
    ASSERT_TRUE(loader.OpenWithURL("https://example.invalid/clip.mp4"));
    // One round finishes the pending load and lets the main thread start the next attempt. The
    // limit of 8 keeps a loader that retries without end from hanging the test.
    for (int round = 0; round < 8 && m_Script.PendingLoads() != 0; ++round)
    {
        m_Script.CompleteLoads();
        RunMainThreadCallbacks();
    }
    EXPECT_EQ(m_Script.assetsMade, 5);
    EXPECT_EQ(m_Owner.errors, (std::vector<std::string>{"Player failed to load \"https://example.invalid/clip.mp4\""}));
    EXPECT_EQ(loader.GetStatus(), 2);
    EXPECT_FALSE(loader.IsReady());
}

TEST_F(MediaLoaderTest, FourFailedTrackLoadsStillOpen)
{
    // The other side of the limit: four attempts fail and the fifth succeeds, so the asset count
    // is again 5 but no error is reported and an item exists.
    m_Script.failTracksLoads = 4;
    MakeLoader();
    ASSERT_TRUE(m_Loader->OpenWithURL("https://example.invalid/clip.mp4"));
    for (int round = 0; round < 8 && m_Script.PendingLoads() != 0; ++round)
    {
        m_Script.CompleteLoads();
        RunMainThreadCallbacks();
    }
    EXPECT_EQ(m_Script.assetsMade, 5);
    EXPECT_TRUE(m_Owner.errors.empty());
    ASSERT_NE(m_Loader->GetPlayerItem(), nullptr);
}

TEST_F(MediaLoaderTest, FactsBeforeAndAfterReadiness)
{
    // With split alpha the picture takes up half the track's width, so 1920 by 1080 is reported as
    // 960 by 1080 once the loader is ready.
    AVFoundationMediaLoader& loader = MakeLoader(true);
    // Before anything is open the getters answer with fixed defaults: a time scale of 1000000000
    // and zeros for the rest.
    EXPECT_EQ(loader.GetTimeScale(), 1000000000);
    EXPECT_EQ(loader.GetFrameRate(), 0.0);
    EXPECT_EQ(loader.GetDuration(), 0.0);
    EXPECT_EQ(loader.GetWidth(), 0u);
    EXPECT_EQ(loader.GetCurrentTime().value, 0);
    // Play comes before the open on purpose. The wish has to survive until the item is ready,
    // which IsPlaying and the rate of 1 confirm below.
    loader.Play();
    MakeReady();
    EXPECT_EQ(m_Owner.ready, 1);
    EXPECT_EQ(loader.GetWidth(), 960u);
    EXPECT_EQ(loader.GetHeight(), 1080u);
    EXPECT_EQ(loader.GetPixelFormat(), 1);
    EXPECT_EQ(loader.GetTimeScale(), 600);
    // 6000 / 600 = 10 seconds, from the scripted facts.
    EXPECT_DOUBLE_EQ(loader.GetDuration(), 10.0);
    EXPECT_DOUBLE_EQ(loader.GetFrameRate(), 30.0);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 1);
    EXPECT_EQ(loader.GetPlayerItem()->audioTimePitchAlgorithm(), AVAudioTimePitchAlgorithmTimeDomain);
    EXPECT_TRUE(loader.IsPlaying()) << "Play before readiness starts playback once the output is configured";
    EXPECT_EQ(loader.GetPlayer()->rate(), 1.0f);
    EXPECT_EQ(loader.GetPlayerItem()->outputs().size(), 1u);
}

TEST_F(MediaLoaderTest, LoopingOnlyAfterReadinessAndEachEndIsReported)
{
    AVFoundationMediaLoader& loader = MakeLoader();
    // Without a ready item the setting is dropped rather than remembered, so it has to be made
    // again after MakeReady.
    loader.SetLoop(true);
    EXPECT_FALSE(loader.GetLoop());
    MakeReady();
    loader.SetLoop(true);
    EXPECT_TRUE(loader.GetLoop());
    EXPECT_EQ(loader.GetPlayer()->actionAtItemEnd(), AVPlayerActionAtItemEndNone);
    for (int end = 1; end <= 2; ++end)
    {
        m_Script.log.clear();
        loader.GetPlayerItem()->PostDidPlayToEnd();
        // The seek back to zero is issued inside the notification itself, with no tolerance on
        // either side. The owner hears of the end only when the main thread callbacks run, hence
        // the separate check after them.
        EXPECT_EQ(m_Script.log, (std::vector<std::string>{"seek 0/1 before 0/1 after 0/1"}));
        RunMainThreadCallbacks();
        EXPECT_EQ(m_Owner.ends, end);
    }
    loader.SetLoop(false);
    EXPECT_EQ(loader.GetPlayer()->actionAtItemEnd(), AVPlayerActionAtItemEndPause);
}

TEST_F(MediaLoaderTest, RatesMoveTheMultiplierAndTimeStaysInSourceTime)
{
    ManualPlayerClock clock;
    AVFoundationMediaLoader& loader = MakeLoader();
    MakeReady();
    loader.Play();
    // Finishes any seek still pending, so that the clock alone decides the time from here on.
    m_Script.CompleteSeeks();
    RunMainThreadCallbacks();
    clock.Advance(2.0);
    m_Script.log.clear();
    // A rate of 3 is split into a composition multiplier of 4 and a player rate of 3 / 4 = 0.75.
    // The 2 s of source time already played lie at 2 / 4 = 0.5 s of the new composition, logged as
    // 500000/1000000, and the tolerance of 0.375 s is 225/600.
    loader.SetPlaybackRate(3.0f);
    EXPECT_EQ(loader.GetCompositionRateMultiplier(), 4);
    EXPECT_EQ(loader.GetPlayer()->rate(), 0.75f);
    // The player is stopped before the seek is sent, so the order of the two log entries matters.
    EXPECT_EQ(m_Script.log[0], "rate 0");
    EXPECT_EQ(m_Script.log[1], "seek 500000/1000000 before 0/1 after 225/600") << "2 s of source time at the new multiplier, tolerance 3 × 0.5 / 4 s";
    // While the change completes the time is the pending seek's.
    clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(loader.GetCurrentTime()), 2.0);
    m_Script.CompleteSeeks();
    RunMainThreadCallbacks();
    EXPECT_EQ(loader.GetPlayer()->rate(), 0.75f);
    // The second that passed during the seek counts once the seek is done: 2 clock seconds × 0.75
    // × 4 = 6 source seconds, on top of the 2 s sought to.
    clock.Advance(1.0);
    EXPECT_NEAR(CMTimeGetSeconds(loader.GetCurrentTime()), 8.0, 1e-5) << "two clock seconds from 2 s at 0.75 of a fourfold composition";

    // In every row the multiplier times the player's rate gives the requested rate: 4 × 1.5 = 6, 2
    // × 0.75 = 1.5, 8 × 1.25 = 10. A negative rate picks its multiplier by size and keeps its sign
    // in the player's rate, so -3 becomes 4 × -0.75.
    const struct
    {
        float rate;
        int32_t multiplier;
        float playerRate;
    } steps[] = {{6.0f, 4, 1.5f}, {1.5f, 2, 0.75f}, {1.0f, 1, 1.0f}, {10.0f, 8, 1.25f}, {-3.0f, 4, -0.75f}};
    for (const auto& step : steps)
    {
        loader.SetPlaybackRate(step.rate);
        m_Script.CompleteSeeks();
        RunMainThreadCallbacks();
        EXPECT_EQ(loader.GetCompositionRateMultiplier(), step.multiplier) << step.rate;
        EXPECT_EQ(loader.GetPlayer()->rate(), step.playerRate) << step.rate;
    }
}

TEST_F(MediaLoaderTest, ASeekBeforeReadinessLandsAfterIt)
{
    AVFoundationMediaLoader& loader = MakeLoader();
    ASSERT_TRUE(loader.OpenWithURL("https://example.invalid/clip.mp4"));
    // The request is made while the keys are still loading. It must be held through the creation
    // of the item, which is why the log is checked once before the status changes and once after.
    loader.SeekTo(CMTimeMake(3, 1), true, &Owner::Seeked, &m_Owner, kCMTimeZero, kCMTimeZero);
    m_Script.CompleteLoads();
    RunMainThreadCallbacks();
    EXPECT_FALSE(m_Script.Logged("seek 3/1 before 0/1 after 0/1"));
    loader.GetPlayerItem()->SetStatus(AVPlayerItemStatusReadyToPlay);
    RunMainThreadCallbacks();
    EXPECT_TRUE(m_Script.Logged("seek 3/1 before 0/1 after 0/1"));
    // The seek callback belongs to the completed seek, not to the request, so it runs only after
    // the script finishes it and the main thread turns.
    m_Script.CompleteSeeks();
    RunMainThreadCallbacks();
    EXPECT_EQ(m_Owner.seeks, 1);
}

TEST_F(MediaLoaderTest, AStallIsLoggedAndSoughtThrough)
{
    ManualPlayerClock clock;
    AVFoundationMediaLoader& loader = MakeLoader();
    MakeReady();
    loader.Play();
    m_Script.CompleteSeeks();
    RunMainThreadCallbacks();
    // 7.25 s of playing at rate 1 with multiplier 1, so the source time in the log message and the
    // seek target 7250000/1000000 are the same moment. The seek to where playback already stands
    // is what forces it on.
    clock.Advance(7.25);
    CapturedLog log;
    m_Script.log.clear();
    loader.GetPlayerItem()->PostPlaybackStalled();
    EXPECT_EQ(log.CountContaining("Video playback stalled at 7.25s. Forcing resume.\n\nUnable to maintain real-time playback of clip."), 1u);
    EXPECT_EQ(m_Script.log, (std::vector<std::string>{"seek 7250000/1000000 before 0/1 after 0/1"}));
}

TEST_F(MediaLoaderTest, AfterStopOutputNothingReachesTheOwner)
{
    AVFoundationMediaLoader& loader = MakeLoader();
    ASSERT_TRUE(loader.OpenWithURL("https://example.invalid/clip.mp4"));
    m_Script.CompleteLoads();
    RunMainThreadCallbacks();
    loader.GetPlayerItem()->SetStatus(AVPlayerItemStatusReadyToPlay); // the ready configuration is queued
    // Stopping falls between queueing the ready configuration and running it. The queued work
    // still runs, and must notice the stop and leave the owner alone.
    loader.StopOutput();
    EXPECT_TRUE(loader.IsTerminated());
    RunMainThreadCallbacks();
    EXPECT_EQ(m_Owner.ready, 0);
    loader.GetPlayerItem()->PostDidPlayToEnd();
    // The thread is joined before the callbacks run, so an error it had queued for the main thread
    // would be delivered by the next line and seen in m_Owner.errors.
    std::thread([&] { loader.ReportError("off the main thread"); }).join();
    RunMainThreadCallbacks();
    EXPECT_EQ(m_Owner.ends, 0);
    EXPECT_TRUE(m_Owner.errors.empty());
}

TEST_F(MediaLoaderTest, ARangeOutsideTheFileFailsToOpen)
{
    // The file has 5000 bytes: offset 9000 lies past its end and is refused, offset 1000 lies
    // inside it. A length of 0 is accepted with the latter.
    TemporaryFolder::WriteFile(m_Folder.Join("data.bin"), std::string(5000, 'v'));
    AVFoundationMediaLoader& loader = MakeLoader();
    EXPECT_FALSE(loader.OpenWithFile(m_Folder.Join("data.bin").c_str(), 9000, 0));
    EXPECT_EQ(loader.GetStatus(), 2);
    EXPECT_FALSE(loader.IsInitialized());
    // The refused range left the loader uninitialised, so the same loader can open again without a
    // Close in between.
    EXPECT_TRUE(loader.OpenWithFile(m_Folder.Join("data.bin").c_str(), 1000, 0));
    EXPECT_EQ(loader.GetAsset()->URL(), "kestuvideo://" + m_Folder.Join("data.bin"));
    EXPECT_TRUE(loader.GetAsset()->hasResourceLoaderDelegate());
    EXPECT_FALSE(loader.OpenWithFile(m_Folder.Join("data.bin").c_str(), 0, 0)) << "one provider per open";
    EXPECT_TRUE(AVFoundationMediaLoader::schemeSupported("kestuvideo"));
    EXPECT_FALSE(AVFoundationMediaLoader::schemeSupported("file"));
}

// ---- audio routing ----------------------------------------------------------

VideoAudioFeed* MakeFeed(uint32_t capacityBytes, int32_t channels)
{
    // Not freed here. A test adds the feed to m_Feeds, whose contents the fixture deletes.
    auto* feed = KESTU_NEW(VideoAudioFeed, kMemAudio)();
    EXPECT_TRUE(feed->m_Ring.Allocate(capacityBytes, kMemAudio));
    feed->m_Channels = channels;
    return feed;
}

// Targets 100 and up resolve; their feeds are rings of 4096 bytes.
std::vector<VideoAudioFeed*>* s_MadeFeeds = nullptr;
bool Resolves(int32_t target) { return target >= 100; }
// The target table holds plain functions that can't capture a test, so the new feed is noted
// through s_MadeFeeds. That pointer must be set before a loader resolves a track.
VideoAudioFeed* CreateFeed(int32_t, int32_t channels, int32_t)
{
    VideoAudioFeed* feed = MakeFeed(4096, channels);
    s_MadeFeeds->push_back(feed);
    return feed;
}
const VideoAudioTargets s_TestTargets{&Resolves, &CreateFeed};

// Adds audio targets to the scripted loader. A track with target 100 gets a ring to write to,
// while target 0 does not resolve and leaves the sound with the player.
class VideoAudioRoutingTest : public MediaLoaderTest
{
protected:
    void SetUp() override
    {
        MediaLoaderTest::SetUp();
        s_MadeFeeds = &m_Feeds;
        SetVideoAudioTargets(&s_TestTargets);
    }
    void TearDown() override
    {
        // The base fixture destroys the loader first, as its taps write into the feeds. Deleting
        // the feeds before that would leave the taps with dangling pointers.
        MediaLoaderTest::TearDown();
        SetVideoAudioTargets(nullptr);
        for (VideoAudioFeed* feed : m_Feeds)
            KESTU_DELETE(feed, kMemAudio);
        s_MadeFeeds = nullptr;
    }
    void SetTracks(std::vector<VideoAudioTrack> tracks)
    {
        // m_Playback points into the vector's own storage, so pointer and count are renewed
        // together. Resizing m_Tracks any other way would leave the pointer stale.
        m_Tracks = std::move(tracks);
        m_Playback.audioTracks = m_Tracks.data();
        m_Playback.audioTrackCount = static_cast<uint32_t>(m_Tracks.size());
    }
    std::vector<VideoAudioFeed*> m_Feeds;
};

TEST_F(VideoAudioRoutingTest, AClipWithoutAudioConfiguresNoMix)
{
    MakeLoader();
    MakeReady();
    EXPECT_EQ(m_Loader->GetNumAudioTracks(), 0u);
    EXPECT_EQ(m_Loader->GetPlayerItem()->audioMix(), nullptr);
    // Asking for track 0 when there are none gives 0 channels and an empty language code rather
    // than a failure.
    EXPECT_EQ(m_Loader->GetNumAudioChannels(0), 0u);
    EXPECT_EQ(m_Loader->GetAudioLanguageCode(0), "");
}

TEST_F(VideoAudioRoutingTest, StereoIntoAlmostFullRingWritesWholeFramesAndWarns)
{
    VideoAudioFeed* feed = MakeFeed(4096, 2);
    m_Feeds.push_back(feed);
    SetTracks({VideoAudioTrack{100, feed, 2, true}});
    // 4056 bytes are 1014 floats, or 507 stereo frames. The 40 bytes left hold 40 / 8 = 5 more
    // frames, so of the 512 offered 512 - 5 = 507 are discarded and the ring ends exactly full at
    // 4096. The call still returns true.
    std::vector<float> fill(4056 / 4, 0.5f);
    ASSERT_EQ(feed->m_Ring.Write(fill.data(), static_cast<uint32_t>(fill.size()), 2), fill.size()); // 40 bytes stay free
    CapturedLog log;
    std::vector<float> block(512 * 2, 0.25f);
    EXPECT_TRUE(WriteVideoAudio(&m_Playback, 0, block.data(), 512));
    EXPECT_EQ(feed->m_Ring.GetWritePosition(), 4096u);
    EXPECT_EQ(log.CountContaining("VideoPlayback audio buffer overflow.  507 sample frames discarded."), 1u);
    // A detached feed refuses even a single frame, and so does a track index beyond the one track
    // set up here.
    feed->m_Detached.store(true);
    EXPECT_FALSE(WriteVideoAudio(&m_Playback, 0, block.data(), 1));
    EXPECT_FALSE(WriteVideoAudio(&m_Playback, 1, block.data(), 1));
}

TEST_F(VideoAudioRoutingTest, SixChannelFramesSkipThePartialFrameBeforeTheWrap)
{
    VideoAudioFeed* feed = MakeFeed(4096, 6);
    m_Feeds.push_back(feed);
    SetTracks({VideoAudioTrack{100, feed, 6, true}});
    // 170 frames (4080 bytes) in and out: 16 bytes stay before the wrap.
    std::vector<float> frames(170 * 6, 1.0f);
    // A six-channel frame is 24 bytes, and 4096 = 170 × 24 + 16. The last 16 bytes can't hold a
    // whole frame.
    ASSERT_TRUE(WriteVideoAudio(&m_Playback, 0, frames.data(), 170));
    std::vector<float> out(170 * 6);
    // Emptying the ring makes room, so the next write is shaped by the wrap alone and not by a
    // lack of space.
    ASSERT_EQ(feed->m_Ring.Read(out.data(), static_cast<uint32_t>(out.size()), 6), out.size());
    std::vector<float> next(2 * 6);
    for (size_t i = 0; i < next.size(); ++i)
        next[i] = static_cast<float>(i + 1);
    // Two frames are 48 bytes. The position goes on counting past the ring's size, from 4080 over
    // the 16 skipped bytes to 4096 + 48, while the samples themselves land at the start of the
    // storage.
    ASSERT_TRUE(WriteVideoAudio(&m_Playback, 0, next.data(), 2));
    EXPECT_EQ(feed->m_Ring.GetWritePosition(), 4096u + 48u) << "the 16 bytes are skipped";
    EXPECT_EQ(feed->m_Ring.GetStorage()[0], 1.0f);
    EXPECT_EQ(feed->m_Ring.GetStorage()[11], 12.0f);
    std::vector<float> back(12);
    EXPECT_EQ(feed->m_Ring.Read(back.data(), 12, 6), 12u);
    EXPECT_EQ(back, next) << "the reader skips the same bytes";
}

TEST_F(VideoAudioRoutingTest, DirectTracksSoundThroughThePlayerWithVolumeAndMute)
{
    m_AudioChannels = {2};
    SetTracks({VideoAudioTrack{0, nullptr, 0, true}});
    MakeLoader();
    // Until the item is ready a direct track reads as volume 0 and not muted; readiness brings the
    // volume to 1.
    EXPECT_EQ(m_Loader->GetDirectAudioVolume(0), 0.0f);
    EXPECT_FALSE(m_Loader->GetDirectAudioMute(0));
    MakeReady();
    EXPECT_EQ(m_Loader->GetNumAudioTracks(), 1u);
    EXPECT_EQ(m_Loader->GetNumAudioChannels(0), 2u);
    EXPECT_EQ(m_Loader->GetDirectAudioVolume(0), 1.0f);
    ASSERT_NE(m_Loader->GetPlayerItem()->audioMix(), nullptr);
    // At the default volume the mix exists but carries no parameters. They appear with the first
    // change of volume or mute.
    EXPECT_TRUE(m_Loader->GetPlayerItem()->audioMix()->inputParameters.empty());

    m_Loader->SetDirectAudioVolume(0.5f, 0);
    // Muting puts 0 into the mix without losing the volume set before it, so unmuting brings back
    // 0.5.
    m_Loader->SetDirectAudioMute(true, 0);
    const auto& muted = m_Loader->GetPlayerItem()->audioMix()->inputParameters;
    ASSERT_EQ(muted.size(), 1u);
    EXPECT_EQ(muted[0]->volume(), 0.0f);
    EXPECT_EQ(muted[0]->trackID(), 2);
    m_Loader->SetDirectAudioMute(false, 0);
    EXPECT_EQ(m_Loader->GetPlayerItem()->audioMix()->inputParameters[0]->volume(), 0.5f);
    // Index 0 is the video track, so the first audio track is at 1.
    EXPECT_TRUE(m_Loader->GetPlayerItem()->tracks()[1].enabled);
}

TEST_F(VideoAudioRoutingTest, TappedTracksFeedTheirSourceUntilStopOutput)
{
    // The stereo track goes to target 100 and gets a tap. The mono track is disabled and has
    // neither tap nor feed; it is the item's track 2, after the video and the first audio track.
    m_AudioChannels = {2, 1};
    SetTracks({VideoAudioTrack{100, nullptr, 0, true}, VideoAudioTrack{0, nullptr, 0, false}});
    MakeLoader();
    MakeReady();
    ASSERT_EQ(m_Loader->GetNumAudioTracks(), 2u);
    ASSERT_NE(m_Loader->GetAudioTaps()[0], nullptr);
    EXPECT_EQ(m_Loader->GetAudioTaps()[1], nullptr);
    EXPECT_FALSE(m_Loader->GetPlayerItem()->tracks()[2].enabled) << "a disabled track is switched off";
    ASSERT_NE(m_Tracks[0].feed, nullptr);
    EXPECT_EQ(m_Tracks[0].channels, 2u);

    MTAudioProcessingTap& tap = *m_Loader->GetAudioTaps()[0];
    tap.Prepare(256, AudioStreamBasicDescription{48000.0, 2});
    // The source is planar, one vector of 4 samples per channel. The tap interleaves it into 8
    // floats in the ring.
    const std::vector<std::vector<float>> source = {std::vector<float>(4, 0.5f), std::vector<float>(4, -0.5f)};
    AudioBufferList out;
    EXPECT_EQ(tap.Process(source, 0, out), 0) << "the player's own output is silenced";
    EXPECT_EQ(out.mBuffers[0].mDataByteSize, 0u);
    std::vector<float> mixed(8);
    ASSERT_EQ(m_Tracks[0].feed->m_Ring.Read(mixed.data(), 8, 2), 8u);
    EXPECT_EQ(mixed, (std::vector<float>{0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f}));
    // The negative status stands for a failed pull of the source. The tap reports success and
    // writes nothing to the ring, as the final position shows.
    EXPECT_EQ(tap.Process(source, -1, out), 0) << "a failed pull gives silence";

    m_Loader->StopOutput();
    EXPECT_EQ(tap.Process(source, 0, out), 0);
    // 8 floats of 4 bytes from the first call alone; neither the failed pull nor the call after
    // the stop has added to them.
    EXPECT_EQ(m_Tracks[0].feed->m_Ring.GetWritePosition(), 32u) << "nothing more reaches the source";
}
} // namespace

namespace
{
// End to end on FFmpeg: a clip stored at offset 1000 of a larger file plays
// through the custom scheme, its pieces coming from the buffer pool.
class MediaLoaderDecodingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manual clock is made the default before the pool and the loader exist, so their work
        // is scheduled on it.
        DispatchClock::SetDefault(&m_Clock);
        CreateMediaBufferPool();
        CreateFileSystem();
        SetCurrentDirectory(m_Folder.Path().c_str());
    }
    void TearDown() override
    {
        // Queued callbacks run while the file system and the pool are still there to serve them.
        // The clock is left idle before it stops being the default, since it is a member and dies
        // with the fixture.
        RunMainThreadCallbacks();
        DestroyFileSystem();
        DestroyMediaBufferPool();
        m_Clock.WaitForIdle();
        DispatchClock::SetDefault(nullptr);
    }

    DispatchClock m_Clock{true};
    TemporaryFolder m_Folder;
};

TEST_F(MediaLoaderDecodingTest, AClipInsideALargerFilePlaysThroughTheScheme)
{
    // 20 frames over 2 seconds, a tenth of a second each, with 2 audio channels.
    const std::string clip = MakeColourClip(m_Folder.Join("inner.mp4"), 20, 2);
    const std::string bytes = TemporaryFolder::ReadFile(clip);
    const std::string pack = m_Folder.Join("pack.bin");
    // Filler on both sides of the clip means that a read with a wrong offset or length gets bytes
    // that are not part of the clip.
    TemporaryFolder::WriteFile(pack, std::string(1000, 'p') + bytes + std::string(3000, 'q'));

    ManualPlayerClock clock;
    PlayerPriv priv;
    Owner owner;
    AVFoundationMediaLoader loader(&priv, false);
    loader.SetReadyCallback(&Owner::Ready, &owner);
    loader.SetErrorCallback(&Owner::Error, &owner);
    ASSERT_TRUE(loader.OpenWithFile(pack.c_str(), 1000, bytes.size()));
    loader.Play();
    // An error ends the wait as well, so a failed open shows its message instead of running into
    // the time limit.
    ASSERT_TRUE(PumpMainThreadUntil([&] { return owner.ready != 0 || !owner.errors.empty(); }));
    ASSERT_TRUE(owner.errors.empty()) << owner.errors[0];
    EXPECT_EQ(loader.GetWidth(), 64u);
    EXPECT_EQ(loader.GetHeight(), 48u);
    EXPECT_NEAR(loader.GetDuration(), 2.0, 1e-6);
    EXPECT_EQ(loader.GetNumAudioTracks(), 1u);
    EXPECT_EQ(loader.GetNumAudioChannels(0), 2u);
    EXPECT_TRUE(loader.IsPlaying());
    EXPECT_GT(GetMediaBufferAllocations(), 0);

    // 0.45 s is the middle of frame 4, which lasts from 0.4 to 0.5 s, so small rounding can't pick
    // a neighbour.
    clock.Advance(0.45);
    CVPixelBufferRef frame = loader.copyPixelBufferForItemTime(loader.GetCurrentTime());
    ASSERT_NE(frame, nullptr);
    // The pixel at x 10, y 10 of a picture 64 wide, 4 bytes each, starts at byte 2600. Its bytes
    // are stored blue, green, red, so they are put together in reverse. Each channel may be off by
    // 12 because the encoding is lossy.
    const uint8_t* pixel = frame->bytes.data() + (10 * 64 + 10) * 4;
    const uint32_t colour = static_cast<uint32_t>(pixel[2]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[0];
    const uint32_t expected = TestClipColour(4);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((colour >> shift) & 0xff), static_cast<int>((expected >> shift) & 0xff), 12) << std::hex << colour;
    EXPECT_EQ(loader.copyPixelBufferForItemTime(loader.GetCurrentTime()), nullptr) << "no new frame at the same time";
    loader.StopOutput();
    loader.Close();
}
} // namespace

namespace
{
std::vector<VideoAudioFeed*>* s_DecodedFeeds = nullptr;
bool ResolvesAny(int32_t target) { return target != 0; }
// The ring of 65536 bytes takes the whole 4096 stereo frames rendered below, 32768 bytes, without
// wrapping or overflowing.
VideoAudioFeed* CreateLargeFeed(int32_t, int32_t channels, int32_t)
{
    auto* feed = KESTU_NEW(VideoAudioFeed, kMemAudio)();
    EXPECT_TRUE(feed->m_Ring.Allocate(65536, kMemAudio));
    feed->m_Channels = channels;
    s_DecodedFeeds->push_back(feed);
    return feed;
}
const VideoAudioTargets s_LargeFeeds{&ResolvesAny, &CreateLargeFeed};

TEST_F(MediaLoaderDecodingTest, TheAudioThreadFeedsADecodedTrackIntoItsSourceUntilStopOutput)
{
    std::vector<VideoAudioFeed*> feeds;
    s_DecodedFeeds = &feeds;
    SetVideoAudioTargets(&s_LargeFeeds);
    const std::string clip = MakeColourClip(m_Folder.Join("sine.mp4"), 20, 2);
    std::vector<VideoAudioTrack> tracks = {VideoAudioTrack{7, nullptr, 0, true}};
    AVFoundationVideoPlayback playback{tracks.data(), 1};
    PlayerPriv priv;
    priv.playback = &playback;
    Owner owner;
    {
        // The inner block ends the loader's life before the targets are removed and the feeds it
        // writes to are deleted.
        AVFoundationMediaLoader loader(&priv, false);
        loader.SetReadyCallback(&Owner::Ready, &owner);
        ASSERT_TRUE(loader.OpenWithURL(clip.c_str()));
        ASSERT_TRUE(PumpMainThreadUntil([&] { return owner.ready != 0; }));
        ASSERT_NE(tracks[0].feed, nullptr);
        EXPECT_EQ(tracks[0].channels, 2u);
        AVPlayerItemRef item = loader.GetPlayerItem();
        // Sound is pulled on a thread of its own, as in real playback. The join before the read
        // means that all 4 × 1024 frames are already in the ring.
        std::thread([item] {
            for (int block = 0; block < 4; ++block)
                EXPECT_EQ(item->RenderAudio(1024), 1024);
        }).join();
        std::vector<float> samples(4096 * 2);
        ASSERT_EQ(tracks[0].feed->m_Ring.Read(samples.data(), static_cast<uint32_t>(samples.size()), 2), samples.size());
        float peak[2] = {0.0f, 0.0f};
        // Starts at sample 2048, which is frame 1024, so the first block is left out of the peaks.
        // The start is even, so i % 2 still tells the channels apart.
        for (size_t i = 2048; i < samples.size(); ++i)
            peak[i % 2] = std::max(peak[i % 2], std::fabs(samples[i]));
        // Sines of amplitude 0.5 through a lossy encoder: both channels carry them.
        EXPECT_NEAR(peak[0], 0.5f, 0.25f);
        EXPECT_NEAR(peak[1], 0.5f, 0.25f);

        loader.StopOutput();
        std::thread([item] { item->RenderAudio(1024); }).join();
        // 4096 frames × 2 channels × 4 bytes. The write position doesn't go back when samples are
        // read, so it still counts everything ever written.
        EXPECT_EQ(tracks[0].feed->m_Ring.GetWritePosition(), 4096u * 2 * 4) << "nothing more after StopOutput";
    }
    SetVideoAudioTargets(nullptr);
    for (VideoAudioFeed* feed : feeds)
        KESTU_DELETE(feed, kMemAudio);
    s_DecodedFeeds = nullptr;
}
} // namespace

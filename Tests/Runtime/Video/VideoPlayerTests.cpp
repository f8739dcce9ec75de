/*
 * Tests VideoPlayer in its two ways of showing a clip, as a texture and in a view, and then its
 * states and failures. The first group encodes a clip whose frames each have a known colour, sets
 * the player's clock to a frame and compares the pixel that comes out. The second group uses a
 * scripted media stack, where the test itself decides when loads complete and when the item
 * becomes ready. In both, the player is unloaded before the GL context or the script it relies on
 * goes away.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "PlatformLayer/AVFoundation/MediaStackScript.h"
#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/GLESCalls.h"
#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/Video/VideoPlayer.h"
#include "Tests/Runtime/Video/VideoTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Counts the player's messages and keeps the last error, which may be null even when an error was
// reported.
struct RecordingDelegate : VideoPlayerDelegate
{
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    void onPlayerError(const NSErrorRef& error) override
    {
        ++errors;
        lastError = error;
    }
    int ready = 0;
    int finished = 0;
    int errors = 0;
    NSErrorRef lastError;
};

// The colour of a GL texture's pixel, read through a framebuffer: 0xRRGGBB.
uint32_t ReadTexel(uintptr_t texture, int x, int y)
{
    // Needs a current GL context. The temporary framebuffer is deleted again and binding 0 is
    // restored, but the texture itself is left to its owner.
    const GLESCalls& gl = GetGLESCalls();
    uint32_t framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(0x8D40, framebuffer);
    gl.glFramebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, static_cast<uint32_t>(texture), 0);
    uint8_t rgba[4] = {};
    gl.glReadPixels(x, y, 1, 1, 0x1908, 0x1401, rgba);
    gl.glBindFramebuffer(0x8D40, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    return static_cast<uint32_t>(rgba[0]) << 16 | static_cast<uint32_t>(rgba[1]) << 8 | rgba[2];
}

bool NearColour(uint32_t a, uint32_t b)
{
    // Channels are compared one by one, because the packed numbers mislead: 0x010000 and 0x00FFFF
    // differ by 1 as integers but by 255 in green and blue. The margin of 12 allows for lossy
    // encoding.
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 12)
            return false;
    return true;
}

// Plays a really encoded clip on a GL context. The player's clock is moved by hand, so the frame
// that is due never depends on how fast the test runs.
class VideoPlayerTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        ASSERT_NE(m_Context, nullptr);
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
        SetSelectedRenderingAPI(kRenderingAPIOpenGLES3);
        m_Player.setDelegate(&m_Delegate);
    }
    void TearDown() override
    {
        // The player lets go of its textures while their context is still current; after that the
        // context can be destroyed.
        m_Player.unloadPlayer();
        EAGLContext::SetCurrentContext(nullptr);
        EAGLContext::Destroy(m_Context);
        SetSelectedRenderingAPI(kRenderingAPINone);
        // The flag is static and would otherwise carry a route change into the next test.
        VideoPlayer::SetAudioRouteChanged(false);
    }
    void LoadAndPlay()
    {
        const std::string clip = MakeColourClip(m_Folder.Join("colours.mp4"));
        ASSERT_TRUE(m_Player.loadVideo(FileURLStringWithPath(clip)));
        ASSERT_TRUE(PumpMainThreadUntil([&] { return m_Player.readyToPlay(); }));
        EXPECT_EQ(m_Delegate.ready, 1);
        ASSERT_TRUE(m_Player.playToTexture());
        // Clip time is the clock's time minus this value.
        m_Start = 1000.0;
    }
    // The player's clock at the middle between frame i − 1 and frame i, which shows frame i.
    void ClockAtFrame(int frame) { m_Clock.Set(m_Start + (frame - 0.5) / 10.0); }

    ManualPlayerClock m_Clock;
    double m_Start = 1000.0;
    EAGLContext* m_Context = nullptr;
    TemporaryFolder m_Folder;
    RecordingDelegate m_Delegate;
    VideoPlayer m_Player;
};

TEST_F(VideoPlayerTextureTest, ThePumpedTextureShowsEachFramesColour)
{
    LoadAndPlay();
    EXPECT_EQ(m_Player.durationSeconds(), 2.0f);
    EXPECT_EQ(m_Player.videoSize().width, 64.0);
    EXPECT_EQ(m_Player.curFrameTexture(), 0u) << "no frame before the clock moves";
    // Starts at 1, since ClockAtFrame(0) would set the clock to 999.95, before the start. The last
    // step, frame 19, sets 1001.85.
    for (int frame = 1; frame < 20; ++frame)
    {
        ClockAtFrame(frame);
        const uintptr_t texture = m_Player.curFrameTexture();
        ASSERT_NE(texture, 0u) << frame;
        const uint32_t colour = ReadTexel(texture, 32, 24);
        EXPECT_TRUE(NearColour(colour, TestClipColour(frame))) << "frame " << frame << std::hex << ": " << colour << " for " << TestClipColour(frame);
    }
}

TEST_F(VideoPlayerTextureTest, SameTimeSameTextureAndAJumpConvertsOnlyTheLastFrame)
{
    LoadAndPlay();
    // Sets the clock to 1000 + 1.5 / 10 = 1000.15.
    ClockAtFrame(2);
    const uintptr_t first = m_Player.curFrameTexture();
    const int64_t made = GetCVTexturesMade();
    EXPECT_EQ(m_Player.curFrameTexture(), first);
    EXPECT_EQ(GetCVTexturesMade(), made);

    // Frames 3 to 6 are passed over without becoming textures, so the counter rises by one. The
    // single live texture shows that the one for frame 2 has been released.
    ClockAtFrame(7);
    const uintptr_t jumped = m_Player.curFrameTexture();
    EXPECT_EQ(GetCVTexturesMade(), made + 1);
    EXPECT_EQ(GetLiveCVTextureCount(), 1);
    EXPECT_TRUE(NearColour(ReadTexel(jumped, 10, 10), TestClipColour(7)));
}

TEST_F(VideoPlayerTextureTest, PastTheEndThePumpGivesNothingAndReleasesTheCache)
{
    LoadAndPlay();
    ClockAtFrame(3);
    ASSERT_NE(m_Player.curFrameTexture(), 0u);
    // 2.5 s into a clip of 2 s. The pump returns 0 and keeps no texture alive, and asking again
    // later changes nothing.
    m_Clock.Set(m_Start + 2.5);
    EXPECT_EQ(m_Player.curFrameTexture(), 0u);
    EXPECT_EQ(GetLiveCVTextureCount(), 0);
    m_Clock.Advance(0.3);
    EXPECT_EQ(m_Player.curFrameTexture(), 0u);
}

TEST_F(VideoPlayerTextureTest, APausedPlayerStaysPausedAfterOneRouteChange)
{
    LoadAndPlay();
    NSNotification route;
    route.name = AVAudioSessionRouteChangeNotification;
    NSNotificationCenter::defaultCenter().postNotification(route);
    EXPECT_TRUE(VideoPlayer::AudioRouteChanged());
    // With the route flag set, the next call for a frame takes this pause for the system's and
    // starts playing again. That uses the flag up, so the second pause holds.
    m_Player.pause();
    ClockAtFrame(1);
    m_Player.curFrameTexture();
    EXPECT_TRUE(m_Player.isPlaying()) << "the route change's pause is undone once";
    m_Player.pause();
    ClockAtFrame(2);
    m_Player.curFrameTexture();
    EXPECT_FALSE(m_Player.isPlaying());
}

TEST_F(VideoPlayerTextureTest, UnloadingEmptiesThePlayer)
{
    LoadAndPlay();
    m_Player.unloadPlayer();
    EXPECT_FALSE(m_Player.readyToPlay());
    EXPECT_EQ(m_Player.videoSize().width, 0.0);
    EXPECT_EQ(m_Player.durationSeconds(), 0.0f);
    EXPECT_EQ(m_Player.curFrameTexture(), 0u);
    // After unloading, the getters give zeros and a request to play is refused, without the player
    // having to be loaded again first.
    EXPECT_FALSE(m_Player.playVideoPlayer());
}

// The view mode: the view's layer shows the frame due at the player's time.
TEST_F(VideoPlayerTextureTest, TheViewsLayerShowsTheFrameDueAtThePlayersTime)
{
    const std::string clip = MakeColourClip(m_Folder.Join("colours.mp4"));
    ASSERT_TRUE(m_Player.loadVideo(FileURLStringWithPath(clip)));
    ASSERT_TRUE(PumpMainThreadUntil([&] { return m_Player.readyToPlay(); }));
    StrongRef<VideoPlayerView> view = MakeObject<VideoPlayerView>();
    ASSERT_TRUE(m_Player.playToView(view.get()));
    AVPlayerLayer* layer = view->playerLayer();
    EXPECT_FALSE(layer->isReadyForDisplay());
    // The jumps mix neighbouring frames with skipped ones. Here the clock goes half a frame past
    // the frame's start, so frame 4 is asked for at 1000.45.
    for (int frame : {0, 1, 4, 5, 12})
    {
        // Halfway through the frame's tenth of a second.
        m_Clock.Set(m_Start + (frame + 0.5) / 10.0);
        layer->display();
        ASSERT_TRUE(layer->isReadyForDisplay()) << frame;
        const CVPixelBufferRef& shown = layer->contents();
        ASSERT_EQ(shown->width, 64);
        // The centre pixel, x 32 and y 24, at byte (24 × 64 + 32) × 4 = 6272, with blue first and
        // red third.
        const uint8_t* texel = shown->bytes.data() + (24 * shown->width + 32) * 4;
        const uint32_t colour = static_cast<uint32_t>(texel[2]) << 16 | static_cast<uint32_t>(texel[1]) << 8 | texel[0];
        EXPECT_TRUE(NearColour(colour, TestClipColour(frame))) << "frame " << frame << std::hex << ": " << colour;
    }
    const CVPixelBufferRef last = layer->contents();
    layer->display();
    EXPECT_EQ(layer->contents(), last) << "no newer frame is due at the same time";

    // Taking the player away makes the layer not ready at once; its contents are empty after the
    // next display.
    view->setPlayer(nullptr);
    EXPECT_FALSE(layer->isReadyForDisplay());
    layer->display();
    EXPECT_EQ(layer->contents(), nullptr);
}

// Runs the player on scripted assets: 1280 by 720 video as track 1 and stereo sound as track 2, 10
// seconds long. An address containing "missing" has no facts, which makes its load fail.
class VideoPlayerScriptedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Script.facts = [](const std::string& url) -> std::optional<MediaStackScript::AssetFacts> {
            if (url.find("missing") != std::string::npos)
                return std::nullopt;
            MediaStackScript::AssetFacts facts;
            facts.tracks = {MakeScriptedTrack(1, AVMediaTypeVideo, {1280, 720}), MakeScriptedTrack(2, AVMediaTypeAudio, {}, 2, 48000)};
            facts.duration = CMTimeMake(6000, 600);
            return facts;
        };
        SetMediaStackScript(&m_Script);
        m_Player.setDelegate(&m_Delegate);
    }
    void TearDown() override
    {
        m_Player.unloadPlayer();
        SetMediaStackScript(nullptr);
    }
    void LoadUntilPrepared(const std::string& url)
    {
        ASSERT_TRUE(m_Player.loadVideo(url));
        m_Script.CompleteLoads();
        // Waits until a player exists or an error came in. Prepared is not ready yet: the item's
        // status still has to be set by the test.
        ASSERT_TRUE(PumpMainThreadUntil([&] { return m_Player.player() != nullptr || m_Delegate.errors != 0; }));
    }

    MediaStackScript m_Script;
    RecordingDelegate m_Delegate;
    VideoPlayer m_Player;
};

TEST_F(VideoPlayerScriptedTest, ReadinessNeedsTheItemAndItsStatusAndPlayingWaitsForIt)
{
    LoadUntilPrepared("https://example.invalid/movie.mp4");
    EXPECT_TRUE(m_Script.Logged("load tracks,playable"));
    EXPECT_FALSE(m_Player.readyToPlay());
    EXPECT_EQ(m_Player.durationSeconds(), 0.0f);
    // Every way of starting is refused while the status is open, and the refused view is left
    // without a player.
    EXPECT_FALSE(m_Player.playVideoPlayer());
    EXPECT_FALSE(m_Player.playToTexture());
    StrongRef<VideoPlayerView> view = MakeObject<VideoPlayerView>();
    EXPECT_FALSE(m_Player.playToView(view.get()));
    EXPECT_EQ(view->player(), nullptr);
    EXPECT_FALSE(m_Player.player()->allowsExternalPlayback());

    // No callbacks need to run here: the player reacts to the status inside this call, so the
    // delegate has been told by the next line.
    m_Player.player()->currentItem()->SetStatus(AVPlayerItemStatusReadyToPlay);
    EXPECT_TRUE(m_Player.readyToPlay());
    EXPECT_EQ(m_Delegate.ready, 1);
    EXPECT_EQ(m_Player.videoSize().width, 1280.0);
    EXPECT_FLOAT_EQ(m_Player.durationSeconds(), 10.0f);
    EXPECT_TRUE(m_Player.playToView(view.get()));
    EXPECT_EQ(view->player(), m_Player.player());
    EXPECT_EQ(view->playerLayer()->player(), m_Player.player()) << "the view's player is its layer's";
    EXPECT_TRUE(m_Player.isPlaying());
    m_Player.resume();
    EXPECT_EQ(m_Script.log.back(), "rate 1");
    m_Script.log.clear();
    m_Player.pause();
    // The second pause finds the player already stopped and sends nothing, so the log holds one
    // entry.
    m_Player.pause();
    EXPECT_EQ(m_Script.log, (std::vector<std::string>{"rate 0"}));
    // The target is rounded to whole seconds, 2.6 to 3, and sought without tolerance.
    m_Player.seekTo(2.6f);
    EXPECT_EQ(m_Script.log.back(), "seek 3/1 before 0/1 after 0/1");
    ASSERT_TRUE(m_Player.setAudioVolume(0.25f));
    // The volume is carried by a mix with one entry, for the audio track with ID 2.
    const AVAudioMixRef& mix = m_Player.player()->currentItem()->audioMix();
    ASSERT_EQ(mix->inputParameters.size(), 1u);
    EXPECT_EQ(mix->inputParameters[0]->trackID(), 2);
    EXPECT_EQ(mix->inputParameters[0]->volume(), 0.25f);

    m_Player.player()->currentItem()->PostDidPlayToEnd();
    EXPECT_EQ(m_Delegate.finished, 1);
}

TEST_F(VideoPlayerScriptedTest, ANetworkURLCannotPlayToATexture)
{
    CapturedLog log;
    LoadUntilPrepared("https://example.invalid/movie.mp4");
    m_Player.player()->currentItem()->SetStatus(AVPlayerItemStatusReadyToPlay);
    // The clip is ready, yet the reader behind the texture mode takes file URLs only. The delegate
    // gets an error call with a null error, and playback does not start.
    EXPECT_FALSE(m_Player.playToTexture());
    EXPECT_NE(log.Console().find("[prepareReader]Error: non-file url. no video to texture.\n"), std::string::npos) << log.Console();
    EXPECT_EQ(m_Delegate.errors, 1);
    EXPECT_EQ(m_Delegate.lastError, nullptr);
    EXPECT_FALSE(m_Player.isPlaying());
}

TEST_F(VideoPlayerScriptedTest, FailuresReachTheDelegate)
{
    CapturedLog log;
    // Text that is no URL is refused by the return value alone. The missing file is accepted at
    // first and fails later, so that failure arrives through the delegate with an error object.
    EXPECT_FALSE(m_Player.loadVideo("no url at all"));
    EXPECT_EQ(m_Delegate.errors, 0);
    LoadUntilPrepared("file:///missing.mp4");
    EXPECT_EQ(m_Delegate.errors, 1);
    EXPECT_NE(m_Delegate.lastError, nullptr);
    EXPECT_FALSE(m_Player.readyToPlay());
    EXPECT_NE(log.Console().find("[prepareAsset]Error: "), std::string::npos);
}

TEST(VideoPlayerAspectFill, TheThreeSizes)
{
    // 1920 / 1080 and 1280 / 720 are the same ratio and give true. 1280 / 720 is 1.778 against
    // 1.775 for 1136 / 640, and even that small difference gives false, as does 720 / 480 = 1.5.
    const struct
    {
        CGSize video, screen;
        bool fill;
    } cases[] = {{{1280, 720}, {1136, 640}, false}, {{1920, 1080}, {1280, 720}, true}, {{720, 480}, {1136, 640}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(VideoPlayer::CheckScalingModeAspectFill(c.video, c.screen), c.fill) << c.video.width << "x" << c.video.height;
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///a.mp4"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("https://example.invalid/a.mp4"));
}
} // namespace

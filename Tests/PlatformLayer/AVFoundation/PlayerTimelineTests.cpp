/*
 * Drives a player with a clock that moves only when a test says so, and checks position, rate and
 * posted notifications after each move. Step advances the shared time and then runs
 * AVPlayer::UpdateAllPlayers, which is where ends and stalls are noticed. The fixture's observers
 * gather the names for its own item in posted, in order of arrival, so the tests can compare whole
 * sequences. Seeks, changes to the playable extent and frame steps are made between those updates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/AVFoundation/AVFoundation.h"
#include "PlatformLayer/Foundation/NSNotificationCenter.h"

namespace
{
// A 2-second item on a player whose clock the test moves, with the end and
// stall notifications counted as the platform's playback step posts them.
class PlayerTimeline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock captures this fixture, so TearDown has to unset it before the fixture goes
        // away.
        AVPlayer::SetClock([this] { return now; });
        auto composition = AVMutableComposition::composition();
        // 2000/1000 is the 2-second length. No source is given, so the item has a duration but no
        // video track until a test adds one.
        composition->insertTimeRange(kCMTimeZero, CMTimeMake(2000, 1000), nullptr, kCMTimeZero);
        item = AVPlayerItem::playerItemWithAsset(composition);
        player = AVPlayer::playerWithPlayerItem(item);
        NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
        for (const char* name : {AVPlayerItemDidPlayToEndTimeNotification, AVPlayerItemPlaybackStalledNotification})
            tokens.push_back(center.addObserver(name, [this](const NSNotification& notification) {
                // The notification centre is shared, so the end of another player's item arrives
                // here too and has to be left out.
                if (notification.object == item.get())
                    posted.push_back(notification.name);
            }));
    }
    void TearDown() override
    {
        // The observers capture this fixture as well and would otherwise be called after it is
        // gone.
        for (int32_t token : tokens)
            NSNotificationCenter::defaultCenter().removeObserver(token);
        player.reset();
        AVPlayer::SetClock(nullptr);
    }
    // The whole interval is seen as one jump: a step of 3 seconds gives the players a single
    // update, not many small ones.
    void Step(double seconds)
    {
        now += seconds;
        AVPlayer::UpdateAllPlayers();
    }
    double Seconds() const { return CMTimeGetSeconds(player->currentTime()); }

    // Starting away from zero shows that positions come from clock differences and not from the
    // clock's own value.
    double now = 100.0;
    AVPlayerItemRef item;
    AVPlayerRef player;
    std::vector<int32_t> tokens;
    std::vector<std::string> posted;
};

const std::string kEnd = AVPlayerItemDidPlayToEndTimeNotification;
const std::string kStall = AVPlayerItemPlaybackStalledNotification;

TEST_F(PlayerTimeline, TheClockPassingTheEndPostsItOnceAndPausesTheDefaultPlayer)
{
    ASSERT_EQ(item->status(), AVPlayerItemStatusReadyToPlay);
    AVPlayer::UpdateAllPlayers();
    Step(1.0);
    EXPECT_TRUE(posted.empty()) << "a paused player never ends";
    player->play();
    Step(1.9);
    EXPECT_TRUE(posted.empty());
    // 1.9 + 0.2 runs to 2.1, past the end, and the position is held to 2.0.
    Step(0.2);
    EXPECT_EQ(posted, std::vector<std::string>{kEnd});
    EXPECT_EQ(player->rate(), 0.0f);
    EXPECT_DOUBLE_EQ(Seconds(), 2.0);
    Step(5.0);
    EXPECT_EQ(posted.size(), 1u);

    // A seek back starts a new pass, which ends again.
    player->seekToTime(kCMTimeZero);
    player->play();
    Step(2.5);
    EXPECT_EQ(posted, (std::vector<std::string>{kEnd, kEnd}));
}

TEST_F(PlayerTimeline, WithoutTheEndActionThePlayerKeepsItsRateAndPostsOncePerPass)
{
    player->setActionAtItemEnd(AVPlayerActionAtItemEndNone);
    // Setting a rate starts playback without play(). At rate 2, 0.9 seconds of clock reach 1.8 and
    // the next 0.2 reach 2.2, past the end.
    player->setRate(2.0f);
    Step(0.9);
    EXPECT_TRUE(posted.empty());
    Step(0.2);
    EXPECT_EQ(posted, std::vector<std::string>{kEnd});
    EXPECT_EQ(player->rate(), 2.0f);
    Step(1.0);
    EXPECT_EQ(posted.size(), 1u);
    // A looping owner seeks to the start from the end notification.
    player->seekToTime(kCMTimeZero);
    // The player was never paused, so after the seek 1.1 seconds at rate 2 pass the end again
    // without another play().
    Step(1.1);
    EXPECT_EQ(posted.size(), 2u);
}

TEST_F(PlayerTimeline, RunningPastTheArrivedDataStallsOnceAndHoldsTheClockUntilMoreArrives)
{
    item->SetPlayableExtent(CMTimeMake(500, 1000));
    player->play();
    Step(0.4);
    EXPECT_TRUE(posted.empty());
    // 0.4 + 0.3 would be 0.7, but data reaches only to 0.5, so the position stops there.
    Step(0.3);
    EXPECT_EQ(posted, std::vector<std::string>{kStall});
    EXPECT_DOUBLE_EQ(Seconds(), 0.5);
    Step(3.0);
    EXPECT_EQ(posted.size(), 1u) << "one stall while the data is missing";
    EXPECT_DOUBLE_EQ(Seconds(), 0.5) << "the clock holds where the data ends";

    // More data: the clock goes on from where it held.
    item->SetPlayableExtent(CMTimeMake(1500, 1000));
    // 0.5 + 0.25 gives 0.75: the clock time spent stalled is not made up. The following second
    // would reach 1.75 and stalls again at the new limit of 1.5.
    Step(0.25);
    EXPECT_NEAR(Seconds(), 0.75, 1e-6);
    Step(1.0);
    EXPECT_EQ(posted, (std::vector<std::string>{kStall, kStall}));
    EXPECT_DOUBLE_EQ(Seconds(), 1.5);

    // All of it: the end comes instead.
    item->SetPlayableExtent(kCMTimeInvalid);
    Step(0.6);
    EXPECT_EQ(posted, (std::vector<std::string>{kStall, kStall, kEnd}));
}

TEST_F(PlayerTimeline, AnObserverMayDropPlayersDuringTheStep)
{
    auto composition = AVMutableComposition::composition();
    composition->insertTimeRange(kCMTimeZero, CMTimeMake(1, 1), nullptr, kCMTimeZero);
    AVPlayerRef other = AVPlayer::playerWithPlayerItem(AVPlayerItem::playerItemWithAsset(composition));
    // The 3-second step takes both items, 1 and 2 seconds long, past their ends in one update.
    // Whichever posts first releases both players while the update is still under way, so the
    // update may not rely on players staying alive across a post.
    const int32_t token = NSNotificationCenter::defaultCenter().addObserver(AVPlayerItemDidPlayToEndTimeNotification, [&](const NSNotification&) {
        other.reset();
        player.reset();
    });
    other->play();
    player->play();
    Step(3.0);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(player, nullptr);
    NSNotificationCenter::defaultCenter().removeObserver(token);
}
} // namespace

namespace
{
TEST_F(PlayerTimeline, FrameStepsPauseAndMoveByTheVideoTracksFramesWithinTheItem)
{
    // No video track: a step is counted but moves nothing.
    player->play();
    Step(0.5);
    item->stepByCount(1);
    EXPECT_EQ(item->GetStepCount(), 1);
    EXPECT_DOUBLE_EQ(Seconds(), 0.5);

    auto track = std::make_shared<AVAssetTrack>();
    track->mediaType = AVMediaTypeVideo;
    track->nominalFrameRate = 10.0f;
    item->tracks().push_back(AVPlayerItemTrack{track, true});
    // Three frames at 10 per second add 0.3 to the held position of 0.5.
    item->stepByCount(3);
    EXPECT_EQ(player->rate(), 0.0f) << "stepping pauses";
    EXPECT_NEAR(Seconds(), 0.8, 1e-6);
    Step(1.0);
    EXPECT_NEAR(Seconds(), 0.8, 1e-6) << "and the clock stays on the frame";
    item->stepByCount(-2);
    EXPECT_NEAR(Seconds(), 0.6, 1e-6);
    // Steps past either edge stop at it: 0.6 - 10 seconds becomes 0, and 0 + 10 seconds becomes
    // the item's length of 2.
    item->stepByCount(-100);
    EXPECT_DOUBLE_EQ(Seconds(), 0.0);
    item->stepByCount(100);
    EXPECT_DOUBLE_EQ(Seconds(), 2.0);
    EXPECT_TRUE(posted.empty()) << "a paused step onto the end posts nothing";
}
} // namespace

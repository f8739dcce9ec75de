/*
 * Checks that the playback step's timer carries a playing AVPlayer to its end, and that the end
 * notification is posted on the main thread. Two clocks are moved by hand: one fires the timer,
 * the other tells the players the time. Neither is enough alone, and the main thread callbacks
 * must also run before the step takes effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/AVFoundation/AVFoundation.h"
#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Video/VideoDispatch.h"
#include "Runtime/Video/VideoPlaybackStep.h"

namespace
{
// The step's timer on a manual video clock, the players on a manual clock of
// their own: the end reaches the main thread once both have moved on.
TEST(VideoPlaybackStep, TheTimerCarriesAPlayingClockToItsEndOnTheMainThread)
{
    DispatchClock clock(true);
    // Set before the first AcquirePlaybackStep, so that the step's timer runs on this clock.
    DispatchClock::SetDefault(&clock);
    double now = 10.0;
    AVPlayer::SetClock([&now] { return now; });
    auto composition = AVMutableComposition::composition();
    // An empty stretch of one second gives the player a duration without any media.
    composition->insertTimeRange(kCMTimeZero, CMTimeMake(1, 1), nullptr, kCMTimeZero);
    AVPlayerItemRef item = AVPlayerItem::playerItemWithAsset(composition);
    AVPlayerRef player = AVPlayer::playerWithPlayerItem(item);
    std::vector<std::string> posted;
    const int32_t token = NSNotificationCenter::defaultCenter().addObserver(AVPlayerItemDidPlayToEndTimeNotification, [&](const NSNotification& notification) {
        if (notification.object == item.get())
            posted.push_back(notification.name);
    });

    {
        // Each handle counts as one user of the same step, and releasing a handle lowers the
        // count.
        std::shared_ptr<void> first = AcquirePlaybackStep();
        std::shared_ptr<void> second = AcquirePlaybackStep();
        EXPECT_EQ(GetPlaybackStepUsers(), 2);
        player->play();
        clock.WaitForIdle();
        RunMainThreadCallbacks();
        EXPECT_TRUE(posted.empty());

        // 1.5 s takes the player past its one-second end, but only a step notices that.
        now += 1.5;
        EXPECT_TRUE(posted.empty()) << "nothing moves without a step";
        // Several ticks before the main thread turns: one step runs.
        for (int tick = 0; tick < 3; ++tick)
        {
            clock.Advance(kPlaybackStepIntervalNanoseconds);
            clock.WaitForIdle();
        }
        RunMainThreadCallbacks();
        EXPECT_EQ(posted, std::vector<std::string>{AVPlayerItemDidPlayToEndTimeNotification});
        EXPECT_EQ(player->rate(), 0.0f);
        first.reset();
        EXPECT_EQ(GetPlaybackStepUsers(), 1);
    }
    EXPECT_EQ(GetPlaybackStepUsers(), 0);
    clock.WaitForIdle();
    RunMainThreadCallbacks();

    NSNotificationCenter::defaultCenter().removeObserver(token);
    player.reset();
    AVPlayer::SetClock(nullptr);
    DispatchClock::SetDefault(nullptr);
}
} // namespace
